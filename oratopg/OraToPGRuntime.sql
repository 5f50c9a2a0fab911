-- The runtime of converted code: what the PL/pgSQL written by the Oracle-to-PostgreSQL converter
-- calls that neither PostgreSQL nor the orafce extension has. Oracle's built-in functions that the
-- converter leaves as they are (ADD_MONTHS, LAST_DAY, NVL2, INSTR, SUBSTR from position 0, ...)
-- come from orafce, whose schema "oracle" the database searches before pg_catalog.
--
-- A database is ready for converted code after two commands (DB is its name):
--   psql -d DB -c 'CREATE EXTENSION IF NOT EXISTS orafce' -c 'ALTER DATABASE DB SET search_path = "$user", public, oracle, pg_catalog'
--   psql -d DB -f oratopg/OraToPGRuntime.sql
-- Loading it again replaces what it made; its objects go into the first schema of the search path.

-- RAISE_APPLICATION_ERROR(code, message [, keep]): the application's own error numbers (-20000 to
-- -20999) raise the SQLSTATE "VE" and the last three digits, which the converted handlers and
-- SQLCODE read back; the message is the caller's.
CREATE OR REPLACE FUNCTION raise_application_error(code numeric, msg text, keep boolean DEFAULT false) RETURNS void AS $$
BEGIN
  IF code BETWEEN -20999 AND -20000 THEN
    RAISE EXCEPTION USING ERRCODE = 'VE' || lpad((-code - 20000)::int::text, 3, '0'), MESSAGE = msg;
  END IF;
  RAISE EXCEPTION USING MESSAGE = msg;
END $$ LANGUAGE plpgsql;

-- Oracle's date arithmetic where the converter cannot tell a date from a number: a date and a
-- number of days give a date, two dates the days between them, two numbers their sum or
-- difference. The argument types choose the function when the statement runs.
CREATE OR REPLACE FUNCTION vle_date_plus(d timestamp, n numeric) RETURNS timestamp AS $$
  SELECT d + n * interval '1 day'
$$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_date_plus(n numeric, d timestamp) RETURNS timestamp AS $$
  SELECT d + n * interval '1 day'
$$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_date_plus(a numeric, b numeric) RETURNS numeric AS $$
  SELECT a + b
$$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_date_minus(d timestamp, n numeric) RETURNS timestamp AS $$
  SELECT d - n * interval '1 day'
$$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_date_minus(a timestamp, b timestamp) RETURNS numeric AS $$
  SELECT trim_scale(extract(epoch FROM a - b) / 86400)
$$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_date_minus(a numeric, b numeric) RETURNS numeric AS $$
  SELECT a - b
$$ LANGUAGE sql IMMUTABLE;
-- SYSDATE is read as CURRENT_TIMESTAMP, which carries a time zone
CREATE OR REPLACE FUNCTION vle_date_plus(d timestamptz, n numeric) RETURNS timestamptz AS $$
  SELECT d + n * interval '1 day'
$$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_date_plus(n numeric, d timestamptz) RETURNS timestamptz AS $$
  SELECT d + n * interval '1 day'
$$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_date_minus(d timestamptz, n numeric) RETURNS timestamptz AS $$
  SELECT d - n * interval '1 day'
$$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_date_minus(a timestamptz, b timestamptz) RETURNS numeric AS $$
  SELECT trim_scale(extract(epoch FROM a - b) / 86400)
$$ LANGUAGE sql STABLE;

-- An element of an associative array indexed by text, which converted code keeps as a JSON object:
-- a key the array does not hold raises NO_DATA_FOUND, as Oracle does.
CREATE OR REPLACE FUNCTION vle_map_value(m jsonb, k text) RETURNS text AS $$
BEGIN
  IF m IS NULL OR NOT m ? k THEN
    RAISE no_data_found USING MESSAGE = 'no element of key ' || coalesce(k, 'NULL');
  END IF;
  RETURN m ->> k;
END $$ LANGUAGE plpgsql IMMUTABLE;

-- The type the converted code names as TABLE.COLUMN%TYPE or TABLE%ROWTYPE, read on this server; any
-- other text is a type already.
CREATE OR REPLACE FUNCTION vle_type_of(decl text) RETURNS text AS $$
DECLARE
  m text[];
  t text;
BEGIN
  m := regexp_match(decl, '^\s*(.+)\.([^.%]+)%TYPE\s*$', 'i');
  IF m IS NOT NULL THEN
    SELECT format_type(a.atttypid, a.atttypmod) INTO t
      FROM pg_attribute a
     WHERE a.attrelid = to_regclass(m[1]) AND a.attname = lower(m[2]) AND a.attnum > 0 AND NOT a.attisdropped;
    IF t IS NULL THEN
      RAISE EXCEPTION 'vle_type_of: no column %.% for %', m[1], m[2], decl;
    END IF;
    RETURN t;
  END IF;
  m := regexp_match(decl, '^\s*(.+)%ROWTYPE\s*$', 'i');
  IF m IS NOT NULL THEN
    IF to_regclass(m[1]) IS NULL THEN
      RAISE EXCEPTION 'vle_type_of: no table % for %', m[1], decl;
    END IF;
    RETURN to_regclass(m[1])::text;
  END IF;
  RETURN decl;
END $$ LANGUAGE plpgsql STABLE;

-- A type the converted code declares, made before the code that uses it: a composite type (kind
-- 'RECORD', items the fields' names and types by turns) or a domain over an array (kind 'ARRAY',
-- items the element's type). A type of that name that exists already is kept: one whose Oracle
-- declaration changed is dropped by hand before the code is loaded again.
CREATE OR REPLACE PROCEDURE vle_create_type(name text, kind text, VARIADIC items text[]) AS $$
DECLARE
  fields text;
BEGIN
  IF to_regtype(lower(name)) IS NOT NULL THEN
    RETURN;
  END IF;
  IF kind = 'ARRAY' THEN
    EXECUTE format('CREATE DOMAIN %I AS %s[]', lower(name), vle_type_of(items[1]));
    RETURN;
  END IF;
  FOR i IN 1 .. coalesce(array_length(items, 1), 0) / 2 LOOP
    fields := concat_ws(', ', fields, format('%I %s', lower(items[2 * i - 1]), vle_type_of(items[2 * i])));
  END LOOP;
  EXECUTE format('CREATE TYPE %I AS (%s)', lower(name), fields);
END $$ LANGUAGE plpgsql;

-- LISTAGG (DISTINCT ...): the values gathered in their order, each kept at its first place, without
-- NULLs; then joined, NULL when there is none. PostgreSQL's own DISTINCT aggregate orders only by its
-- argument, and not at all in a window.
CREATE OR REPLACE FUNCTION vle_distinct(items anyarray) RETURNS anyarray AS $$
  SELECT coalesce(array_agg(v ORDER BY k), items[0:0])
    FROM (SELECT v, min(k) AS k FROM unnest(items) WITH ORDINALITY AS u(v, k) WHERE v IS NOT NULL GROUP BY v) d
$$ LANGUAGE sql IMMUTABLE;

CREATE OR REPLACE FUNCTION vle_listagg(items text[], sep text) RETURNS text AS $$
  SELECT nullif(array_to_string(items, coalesce(sep, '')), '')
$$ LANGUAGE sql IMMUTABLE;

-- SUM (DISTINCT ...) and AVG (DISTINCT ...) over a window: of the values of the window gathered.
CREATE OR REPLACE FUNCTION vle_aggregate_distinct(kind text, items numeric[]) RETURNS numeric AS $$
  SELECT CASE kind WHEN 'SUM' THEN sum(v) ELSE avg(v) END FROM unnest(vle_distinct(items)) AS u(v)
$$ LANGUAGE sql IMMUTABLE;

-- LISTAGG ... ON OVERFLOW: Oracle's list is a VARCHAR2 of at most 4000 bytes. ERROR fails past it, as
-- Oracle does; TRUNCATE keeps the whole values that fit, each with its separator, then the indicator
-- and, WITH COUNT, the number of values left out in parentheses.
CREATE OR REPLACE FUNCTION vle_listagg_error(list text) RETURNS text AS $$
BEGIN
  IF octet_length(list) > 4000 THEN
    RAISE EXCEPTION 'result of string concatenation is too long' USING ERRCODE = '54000';
  END IF;
  RETURN list;
END $$ LANGUAGE plpgsql IMMUTABLE;

CREATE OR REPLACE FUNCTION vle_listagg_truncate(items text[], sep text, indicator text, with_count boolean) RETURNS text AS $$
DECLARE
  vals text[] := array_remove(items, NULL);
  n integer := coalesce(array_length(vals, 1), 0);
  used integer := 0;
  kept integer := 0;
  tail text;
BEGIN
  IF n = 0 THEN
    RETURN NULL;
  END IF;
  IF octet_length(array_to_string(vals, coalesce(sep, ''))) <= 4000 THEN
    RETURN array_to_string(vals, coalesce(sep, ''));
  END IF;
  FOR k IN 1 .. n LOOP
    used := used + octet_length(vals[k]) + octet_length(coalesce(sep, ''));
    EXIT WHEN used > 4000;
    tail := coalesce(indicator, '') || CASE WHEN with_count THEN '(' || (n - k) || ')' ELSE '' END;
    IF used + octet_length(tail) <= 4000 THEN
      kept := k;
    END IF;
  END LOOP;
  RETURN coalesce(array_to_string(vals[1:kept], coalesce(sep, '')) || CASE WHEN kept > 0 THEN coalesce(sep, '') ELSE '' END, '')
         || coalesce(indicator, '') || CASE WHEN with_count THEN '(' || (n - kept) || ')' ELSE '' END;
END $$ LANGUAGE plpgsql IMMUTABLE;

-- The session's date format, Oracle's NLS_DATE_FORMAT: dates are written into text with it, and texts
-- read as dates with it, where Oracle converts them itself. The setting vle.nls_date_format holds it
-- (SET vle.nls_date_format = 'DD-MON-RR', or ALTER DATABASE ... SET); without one, the suite's
-- sessions' DD.MM.YYYY.
CREATE OR REPLACE FUNCTION vle_date_format() RETURNS text AS $$
  SELECT coalesce(nullif(current_setting('vle.nls_date_format', true), ''), 'DD.MM.YYYY')
$$ LANGUAGE sql STABLE;

-- The same for to_char, which writes the year of RR and RRRR as YY and YYYY do.
CREATE OR REPLACE FUNCTION vle_date_format_written() RETURNS text AS $$
  SELECT regexp_replace(regexp_replace(vle_date_format(), 'RRRR', 'YYYY', 'gi'), 'RR', 'YY', 'gi')
$$ LANGUAGE sql STABLE;

-- A value as Oracle writes it into text (concatenation, TO_CHAR of one argument, a text variable or
-- parameter given a number): numbers as TO_CHAR without a format writes them, dates in the
-- session's date format. The argument's type chooses when the statement is planned, and
-- each is inlined into it.
CREATE OR REPLACE FUNCTION vle_text(v text) RETURNS text AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;

-- A number's text as Oracle writes it: no zero before the point (.5, -.25), none after the last
-- digit, at most 40 significant digits, and the exponent form (1.5E+70, 1.0E-65) where the number
-- written out would take more than 64 characters. T is PostgreSQL's text of the number without its
-- trailing zeros; the common case (at most 40 digits) is written at once.
CREATE OR REPLACE FUNCTION vle_number_text_long(t text) RETURNS text AS $$
DECLARE
  n numeric := t::numeric;
  digits text := ltrim(replace(ltrim(t, '-'), '.', ''), '0');
  e integer;   -- the power of ten of the first significant digit
  r text;
  m text;
BEGIN
  IF n = 0 THEN
    RETURN '0';
  END IF;
  e := CASE WHEN abs(n) >= 1 THEN length(split_part(ltrim(t, '-'), '.', 1)) - 1
            ELSE -(length(split_part(ltrim(t, '-'), '.', 2)) - length(ltrim(split_part(ltrim(t, '-'), '.', 2), '0')) + 1) END;
  IF length(rtrim(digits, '0')) > 40 THEN
    n := round(n, 39 - e);
    IF abs(n) >= 10::numeric ^ (e + 1) THEN
      e := e + 1;   -- rounded up to the next power of ten
    END IF;
  END IF;
  r := trim_scale(n)::text;
  r := CASE WHEN r LIKE '0.%' THEN substr(r, 2) WHEN r LIKE '-0.%' THEN '-' || substr(r, 3) ELSE r END;
  IF length(r) <= 64 THEN
    RETURN r;
  END IF;
  m := rtrim(ltrim(replace(ltrim(r, '-'), '.', ''), '0'), '0');   -- the significant digits
  m := left(m, 1) || '.' || coalesce(nullif(substr(m, 2), ''), '0');
  RETURN CASE WHEN n < 0 THEN '-' ELSE '' END || m || 'E' || CASE WHEN e < 0 THEN '-' ELSE '+' END || lpad(abs(e)::text, 2, '0');
END $$ LANGUAGE plpgsql IMMUTABLE;

CREATE OR REPLACE FUNCTION vle_number_text(t text) RETURNS text AS $$
  SELECT CASE
    WHEN length(t) > 40 THEN vle_number_text_long(t)
    WHEN t LIKE '0.%' THEN substr(t, 2)
    WHEN t LIKE '-0.%' THEN '-' || substr(t, 3)
    ELSE t
  END
$$ LANGUAGE sql IMMUTABLE;

CREATE OR REPLACE FUNCTION vle_text(v numeric) RETURNS text AS $$ SELECT vle_number_text(trim_scale(v)::text) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_text(v integer) RETURNS text AS $$ SELECT v::text $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_text(v bigint) RETURNS text AS $$ SELECT v::text $$ LANGUAGE sql IMMUTABLE;
-- of a double (what PostgreSQL's statistics and analytic functions give) written as Oracle writes the
-- number: .5, not 0.5; the exponent form and the infinities as PostgreSQL writes them
CREATE OR REPLACE FUNCTION vle_text(v double precision) RETURNS text AS $$
  SELECT CASE WHEN v::text ~ '[eEaI]' THEN v::text ELSE vle_number_text(v::text) END
$$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_text(v timestamp) RETURNS text AS $$ SELECT to_char(v, vle_date_format_written()) $$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_text(v timestamptz) RETURNS text AS $$ SELECT to_char(v, vle_date_format_written()) $$ LANGUAGE sql STABLE;

-- A value of no type the converter can tell (a column, a record's field) compared with a number, as
-- Oracle compares it: a number as it is, a text as the number it holds (below, with the conversions
-- that refuse what Oracle refuses). The argument's type chooses when the statement is planned; each
-- is inlined, a column staying a column an index serves.
CREATE OR REPLACE FUNCTION vle_number(v numeric) RETURNS numeric AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_number(v smallint) RETURNS smallint AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_number(v integer) RETURNS integer AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_number(v bigint) RETURNS bigint AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_number(v real) RETURNS real AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_number(v double precision) RETURNS double precision AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;

-- A text given to a package variable of a length, kept as text in the session: one longer fails as
-- the assignment to a variable of that length fails (VALUE_ERROR).
CREATE OR REPLACE FUNCTION vle_sized_text(v text, n integer) RETURNS text AS $$
BEGIN
  IF length(v) > n THEN
    RAISE EXCEPTION 'value too long for type character varying(%)', n USING ERRCODE = 'string_data_right_truncation';
  END IF;
  RETURN v;
END $$ LANGUAGE plpgsql IMMUTABLE;

-- What the converter does not convert fails loudly: the statement or the expression written in its
-- place raises this message (which names the construct and the unit) when it runs. Its code is that
-- of a failed assertion, which no WHEN OTHERS handler of the converted code takes for its own error.
CREATE OR REPLACE FUNCTION vle_not_converted(message text) RETURNS text AS $$
BEGIN
  RAISE EXCEPTION USING ERRCODE = 'assert_failure', MESSAGE = message;
END $$ LANGUAGE plpgsql VOLATILE;

-- A package's initialisation, once in a session, before another unit first reads or sets a
-- variable of the package (its own routines run it themselves): the package's function
-- <package>_vle_init, which marks the package as initialised first; a package without one is
-- marked so at once. True, for use in an expression.
CREATE OR REPLACE FUNCTION vle_package_init(package text) RETURNS boolean AS $$
DECLARE
  init regprocedure;
BEGIN
  IF current_setting(package || '.vle_initialised', true) IS DISTINCT FROM 'true' THEN
    init := to_regprocedure(package || '_vle_init()');
    IF init IS NULL THEN
      PERFORM set_config(package || '.vle_initialised', 'true', false);
    ELSE
      EXECUTE 'SELECT ' || init::text;
    END IF;
  END IF;
  RETURN true;
END $$ LANGUAGE plpgsql;

-- A routine with an autonomous transaction does its work in a session of its own on the same
-- database, through the dblink extension: what it changes commits (or rolls back) by itself,
-- whatever the caller's transaction does afterwards. The session is opened once in a session of
-- the caller: to the foreign server "vle_autonomous" when there is one (whose user mapping holds
-- the password), otherwise to this database over the local socket as the current user (which
-- dblink allows a superuser only). Each call gives it the caller's search path and the caller's
-- values of the settings the routine reads or sets (its package variables);
-- vle_autonomous_settings_back takes them back.
-- A session out of reach fails the call within seconds instead of leaving it waiting for ever: a
-- connect gives up after 2 seconds for each address of its host (PostgreSQL 15's dblink cannot be
-- interrupted while it connects, so a cancel or a terminate of the caller takes effect then), and
-- an answer is given up when none came for 3 seconds while no process of this server worked for
-- it. Every other wait sleeps a millisecond at a time, where a cancel or a terminate ends it at
-- once. The session checks every second that its caller is still there: a terminated caller's
-- autonomous transaction is rolled back, as Oracle's is, instead of going on alone.
CREATE SEQUENCE IF NOT EXISTS vle_autonomous_exchanges;
GRANT USAGE ON SEQUENCE vle_autonomous_exchanges TO PUBLIC;

-- What the caller knows of its session: the session's process and the settings last sent to it,
-- kept with the number of that exchange. Once a later exchange or a new session took a higher
-- number, which a rollback does not take back where it takes back this memory, nothing is known.
CREATE OR REPLACE FUNCTION vle_autonomous_memory(OUT worker integer, OUT sent text) AS $$
DECLARE
  m CONSTANT text := current_setting('vle.autonomous_sent', true);
BEGIN
  IF m <> '' AND split_part(m, ' ', 1)::bigint = currval('vle_autonomous_exchanges') THEN
    worker := split_part(m, ' ', 2);
    sent := substr(m, length(split_part(m, ' ', 1)) + length(split_part(m, ' ', 2)) + 3);
  END IF;
END $$ LANGUAGE plpgsql;

-- The session out of reach: closed, and PROBLEM raised (with DETAIL and the SQLSTATE CODE), naming
-- what it was to reach; when that is the foreign server and it names another port than this
-- server's, the hint is the command that gives it this one.
CREATE OR REPLACE FUNCTION vle_autonomous_lost(problem text, detail text, code text) RETURNS void AS $$
DECLARE
  options text[];
  port text;
  place text;
BEGIN
  IF 'vle_autonomous' = ANY (dblink_get_connections()) THEN
    PERFORM dblink_disconnect('vle_autonomous');
  END IF;
  SELECT srvoptions INTO options FROM pg_foreign_server WHERE srvname = 'vle_autonomous';
  IF NOT FOUND THEN
    RAISE EXCEPTION USING ERRCODE = code, DETAIL = detail,
      MESSAGE = format('an autonomous transaction of %s %s over the local socket %s (port %s)', current_user, problem,
                       split_part(current_setting('unix_socket_directories'), ',', 1), current_setting('port'));
  END IF;
  port := (SELECT substr(o, 6) FROM unnest(options) AS o WHERE o LIKE 'port=%');
  place := format('through the foreign server "vle_autonomous" (host %s, port %s)',
                  coalesce((SELECT substr(o, 6) FROM unnest(options) AS o WHERE o LIKE 'host=%'),
                           (SELECT substr(o, 10) FROM unnest(options) AS o WHERE o LIKE 'hostaddr=%'), 'libpq''s default'),
                  coalesce(port, '5432'));
  IF coalesce(port, '5432') = current_setting('port') THEN
    RAISE EXCEPTION USING ERRCODE = code, DETAIL = detail,
      MESSAGE = format('an autonomous transaction of %s %s %s', current_user, problem, place);
  END IF;
  RAISE EXCEPTION USING ERRCODE = code, DETAIL = detail,
    MESSAGE = format('an autonomous transaction of %s %s %s', current_user, problem, place),
    HINT = format('This server listens on port %s. A superuser gives the foreign server that port: psql -d %s -c "ALTER SERVER vle_autonomous OPTIONS (%s port ''%s'')"',
                  current_setting('port'), vle_autonomous_shell_word(current_database()), CASE WHEN port IS NULL THEN 'ADD' ELSE 'SET' END,
                  current_setting('port'));
END $$ LANGUAGE plpgsql;

-- NAME as one word of a shell's command line.
CREATE OR REPLACE FUNCTION vle_autonomous_shell_word(name text) RETURNS text AS $$
  SELECT CASE WHEN name ~ '^[A-Za-z0-9_]+$' THEN name ELSE '''' || replace(name, '''', '''\''''') || '''' END
$$ LANGUAGE sql IMMUTABLE;

-- Opens the session, the connection "vle_autonomous". Through the foreign server it connects with
-- the options dblink would put together from the server and the user's mapping, after a time limit
-- for the connect that a connect_timeout of the server's own replaces; where the mapping's options
-- are not the user's to read (a mapping for PUBLIC), by the server's name, as dblink does.
CREATE OR REPLACE FUNCTION vle_autonomous_open() RETURNS void AS $$
DECLARE
  conn CONSTANT text := 'vle_autonomous';
  mapping text[];
  target text;
  failure text;
BEGIN
  PERFORM nextval('vle_autonomous_exchanges');   -- nothing the caller remembers is true of a new session
  IF EXISTS (SELECT FROM pg_foreign_server WHERE srvname = conn) THEN
    SELECT coalesce(m.umoptions, CASE WHEN m.usename <> 'public' AND has_server_privilege(m.srvid, 'USAGE') THEN '{}'::text[] END)
      INTO mapping
      FROM pg_user_mappings m
     WHERE m.srvname = conn AND m.usename IN (current_user, 'public')
     ORDER BY m.usename = 'public'
     LIMIT 1;
    target := conn;
    IF mapping IS NOT NULL THEN
      SELECT 'connect_timeout=2 ' || string_agg(format('%s=''%s''', split_part(o, '=', 1),
                                                     replace(replace(substr(o, strpos(o, '=') + 1), '\', '\\'), '''', '\''')), ' ' ORDER BY n)
        INTO target
        FROM pg_foreign_server s
        JOIN pg_foreign_data_wrapper w ON w.oid = s.srvfdw
       CROSS JOIN unnest(coalesce(w.fdwoptions, '{}') || coalesce(s.srvoptions, '{}') || mapping) WITH ORDINALITY AS u(o, n)
       WHERE s.srvname = conn;
      target := coalesce(target, 'connect_timeout=2');
    END IF;
  ELSIF NOT (SELECT rolsuper FROM pg_roles WHERE rolname = current_user) THEN
    -- the whole recipe, this database's and this user's names and the server's port put in: a
    -- server without the port, or a user without the mapping or the USAGE, fails again differently
    RAISE EXCEPTION 'an autonomous transaction of % needs the foreign server "vle_autonomous"', current_user
      USING HINT = format('A superuser runs, with PASSWORD the password of %s, which the server must ask for over TCP '
                          '(pg_hba.conf: scram-sha-256 or md5, not trust): '
                          'psql -d %s -c "CREATE SERVER vle_autonomous FOREIGN DATA WRAPPER dblink_fdw OPTIONS (dbname %L, host %L, port %L)" '
                          '-c "CREATE USER MAPPING FOR %I SERVER vle_autonomous OPTIONS (user %L, password %L)" '
                          '-c "GRANT USAGE ON FOREIGN SERVER vle_autonomous TO %I"',
                          current_user, vle_autonomous_shell_word(current_database()), current_database(), 'localhost',
                          current_setting('port'), current_user, current_user, 'PASSWORD', current_user);
  ELSE
    SELECT 'connect_timeout=2 ' || string_agg(format('%s=''%s''', k, replace(replace(v, '\', '\\'), '''', '\''')), ' ') INTO target
      FROM (VALUES ('dbname', current_database()), ('user', current_user::text), ('port', current_setting('port')),
                   ('host', nullif(split_part(current_setting('unix_socket_directories'), ',', 1), ''))) AS p(k, v)
     WHERE v IS NOT NULL;
  END IF;
  BEGIN
    PERFORM dblink_connect(conn, target);
  EXCEPTION WHEN sqlclient_unable_to_establish_sqlconnection THEN
    GET STACKED DIAGNOSTICS failure = PG_EXCEPTION_DETAIL;
    PERFORM vle_autonomous_lost('cannot reach its session', failure, '08001');
  END;
END $$ LANGUAGE plpgsql;

-- SQL sent to the session: false when the session had ended since its last statement (its process
-- ended, the server restarted) and received nothing. What it sent meanwhile is read first, so that
-- an end it announced is known: its last words, then, in a second read, the closed connection.
CREATE OR REPLACE FUNCTION vle_autonomous_send(sql text) RETURNS boolean AS $$
BEGIN
  PERFORM dblink_is_busy('vle_autonomous'), dblink_is_busy('vle_autonomous');
  RETURN dblink_send_query('vle_autonomous', sql) = 1;
END $$ LANGUAGE plpgsql SET client_min_messages = warning;   -- not dblink's notice of what it could not send

-- The answer to what was last sent to the session CONN awaited, for ROUTINE's call when it is one.
-- When what that call waits for is a lock the caller holds (or a session that waits, at some
-- remove, for one), none would ever go on: as Oracle, the autonomous transaction fails at once
-- with a deadlock, where PostgreSQL, which does not see the caller waiting, would wait for ever.
-- Most answers come within a few milliseconds: the caller asks for them without a pause first,
-- then between pauses of one. The answer is given up when none came for PATIENCE while no process
-- of this server worked for it.
CREATE OR REPLACE FUNCTION vle_autonomous_wait(conn text, routine text, patience interval DEFAULT interval '3 s') RETURNS void AS $$
DECLARE
  worker integer;
  start CONSTANT timestamptz := clock_timestamp();
  seen timestamptz := start;   -- when the session's process was last seen at work
  look timestamptz;
BEGIN
  WHILE dblink_is_busy(conn) = 1 LOOP
    CONTINUE WHEN clock_timestamp() < start + interval '2 ms';
    IF look IS NULL THEN
      worker := (vle_autonomous_memory()).worker;
      look := start + least(patience / 2, interval '250 ms');
    END IF;
    IF routine IS NOT NULL AND EXISTS (WITH RECURSIVE waits(pid) AS (SELECT unnest(pg_blocking_pids(worker))
                                                                     UNION SELECT unnest(pg_blocking_pids(w.pid)) FROM waits w)
                                       SELECT FROM waits WHERE pid = pg_backend_pid()) THEN
      RAISE EXCEPTION 'deadlock detected: the autonomous transaction of % waits for its caller', routine
        USING DETAIL = 'It waits for a lock its caller holds, or for a session that waits for one.',
              ERRCODE = 'deadlock_detected';
    END IF;
    IF clock_timestamp() >= look THEN
      IF vle_autonomous_working(worker) THEN
        seen := clock_timestamp();
      ELSIF clock_timestamp() - seen > patience THEN
        PERFORM vle_autonomous_lost('gets no answer from its session',
                                    format('None came for %s while no process of this server worked for it: what it was sent may or may not have been done.', patience),
                                    '08006');
      END IF;
      look := clock_timestamp() + least(patience / 2, interval '250 ms');
    END IF;
    PERFORM pg_sleep(0.001);
  END LOOP;
END $$ LANGUAGE plpgsql;

-- Whether the session's process WORKER is at work (or may be: its state is not the caller's to see),
-- as it is now, not as this transaction first saw it.
CREATE OR REPLACE FUNCTION vle_autonomous_working(worker integer) RETURNS boolean AS $$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  RETURN EXISTS (SELECT FROM pg_stat_activity WHERE pid = worker AND (state IS NULL OR state NOT LIKE 'idle%'));
END $$ LANGUAGE plpgsql;

-- What is left of the last statement sent to the session CONN, awaited, read and dropped (its end,
-- or its error).
CREATE OR REPLACE FUNCTION vle_autonomous_drain(conn text) RETURNS void AS $$
BEGIN
  FOR i IN 1 .. 2 LOOP
    PERFORM vle_autonomous_wait(conn, NULL);
    BEGIN
      PERFORM * FROM dblink_get_result(conn, false) AS r(status text);
    EXCEPTION WHEN OTHERS THEN
      NULL;   -- a row of another shape, which the call gave back as it was cancelled: dropped as well
    END;
  END LOOP;
END $$ LANGUAGE plpgsql SET client_min_messages = warning;   -- not the cancelled call's error as a notice

-- The statement running in the session CONN stopped at once, its work undone: the session is kept
-- when it answers within half a second; given up otherwise, when its process is not at work on the
-- statement (which never reached it, or whose answer is on its way) or when the caller may not
-- cancel that process, which finds itself without its caller within a second and ends its work.
CREATE OR REPLACE FUNCTION vle_autonomous_stop(conn text) RETURNS void AS $$
DECLARE
  worker CONSTANT integer := (vle_autonomous_memory()).worker;
BEGIN
  IF worker IS NULL OR NOT vle_autonomous_working(worker) THEN
    PERFORM dblink_disconnect(conn);
    RETURN;
  END IF;
  PERFORM pg_cancel_backend(worker);   -- as dblink_cancel_query, without connecting to what may not answer
  PERFORM vle_autonomous_wait(conn, NULL, interval '0.5 s');
  PERFORM vle_autonomous_drain(conn);
EXCEPTION WHEN OTHERS THEN
  IF conn = ANY (dblink_get_connections()) THEN
    PERFORM dblink_disconnect(conn);
  END IF;
END $$ LANGUAGE plpgsql;

-- SQL sent to the session and its answer awaited (to be read with dblink_get_result), for ROUTINE's
-- call when it is one. A session that had ended since its last statement received nothing: a new
-- one takes SQL, given the settings last sent first when it is a call. A cancel of the caller's
-- call (or its timeout), or a deadlock, stops the statement with it.
CREATE OR REPLACE FUNCTION vle_autonomous_ask(sql text, routine text) RETURNS void AS $$
DECLARE
  sent text;
BEGIN
  IF NOT vle_autonomous_send(sql) THEN
    sent := (vle_autonomous_memory()).sent;
    PERFORM dblink_disconnect('vle_autonomous');
    PERFORM vle_autonomous_open();
    IF routine IS NOT NULL THEN
      PERFORM vle_autonomous_exchange(sent);
    END IF;
    IF NOT vle_autonomous_send(sql) THEN
      PERFORM vle_autonomous_lost('loses its session', dblink_error_message('vle_autonomous'), '08006');
    END IF;
  END IF;
  PERFORM vle_autonomous_wait('vle_autonomous', routine);
EXCEPTION WHEN query_canceled OR deadlock_detected THEN
  PERFORM vle_autonomous_stop('vle_autonomous');
  RAISE;
END $$ LANGUAGE plpgsql;

-- The caller's settings ASSIGNMENTS (set_config calls) given to the session, which answers with its
-- process and shows that it is a session of this server's database; the caller remembers both.
CREATE OR REPLACE FUNCTION vle_autonomous_exchange(assignments text) RETURNS void AS $$
DECLARE
  conn CONSTANT text := 'vle_autonomous';
  sql CONSTANT text := 'SELECT concat(' || assignments || '), set_config(''client_connection_check_interval'', ''1s'', false), '
                       'pg_backend_pid(), pg_postmaster_start_time(), current_database()';
  answer record;
BEGIN
  PERFORM vle_autonomous_ask(sql, NULL);
  SELECT * INTO answer FROM dblink_get_result(conn) AS w(settings text, checks text, pid integer, started timestamptz, db name);
  PERFORM vle_autonomous_drain(conn);
  IF answer.started IS DISTINCT FROM pg_postmaster_start_time() OR answer.db IS DISTINCT FROM current_database() THEN
    PERFORM vle_autonomous_lost('finds another database than this one',
                                format('Its session is one of database %s of a server started at %s.', answer.db, answer.started), '08004');
  END IF;
  PERFORM set_config('vle.autonomous_sent', concat_ws(' ', nextval('vle_autonomous_exchanges'), answer.pid, assignments), false);
END $$ LANGUAGE plpgsql;

-- The session's name, the caller's settings SETTINGS and search path given to it.
CREATE OR REPLACE FUNCTION vle_autonomous_session(settings text[]) RETURNS text AS $$
DECLARE
  conn CONSTANT text := 'vle_autonomous';
  assignments text;
BEGIN
  IF NOT coalesce(conn = ANY (dblink_get_connections()), false) THEN
    PERFORM vle_autonomous_open();
  END IF;
  SELECT string_agg(format('set_config(%L, %L, false)', s, coalesce(current_setting(s, true), '')), ', ') INTO assignments
    FROM unnest(settings || 'search_path'::text) AS s;
  -- a routine that reads no package variable needs only the search path, which the session still
  -- holds from the last exchange when it is the same: no round trip then
  IF cardinality(settings) = 0 AND (vle_autonomous_memory()).sent = assignments THEN
    RETURN conn;
  END IF;
  PERFORM vle_autonomous_exchange(assignments);
  RETURN conn;
END $$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION vle_autonomous_settings_back(settings text[]) RETURNS void AS $$
BEGIN
  IF NOT vle_autonomous_send(format('SELECT s, coalesce(current_setting(s, true), '''') FROM unnest(%L::text[]) AS s', settings)) THEN
    PERFORM vle_autonomous_lost('loses its session', dblink_error_message('vle_autonomous'), '08006');
  END IF;
  PERFORM vle_autonomous_wait('vle_autonomous', NULL);
  PERFORM set_config(r.s, r.v, false) FROM dblink_get_result('vle_autonomous') AS r(s text, v text);
  PERFORM vle_autonomous_drain('vle_autonomous');
END $$ LANGUAGE plpgsql;

-- The call CALL of the routine ROUTINE with an autonomous transaction, in its session CONN; the row
-- it gives back as JSON, of COLUMNS ('name type, ...'; NULL when it gives none back).
CREATE OR REPLACE FUNCTION vle_autonomous_run(conn text, call text, routine text, columns text DEFAULT NULL) RETURNS json AS $$
DECLARE
  result json;
BEGIN
  PERFORM vle_autonomous_ask(call, routine);
  BEGIN
    IF columns IS NULL THEN
      PERFORM * FROM dblink_get_result(conn) AS r(status text);
    ELSE
      EXECUTE format('SELECT to_json(vle_at) FROM dblink_get_result(%L) AS vle_at(%s)', conn, columns) INTO result;
    END IF;
  EXCEPTION WHEN OTHERS THEN
    PERFORM vle_autonomous_drain(conn);   -- the routine failed: the session is ready for the next call
    RAISE;
  END;
  PERFORM vle_autonomous_drain(conn);
  RETURN result;
END $$ LANGUAGE plpgsql;

-- ---- Conversions that refuse what Oracle refuses: texts read as numbers and dates -----------------

-- Oracle's TO_NUMBER, TO_DATE, TO_TIMESTAMP and CAST, and the conversions it makes itself (a text given
-- to a NUMBER or DATE variable, parameter or column, or compared with one), refuse a text that holds
-- no value in the format; PostgreSQL's to_date rolls fields over (month 00 is January, day 00 the
-- first) and its to_number reads what it can ('1x2' is 12). Each refusal is Oracle's error: the
-- SQLSTATE "VO" and the last three digits of Oracle's number (vle_sqlcode gives the number back),
-- the message Oracle's text after its number (vle_sqlerrm gives it as it stands); no handler but
-- WHEN OTHERS takes it, as in Oracle, but INVALID_NUMBER's ORA-01722, which a text that holds no
-- number is in an SQL statement. In PL/SQL it is VALUE_ERROR, ORA-06502, SQLSTATE 22000 (a data
-- exception). Each conversion reads the common case in one expression, inlined where it is called,
-- and anything else in PL/pgSQL, as Oracle reads it. The PL/pgSQL readings are declared as cheap as
-- an operator: the planner counts every branch of a CASE for every row, and a statement of many rows
-- estimated at a PL/pgSQL call's cost each would be compiled to machine code first (JIT), where the
-- common case calls none of them.
CREATE OR REPLACE FUNCTION vle_refuse(code integer, input text) RETURNS void AS $$
BEGIN
  RAISE EXCEPTION USING
    ERRCODE = CASE code WHEN 6502 THEN '22000' ELSE 'VO' || lpad((code % 1000)::text, 3, '0') END,
    MESSAGE = 'ORA-' || lpad(code::text, 5, '0') || ': ' || CASE code
      WHEN 6502 THEN 'PL/SQL: numeric or value error: character to number conversion error'
      WHEN 1722 THEN 'invalid number'
      WHEN 1481 THEN 'invalid number format model'
      WHEN 1810 THEN 'format code appears twice'
      WHEN 1820 THEN 'format code cannot appear in date input format'
      WHEN 1821 THEN 'date format not recognized'
      WHEN 1830 THEN 'date format picture ends before converting entire input string'
      WHEN 1835 THEN 'day of week conflicts with Julian date'
      WHEN 1839 THEN 'date not valid for month specified'
      WHEN 1840 THEN 'input value not long enough for date format'
      WHEN 1841 THEN '(full) year must be between -4713 and +9999, and not be 0'
      WHEN 1843 THEN 'not a valid month'
      WHEN 1846 THEN 'not a valid day of the week'
      WHEN 1847 THEN 'day of month must be between 1 and last day of month'
      WHEN 1848 THEN 'day of year must be between 1 and 365 (366 for leap year)'
      WHEN 1849 THEN 'hour must be between 1 and 12'
      WHEN 1850 THEN 'hour must be between 0 and 23'
      WHEN 1851 THEN 'minutes must be between 0 and 59'
      WHEN 1852 THEN 'seconds must be between 0 and 59'
      WHEN 1853 THEN 'seconds in day must be between 0 and 86399'
      WHEN 1854 THEN 'julian date must be between 1 and 5373484'
      WHEN 1855 THEN 'AM/A.M. or PM/P.M. required'
      WHEN 1856 THEN 'BC/B.C. or AD/A.D. required'
      WHEN 1858 THEN 'a non-numeric character was found where a numeric was expected'
      WHEN 1861 THEN 'literal does not match format string'
      WHEN 1862 THEN 'the numeric value does not match the length of the format item'
      WHEN 1898 THEN 'too many precision specifiers'
      WHEN 1899 THEN 'bad precision specifier'
    END,
    DETAIL = 'text: ' || coalesce(left(input, 200), 'NULL');
END $$ LANGUAGE plpgsql;

-- A text that is no number as Oracle writes one without a format: NULL for NULL and Oracle's empty
-- text, else the refusal of PL/SQL (PLSQL) or of SQL. IMMUTABLE, as the conversion it stands in for:
-- a literal that is no number fails where the expression is planned, as the statement runs.
CREATE OR REPLACE FUNCTION vle_number_refused(v text, plsql boolean) RETURNS numeric AS $$
BEGIN
  IF v IS NOT NULL AND v <> '' THEN
    PERFORM vle_refuse(CASE WHEN plsql THEN 6502 ELSE 1722 END, v);
  END IF;
  RETURN NULL;
END $$ LANGUAGE plpgsql IMMUTABLE COST 1;

-- A text as a number in an SQL statement (vle_number) and in PL/SQL (vle_plsql_number), as Oracle
-- reads one without a format: blanks around it, a sign, digits with one period, an exponent; not
-- PostgreSQL's NaN, Infinity or tabs. Of a number, the number itself; each is inlined.
CREATE OR REPLACE FUNCTION vle_number(v text) RETURNS numeric AS $$
  SELECT CASE WHEN v ~ '^ *[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)? *$' THEN v::numeric ELSE vle_number_refused(v, false) END
$$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_plsql_number(v text) RETURNS numeric AS $$
  SELECT CASE WHEN v ~ '^ *[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)? *$' THEN v::numeric ELSE vle_number_refused(v, true) END
$$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_plsql_number(v numeric) RETURNS numeric AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_plsql_number(v smallint) RETURNS smallint AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_plsql_number(v integer) RETURNS integer AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_plsql_number(v bigint) RETURNS bigint AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_plsql_number(v real) RETURNS real AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_plsql_number(v double precision) RETURNS double precision AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;

-- TO_NUMBER(text, format [, nls]) read as Oracle reads it: the digits of the format's 9s and 0s at
-- most on either side of its decimal character (D, or a period), the group character (G, or a
-- comma) between digits only where the format has one, a leading minus sign as TO_CHAR writes one,
-- a plus sign only for S, a trailing sign only for MI or a trailing S, angle brackets only for PR, $
-- only where the format has it; blanks around. G and D are the characters nls names
-- (NLS_NUMERIC_CHARACTERS), else the session's. The formats of other elements (EEEE, V, X, RN, TM,
-- the currencies) are PostgreSQL's to_number's.
CREATE OR REPLACE FUNCTION vle_number_parse(s text, fmt text, nls text, plsql boolean) RETURNS numeric AS $$
DECLARE
  f text;
  chars text;
  dec text;
  grp text;
  int_digits integer := 0;
  frac_digits integer := 0;
  has_decimal boolean := false;
  has_group boolean := false;
  has_dollar boolean := false;
  lead_sign boolean := false;
  trail_sign text;    -- 'MI', 'S' or 'PR'
  in_fraction boolean := false;
  ch text;
  t text;
  negative boolean := false;
  i integer;
  whole text := '';
  fraction text := '';
  refusal integer := CASE WHEN plsql THEN 6502 ELSE 1722 END;
BEGIN
  IF nullif(s, '') IS NULL OR nullif(fmt, '') IS NULL OR (nls IS NOT NULL AND nls = '') THEN
    RETURN NULL;
  END IF;
  f := upper(fmt);
  chars := CASE WHEN nls IS NOT NULL THEN vle_nls_numeric_characters(nls, fmt) END;
  IF regexp_replace(f, '"[^"]*"', '', 'g') ~ 'EEEE|V|X|RN|TM|L|C|U' THEN
    -- elements read as PostgreSQL reads them
    RETURN CASE WHEN chars IS NULL THEN to_number(s, fmt) ELSE to_number(translate(s, chars, '.,'), (vle_nls_format(fmt)).format) END;
  END IF;
  PERFORM vle_nls_format(fmt);   -- G or D beside ',' or '.': ORA-01481
  dec := coalesce(substr(chars, 1, 1), CASE WHEN f ~ 'D' THEN to_char(0, 'FMD') END, '.');
  grp := coalesce(substr(chars, 2, 1), CASE WHEN f ~ 'G' THEN substr(to_char(1000, 'FM9G999'), 2, 1) END, ',');
  f := regexp_replace(f, '^FM', '');
  i := 1;
  WHILE i <= length(f) LOOP
    ch := substr(f, i, 1);
    IF substr(f, i, 2) IN ('MI', 'PR') AND i = length(f) - 1 THEN
      trail_sign := substr(f, i, 2);
      i := i + 2;
      CONTINUE;
    END IF;
    CASE
      WHEN ch IN ('9', '0') THEN
        IF in_fraction THEN frac_digits := frac_digits + 1; ELSE int_digits := int_digits + 1; END IF;
      WHEN ch IN ('.', 'D') THEN
        IF has_decimal THEN
          PERFORM vle_refuse(1481, fmt);
        END IF;
        has_decimal := true;
        in_fraction := true;
        IF ch = '.' THEN dec := '.'; END IF;
      WHEN ch IN (',', 'G') THEN
        IF in_fraction THEN
          PERFORM vle_refuse(1481, fmt);
        END IF;
        has_group := true;
        IF ch = ',' THEN grp := ','; END IF;
      WHEN ch = '$' THEN has_dollar := true;
      WHEN ch = 'B' THEN NULL;
      WHEN ch = 'S' AND i = 1 THEN lead_sign := true;
      WHEN ch = 'S' AND i = length(f) THEN trail_sign := 'S';
      ELSE PERFORM vle_refuse(1481, fmt);
    END CASE;
    i := i + 1;
  END LOOP;
  t := trim(s, ' ');
  -- the sign
  IF trail_sign = 'PR' AND t LIKE '<%>' THEN
    negative := true;
    t := substr(t, 2, length(t) - 2);
  ELSIF trail_sign IN ('MI', 'S') AND right(t, 1) IN ('-', '+') AND (trail_sign = 'S' OR right(t, 1) = '-') THEN
    negative := right(t, 1) = '-';
    t := left(t, -1);
  ELSIF left(t, 1) = '-' OR (lead_sign AND left(t, 1) = '+') THEN
    IF trail_sign IS NOT NULL THEN
      PERFORM vle_refuse(refusal, s);
    END IF;
    negative := left(t, 1) = '-';
    t := substr(t, 2);
  END IF;
  IF has_dollar AND left(t, 1) = '$' THEN
    t := substr(t, 2);
  END IF;
  -- the digits, each group character between two of them
  i := 1;
  WHILE i <= length(t) LOOP
    ch := substr(t, i, 1);
    IF ch BETWEEN '0' AND '9' THEN
      IF in_fraction IS NULL THEN fraction := fraction || ch; ELSE whole := whole || ch; END IF;
    ELSIF has_group AND ch = grp AND in_fraction IS NOT NULL AND whole <> '' AND substr(t, i + 1, 1) BETWEEN '0' AND '9' THEN
      NULL;
    ELSIF has_decimal AND ch = dec AND in_fraction IS NOT NULL THEN
      in_fraction := NULL;   -- past the decimal character
    ELSE
      PERFORM vle_refuse(refusal, s);
    END IF;
    i := i + 1;
  END LOOP;
  IF whole || fraction = '' OR length(whole) > int_digits OR length(fraction) > frac_digits THEN
    PERFORM vle_refuse(refusal, s);
  END IF;
  RETURN (CASE WHEN negative THEN '-' ELSE '' END || coalesce(nullif(whole, ''), '0') || CASE WHEN fraction <> '' THEN '.' || fraction ELSE '' END)::numeric;
END $$ LANGUAGE plpgsql STABLE COST 1;

-- The common case of a format of 9s and 0s with a decimal character (D or a period) and nothing
-- else but FM, given no NLS parameters or NLS_NUMERIC_CHARACTERS alone, read without a regular
-- expression of the whole text (which costs several times as much where it is read a row at a time):
-- a regular expression of a character that may not stand in the text, its decimal character (a
-- period, which that character is, for a format without one), the furthest place of the decimal
-- character in the text without its sign (its end for none), and LIKE patterns of a text with a
-- second decimal character and of one with more decimals than the format has. NULL for any other
-- format.
CREATE OR REPLACE FUNCTION vle_number_pattern(fmt text, nls text) RETURNS text[] AS $$
  SELECT CASE WHEN f ~ '^[90]*([.D][90]*)?$' AND f ~ '[90]' AND d IS NOT NULL THEN
    ARRAY['[^0-9' || CASE WHEN f ~ '[.D]' THEN CASE WHEN d ~ '[[:alnum:]]' THEN d ELSE '\' || d END ELSE '' END || '-]', d, (i + 1)::text,
          '%' || l || '%' || l || '%', '%' || l || repeat('_', fr + 1) || '%']
  END
  FROM (SELECT f, d, regexp_replace(d, '([%_\\])', '\\\1') AS l, length(split_part(translate(f, 'D', '.'), '.', 1)) AS i,
               length(split_part(translate(f, 'D', '.'), '.', 2)) AS fr
        FROM (SELECT f, CASE WHEN nls IS NOT NULL AND (m IS NULL OR m[1] = m[2]) THEN NULL WHEN f ~ 'D' THEN m[1] ELSE '.' END AS d
              FROM (SELECT regexp_replace(upper(fmt), '^FM', '') AS f,
                           regexp_match(nls, '^ *NLS_NUMERIC_CHARACTERS *= *''([^0-9+<>''-])([^0-9+<>''-])'' *$', 'i') AS m) AS a) AS b) AS c
$$ LANGUAGE sql IMMUTABLE;

-- TO_NUMBER(text, format [, nls]) of a format whose common case is P (vle_number_pattern), in PL/SQL
-- (PLSQL) or in an SQL statement. The common case's conditions are tested in their order: the text
-- is a number PostgreSQL reads once they hold. Inlined where it is called, the pattern of a constant
-- format made once where the statement is planned.
CREATE OR REPLACE FUNCTION vle_number_from(s text, fmt text, nls text, plsql boolean, p text[]) RETURNS numeric AS $$
  SELECT CASE WHEN s !~ p[1] AND NOT s LIKE '_%-%' AND NOT s LIKE p[4] AND NOT s LIKE p[5] AND s <> ALL (ARRAY['', '-', p[2], '-' || p[2]])
                   AND strpos(s || p[2], p[2]) <= p[3]::integer + (s LIKE '-%')::integer
              THEN CASE p[2] WHEN '.' THEN s ELSE translate(s, p[2], '.') END::numeric
              ELSE vle_number_parse(s, fmt, nls, plsql) END
$$ LANGUAGE sql STABLE;
-- TO_NUMBER(text, format [, nls]), in PL/SQL (PLSQL) or in an SQL statement.
CREATE OR REPLACE FUNCTION vle_to_number(s text, fmt text, nls text, plsql boolean) RETURNS numeric AS $$
  SELECT vle_number_from(s, fmt, nls, plsql, vle_number_pattern(fmt, nls))
$$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_to_number(s text, fmt text, plsql boolean) RETURNS numeric AS $$
  SELECT vle_to_number(s, fmt, NULL, plsql)
$$ LANGUAGE sql STABLE;
-- as converted code written before called it: in an SQL statement
CREATE OR REPLACE FUNCTION vle_to_number(s text, fmt text, nls text) RETURNS numeric AS $$
  SELECT vle_to_number(s, fmt, nls, false)
$$ LANGUAGE sql STABLE;

-- The year Oracle reads from a year of two digits (or one): with YY in the century of NowYear; with
-- RR (and RRRR given two digits) in the century that puts it nearest NowYear: 00 to 49 in the
-- century of NowYear while NowYear's own two digits are below 50, else in the next one; 50 to 99
-- in the previous century while they are below 50, else in the century of NowYear.
CREATE OR REPLACE FUNCTION vle_oracle_year(yy integer, element text, now_year integer) RETURNS integer AS $$
  SELECT now_year / 100 * 100 + yy + CASE
    WHEN upper(element) = 'YY' THEN 0
    WHEN now_year % 100 < 50 THEN CASE WHEN yy >= 50 THEN -100 ELSE 0 END
    ELSE CASE WHEN yy < 50 THEN 100 ELSE 0 END
  END
$$ LANGUAGE sql IMMUTABLE;

-- Oracle's datetime format elements, a regular expression of the one a format's text begins with:
-- the longest first, so that DDD is never read as DD and D.
CREATE OR REPLACE FUNCTION vle_date_elements() RETURNS text AS $$
  SELECT '^(SYYYY|SYEAR|Y,YYY|SSSSS|MONTH|YYYY|YEAR|RRRR|IYYY|HH24|HH12|A\.M\.|P\.M\.|A\.D\.|B\.C\.|FF[1-9]|YYY|IYY|MON|DDD|DAY'
         '|TZH|TZM|TZR|TZD|SCC|YY|RR|IY|MM|RM|DD|DY|HH|MI|SS|FF|AM|PM|AD|BC|FM|FX|CC|WW|IW|DL|DS|TS|EE|Y|I|D|J|Q|W|X|E)'
$$ LANGUAGE sql IMMUTABLE;

-- Whether the month M of the year Y has a day D (1 to 31). Each argument is read as seldom as it can
-- be, so that the function is inlined whatever they are: the year only for 29 February.
CREATE OR REPLACE FUNCTION vle_month_has_day(y integer, m integer, d integer) RETURNS boolean AS $$
  SELECT d <= 28 OR CASE WHEN m = 2 THEN d = 29 AND extract(day FROM make_date(y, 3, 1) - 1) = 29
                         WHEN m IN (4, 6, 9, 11) THEN d <= 30 ELSE d <= 31 END
$$ LANGUAGE sql IMMUTABLE;

-- The name of NAMES that S holds at AT without regard to case, in full or, when ABBREVIATED, by its
-- first three letters: its place K in NAMES and the characters it takes; K NULL for none.
CREATE OR REPLACE FUNCTION vle_date_name(s text, at integer, names text[], abbreviated boolean, OUT k integer, OUT width integer) AS $$
BEGIN
  FOR i IN 1 .. array_length(names, 1) LOOP
    IF upper(substr(s, at, length(names[i]))) = names[i] THEN
      k := i;
      width := length(names[i]);
      RETURN;
    ELSIF abbreviated AND upper(substr(s, at, 3)) = left(names[i], 3) THEN
      k := i;
      width := 3;
      RETURN;
    END IF;
  END LOOP;
END $$ LANGUAGE plpgsql IMMUTABLE;

-- TO_DATE(text, format) and TO_TIMESTAMP (FRACTIONS: FF reads fractions of a second) as Oracle reads
-- a text: each element's digits at most as many as it has (a year of YY or RR followed by no other
-- element up to four, as written when more than two), a month by its number, its English name or
-- abbreviation, or as a Roman numeral for RM; blanks between elements left out, and any character
-- that is no letter or digit where the format has punctuation, which a text may leave out after an
-- element given all its digits ('20240315' for YYYY-MM-DD); the time fields at the end of the format
-- may be left out. Without FX: with it, punctuation and quoted text as written, every digit, no
-- blank more. What the text leaves out is the current year, the current month, the first day and
-- midnight. What Oracle refuses it refuses, with Oracle's error: a field out of its range, a day
-- past its month's last, text left over (ORA-01830) or missing (ORA-01840), a letter where a number
-- stands (ORA-01858) or another character than the format's (ORA-01861), a weekday the date does
-- not fall on (ORA-01835), an element that is no datetime element (ORA-01821), reads no date
-- (ORA-01820) or stands twice (ORA-01810).
CREATE OR REPLACE FUNCTION vle_date_parse(s text, fmt text, fractions boolean) RETURNS timestamp AS $$
DECLARE
  f text := upper(fmt);
  n integer := length(s);
  fi integer := 1;
  si integer := 1;
  elements constant text := vle_date_elements();
  months constant text[] := ARRAY['JANUARY', 'FEBRUARY', 'MARCH', 'APRIL', 'MAY', 'JUNE', 'JULY', 'AUGUST', 'SEPTEMBER', 'OCTOBER',
                                  'NOVEMBER', 'DECEMBER'];
  days constant text[] := ARRAY['SUNDAY', 'MONDAY', 'TUESDAY', 'WEDNESDAY', 'THURSDAY', 'FRIDAY', 'SATURDAY'];
  romans constant text[] := ARRAY['VIII', 'XII', 'VII', 'III', 'XI', 'IX', 'VI', 'IV', 'II', 'X', 'V', 'I'];
  roman_months constant integer[] := ARRAY[8, 12, 7, 3, 11, 9, 6, 4, 2, 10, 5, 1];
  -- the numbers of fields, their ranges and Oracle's error beyond them
  fields constant text[] := ARRAY['MM', 'DD', 'DDD', 'D', 'J', 'HH24', 'HH', 'HH12', 'MI', 'SS', 'SSSSS'];
  lows constant integer[] := ARRAY[1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0];
  highs constant integer[] := ARRAY[12, 31, 366, 7, 5373484, 23, 12, 12, 59, 59, 86399];
  codes constant integer[] := ARRAY[1843, 1847, 1848, 1846, 1854, 1850, 1849, 1849, 1851, 1852, 1853];
  el text;
  c text;
  lit text;
  found record;
  digits text;
  width integer;
  k integer;
  v integer;
  exact boolean := false;     -- FX
  fill boolean := false;      -- FM
  ended boolean := false;     -- the text ended before the format
  full_width boolean := true; -- the last number read had every digit of its element
  yr integer;
  yr_digits integer;
  yr_element text;
  mo integer;
  dy integer;
  doy integer;
  jd integer;
  dow integer;
  hr integer;
  twelve boolean := false;
  pm boolean;
  bc boolean := false;
  mi integer;
  sec integer;
  sssss integer;
  frac text := '';
  seen text[] := '{}';
  now_ts timestamp := localtimestamp;
  result timestamp;
BEGIN
  IF s IS NULL OR fmt IS NULL OR s = '' OR fmt = '' THEN
    RETURN NULL;   -- Oracle's empty text is NULL
  END IF;
  WHILE fi <= length(f) LOOP
    c := substr(f, fi, 1);
    IF c = '"' THEN   -- quoted text, as written
      k := strpos(substr(fmt, fi + 1), '"');
      lit := CASE WHEN k = 0 THEN substr(fmt, fi + 1) ELSE substr(fmt, fi + 1, k - 1) END;
      fi := CASE WHEN k = 0 THEN length(f) + 1 ELSE fi + k + 1 END;
      IF NOT exact THEN
        WHILE si <= n AND substr(s, si, 1) = ' ' LOOP si := si + 1; END LOOP;
      END IF;
      IF si > n THEN
        ended := true;
      ELSIF NOT ended THEN
        IF upper(substr(s, si, length(lit))) <> upper(lit) THEN
          PERFORM vle_refuse(1861, s);
        END IF;
        si := si + length(lit);
      END IF;
      full_width := true;
      CONTINUE;
    END IF;
    IF c !~ '[A-Z0-9]' THEN   -- punctuation
      fi := fi + 1;
      IF ended THEN
        CONTINUE;
      ELSIF exact THEN
        IF si > n THEN
          ended := true;
        ELSIF substr(s, si, 1) <> substr(fmt, fi - 1, 1) THEN
          PERFORM vle_refuse(1861, s);
        ELSE
          si := si + 1;
        END IF;
        CONTINUE;
      END IF;
      k := si;
      WHILE si <= n AND substr(s, si, 1) = ' ' LOOP si := si + 1; END LOOP;
      IF si <= n AND substr(s, si, 1) !~ '[[:alnum:]]' AND NOT (c = ' ' AND si > k) THEN
        si := si + 1;
      ELSIF si <= n AND si = k AND NOT full_width THEN
        PERFORM vle_refuse(1861, s);   -- left out after an element of fewer digits than it has
      END IF;
      CONTINUE;
    END IF;
    el := substring(substr(f, fi, 5) FROM elements);
    IF el IS NULL OR el IN ('TZH', 'TZM', 'TZR', 'TZD', 'DL', 'DS', 'TS', 'E', 'EE') OR (el LIKE 'FF%' AND NOT fractions) THEN
      PERFORM vle_refuse(1821, fmt);
    ELSIF el IN ('SYEAR', 'YEAR', 'IYYY', 'IYY', 'IY', 'I', 'SCC', 'CC', 'WW', 'IW', 'W', 'Q') THEN
      PERFORM vle_refuse(1820, fmt);
    END IF;
    fi := fi + length(el);
    IF el NOT IN ('FX', 'FM') AND seen @> ARRAY[el] THEN
      PERFORM vle_refuse(1810, fmt);
    END IF;
    seen := seen || el;
    IF el = 'FX' THEN
      exact := NOT exact;
      CONTINUE;
    ELSIF el = 'FM' THEN
      fill := NOT fill;
      CONTINUE;
    END IF;
    IF NOT exact THEN
      WHILE si <= n AND substr(s, si, 1) = ' ' LOOP si := si + 1; END LOOP;
    END IF;
    IF si > n THEN
      ended := true;
    END IF;
    IF ended THEN
      -- the time fields at the end of the format may be left out, nothing else
      IF el NOT IN ('HH24', 'HH12', 'HH', 'MI', 'SS', 'SSSSS', 'AM', 'PM', 'A.M.', 'P.M.', 'X') AND el NOT LIKE 'FF%' THEN
        PERFORM vle_refuse(1840, s);
      END IF;
      CONTINUE;
    END IF;
    IF el IN ('MONTH', 'MON', 'DAY', 'DY', 'RM', 'AM', 'PM', 'A.M.', 'P.M.', 'AD', 'BC', 'A.D.', 'B.C.', 'X')
       OR (el = 'MM' AND NOT exact AND substr(s, si, 1) ~ '[A-Za-z]') THEN
      -- names: a month's or a day's in full or abbreviated (Oracle tries one where the other fails),
      -- a Roman month, the meridian and the era with or without their periods, the radix character
      found := vle_date_name(s, si, CASE WHEN el IN ('MONTH', 'MON', 'MM') THEN months WHEN el = 'RM' THEN romans
                                         WHEN el IN ('DAY', 'DY') THEN days WHEN el = 'X' THEN ARRAY['.']
                                         WHEN el IN ('AM', 'PM', 'A.M.', 'P.M.') THEN ARRAY['A.M.', 'P.M.', 'AM', 'PM']
                                         ELSE ARRAY['A.D.', 'B.C.', 'AD', 'BC'] END,
                             el IN ('MONTH', 'MON', 'MM', 'DAY', 'DY'));
      IF found.k IS NULL THEN
        PERFORM vle_refuse(CASE WHEN el IN ('MONTH', 'MON', 'MM', 'RM') THEN 1843 WHEN el IN ('DAY', 'DY') THEN 1846
                                WHEN el = 'X' THEN 1861 WHEN el IN ('AM', 'PM', 'A.M.', 'P.M.') THEN 1855 ELSE 1856 END, s);
      END IF;
      si := si + found.width;
      full_width := true;
      CASE
        WHEN el IN ('MONTH', 'MON', 'MM') THEN mo := found.k;
        WHEN el = 'RM' THEN mo := roman_months[found.k];
        WHEN el IN ('DAY', 'DY') THEN dow := found.k;
        WHEN el IN ('AM', 'PM', 'A.M.', 'P.M.') THEN pm := found.k % 2 = 0;
        WHEN el IN ('AD', 'BC', 'A.D.', 'B.C.') THEN bc := found.k % 2 = 0;
        ELSE NULL;
      END CASE;
      CONTINUE;
    END IF;
    -- a number of at most WIDTH digits
    width := CASE el WHEN 'SYYYY' THEN 4 WHEN 'YYYY' THEN 4 WHEN 'RRRR' THEN 4 WHEN 'YYY' THEN 3 WHEN 'YY' THEN 2 WHEN 'RR' THEN 2
                     WHEN 'Y' THEN 1 WHEN 'Y,YYY' THEN 4 WHEN 'DDD' THEN 3 WHEN 'D' THEN 1 WHEN 'J' THEN 7 WHEN 'SSSSS' THEN 5
                     WHEN 'FF' THEN 9 ELSE CASE WHEN el LIKE 'FF_' THEN substr(el, 3)::integer ELSE 2 END END;
    IF el = 'SYYYY' AND substr(s, si, 1) IN ('-', '+') THEN
      bc := substr(s, si, 1) = '-';
      si := si + 1;
    END IF;
    IF el = 'Y,YYY' THEN
      digits := substring(substr(s, si, 5) FROM '^[0-9],[0-9]{3}');
      IF digits IS NOT NULL THEN
        si := si + 1;
        digits := replace(digits, ',', '');
      END IF;
    END IF;
    IF el IN ('YY', 'RR') AND substr(f, fi, 1) !~ '[A-Z0-9]' THEN
      digits := substring(substr(s, si, 4) FROM '^[0-9]+');   -- the year as written, of more digits
    ELSIF digits IS NULL OR el <> 'Y,YYY' THEN
      digits := substring(substr(s, si, width) FROM '^[0-9]+');
    END IF;
    IF digits IS NULL THEN
      PERFORM vle_refuse(1858, s);
    END IF;
    IF exact AND NOT fill AND length(digits) < width THEN
      PERFORM vle_refuse(1862, s);
    END IF;
    si := si + length(digits);
    full_width := length(digits) >= width;
    IF el LIKE 'FF%' THEN
      frac := digits;
      CONTINUE;
    END IF;
    v := digits::integer;
    k := array_position(fields, el);
    IF k IS NOT NULL AND (v < lows[k] OR v > highs[k]) THEN
      PERFORM vle_refuse(codes[k], s);
    END IF;
    CASE
      WHEN el IN ('SYYYY', 'YYYY', 'RRRR', 'YYY', 'YY', 'RR', 'Y', 'Y,YYY') THEN
        IF v = 0 AND length(digits) > 2 THEN
          PERFORM vle_refuse(1841, s);
        END IF;
        yr := v;
        yr_digits := length(digits);
        yr_element := el;
      WHEN el = 'MM' THEN mo := v;
      WHEN el = 'DD' THEN dy := v;
      WHEN el = 'DDD' THEN doy := v;
      WHEN el = 'D' THEN dow := v;
      WHEN el = 'J' THEN jd := v;
      WHEN el = 'HH24' THEN hr := v;
      WHEN el IN ('HH', 'HH12') THEN
        hr := v;
        twelve := true;
      WHEN el = 'MI' THEN mi := v;
      WHEN el = 'SS' THEN sec := v;
      WHEN el = 'SSSSS' THEN sssss := v;
    END CASE;
  END LOOP;
  IF NOT exact THEN
    WHILE si <= n AND substr(s, si, 1) = ' ' LOOP si := si + 1; END LOOP;
  END IF;
  IF si <= n THEN
    PERFORM vle_refuse(1830, s);
  END IF;
  -- the year: of two digits (or one of YY and RR) in the century Oracle puts it; of YYY and Y the
  -- current year's first digits before them
  IF yr IS NULL THEN
    yr := extract(year FROM now_ts)::integer;
  ELSIF yr_element IN ('YY', 'RR', 'RRRR') AND yr_digits <= 2 THEN
    yr := vle_oracle_year(yr, CASE WHEN yr_element = 'YY' THEN 'YY' ELSE 'RR' END, extract(year FROM now_ts)::integer);
  ELSIF yr_element IN ('YYY', 'Y') THEN
    yr := extract(year FROM now_ts)::integer / (10 ^ yr_digits)::integer * (10 ^ yr_digits)::integer + yr;
  END IF;
  IF bc THEN
    yr := -yr;
  END IF;
  IF jd IS NOT NULL THEN
    result := pg_catalog.to_date(jd::text, 'J');
  ELSIF doy IS NOT NULL THEN
    IF doy > extract(doy FROM make_timestamp(yr, 12, 31, 0, 0, 0)) THEN
      PERFORM vle_refuse(1848, s);
    END IF;
    result := make_timestamp(yr, 1, 1, 0, 0, 0) + (doy - 1) * interval '1 day';
  ELSE
    mo := coalesce(mo, extract(month FROM now_ts)::integer);
    dy := coalesce(dy, 1);
    IF NOT vle_month_has_day(yr, mo, dy) THEN
      PERFORM vle_refuse(1839, s);
    END IF;
    result := make_timestamp(yr, mo, dy, 0, 0, 0);
  END IF;
  IF twelve THEN
    hr := hr % 12 + CASE WHEN pm THEN 12 ELSE 0 END;   -- 12 AM is midnight
  END IF;
  IF sssss IS NOT NULL THEN
    hr := sssss / 3600;
    mi := sssss % 3600 / 60;
    sec := sssss % 60;
  END IF;
  result := result + make_interval(hours => coalesce(hr, 0), mins => coalesce(mi, 0),
                                   secs => coalesce(sec, 0) + coalesce(('0.' || nullif(frac, ''))::numeric, 0));
  IF dow IS NOT NULL AND extract(dow FROM result) + 1 <> dow THEN
    PERFORM vle_refuse(1835, s);
  END IF;
  RETURN result;
END $$ LANGUAGE plpgsql STABLE COST 1;

-- The common case, read in one expression: a format of DD, of MM or MON, of YYYY, RR or YY and of HH24,
-- MI and SS, each once, with punctuation between them, and a text written with every digit and the
-- format's own punctuation (a day past 28 checked against its month). Its reading: a LIKE pattern of
-- such a text and a regular expression of a character that may not stand in it once its month's name
-- is left out (a pattern of the whole text costs several times as much where it is read a row at a
-- time), then where the year, the month, the day, the hour, the minute and the second begin in it,
-- what the year is (yyyy, RR or YY) and the month (mm or nnn), 0 for what the format does not have,
-- "date" for a format of DD, MM and YYYY alone, which PostgreSQL's to_date reads as Oracle does such
-- a text, else "parts"; last, LIKE patterns of what such a text may not be: for each character of the
-- format's punctuation, a text that holds it once more than the format (so that none stands where a
-- digit does), and for YYYY the year 0000. NULL for any other format.
CREATE OR REPLACE FUNCTION vle_date_fast(fmt text) RETURNS text[] AS $$
DECLARE
  shape text := upper(fmt);
  tokens text;
  yk text;
  mk text;
  punct text;
  c text;
  reading text[];
BEGIN
  -- each element made lower-case letters as many as the text's characters it reads
  shape := replace(replace(replace(replace(shape, 'HH24', 'hh'), 'YYYY', 'yyyy'), 'MON', 'nnn'), 'MI', 'ii');
  shape := replace(replace(replace(replace(replace(shape, 'MM', 'mm'), 'DD', 'dd'), 'SS', 'ss'), 'RR', 'rr'), 'YY', 'uu');
  tokens := regexp_replace(shape, '[^a-z]+', '', 'g');
  IF shape ~ '[A-Z0-9"]' OR shape ~ '(yyyy|rr|uu|mm|nnn|dd|hh|ii|ss).*\1'
     OR (strpos(shape, 'yyyy') > 0)::int + (strpos(shape, 'rr') > 0)::int + (strpos(shape, 'uu') > 0)::int <> 1
     OR (strpos(shape, 'mm') > 0)::int + (strpos(shape, 'nnn') > 0)::int <> 1 OR strpos(shape, 'dd') = 0
     OR tokens !~ '^(yyyy|rr|uu|mm|nnn|dd|hh|ii|ss)+$' THEN
    RETURN NULL;
  END IF;
  yk := CASE WHEN strpos(shape, 'yyyy') > 0 THEN 'yyyy' WHEN strpos(shape, 'rr') > 0 THEN 'rr' ELSE 'uu' END;
  mk := CASE WHEN strpos(shape, 'mm') > 0 THEN 'mm' ELSE 'nnn' END;
  punct := regexp_replace(shape, '[a-z]', '', 'g');
  reading := ARRAY[regexp_replace(regexp_replace(shape, '([%_\\])', '\\\1', 'g'), '[a-z]', '_', 'g'),
                   '[^0-9' || regexp_replace(punct, '(.)', '\\\1', 'g') || ']',
                   strpos(shape, yk)::text, CASE yk WHEN 'rr' THEN 'RR' WHEN 'uu' THEN 'YY' ELSE yk END, strpos(shape, mk)::text, mk,
                   strpos(shape, 'dd')::text, strpos(shape, 'hh')::text, strpos(shape, 'ii')::text, strpos(shape, 'ss')::text,
                   CASE WHEN length(tokens) = 8 AND yk = 'yyyy' AND mk = 'mm' THEN 'date' ELSE 'parts' END];
  WHILE punct <> '' LOOP
    c := left(punct, 1);
    reading := reading || (repeat('%' || regexp_replace(c, '([%_\\])', '\\\1', 'g'), length(punct) - length(replace(punct, c, '')) + 1) || '%');
    punct := replace(punct, c, '');
  END LOOP;
  IF yk = 'yyyy' THEN
    reading := reading || regexp_replace(regexp_replace(replace(shape, 'yyyy', '0000'), '([%_\\])', '\\\1', 'g'), '[a-z]', '_', 'g');
  END IF;
  RETURN reading;
END $$ LANGUAGE plpgsql IMMUTABLE;

-- A text read as a date (with fractions of a second when FRACTIONS) in the format FMT, whose reading
-- in one expression is FAST (vle_date_fast); the text of any other reads as vle_date_parse reads it.
-- Inlined where it is called, the reading of a constant format made where the statement is planned.
-- Its conditions are tested in their order, each number read only once every character is known to
-- be a digit; pg_catalog's substr, not the one a search path may put before it.
CREATE OR REPLACE FUNCTION vle_date_from(s text, fmt text, fast text[], fractions boolean) RETURNS timestamp AS $$
  SELECT CASE
    WHEN s LIKE fast[1]
         AND CASE fast[6] WHEN 'nnn' THEN overlay(s PLACING '000' FROM fast[5]::integer FOR 3) ELSE s END !~ fast[2]
         AND NOT s LIKE ANY (fast[12:])
         AND CASE fast[6] WHEN 'mm' THEN (pg_catalog.substr(s, fast[5]::integer, 2)::integer + 99) % 100 < 12
                  ELSE strpos('JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC', upper(pg_catalog.substr(s, fast[5]::integer, 3))) % 3 = 1 END
         AND (fast[8] = '0' OR pg_catalog.substr(s, fast[8]::integer, 2)::integer < 24)
         AND (fast[9] = '0' OR pg_catalog.substr(s, fast[9]::integer, 2)::integer < 60)
         AND (fast[10] = '0' OR pg_catalog.substr(s, fast[10]::integer, 2)::integer < 60)
         AND ((pg_catalog.substr(s, fast[7]::integer, 2)::integer + 99) % 100 < 28
              OR pg_catalog.substr(s, fast[7]::integer, 2)::integer > 0 AND vle_month_has_day(
                CASE fast[4] WHEN 'yyyy' THEN pg_catalog.substr(s, fast[3]::integer, 4)::integer
                     ELSE vle_oracle_year(pg_catalog.substr(s, fast[3]::integer, 2)::integer, fast[4], extract(year FROM localtimestamp)::integer) END,
                CASE fast[6] WHEN 'mm' THEN pg_catalog.substr(s, fast[5]::integer, 2)::integer
                     ELSE strpos('JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC', upper(pg_catalog.substr(s, fast[5]::integer, 3))) / 3 + 1 END,
                pg_catalog.substr(s, fast[7]::integer, 2)::integer)) THEN
      CASE fast[11] WHEN 'date' THEN pg_catalog.to_date(s, fmt)::timestamp
      ELSE make_timestamp(
                CASE fast[4] WHEN 'yyyy' THEN pg_catalog.substr(s, fast[3]::integer, 4)::integer
                     ELSE vle_oracle_year(pg_catalog.substr(s, fast[3]::integer, 2)::integer, fast[4], extract(year FROM localtimestamp)::integer) END,
                CASE fast[6] WHEN 'mm' THEN pg_catalog.substr(s, fast[5]::integer, 2)::integer
                     ELSE strpos('JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC', upper(pg_catalog.substr(s, fast[5]::integer, 3))) / 3 + 1 END,
                pg_catalog.substr(s, fast[7]::integer, 2)::integer,
                CASE WHEN fast[8] = '0' THEN 0 ELSE pg_catalog.substr(s, fast[8]::integer, 2)::integer END,
                CASE WHEN fast[9] = '0' THEN 0 ELSE pg_catalog.substr(s, fast[9]::integer, 2)::integer END,
                CASE WHEN fast[10] = '0' THEN 0 ELSE pg_catalog.substr(s, fast[10]::integer, 2)::integer END) END
    ELSE vle_date_parse(s, fmt, fractions) END
$$ LANGUAGE sql STABLE;

-- TO_DATE(text, format), TO_TIMESTAMP(text, format), and both of one text, read in the session's
-- date format (Oracle's NLS_DATE_FORMAT), as a text given where a date stands is read.
CREATE OR REPLACE FUNCTION vle_to_date(s text, fmt text) RETURNS timestamp AS $$
  SELECT vle_date_from(s, fmt, vle_date_fast(fmt), false)
$$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_to_timestamp(s text, fmt text) RETURNS timestamp AS $$
  SELECT vle_date_from(s, fmt, vle_date_fast(fmt), true)
$$ LANGUAGE sql STABLE;
-- A text in the session's format: the suite's own, DD.MM.YYYY (vle_date_format's without a setting),
-- read in one expression; another's reading kept in the session (setting "vle.date_reading") while the
-- format stays the same, as such a text is read a row at a time. STABLE, as what it keeps only
-- spares work.
CREATE OR REPLACE FUNCTION vle_session_date(s text) RETURNS timestamp AS $$
DECLARE
  fmt text;
  kept text[];
  fast text[];
BEGIN
  IF s IS NULL OR s = '' THEN
    RETURN NULL;
  END IF;
  fmt := vle_date_format();
  kept := nullif(current_setting('vle.date_reading', true), '')::text[];
  IF kept[1] IS DISTINCT FROM fmt THEN
    kept := fmt || coalesce(vle_date_fast(fmt), ARRAY[NULL]::text[]);
    PERFORM set_config('vle.date_reading', kept::text, false);
  END IF;
  fast := kept[2:];
  RETURN vle_date_from(s, fmt, fast, false);
END $$ LANGUAGE plpgsql STABLE COST 1;
CREATE OR REPLACE FUNCTION vle_to_date(s text) RETURNS timestamp AS $$
  SELECT CASE WHEN vle_date_format() = 'DD.MM.YYYY' THEN vle_date_from(s, 'DD.MM.YYYY', vle_date_fast('DD.MM.YYYY'), false)
              ELSE vle_session_date(s) END
$$ LANGUAGE sql STABLE;

-- TO_DATE and TO_TIMESTAMP given NLS parameters known only as the code runs: NLS_DATE_LANGUAGE of
-- English (AMERICAN or ENGLISH), whose names the reading knows; another language has no form here,
-- any other parameter Oracle refuses (ORA-12702). NULL for NULL and Oracle's empty text.
CREATE OR REPLACE FUNCTION vle_date_language(nls text) RETURNS text AS $$
DECLARE
  m text[] := regexp_match(nls, '^\s*NLS_DATE_LANGUAGE\s*=\s*(''?)([A-Za-z ]*[A-Za-z])\1\s*$', 'i');
BEGIN
  IF nls IS NULL OR nls = '' THEN
    RETURN NULL;
  ELSIF m IS NULL THEN
    RAISE EXCEPTION USING ERRCODE = 'VO702', MESSAGE = 'ORA-12702: invalid NLS parameter string used in SQL function',
                          DETAIL = 'NLS parameters: ' || nls;
  ELSIF upper(m[2]) NOT IN ('AMERICAN', 'ENGLISH') THEN
    PERFORM vle_not_converted('not converted: a date in another language: ' || nls);
  END IF;
  RETURN nls;
END $$ LANGUAGE plpgsql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_to_date(s text, fmt text, nls text) RETURNS timestamp AS $$
  SELECT CASE WHEN vle_date_language(nls) IS NOT NULL THEN vle_to_date(s, fmt) END
$$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_to_timestamp(s text, fmt text, nls text) RETURNS timestamp AS $$
  SELECT CASE WHEN vle_date_language(nls) IS NOT NULL THEN vle_to_timestamp(s, fmt) END
$$ LANGUAGE sql STABLE;

-- TRUNC(date, format) and ROUND(date, format) by Oracle's units: the century (from a year ending in
-- 01; ROUND takes the next from its 51st year), the year (ROUND: from July 1), the ISO year (from
-- the Monday of its first week; ROUND: from July 1, as the year), the quarter (ROUND: from the 16th
-- day of its second month), the month (ROUND: from the 16th), the week beginning on the weekday of
-- January 1 (WW), on Monday (IW), on the weekday of the month's first day (W) or on Sunday (DAY, DY,
-- D: Oracle's default territory, AMERICA) (ROUND: from 3.5 days into it), the day (ROUND: from noon),
-- the hour and the minute (ROUND: from their half). The format is Oracle's letters in any case; NULL
-- gives NULL; a format that is none of them is refused as Oracle refuses it: one of other datetime
-- elements (SS, AM ...) with ORA-01899, several with ORA-01898, anything else with ORA-01821.
CREATE OR REPLACE FUNCTION vle_date_unit_refused(fmt text) RETURNS text AS $$
DECLARE
  rest text := upper(fmt);
  e text;
  found integer := 0;
BEGIN
  WHILE rest <> '' LOOP
    IF left(rest, 1) !~ '[A-Z0-9"]' THEN
      rest := substr(rest, 2);
      CONTINUE;
    END IF;
    e := substring(left(rest, 5) FROM vle_date_elements());
    IF e IS NULL THEN
      PERFORM vle_refuse(1821, fmt);
    END IF;
    found := found + 1;
    rest := substr(rest, length(e) + 1);
  END LOOP;
  PERFORM vle_refuse(CASE WHEN found > 1 THEN 1898 WHEN found = 1 THEN 1899 ELSE 1821 END, fmt);
  RETURN NULL;
END $$ LANGUAGE plpgsql IMMUTABLE;

-- The unit a format names, one of the letters C Y I Q M V (WW) K (IW) W E (day) S (DAY) H N; NULL for
-- NULL and Oracle's empty text.
CREATE OR REPLACE FUNCTION vle_date_unit(fmt text) RETURNS text AS $$
  SELECT CASE WHEN fmt IS NULL OR fmt = '' THEN NULL ELSE CASE upper(fmt)
    WHEN 'CC' THEN 'C' WHEN 'SCC' THEN 'C'
    WHEN 'SYYYY' THEN 'Y' WHEN 'YYYY' THEN 'Y' WHEN 'YEAR' THEN 'Y' WHEN 'SYEAR' THEN 'Y' WHEN 'YYY' THEN 'Y' WHEN 'YY' THEN 'Y' WHEN 'Y' THEN 'Y'
    WHEN 'IYYY' THEN 'I' WHEN 'IYY' THEN 'I' WHEN 'IY' THEN 'I' WHEN 'I' THEN 'I'
    WHEN 'Q' THEN 'Q'
    WHEN 'MONTH' THEN 'M' WHEN 'MON' THEN 'M' WHEN 'MM' THEN 'M' WHEN 'RM' THEN 'M'
    WHEN 'WW' THEN 'V' WHEN 'IW' THEN 'K' WHEN 'W' THEN 'W'
    WHEN 'DDD' THEN 'E' WHEN 'DD' THEN 'E' WHEN 'J' THEN 'E'
    WHEN 'DAY' THEN 'S' WHEN 'DY' THEN 'S' WHEN 'D' THEN 'S'
    WHEN 'HH' THEN 'H' WHEN 'HH12' THEN 'H' WHEN 'HH24' THEN 'H'
    WHEN 'MI' THEN 'N'
    ELSE vle_date_unit_refused(fmt) END END
$$ LANGUAGE sql IMMUTABLE;

-- The start of the ISO year of the year Y: the Monday of the week that holds January 4.
CREATE OR REPLACE FUNCTION vle_iso_year_start(y integer) RETURNS timestamp AS $$
  SELECT date_trunc('week', make_timestamp(y, 1, 4, 0, 0, 0))
$$ LANGUAGE sql IMMUTABLE;

CREATE OR REPLACE FUNCTION vle_trunc(d timestamp, fmt text) RETURNS timestamp AS $$
  SELECT CASE vle_date_unit(fmt)
    WHEN 'C' THEN date_trunc('century', d)
    WHEN 'Y' THEN date_trunc('year', d)
    WHEN 'I' THEN vle_iso_year_start(extract(isoyear FROM d)::integer)
    WHEN 'Q' THEN date_trunc('quarter', d)
    WHEN 'M' THEN date_trunc('month', d)
    WHEN 'V' THEN date_trunc('year', d) + (extract(doy FROM d)::integer - 1) / 7 * interval '7 days'
    WHEN 'K' THEN date_trunc('week', d)
    WHEN 'W' THEN date_trunc('month', d) + (extract(day FROM d)::integer - 1) / 7 * interval '7 days'
    WHEN 'E' THEN date_trunc('day', d)
    WHEN 'S' THEN date_trunc('day', d) - extract(dow FROM d)::integer * interval '1 day'
    WHEN 'H' THEN date_trunc('hour', d)
    WHEN 'N' THEN date_trunc('minute', d)
  END
$$ LANGUAGE sql IMMUTABLE;

CREATE OR REPLACE FUNCTION vle_round(d timestamp, fmt text) RETURNS timestamp AS $$
  SELECT CASE vle_date_unit(fmt)
    WHEN 'C' THEN date_trunc('century', d) + CASE WHEN extract(year FROM d) - extract(year FROM date_trunc('century', d)) >= 50
                                                  THEN interval '100 years' ELSE interval '0' END
    WHEN 'Y' THEN date_trunc('year', d) + CASE WHEN extract(month FROM d) >= 7 THEN interval '1 year' ELSE interval '0' END
    WHEN 'I' THEN vle_iso_year_start(extract(isoyear FROM d)::integer
                                     + CASE WHEN d >= make_timestamp(extract(isoyear FROM d)::integer, 7, 1, 0, 0, 0) THEN 1 ELSE 0 END)
    WHEN 'Q' THEN date_trunc('quarter', d) + CASE WHEN d >= date_trunc('quarter', d) + interval '1 month 15 days'
                                                  THEN interval '3 months' ELSE interval '0' END
    WHEN 'M' THEN date_trunc('month', d) + CASE WHEN extract(day FROM d) >= 16 THEN interval '1 month' ELSE interval '0' END
    WHEN 'V' THEN CASE WHEN d >= vle_trunc(d, 'WW') + interval '3 days 12 hours'
                       THEN least(vle_trunc(d, 'WW') + interval '7 days', date_trunc('year', d) + interval '1 year') ELSE vle_trunc(d, 'WW') END
    WHEN 'K' THEN date_trunc('week', d + interval '3 days 12 hours')
    WHEN 'W' THEN CASE WHEN d >= vle_trunc(d, 'W') + interval '3 days 12 hours'
                       THEN least(vle_trunc(d, 'W') + interval '7 days', date_trunc('month', d) + interval '1 month') ELSE vle_trunc(d, 'W') END
    WHEN 'E' THEN date_trunc('day', d + interval '12 hours')
    WHEN 'S' THEN vle_trunc(d + interval '3 days 12 hours', 'DAY')
    WHEN 'H' THEN date_trunc('hour', d + interval '30 minutes')
    WHEN 'N' THEN date_trunc('minute', d + interval '30 seconds')
  END
$$ LANGUAGE sql IMMUTABLE;

-- Of a TIMESTAMP WITH TIME ZONE (SYSDATE, SYSTIMESTAMP): by the session's wall clock, as Oracle's
-- DATE of it.
CREATE OR REPLACE FUNCTION vle_trunc(d timestamptz, fmt text) RETURNS timestamptz AS $$
  SELECT vle_trunc(d::timestamp, fmt)::timestamptz
$$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_round(d timestamptz, fmt text) RETURNS timestamptz AS $$
  SELECT vle_round(d::timestamp, fmt)::timestamptz
$$ LANGUAGE sql STABLE;

-- ---- records, dynamic SQL, cursors and the errors handlers catch -------------------------------------

-- A record's fields in order, as the columns of TAB by name: Oracle's INSERT ... VALUES r and
-- UPDATE ... SET ROW = r take a record's fields by their place, whatever their names.
CREATE OR REPLACE FUNCTION vle_record_as(tab regclass, rec json) RETURNS json AS $$
  SELECT json_object_agg(c.attname, f.value)
    FROM json_each(rec) WITH ORDINALITY f(key, value, n)
    JOIN (SELECT attname, row_number() OVER (ORDER BY attnum) AS n
            FROM pg_attribute
           WHERE attrelid = tab AND attnum > 0 AND NOT attisdropped) c USING (n)
$$ LANGUAGE sql STABLE;

-- UPDATE TAB SET ROW = rec for the rows ROWS (their ctids, locked by the caller's query): every
-- column a value can be given from the record's field of its place; the number of rows updated.
CREATE OR REPLACE FUNCTION vle_update_row(tab regclass, rec json, rows tid[]) RETURNS bigint AS $$
DECLARE
  columns text;
  n bigint;
BEGIN
  IF coalesce(cardinality(rows), 0) = 0 THEN
    RETURN 0;
  END IF;
  SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) INTO columns
    FROM pg_attribute
   WHERE attrelid = tab AND attnum > 0 AND NOT attisdropped AND attgenerated = '';
  EXECUTE format('UPDATE %s SET (%s) = (SELECT %s FROM json_populate_record(NULL::%s, vle_record_as(%L, $1))) WHERE ctid = ANY($2)',
                 tab, columns, columns, tab, tab::text)
    USING rec, rows;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END $$ LANGUAGE plpgsql;

-- The text of a dynamic statement built when it runs, made PostgreSQL's: Oracle's placeholders
-- (:name, :1), which bind the USING arguments by their order in the text whatever their names, become
-- $1, $2 ... in that order; the RETURNING (or RETURN) ... INTO :x, :y it ends with keeps its RETURNING
-- and gives its values to the RETURNING_TARGETS variables of the EXECUTE instead. Literals, quoted names and
-- comments are left as they are. A PL/SQL block has no PostgreSQL form here: it is refused.
CREATE OR REPLACE FUNCTION vle_binds_rewrite(stmt text, returning_targets integer) RETURNS text AS $$
DECLARE
  t text;
  result text := '';
  binds integer := 0;
  targets integer := 0;
  after_returning boolean := false;
  in_targets boolean := false;
  parts text[];
BEGIN
  IF stmt IS NULL THEN
    RETURN NULL;
  END IF;
  IF upper(substring(stmt FROM '^\s*([A-Za-z]+)')) IN ('BEGIN', 'DECLARE') THEN
    RAISE EXCEPTION 'not converted: dynamic PL/SQL block: %', left(stmt, 200) USING ERRCODE = 'feature_not_supported';
  END IF;
  -- most texts hold no literal, quoted name, comment or RETURNING: their placeholders are found at
  -- once, as the statement may run for every row of a loop
  IF returning_targets = 0 AND stmt !~* '[''"]|--|/\*|\mreturn' THEN
    parts := regexp_split_to_array(stmt, '(?<!:):(?![:=])[A-Za-z0-9_$#]+');
    result := parts[1];
    FOR i IN 2 .. cardinality(parts) LOOP
      result := result || '$' || (i - 1) || parts[i];
    END LOOP;
    PERFORM set_config('vle.binds_text', stmt, false), set_config('vle.binds_result', result, false);
    RETURN result;
  END IF;
  FOR t IN
    SELECT m[1] FROM regexp_matches(stmt, '(''(?:[^'']|'''')*''|"[^"]*"|--[^\n]*|/\*(?:[^*]|\*+[^*/])*\*+/|::|:=|:[A-Za-z0-9_$#]+|[A-Za-z_][A-Za-z0-9_$#]*|\s+|.)', 'g') m
  LOOP
    IF in_targets THEN
      IF t ~ '^:[A-Za-z0-9_$#]' THEN
        targets := targets + 1;
      ELSIF NOT (t ~ '^\s+$' OR t = ',') THEN
        RAISE EXCEPTION 'not converted: RETURNING INTO of other than placeholders in dynamic SQL: %', left(stmt, 200)
          USING ERRCODE = 'feature_not_supported';
      END IF;
    ELSIF t ~ '^:[A-Za-z0-9_$#]' THEN
      binds := binds + 1;
      result := result || '$' || binds;
    ELSIF after_returning AND upper(t) = 'INTO' THEN
      in_targets := true;
      result := rtrim(result);
    ELSIF upper(t) IN ('RETURNING', 'RETURN') THEN
      after_returning := true;
      result := result || 'RETURNING';   -- Oracle's RETURN says the same
    ELSE
      result := result || t;
    END IF;
  END LOOP;
  IF targets <> returning_targets THEN
    RAISE EXCEPTION 'the dynamic statement returns into % placeholders, the EXECUTE into % variables: %', targets, returning_targets, left(stmt, 200);
  END IF;
  RETURN result;
END $$ LANGUAGE plpgsql;   -- volatile: it keeps what it made

-- The same, for the texts of a loop that runs one statement again and again: the last text without
-- RETURNING INTO rewritten at once is kept in the session (both settings are set together, and undone
-- together), and read back by an expression that PL/pgSQL evaluates in place, without a call.
CREATE OR REPLACE FUNCTION vle_binds(stmt text, returning_targets integer DEFAULT 0) RETURNS text AS $$
  SELECT CASE WHEN returning_targets = 0 AND stmt = current_setting('vle.binds_text', true) THEN current_setting('vle.binds_result')
              ELSE vle_binds_rewrite(stmt, returning_targets) END
$$ LANGUAGE sql;

-- Whether a cursor is open (Oracle's c%ISOPEN): its portal exists.
CREATE OR REPLACE FUNCTION vle_cursor_isopen(c refcursor) RETURNS boolean AS $$
  SELECT EXISTS (SELECT FROM pg_cursors WHERE name = c::text)
$$ LANGUAGE sql STABLE;

-- An element of an associative array of records indexed by text (a JSON object of JSON objects): a
-- key the array does not hold raises NO_DATA_FOUND, as Oracle does; a NULL element is NULL.
CREATE OR REPLACE FUNCTION vle_map_item(m jsonb, k text) RETURNS jsonb AS $$
BEGIN
  IF m IS NULL OR NOT m ? k THEN
    RAISE no_data_found USING MESSAGE = 'no element of key ' || coalesce(k, 'NULL');
  END IF;
  RETURN nullif(m -> k, 'null'::jsonb);
END $$ LANGUAGE plpgsql IMMUTABLE;

-- m(k).f := v of such an array: an element that is not there yet is made, its other fields NULL.
CREATE OR REPLACE FUNCTION vle_map_set_field(m jsonb, k text, f text, v jsonb) RETURNS jsonb AS $$
  SELECT jsonb_set(coalesce(m, '{}'), ARRAY[k],
                   coalesce(nullif(m -> k, 'null'::jsonb), '{}') || jsonb_build_object(f, coalesce(v, 'null'::jsonb)))
$$ LANGUAGE sql IMMUTABLE;

-- A subtype declared in a package (or with a constraint): a domain over its base type, so that other
-- packages may name it. NOT NULL and RANGE low .. high are checked on every assignment and fail as
-- Oracle's do, with VALUE_ERROR (a data exception, SQLCODE -6502). One that exists already is kept,
-- as vle_create_type keeps its types.
CREATE OR REPLACE FUNCTION vle_value_error(v text) RETURNS boolean AS $$
BEGIN
  RAISE EXCEPTION 'numeric or value error: % is outside its subtype', coalesce(v, 'NULL') USING ERRCODE = 'invalid_parameter_value';
END $$ LANGUAGE plpgsql;   -- volatile: a check must not raise while it is planned

-- PL/SQL's integer types with a range: NATURAL (and NATURALN) from 0, POSITIVE (and POSITIVEN) from 1,
-- SIGNTYPE -1, 0 or 1; a value outside it fails as VALUE_ERROR, as in Oracle.
DO $$
BEGIN
  IF to_regtype('vle_natural') IS NULL THEN
    CREATE DOMAIN vle_natural AS integer CHECK (VALUE IS NULL OR VALUE >= 0 OR vle_value_error(VALUE::text));
  END IF;
  IF to_regtype('vle_positive') IS NULL THEN
    CREATE DOMAIN vle_positive AS integer CHECK (VALUE IS NULL OR VALUE >= 1 OR vle_value_error(VALUE::text));
  END IF;
  IF to_regtype('vle_signtype') IS NULL THEN
    CREATE DOMAIN vle_signtype AS integer CHECK (VALUE IS NULL OR VALUE BETWEEN -1 AND 1 OR vle_value_error(VALUE::text));
  END IF;
END $$;

CREATE OR REPLACE PROCEDURE vle_create_domain(name text, base text, not_null boolean DEFAULT false, low numeric DEFAULT NULL,
                                              high numeric DEFAULT NULL) AS $$
BEGIN
  IF to_regtype(lower(name)) IS NOT NULL THEN
    RETURN;
  END IF;
  EXECUTE format('CREATE DOMAIN %I AS %s', lower(name), vle_type_of(base))
       || CASE WHEN not_null THEN ' CHECK (VALUE IS NOT NULL OR vle_value_error(NULL))' ELSE '' END
       || CASE WHEN low IS NOT NULL OR high IS NOT NULL
               THEN format(' CHECK (VALUE IS NULL OR VALUE BETWEEN %s AND %s OR vle_value_error(VALUE::text))', low, high) ELSE '' END;
END $$ LANGUAGE plpgsql;

-- The error a handler of converted code caught, kept in the session (setting "vle.error": the
-- SQLSTATE and the message) for the routines the handler runs, whose SQLCODE and SQLERRM outside a
-- handler of their own read it, as Oracle's do. The handler keeps what was kept before (the value
-- returned) and gives it back when it ends.
CREATE OR REPLACE FUNCTION vle_error_caught(state text, message text) RETURNS text AS $$
DECLARE
  before text := coalesce(current_setting('vle.error', true), '');
BEGIN
  PERFORM set_config('vle.error', state || coalesce(message, ''), false);
  RETURN before;
END $$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION vle_error_restore(kept text) RETURNS void AS $$
  SELECT set_config('vle.error', coalesce(kept, ''), false);
$$ LANGUAGE sql;

-- Oracle's SQLCODE of an error by its SQLSTATE: the application's errors as raise_application_error
-- raises them, the unit's own exceptions (+1), the server errors that have an Oracle number; 0 for
-- no error, NULL for one Oracle has no number for. The converter's EXCEPTION_INIT gives the same
-- numbers the same SQLSTATEs. A text too long and a number too large for their type are PL/SQL's
-- VALUE_ERROR, -6502, which is what a variable's size gives (a table's column, whose ORA-12899 and
-- ORA-01438 fail with the same states, gives it too). These are PL/pgSQL, whose expressions keep their
-- plans in the session (an SQL function's are made anew at every call): a handler may read them for
-- every error it takes.
CREATE OR REPLACE FUNCTION vle_sqlcode(state text, message text DEFAULT NULL) RETURNS integer AS $$
BEGIN
  RETURN CASE
    WHEN coalesce(state, '') IN ('', '00000') THEN 0
    WHEN state LIKE 'VE%' THEN -20000 - substr(state, 3)::int
    WHEN state LIKE 'VX%' THEN 1
    WHEN state = '23503' THEN CASE WHEN message LIKE 'update or delete on %' THEN -2292 ELSE -2291 END
    -- a MERGE that would change a row twice, which Oracle refuses as it refuses an unstable source
    WHEN state = '21000' THEN CASE WHEN message LIKE 'MERGE command cannot affect row a second time%' THEN -30926 ELSE -1427 END
    ELSE CASE state
      WHEN 'P0002' THEN 100 WHEN '23505' THEN -1 WHEN '23502' THEN -1400 WHEN '23514' THEN -2290 WHEN 'P0003' THEN -1422
      WHEN '22012' THEN -1476 WHEN '55P03' THEN -54 WHEN '40P01' THEN -60 WHEN '40001' THEN -8177
      WHEN '22P02' THEN -1722 WHEN '22007' THEN -1861 WHEN '22008' THEN -1843
      WHEN '42P01' THEN -942 WHEN '42P07' THEN -955 WHEN '42703' THEN -904 WHEN '42701' THEN -1430 WHEN '42704' THEN -4043
      WHEN '42501' THEN -1031 WHEN '2BP01' THEN -2449 WHEN '42P03' THEN -6511 WHEN '34000' THEN -1001 WHEN '20000' THEN -6592
      WHEN '2202E' THEN -6533 WHEN '57014' THEN -1013 WHEN 'VO702' THEN -12702
      WHEN 'VO493' THEN -30493 WHEN 'VO560' THEN -21560 WHEN 'VO926' THEN -22926
      -- the runtime's other refusals: "VO" and the last three digits of ORA-01xxx
      ELSE CASE WHEN state LIKE '22%' THEN -6502 WHEN state ~ '^VO[0-9]{3}$' THEN -1000 - substr(state, 3)::int END
    END
  END;
END $$ LANGUAGE plpgsql IMMUTABLE;

-- The schema, upper case, of the table or the constraint a server's message names (of the one the
-- search path finds first), which Oracle's message writes before its name; else the first of the path.
CREATE OR REPLACE FUNCTION vle_error_schema(relation text, constraint_name text) RETURNS text AS $$
  SELECT upper(coalesce(
    (SELECT n.nspname FROM pg_constraint c JOIN pg_namespace n ON n.oid = c.connamespace
      WHERE c.conname = constraint_name ORDER BY pg_table_is_visible(c.conrelid) IS TRUE DESC LIMIT 1),
    (SELECT n.nspname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
      WHERE c.relname = relation ORDER BY pg_table_is_visible(c.oid) DESC LIMIT 1),
    current_schema()))
$$ LANGUAGE sql STABLE;

-- Oracle's SQLERRM of the same: "ORA-", the number and Oracle's message for it (as the Database Error
-- Messages reference writes each), with the names PostgreSQL's message gives put where Oracle's
-- stand, upper case and with their schema; the runtime's own refusals and RAISE_APPLICATION_ERROR's
-- messages as they stand. A message that does not give the names Oracle's holds keeps PostgreSQL's
-- words after Oracle's number.
CREATE OR REPLACE FUNCTION vle_sqlerrm(state text, message text) RETURNS text AS $$
DECLARE
  code integer := vle_sqlcode(state, message);
  constraint_name text := substring(message FROM 'constraint "([^"]+)"');
  relation text := substring(message FROM '(?:relation|table) "([^"]+)"');
  column_name text := upper(substring(message FROM 'column "([^"]+)" of relation'));
  quoted text := upper(substring(message FROM '"([^"]+)"'));
  undefined text := upper(replace(substring(message FROM '^column (.+?)(?: of relation "[^"]*")? does not exist$'), '"', ''));
  owner text;
BEGIN
  IF code IN (-1, -2290, -2291, -2292, -1400) THEN
    owner := vle_error_schema(relation, constraint_name);
    constraint_name := upper(constraint_name);
  END IF;
  RETURN CASE
    WHEN code = 0 THEN 'ORA-0000: normal, successful completion'
    WHEN code = 100 THEN 'ORA-01403: no data found'
    WHEN code = 1 THEN 'User-Defined Exception'
    WHEN code IS NULL THEN message
    -- the runtime's refusals, whose messages are Oracle's with its number
    WHEN (state LIKE 'VO%' OR state LIKE '22%') AND message ~ '^ORA-[0-9]{5}: ' THEN message
    -- a text too long for its variable, a number too large for its precision
    WHEN state = '22001' THEN 'ORA-06502: PL/SQL: numeric or value error: character string buffer too small'
    WHEN state = '22003' THEN 'ORA-06502: PL/SQL: numeric or value error: number precision too large'
    WHEN code = -6502 THEN 'ORA-06502: PL/SQL: numeric or value error'
    WHEN code = -1 AND constraint_name IS NOT NULL THEN format('ORA-00001: unique constraint (%s.%s) violated', owner, constraint_name)
    WHEN code = -2290 AND constraint_name IS NOT NULL THEN format('ORA-02290: check constraint (%s.%s) violated', owner, constraint_name)
    WHEN code = -2291 AND constraint_name IS NOT NULL THEN
      format('ORA-02291: integrity constraint (%s.%s) violated - parent key not found', owner, constraint_name)
    WHEN code = -2292 AND constraint_name IS NOT NULL THEN
      format('ORA-02292: integrity constraint (%s.%s) violated - child record found', owner, constraint_name)
    WHEN code = -1400 AND column_name IS NOT NULL THEN format('ORA-01400: cannot insert NULL into ("%s"."%s"."%s")', owner, upper(relation), column_name)
    WHEN code = -904 AND undefined IS NOT NULL THEN format('ORA-00904: "%s": invalid identifier', replace(undefined, '.', '"."'))
    WHEN code = -4043 AND quoted IS NOT NULL THEN format('ORA-04043: object %s does not exist', quoted)
    ELSE 'ORA-' || lpad((-code)::text, 5, '0') || ': ' || CASE code
      WHEN -54 THEN 'resource busy and acquire with NOWAIT specified or timeout expired'
      WHEN -60 THEN 'deadlock detected while waiting for resource'
      WHEN -942 THEN 'table or view does not exist'
      WHEN -955 THEN 'name is already used by an existing object'
      WHEN -1001 THEN 'invalid cursor'
      WHEN -1013 THEN 'user requested cancel of current operation'
      WHEN -1031 THEN 'insufficient privileges'
      WHEN -1422 THEN 'exact fetch returns more than requested number of rows'
      WHEN -1427 THEN 'single-row subquery returns more than one row'
      WHEN -1430 THEN 'column being added already exists in table'
      WHEN -1476 THEN 'divisor is equal to zero'
      WHEN -1722 THEN 'invalid number'
      WHEN -1843 THEN 'not a valid month'
      WHEN -1861 THEN 'literal does not match format string'
      WHEN -2449 THEN 'unique/primary keys in table referenced by foreign keys'
      WHEN -6511 THEN 'PL/SQL: cursor already open'
      WHEN -6533 THEN 'Subscript beyond count'
      WHEN -6592 THEN 'CASE not found while executing CASE statement'
      WHEN -8177 THEN 'can''t serialize access for this transaction'
      WHEN -30926 THEN 'unable to get a stable set of rows in the source tables'
      ELSE message END
  END;
END $$ LANGUAGE plpgsql STABLE;

-- SQLCODE and SQLERRM outside a handler: of the error the running handler caught, if any.
CREATE OR REPLACE FUNCTION vle_sqlcode() RETURNS integer AS $$
DECLARE
  e text := coalesce(current_setting('vle.error', true), '');
BEGIN
  RETURN vle_sqlcode(left(e, 5), substr(e, 6));
END $$ LANGUAGE plpgsql STABLE;

CREATE OR REPLACE FUNCTION vle_sqlerrm() RETURNS text AS $$
DECLARE
  e text := coalesce(current_setting('vle.error', true), '');
BEGIN
  RETURN vle_sqlerrm(left(e, 5), substr(e, 6));
END $$ LANGUAGE plpgsql STABLE;

-- ---- Texts given to columns, compared and computed with, where only the server knows the types -----

-- A text given to a column in INSERT or UPDATE, whose type only the server knows, as Oracle converts
-- it: T is a NULL of the column's type, which chooses when the statement is planned; each is inlined,
-- a text column taking the text itself.
CREATE OR REPLACE FUNCTION vle_as(v text, t text) RETURNS text AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_as(v text, t numeric) RETURNS numeric AS $$ SELECT vle_number(v) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_as(v text, t smallint) RETURNS numeric AS $$ SELECT vle_number(v) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_as(v text, t integer) RETURNS numeric AS $$ SELECT vle_number(v) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_as(v text, t bigint) RETURNS numeric AS $$ SELECT vle_number(v) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_as(v text, t real) RETURNS double precision AS $$ SELECT nullif(v, '')::double precision $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_as(v text, t double precision) RETURNS double precision AS $$ SELECT nullif(v, '')::double precision $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_as(v text, t timestamp) RETURNS timestamp AS $$ SELECT vle_to_date(v) $$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_as(v text, t timestamptz) RETURNS timestamptz AS $$ SELECT vle_to_date(v) $$ LANGUAGE sql STABLE;
-- A number given to a column the same way: a text column takes it as Oracle's TO_CHAR writes it.
CREATE OR REPLACE FUNCTION vle_as(v numeric, t text) RETURNS text AS $$ SELECT vle_text(v) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_as(v numeric, t numeric) RETURNS numeric AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_as(v numeric, t smallint) RETURNS numeric AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_as(v numeric, t integer) RETURNS numeric AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_as(v numeric, t bigint) RETURNS numeric AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_as(v numeric, t real) RETURNS double precision AS $$ SELECT v::double precision $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_as(v numeric, t double precision) RETURNS double precision AS $$ SELECT v::double precision $$ LANGUAGE sql IMMUTABLE;

-- Oracle compares a text with a number as numbers and with a date as dates, and computes with a text
-- as with the number it holds; PostgreSQL has no such operators, and refuses the statement. Where
-- the converter cannot tell the types (a column compared with a query's value), these give Oracle's
-- answer; each is inlined, the side that is not a text left as it is, so that its index serves.
-- CREATE OPERATOR has no OR REPLACE: those already in the schema stay.
CREATE OR REPLACE FUNCTION vle_operator(op text, fn text, l text, r text, result text, body text, volatility text)
RETURNS void AS $$
BEGIN
  EXECUTE format('CREATE OR REPLACE FUNCTION %I(a %s, b %s) RETURNS %s AS $f$ SELECT %s $f$ LANGUAGE sql %s',
                 fn, l, r, result, body, volatility);
  IF NOT EXISTS (SELECT FROM pg_operator WHERE oprname = op AND oprleft = l::regtype AND oprright = r::regtype
                   AND oprnamespace = current_schema()::regnamespace) THEN
    EXECUTE format('CREATE OPERATOR %s (LEFTARG = %s, RIGHTARG = %s, FUNCTION = %I)', op, l, r, fn);
  END IF;
END $$ LANGUAGE plpgsql;

DO $$
DECLARE
  op text; fn text;
BEGIN
  FOR op, fn IN VALUES ('=', 'eq'), ('<>', 'ne'), ('<', 'lt'), ('<=', 'le'), ('>', 'gt'), ('>=', 'ge') LOOP
    PERFORM vle_operator(op, 'vle_' || fn || '_nt', 'numeric', 'text', 'boolean', format('a %s vle_number(b)', op), 'IMMUTABLE');
    PERFORM vle_operator(op, 'vle_' || fn || '_tn', 'text', 'numeric', 'boolean', format('vle_number(a) %s b', op), 'IMMUTABLE');
    PERFORM vle_operator(op, 'vle_' || fn || '_dt', 'timestamp', 'text', 'boolean',
                         format('a %s vle_to_date(b)', op), 'STABLE');
    PERFORM vle_operator(op, 'vle_' || fn || '_td', 'text', 'timestamp', 'boolean',
                         format('vle_to_date(a) %s b', op), 'STABLE');
  END LOOP;
  FOR op, fn IN VALUES ('+', 'add'), ('-', 'sub'), ('*', 'mul'), ('/', 'div') LOOP
    PERFORM vle_operator(op, 'vle_' || fn || '_nt', 'numeric', 'text', 'numeric', format('a %s vle_number(b)', op), 'IMMUTABLE');
    PERFORM vle_operator(op, 'vle_' || fn || '_tn', 'text', 'numeric', 'numeric', format('vle_number(a) %s b', op), 'IMMUTABLE');
    PERFORM vle_operator(op, 'vle_' || fn || '_tt', 'text', 'text', 'numeric', format('vle_number(a) %s vle_number(b)', op), 'IMMUTABLE');
  END LOOP;
END $$;

-- ---- CHAR columns in text, and texts in date arithmetic whose types only the server knows ------------

-- A CHAR column's value made text (vle_text) with its blanks, which Oracle keeps (PostgreSQL's cast
-- drops them).
CREATE OR REPLACE FUNCTION vle_text(v bpchar) RETURNS text AS $$ SELECT concat(v) $$ LANGUAGE sql STABLE;

-- Where the converter cannot tell a date from a text (a column, a record's field), the runtime's
-- vle_date_plus and vle_date_minus take a text too, as Oracle reads it: as a number of days added to
-- a date or taken from one, as a date where a date is taken from it (the days between), as a number
-- beside a number. A text less a TIMESTAMP, an interval as PostgreSQL's own difference of two.
CREATE OR REPLACE FUNCTION vle_date_plus(d timestamp, t text) RETURNS timestamp AS $$
  SELECT d + vle_number(t) * interval '1 day'
$$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_date_plus(t text, d timestamp) RETURNS timestamp AS $$
  SELECT d + vle_number(t) * interval '1 day'
$$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_date_plus(d timestamptz, t text) RETURNS timestamptz AS $$
  SELECT d + vle_number(t) * interval '1 day'
$$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_date_plus(t text, d timestamptz) RETURNS timestamptz AS $$
  SELECT d + vle_number(t) * interval '1 day'
$$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_date_minus(d timestamp, t text) RETURNS timestamp AS $$
  SELECT d - vle_number(t) * interval '1 day'
$$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_date_minus(d timestamptz, t text) RETURNS timestamptz AS $$
  SELECT d - vle_number(t) * interval '1 day'
$$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_date_minus(t text, d timestamp) RETURNS numeric AS $$
  SELECT trim_scale(extract(epoch FROM vle_to_date(t) - d) / 86400)
$$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_date_minus(t text, d timestamptz) RETURNS numeric AS $$
  SELECT trim_scale(extract(epoch FROM vle_to_date(t) - d) / 86400)
$$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_date_plus(a numeric, b text) RETURNS numeric AS $$ SELECT a + vle_number(b) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_date_plus(a text, b numeric) RETURNS numeric AS $$ SELECT vle_number(a) + b $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_date_plus(a text, b text) RETURNS numeric AS $$ SELECT vle_number(a) + vle_number(b) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_date_minus(a numeric, b text) RETURNS numeric AS $$ SELECT a - vle_number(b) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_date_minus(a text, b numeric) RETURNS numeric AS $$ SELECT vle_number(a) - b $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_date_minus(a text, b text) RETURNS numeric AS $$ SELECT vle_number(a) - vle_number(b) $$ LANGUAGE sql IMMUTABLE;
SELECT vle_operator('-', 'vle_sub_tdi', 'text', 'timestamp', 'interval', 'vle_to_date(a) - b', 'STABLE');
SELECT vle_operator('-', 'vle_sub_tzi', 'text', 'timestamptz', 'interval', 'vle_to_date(a) - b', 'STABLE');

-- SYS_CONTEXT('USERENV', parameter [, length]): what Oracle tells of the session, from PostgreSQL's
-- nearest counterparts. Names of users and schemas that PostgreSQL folded to lower case (as it folds
-- an unquoted name) are given in upper case, as Oracle folds them. Oracle's client identifier,
-- client information and action are the session's settings vle.client_identifier, vle.client_info
-- and vle.action. Application contexts have no counterpart: any other namespace raises, as an
-- unknown parameter of USERENV does in Oracle.
CREATE OR REPLACE FUNCTION sys_context(namespace text, parameter text, length numeric DEFAULT 256) RETURNS text AS $$
DECLARE
  p text := upper(trim(parameter));
  lc text := current_setting('lc_messages');
  lang text := lower(split_part(split_part(lc, '.', 1), '_', 1));
  v text;
BEGIN
  IF upper(trim(namespace)) IS DISTINCT FROM 'USERENV' THEN
    RAISE EXCEPTION 'SYS_CONTEXT: the namespace % has no counterpart here; only USERENV is answered', coalesce(namespace, 'NULL')
      USING ERRCODE = 'invalid_parameter_value';
  END IF;
  IF p IS NULL OR NOT p = ANY (ARRAY['SESSION_USER', 'CURRENT_USER', 'CURRENT_SCHEMA', 'SESSION_USERID', 'CURRENT_USERID',
      'CURRENT_SCHEMAID', 'PROXY_USER', 'OS_USER', 'DB_NAME', 'DB_UNIQUE_NAME', 'DB_DOMAIN', 'SERVICE_NAME', 'CON_NAME',
      'INSTANCE', 'INSTANCE_NAME', 'SERVER_HOST', 'HOST', 'TERMINAL', 'IP_ADDRESS', 'NETWORK_PROTOCOL', 'MODULE',
      'CLIENT_PROGRAM_NAME', 'ACTION', 'CLIENT_INFO', 'CLIENT_IDENTIFIER', 'LANG', 'LANGUAGE', 'NLS_TERRITORY',
      'NLS_DATE_FORMAT', 'NLS_DATE_LANGUAGE', 'NLS_CALENDAR', 'NLS_SORT', 'SESSIONID', 'SID', 'ISDBA', 'BG_JOB_ID',
      'FG_JOB_ID']) THEN
    RAISE EXCEPTION 'SYS_CONTEXT: invalid USERENV parameter %', coalesce(parameter, 'NULL') USING ERRCODE = 'invalid_parameter_value';
  END IF;
  v := CASE p
    WHEN 'SESSION_USER' THEN CASE WHEN session_user = lower(session_user) THEN upper(session_user) ELSE session_user END
    WHEN 'CURRENT_USER' THEN CASE WHEN current_user = lower(current_user) THEN upper(current_user) ELSE current_user END
    WHEN 'CURRENT_SCHEMA' THEN CASE WHEN current_schema() = lower(current_schema()) THEN upper(current_schema()) ELSE current_schema() END
    WHEN 'SESSION_USERID' THEN (SELECT oid::text FROM pg_roles WHERE rolname = session_user)
    WHEN 'CURRENT_USERID' THEN (SELECT oid::text FROM pg_roles WHERE rolname = current_user)
    WHEN 'CURRENT_SCHEMAID' THEN (SELECT oid::text FROM pg_namespace WHERE nspname = current_schema())
    WHEN 'OS_USER' THEN session_user
    WHEN 'DB_NAME' THEN current_database()
    WHEN 'DB_UNIQUE_NAME' THEN current_database()
    WHEN 'SERVICE_NAME' THEN current_database()
    WHEN 'CON_NAME' THEN current_database()
    WHEN 'INSTANCE' THEN '1'
    WHEN 'INSTANCE_NAME' THEN coalesce(nullif(current_setting('cluster_name'), ''), current_database())
    WHEN 'SERVER_HOST' THEN coalesce(host(inet_server_addr()), 'localhost')
    WHEN 'HOST' THEN coalesce(host(inet_client_addr()), 'localhost')
    WHEN 'TERMINAL' THEN coalesce(host(inet_client_addr()), 'localhost')
    WHEN 'IP_ADDRESS' THEN host(inet_client_addr())
    WHEN 'NETWORK_PROTOCOL' THEN CASE WHEN inet_client_addr() IS NOT NULL THEN 'tcp' END
    WHEN 'MODULE' THEN nullif(current_setting('application_name'), '')
    WHEN 'CLIENT_PROGRAM_NAME' THEN nullif(current_setting('application_name'), '')
    WHEN 'ACTION' THEN nullif(current_setting('vle.action', true), '')
    WHEN 'CLIENT_INFO' THEN nullif(current_setting('vle.client_info', true), '')
    WHEN 'CLIENT_IDENTIFIER' THEN nullif(current_setting('vle.client_identifier', true), '')
    WHEN 'LANG' THEN CASE WHEN lang IN ('c', 'posix', 'en', '') THEN 'US' ELSE upper(lang) END
    WHEN 'LANGUAGE' THEN CASE WHEN lang IN ('c', 'posix', '') THEN 'AMERICAN_AMERICA' ELSE upper(split_part(lc, '.', 1)) END
                         || '.' || current_setting('server_encoding')
    WHEN 'NLS_TERRITORY' THEN coalesce(nullif(upper(split_part(split_part(lc, '.', 1), '_', 2)), ''), 'AMERICA')
    WHEN 'NLS_DATE_FORMAT' THEN coalesce(nullif(current_setting('orafce.nls_date_format', true), ''), 'DD-MON-RR')
    WHEN 'NLS_DATE_LANGUAGE' THEN CASE WHEN lang IN ('c', 'posix', 'en', '') THEN 'AMERICAN' ELSE upper(lang) END
    WHEN 'NLS_CALENDAR' THEN 'GREGORIAN'
    WHEN 'NLS_SORT' THEN 'BINARY'
    WHEN 'SESSIONID' THEN pg_backend_pid()::text
    WHEN 'SID' THEN pg_backend_pid()::text
    WHEN 'ISDBA' THEN CASE WHEN current_setting('is_superuser') = 'on' THEN 'TRUE' ELSE 'FALSE' END
  END;   -- PROXY_USER, DB_DOMAIN, BG_JOB_ID, FG_JOB_ID: none here
  RETURN left(v, CASE WHEN length BETWEEN 1 AND 4000 THEN trunc(length)::integer ELSE 256 END);
END $$ LANGUAGE plpgsql STABLE;

-- ---- Numbers written and read with the group and decimal characters a call names ------------------

-- TO_CHAR(n, format, nls) and TO_NUMBER(text, format, nls): G and D of the format stand for the
-- characters NLS_NUMERIC_CHARACTERS names in nls, the decimal character first (PostgreSQL's own G and D
-- are the server locale's); ',' and '.' of a format are a comma and a period whatever it names. Oracle
-- refuses nls it cannot read (ORA-12702: a parameter other than NLS_NUMERIC_CHARACTERS and the
-- currencies, a value out of quotes, characters that are not two, are the same, or are a digit, +, -, <
-- or >), and a format that writes G or D besides ',' or '.' (ORA-01481). Their SQLSTATEs are VO702 and
-- VO481, which vle_sqlcode gives Oracle's numbers of.

-- The decimal and the group character nls names, in that order; NULL when it names none (G and D are
-- then the session's).
CREATE OR REPLACE FUNCTION vle_nls_numeric_characters(nls text, fmt text) RETURNS text AS $$
DECLARE
  rest text := nls;
  m text[];
  chars text;
BEGIN
  LOOP
    rest := regexp_replace(rest, '^\s+', '');
    EXIT WHEN rest = '';
    m := regexp_match(rest, '^([A-Za-z_]+)\s*=\s*''([^'']*)''(.*)$', 's');
    IF m IS NULL THEN
      RAISE EXCEPTION USING ERRCODE = 'VO702', MESSAGE = 'ORA-12702: invalid NLS parameter string used in SQL function', DETAIL = 'NLS parameters: ' || nls;
    END IF;
    rest := m[3];
    CASE upper(m[1])
      WHEN 'NLS_NUMERIC_CHARACTERS' THEN
        IF length(m[2]) <> 2 OR substr(m[2], 1, 1) = substr(m[2], 2, 1) OR m[2] ~ '[0-9+<>-]' THEN
          RAISE EXCEPTION USING ERRCODE = 'VO702', MESSAGE = 'ORA-12702: invalid NLS parameter string used in SQL function', DETAIL = 'NLS parameters: ' || nls;
        END IF;
        chars := m[2];
      WHEN 'NLS_CURRENCY', 'NLS_ISO_CURRENCY', 'NLS_DUAL_CURRENCY' THEN
        -- a currency only the format's L, C and U write, which are not converted with it
        IF regexp_replace(fmt, '"[^"]*"', '', 'g') ~* '[LCU]' THEN
          RAISE EXCEPTION USING ERRCODE = 'assert_failure', MESSAGE = 'not converted: a currency of TO_CHAR''s NLS parameters';
        END IF;
      ELSE
        RAISE EXCEPTION USING ERRCODE = 'VO702', MESSAGE = 'ORA-12702: invalid NLS parameter string used in SQL function', DETAIL = 'NLS parameters: ' || nls;
    END CASE;
  END LOOP;
  RETURN chars;
END $$ LANGUAGE plpgsql IMMUTABLE;

-- The format with its G and D made PostgreSQL's comma and period, which write and read the same
-- characters in every locale, and whether it has them; the commas and periods of the text it quotes
-- are the characters U+E000 and U+E001, which the result's do not become. ORA-01481 when it has G or D
-- and ',' or '.' both.
CREATE OR REPLACE FUNCTION vle_nls_format(fmt text, OUT format text, OUT separators boolean) AS $$
DECLARE
  quoted boolean := false;
  literal boolean := false;
  ch text;
BEGIN
  format := '';
  separators := false;
  FOREACH ch IN ARRAY regexp_split_to_array(fmt, '') LOOP
    IF ch = '"' THEN
      quoted := NOT quoted;
    ELSIF quoted THEN
      ch := CASE ch WHEN ',' THEN chr(57344) WHEN '.' THEN chr(57345) ELSE ch END;
    ELSIF upper(ch) IN ('G', 'D') THEN
      separators := true;
      ch := CASE upper(ch) WHEN 'G' THEN ',' ELSE '.' END;
    ELSIF ch IN (',', '.') THEN
      literal := true;
    END IF;
    format := format || ch;
  END LOOP;
  IF separators AND literal THEN
    RAISE EXCEPTION USING ERRCODE = 'VO481', MESSAGE = 'ORA-01481: invalid number format model', DETAIL = 'format: ' || fmt;
  END IF;
END $$ LANGUAGE plpgsql IMMUTABLE;

-- Oracle's empty texts are NULL, and any argument NULL makes the result NULL.
CREATE OR REPLACE FUNCTION vle_to_char(n numeric, fmt text, nls text) RETURNS text AS $$
DECLARE
  chars text;
  f record;
BEGIN
  IF n IS NULL OR nullif(fmt, '') IS NULL OR nullif(nls, '') IS NULL THEN
    RETURN NULL;
  END IF;
  chars := vle_nls_numeric_characters(nls, fmt);
  f := vle_nls_format(fmt);
  IF NOT f.separators OR chars IS NULL THEN
    RETURN to_char(n, fmt);
  END IF;
  RETURN translate(to_char(n, f.format), ',.' || chr(57344) || chr(57345), substr(chars, 2, 1) || substr(chars, 1, 1) || ',.');
END $$ LANGUAGE plpgsql IMMUTABLE;

-- ---- A name of the unit's SQL that a column of the statement's tables takes first --------------------

-- Oracle reads a name in a routine's SQL as a column of the statement's tables when one has it, and
-- only then as a package variable or a routine of the unit, which the converter writes as a read or a
-- call. It writes such a name N as vle_column_or(N, read), the routine declaring a variable N of the
-- type vle_not_a_column: PL/pgSQL (#variable_conflict use_column) takes the column where the tables
-- have one, and its variable otherwise, whose type chooses the second function. Both are SQL functions
-- the planner writes in their place: the read or call the column hides is not made at all, and one the
-- name stands for is made for each row, as Oracle makes it.
DO $$
BEGIN
  IF to_regtype('vle_not_a_column') IS NULL THEN
    CREATE TYPE vle_not_a_column AS ENUM ('name');
  END IF;
END $$;
CREATE OR REPLACE FUNCTION vle_column_or(col anyelement, otherwise anycompatible) RETURNS anyelement AS $$
  SELECT col
$$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_column_or(name vle_not_a_column, otherwise anycompatible) RETURNS anycompatible AS $$
  SELECT otherwise
$$ LANGUAGE sql IMMUTABLE;

-- ---- row limits -------------------------------------------------------------------------------------

-- OFFSET n ROWS and FETCH FIRST n ROWS as Oracle counts them: a fraction is cut off, a negative
-- count is none; a NULL offset skips every row and a NULL count gives none (PostgreSQL would skip
-- none and give every row).
CREATE OR REPLACE FUNCTION vle_row_offset(n numeric) RETURNS bigint AS $$
  SELECT CASE WHEN n IS NULL OR n >= 9223372036854775807 THEN 9223372036854775807 WHEN n <= 0 THEN 0 ELSE trunc(n)::bigint END
$$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_row_count(n numeric) RETURNS bigint AS $$
  SELECT CASE WHEN n IS NULL OR n <= 0 THEN 0 WHEN n >= 9223372036854775807 THEN 9223372036854775807 ELSE trunc(n)::bigint END
$$ LANGUAGE sql IMMUTABLE;

-- ---- Oracle's intervals ------------------------------------------------------------------------------

-- A date plus or less an interval of years and months keeps its day of the month, which Oracle
-- refuses to give where the month has no such day (ORA-01839, SQLSTATE VO839): 31 January and one
-- month. PostgreSQL gives the month's last day. An interval of days to seconds (no months) is added
-- as PostgreSQL adds it. These are chosen by the argument types where the converter cannot tell an
-- interval of years and months from one of days to seconds.
-- The check of both: d is the wall-clock time the months are added to.
CREATE OR REPLACE FUNCTION vle_check_month_day(d timestamp, i interval) RETURNS void AS $$
DECLARE
  months integer := extract(year FROM i) * 12 + extract(month FROM i);
BEGIN
  IF months <> 0 AND extract(day FROM d + make_interval(months => months)) <> extract(day FROM d) THEN
    RAISE EXCEPTION USING ERRCODE = 'VO839', MESSAGE = 'ORA-01839: date not valid for month specified';
  END IF;
END $$ LANGUAGE plpgsql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_date_plus(d timestamp, i interval) RETURNS timestamp AS $$
BEGIN
  PERFORM vle_check_month_day(d, i);
  RETURN d + i;
END $$ LANGUAGE plpgsql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_date_plus(d timestamptz, i interval) RETURNS timestamptz AS $$
BEGIN
  PERFORM vle_check_month_day(d::timestamp, i);   -- the session's wall clock, which d + i adds months to
  RETURN d + i;
END $$ LANGUAGE plpgsql STABLE;
CREATE OR REPLACE FUNCTION vle_date_plus(i interval, d timestamp) RETURNS timestamp AS $$ SELECT vle_date_plus(d, i) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_date_plus(i interval, d timestamptz) RETURNS timestamptz AS $$ SELECT vle_date_plus(d, i) $$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_date_minus(d timestamp, i interval) RETURNS timestamp AS $$ SELECT vle_date_plus(d, -i) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_date_minus(d timestamptz, i interval) RETURNS timestamptz AS $$ SELECT vle_date_plus(d, -i) $$ LANGUAGE sql STABLE;

-- An interval of years and months multiplied or divided by a number: Oracle's holds whole months,
-- the nearest (as NUMTOYMINTERVAL gives them), where PostgreSQL carries a fraction of a month into
-- days of 30.
CREATE OR REPLACE FUNCTION vle_ym_interval(i interval) RETURNS interval AS $$
  SELECT make_interval(months => round(m + extract(epoch FROM i - make_interval(months => m)) / 2592000)::integer)
  FROM (SELECT (extract(year FROM i) * 12 + extract(month FROM i))::integer AS m) AS months
$$ LANGUAGE sql IMMUTABLE;

-- NUMTOYMINTERVAL(n, 'YEAR' | 'MONTH'), which orafce does not have: n years or months, to the nearest
-- month. NUMTODSINTERVAL is orafce's.
CREATE OR REPLACE FUNCTION numtoyminterval(n numeric, unit text) RETURNS interval AS $$
BEGIN
  IF n IS NULL OR unit IS NULL THEN
    RETURN NULL;
  END IF;
  CASE upper(trim(unit))
    WHEN 'YEAR' THEN RETURN make_interval(months => round(n * 12)::integer);
    WHEN 'MONTH' THEN RETURN make_interval(months => round(n)::integer);
    ELSE RAISE EXCEPTION 'NUMTOYMINTERVAL: illegal argument for function: %', unit USING ERRCODE = 'invalid_parameter_value';
  END CASE;
END $$ LANGUAGE plpgsql IMMUTABLE;

-- An interval as Oracle writes it into text: one of days to seconds as an INTERVAL DAY TO SECOND
-- declared without precisions (+DD HH:MI:SS.FFFFFF), one of years and months as an INTERVAL YEAR TO
-- MONTH (+YY-MM), a sign for the whole; days and years of more digits with all of them. What
-- PostgreSQL's arithmetic mixed of both it writes itself.
CREATE OR REPLACE FUNCTION vle_text(v interval) RETURNS text AS $$
DECLARE
  months integer := extract(year FROM v) * 12 + extract(month FROM v);
  s numeric;
  a numeric;
  lead numeric;
BEGIN
  IF v IS NULL THEN
    RETURN NULL;
  END IF;
  IF months <> 0 THEN
    IF v <> make_interval(months => months) THEN
      RETURN v::text;
    END IF;
    lead := abs(months) / 12;
    RETURN CASE WHEN months < 0 THEN '-' ELSE '+' END || CASE WHEN lead < 10 THEN '0' ELSE '' END || lead || '-' ||
           to_char(abs(months) % 12, 'FM00');
  END IF;
  s := extract(epoch FROM v);
  a := abs(s);
  lead := trunc(a / 86400);
  a := a - lead * 86400;
  RETURN CASE WHEN s < 0 THEN '-' ELSE '+' END || CASE WHEN lead < 10 THEN '0' ELSE '' END || lead || ' ' ||
         to_char(trunc(a / 3600), 'FM00') || ':' || to_char(trunc(mod(a, 3600) / 60), 'FM00') || ':' || to_char(mod(a, 60), 'FM00.000000');
END $$ LANGUAGE plpgsql IMMUTABLE;

-- An interval multiplied or divided by a text, as by the number it holds, which Oracle reads it as
-- (a column whose type only the server knows).
SELECT vle_operator('*', 'vle_mul_it', 'interval', 'text', 'interval', 'a * vle_number(b)', 'IMMUTABLE');
SELECT vle_operator('*', 'vle_mul_ti', 'text', 'interval', 'interval', 'vle_number(a) * b', 'IMMUTABLE');
SELECT vle_operator('/', 'vle_div_it', 'interval', 'text', 'interval', 'a / vle_number(b)', 'IMMUTABLE');

-- ---- Oracle's own functions that neither PostgreSQL nor orafce has ---------------------------------
-- (the converter's table of Oracle's names, oratopg/OraToPGOracleNames.cpp, says which are here)

-- BIN_TO_NUM(bit, ...): the number the bits make, the first the highest. A bit other than 0 or 1,
-- NULL among them, fails as Oracle's does: ORA-01760, illegal argument for function.
CREATE OR REPLACE FUNCTION bin_to_num(VARIADIC bits numeric[]) RETURNS numeric AS $$
DECLARE
  n numeric := 0;
  b numeric;
BEGIN
  FOREACH b IN ARRAY bits LOOP
    IF b IS NULL OR b NOT IN (0, 1) THEN
      RAISE EXCEPTION USING ERRCODE = 'VO760', MESSAGE = 'illegal argument for function';
    END IF;
    n := n * 2 + b;
  END LOOP;
  RETURN n;
END $$ LANGUAGE plpgsql IMMUTABLE;

-- LPAD and RPAD (S padded with PAD to N characters), as Oracle's: NULL of a NULL or empty S or PAD;
-- in an SQL statement (PLSQL false) at most 4000 characters, the rest cut off silently, as orafce's
-- are; in PL/SQL up to 32767 bytes, and VALUE_ERROR past them (Oracle's buffer is too small). Up to
-- 4000 orafce's pads, which count a wide character's display width as Oracle's do; past them
-- PostgreSQL's, which count characters. Each is inlined where it is called.
CREATE OR REPLACE FUNCTION vle_long_pad(s text, n integer, pad text, on_left boolean) RETURNS text AS $$
DECLARE
  r text := CASE WHEN on_left THEN pg_catalog.lpad(s, n, pad) ELSE pg_catalog.rpad(s, n, pad) END;
BEGIN
  IF octet_length(r) > 32767 THEN
    RAISE EXCEPTION USING ERRCODE = 'string_data_right_truncation',
      MESSAGE = 'ORA-06502: PL/SQL: numeric or value error: character string buffer too small';
  END IF;
  RETURN r;
END $$ LANGUAGE plpgsql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_lpad(s text, n numeric, pad text, plsql boolean) RETURNS text AS $$
  SELECT CASE WHEN n::integer <= 4000 OR NOT plsql THEN oracle.lpad(nullif(s, ''), n::integer, nullif(pad, ''))
              ELSE vle_long_pad(nullif(s, ''), n::integer, nullif(pad, ''), true) END
$$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_rpad(s text, n numeric, pad text, plsql boolean) RETURNS text AS $$
  SELECT CASE WHEN n::integer <= 4000 OR NOT plsql THEN oracle.rpad(nullif(s, ''), n::integer, nullif(pad, ''))
              ELSE vle_long_pad(nullif(s, ''), n::integer, nullif(pad, ''), false) END
$$ LANGUAGE sql IMMUTABLE;

-- PERCENTILE_CONT, PERCENTILE_DISC and MEDIAN (PERCENTILE_CONT of 0.5) of the values V, which the
-- converted call gathers in the order its WITHIN GROUP names, NULLs left out (as Oracle leaves them
-- out). Oracle's rule: PERCENTILE_CONT is the value of the row RN = 1 + P * (N - 1) of the N values,
-- or, between two rows, (CEIL(RN) - RN) times the value of the row FLOOR(RN) plus (RN - FLOOR(RN))
-- times that of the row CEIL(RN); PERCENTILE_DISC the first value whose cumulative distribution (its
-- row over N) reaches P. Numbers are interpolated exactly; a percentile outside 0 to 1 fails as
-- Oracle's does (ORA-30493).
CREATE OR REPLACE FUNCTION vle_percentile_row(p numeric, n integer) RETURNS numeric AS $$
BEGIN
  IF p < 0 OR p > 1 THEN
    RAISE EXCEPTION USING ERRCODE = 'VO493', MESSAGE = 'The percentile value should be a number between 0 and 1.';
  END IF;
  RETURN 1 + p * (n - 1);
END $$ LANGUAGE plpgsql IMMUTABLE;

CREATE OR REPLACE FUNCTION vle_percentile_cont(p numeric, v numeric[]) RETURNS numeric AS $$
DECLARE
  rn numeric := vle_percentile_row(p, cardinality(v));
BEGIN
  RETURN CASE WHEN rn = floor(rn) THEN v[rn::integer]
              ELSE (ceil(rn) - rn) * v[floor(rn)::integer] + (rn - floor(rn)) * v[ceil(rn)::integer] END;
END $$ LANGUAGE plpgsql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_percentile_cont(p numeric, v double precision[]) RETURNS double precision AS $$
DECLARE
  rn numeric := vle_percentile_row(p, cardinality(v));
BEGIN
  RETURN CASE WHEN rn = floor(rn) THEN v[rn::integer]
              ELSE (ceil(rn) - rn)::double precision * v[floor(rn)::integer] + (rn - floor(rn))::double precision * v[ceil(rn)::integer] END;
END $$ LANGUAGE plpgsql IMMUTABLE;
-- of dates, timestamps and intervals: by the time between the two rows
CREATE OR REPLACE FUNCTION vle_percentile_cont(p numeric, v anyarray) RETURNS anyelement AS $$
DECLARE
  rn numeric := vle_percentile_row(p, cardinality(v));
BEGIN
  RETURN CASE WHEN rn = floor(rn) THEN v[rn::integer]
              ELSE v[floor(rn)::integer] + (rn - floor(rn))::double precision * (v[ceil(rn)::integer] - v[floor(rn)::integer]) END;
END $$ LANGUAGE plpgsql IMMUTABLE;
-- integers give numbers (the middle of 1 and 2 is 1.5), reals doubles: each named, since the
-- arrays of either would fit more than one of the above
CREATE OR REPLACE FUNCTION vle_percentile_cont(p numeric, v smallint[]) RETURNS numeric AS $$ SELECT vle_percentile_cont(p, v::numeric[]) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_percentile_cont(p numeric, v integer[]) RETURNS numeric AS $$ SELECT vle_percentile_cont(p, v::numeric[]) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_percentile_cont(p numeric, v bigint[]) RETURNS numeric AS $$ SELECT vle_percentile_cont(p, v::numeric[]) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_percentile_cont(p numeric, v real[]) RETURNS double precision AS $$ SELECT vle_percentile_cont(p, v::double precision[]) $$ LANGUAGE sql IMMUTABLE;

CREATE OR REPLACE FUNCTION vle_percentile_disc(p numeric, v anyarray) RETURNS anyelement AS $$
DECLARE
  n integer := cardinality(v);
BEGIN
  PERFORM vle_percentile_row(p, n);
  RETURN v[greatest(ceil(p * n), 1)::integer];
END $$ LANGUAGE plpgsql IMMUTABLE;

-- DBMS_LOB on the CLOBs converted code keeps as text. A LOB, an amount or an offset that is NULL, or out
-- of the range Oracle takes, gives what Oracle's gives: NULL from its functions, and from its
-- procedures VALUE_ERROR (a NULL LOB or text), INVALID_ARGVAL (ORA-21560: an amount out of range) or
-- ORA-22926 (TRIM past the end). Amounts and offsets are Oracle's INTEGERs, a fraction rounded; the
-- empty text is a VARCHAR2's NULL, and an empty LOB (CREATETEMPORARY's, or TRIM's to 0) is ''. The
-- procedures are functions of the LOB's new value, which the converted call assigns to the variable.
CREATE OR REPLACE FUNCTION vle_lob_value_error() RETURNS text AS $$
BEGIN
  RAISE EXCEPTION USING ERRCODE = 'invalid_parameter_value', MESSAGE = 'PL/SQL: numeric or value error';
END $$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION vle_lob_invalid_argval(arg integer) RETURNS text AS $$
BEGIN
  RAISE EXCEPTION USING ERRCODE = 'VO560', MESSAGE = format('argument %s is null, invalid, or out of range', arg);
END $$ LANGUAGE plpgsql;

-- SUBSTR(lob, amount, offset): amount characters from the offset; NULL for an amount below 1 or
-- above 32767 and an offset below 1, and for nothing there.
CREATE OR REPLACE FUNCTION vle_lob_substr(lob text, amount numeric DEFAULT 32767, pos numeric DEFAULT 1) RETURNS text AS $$
  SELECT CASE WHEN round(amount) BETWEEN 1 AND 32767 AND round(pos) BETWEEN 1 AND char_length(lob)
              THEN substr(lob, round(pos)::integer, round(amount)::integer) END
$$ LANGUAGE sql IMMUTABLE;

-- INSTR(lob, pattern, offset, nth): where the nth occurrence from the offset begins (occurrences may
-- overlap), 0 for none; NULL for an offset or an nth below 1.
CREATE OR REPLACE FUNCTION vle_lob_instr(lob text, pattern text, pos numeric DEFAULT 1, nth numeric DEFAULT 1) RETURNS integer AS $$
DECLARE
  at bigint := round(pos);
  k integer;
BEGIN
  IF lob IS NULL OR nullif(pattern, '') IS NULL OR at IS NULL OR round(nth) IS NULL OR at < 1 OR round(nth) < 1 THEN
    RETURN NULL;
  END IF;
  FOR i IN 1 .. round(nth) LOOP
    k := CASE WHEN at > char_length(lob) THEN 0 ELSE strpos(substr(lob, at::integer), pattern) END;
    IF k = 0 THEN
      RETURN 0;
    END IF;
    at := at + k;
  END LOOP;
  RETURN at - 1;
END $$ LANGUAGE plpgsql IMMUTABLE;

-- COMPARE(lob1, lob2, amount, offset1, offset2): 0 where the amount of characters from each offset
-- is the same, else Oracle's nonzero: -1 or 1 as the first that differs is the lower or the higher
-- code; NULL for an amount or an offset below 1.
CREATE OR REPLACE FUNCTION vle_lob_compare(lob1 text, lob2 text, amount numeric DEFAULT 18446744073709551615, pos1 numeric DEFAULT 1,
                                           pos2 numeric DEFAULT 1) RETURNS integer AS $$
DECLARE
  n numeric := least(round(amount), 2147483647);
  a text := substr(lob1, least(round(pos1), 2147483647)::integer, n::integer);
  b text := substr(lob2, least(round(pos2), 2147483647)::integer, n::integer);
BEGIN
  IF n < 1 OR round(pos1) < 1 OR round(pos2) < 1 OR a IS NULL OR b IS NULL THEN
    RETURN NULL;
  END IF;
  RETURN CASE WHEN a = b THEN 0 WHEN a COLLATE "C" < b COLLATE "C" THEN -1 ELSE 1 END;
END $$ LANGUAGE plpgsql IMMUTABLE;

-- APPEND(dest, src)
CREATE OR REPLACE FUNCTION vle_lob_append(dest text, src text) RETURNS text AS $$
  SELECT CASE WHEN dest IS NULL OR src IS NULL THEN vle_lob_value_error() ELSE dest || src END
$$ LANGUAGE sql;

-- WRITEAPPEND(lob, amount, buffer): the first amount characters of the buffer, which must have them.
CREATE OR REPLACE FUNCTION vle_lob_writeappend(lob text, amount numeric, buffer text) RETURNS text AS $$
  SELECT CASE WHEN lob IS NULL OR amount IS NULL OR nullif(buffer, '') IS NULL THEN vle_lob_value_error()
              WHEN round(amount) < 1 OR round(amount) > least(32767, char_length(buffer)) THEN vle_lob_invalid_argval(2)
              ELSE lob || left(buffer, round(amount)::integer) END
$$ LANGUAGE sql;

-- TRIM(lob, newlen): the first newlen characters; an empty LOB stays as it is.
CREATE OR REPLACE FUNCTION vle_lob_trim(lob text, newlen numeric) RETURNS text AS $$
BEGIN
  IF lob IS NULL THEN
    RETURN vle_lob_value_error();
  ELSIF newlen IS NULL OR round(newlen) < 0 OR round(newlen) > 18446744073709551615 THEN
    RETURN vle_lob_invalid_argval(2);
  ELSIF round(newlen) > char_length(lob) AND lob <> '' THEN
    RAISE EXCEPTION USING ERRCODE = 'VO926', MESSAGE = 'specified trim length is greater than current LOB value''s length';
  END IF;
  RETURN left(lob, round(newlen)::integer);
END $$ LANGUAGE plpgsql IMMUTABLE;

-- CREATETEMPORARY(lob, cache, duration): a new empty LOB. FREETEMPORARY(lob): none.
CREATE OR REPLACE FUNCTION vle_lob_temporary(lob text, cache boolean, duration numeric DEFAULT 10) RETURNS text AS $$ SELECT ''::text $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_lob_free(lob text) RETURNS text AS $$ SELECT NULL::text $$ LANGUAGE sql IMMUTABLE;

-- DBMS_UTILITY.FORMAT_ERROR_STACK: Oracle's "ORA-nnnnn: message" and a line feed of the error the
-- handler caught (of the one the running handler of a caller caught, without arguments); a
-- user-defined exception is ORA-06510, and no error NULL.
CREATE OR REPLACE FUNCTION vle_error_stack(state text, message text) RETURNS text AS $$
DECLARE
  code integer := vle_sqlcode(state, message);
BEGIN
  RETURN CASE WHEN code = 0 THEN NULL
              WHEN code = 1 THEN 'ORA-06510: PL/SQL: unhandled user-defined exception'
              ELSE vle_sqlerrm(state, message) END || chr(10);
END $$ LANGUAGE plpgsql STABLE;
CREATE OR REPLACE FUNCTION vle_error_stack() RETURNS text AS $$
  SELECT vle_error_stack(left(e, 5), substr(e, 6)) FROM coalesce(current_setting('vle.error', true), '') AS e;
$$ LANGUAGE sql STABLE;

-- DBMS_UTILITY.TABLE_TO_COMMA(tab, tablen, list): the names of tab from its first element to the
-- element before the first NULL, joined by commas, and how many they are.
CREATE OR REPLACE FUNCTION vle_table_to_comma(tab text[], OUT tablen integer, OUT list text) AS $$
BEGIN
  tablen := 0;
  WHILE tablen < coalesce(array_upper(tab, 1), 0) AND nullif(tab[tablen + 1], '') IS NOT NULL LOOP
    tablen := tablen + 1;
    list := CASE WHEN tablen = 1 THEN tab[1] ELSE list || ',' || tab[tablen] END;
  END LOOP;
END $$ LANGUAGE plpgsql IMMUTABLE;

-- DBMS_APPLICATION_INFO: the module, the action and the client information kept in the session
-- (settings vle.module, vle.action and vle.client_info), cut to Oracle's 48, 32 and 64 bytes, read back
-- by READ_MODULE and READ_CLIENT_INFO. The module is the session's application_name as well, which
-- PostgreSQL shows where Oracle shows the module and SYS_CONTEXT reads it from (in ASCII and 63
-- bytes); before any SET_MODULE of the session READ_MODULE gives it, the client's name for itself.
CREATE OR REPLACE FUNCTION vle_left_bytes(t text, n integer) RETURNS text AS $$
DECLARE
  r text := left(t, n);
BEGIN
  WHILE octet_length(r) > n LOOP
    r := left(r, -1);
  END LOOP;
  RETURN r;
END $$ LANGUAGE plpgsql IMMUTABLE;

CREATE OR REPLACE FUNCTION vle_set_module(module_name text, action_name text) RETURNS void AS $$
BEGIN
  PERFORM set_config('vle.module', coalesce(vle_left_bytes(module_name, 48), ''), false);
  PERFORM set_config('vle.action', coalesce(vle_left_bytes(action_name, 32), ''), false);
  PERFORM set_config('application_name', coalesce(vle_left_bytes(module_name, 48), ''), false);
END $$ LANGUAGE plpgsql;
CREATE OR REPLACE FUNCTION vle_set_action(action_name text) RETURNS void AS $$
  SELECT set_config('vle.action', coalesce(vle_left_bytes(action_name, 32), ''), false);
$$ LANGUAGE sql;
CREATE OR REPLACE FUNCTION vle_set_client_info(client_info text) RETURNS void AS $$
  SELECT set_config('vle.client_info', coalesce(vle_left_bytes(client_info, 64), ''), false);
$$ LANGUAGE sql;
CREATE OR REPLACE FUNCTION vle_read_module(OUT module_name text, OUT action_name text) AS $$
  SELECT nullif(coalesce(current_setting('vle.module', true), current_setting('application_name')), ''),
         nullif(current_setting('vle.action', true), '');
$$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_read_client_info() RETURNS text AS $$
  SELECT nullif(current_setting('vle.client_info', true), '');
$$ LANGUAGE sql STABLE;

-- DBMS_OUTPUT.GET_LINES(lines, numlines): orafce's, of a number of lines of any numeric type.
CREATE OR REPLACE FUNCTION vle_output_get_lines(OUT lines text[], INOUT numlines numeric) AS $$
  SELECT g.lines, g.numlines FROM dbms_output.get_lines(numlines::integer) g;
$$ LANGUAGE sql;
