-- The runtime of converted code: what the PL/pgSQL written by the Oracle-to-PostgreSQL converter
-- calls that neither PostgreSQL nor the orafce extension has. Oracle's built-in functions that the
-- converter leaves as they are (ADD_MONTHS, LAST_DAY, NVL2, INSTR, SUBSTR from position 0, ...)
-- come from orafce, whose schema "oracle" the database searches before pg_catalog.
--
-- The README gives the commands that make a database ready for converted code (the extensions,
-- the search path, then this file, loaded by its absolute path).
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
-- a key the array does not hold raises NO_DATA_FOUND, as Oracle does, and NULL VALUE_ERROR.
CREATE OR REPLACE FUNCTION vle_map_value(m jsonb, k text) RETURNS text AS $$
BEGIN
  IF k IS NULL THEN
    PERFORM vle_collection_refusal(6502);
  END IF;
  IF m IS NULL OR NOT m ? k THEN
    RAISE no_data_found USING MESSAGE = 'no element of key ' || k;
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
  IF to_regtype(quote_ident(lower(name))) IS NOT NULL THEN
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
BEGIN
  IF n = 0 THEN
    RETURN '0';
  END IF;
  e := CASE WHEN abs(n) >= 1 THEN length(split_part(ltrim(t, '-'), '.', 1)) - 1
            ELSE -(length(split_part(ltrim(t, '-'), '.', 2)) - length(ltrim(split_part(ltrim(t, '-'), '.', 2), '0')) + 1) END;
  IF length(rtrim(digits, '0')) > 40 THEN
    n := round(n, 39 - e);
  END IF;
  r := trim_scale(n)::text;
  r := CASE WHEN r LIKE '0.%' THEN substr(r, 2) WHEN r LIKE '-0.%' THEN '-' || substr(r, 3) ELSE r END;
  IF length(r) <= 64 THEN
    RETURN r;
  END IF;
  -- TME's notation, a single digit written 1.0
  r := vle_number_scientific(n);
  RETURN CASE WHEN r ~ '^-?[0-9]E' THEN regexp_replace(r, 'E', '.0E') ELSE r END;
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
-- connect gives up after 2 seconds for each address of its host, whatever connect_timeout the
-- foreign server gives (PostgreSQL 15's dblink cannot be interrupted while it connects, so a cancel
-- or a terminate of the caller takes effect then), and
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
-- the options dblink would put together from the server and the user's mapping, and after them the
-- time limit of the connect, which a longer connect_timeout of the server's would otherwise replace
-- (libpq takes the last of a repeated option): a cancel of the caller waits for it. Where the
-- mapping's options are not the user's to read (a mapping for PUBLIC), by the server's name, as
-- dblink does, with the server's own connect_timeout.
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
      SELECT string_agg(format('%s=''%s''', split_part(o, '=', 1),
                               replace(replace(substr(o, strpos(o, '=') + 1), '\', '\\'), '''', '\''')), ' ' ORDER BY n)
             || ' connect_timeout=2'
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
    MESSAGE = vle_sqlerrm(-code) || CASE code WHEN 6502 THEN ': character to number conversion error' ELSE '' END,
    DETAIL = 'text: ' || coalesce(left(input, 200), 'NULL');
END $$ LANGUAGE plpgsql;

-- A text that is no number of the common form below: one with an exponent or of more than 126
-- characters read as Oracle reads it, in NUMBER's range (up to but not including 1.0E126, which is
-- ORA-01426; below 1.0E-130 it is 0); NULL for NULL and Oracle's empty text; else the refusal of PL/SQL
-- (PLSQL) or of SQL. IMMUTABLE, as the conversion it stands in for: a literal that is no number fails
-- where the expression is planned, as the statement runs.
CREATE OR REPLACE FUNCTION vle_number_refused(v text, plsql boolean) RETURNS numeric AS $$
DECLARE
  m text[] := regexp_match(v, '^ *[+-]?([0-9]*)\.?([0-9]*)(?:[eE]([+-]?)0*([0-9]+))? *$');
  whole text := ltrim(m[1], '0');
  digits text := whole || m[2];
  lead integer;      -- the power of ten of the first significant digit, before the exponent
  e bigint;
  point bigint;      -- where the decimal point falls among the digits, the exponent applied
BEGIN
  IF m IS NULL OR m[1] || m[2] = '' THEN
    IF v IS NOT NULL AND v <> '' THEN
      PERFORM vle_refuse(CASE WHEN plsql THEN 6502 ELSE 1722 END, v);
    END IF;
    RETURN NULL;
  END IF;
  IF rtrim(digits, '0') = '' THEN
    RETURN 0;
  END IF;
  lead := CASE WHEN whole <> '' THEN length(whole) - 1 ELSE -(length(m[2]) - length(ltrim(m[2], '0')) + 1) END;
  -- an exponent of more digits than any NUMBER's is past its range whatever the digits before it
  e := CASE WHEN length(coalesce(m[4], '')) > 9 THEN 999999999 ELSE coalesce(m[4], '0')::bigint END * CASE WHEN m[3] = '-' THEN -1 ELSE 1 END;
  IF lead + e >= 126 THEN
    PERFORM vle_refuse(1426, v);
  ELSIF lead + e < -130 THEN
    RETURN 0;
  END IF;
  point := length(whole) + e;
  RETURN (CASE WHEN ltrim(v) LIKE '-%' THEN '-' ELSE '' END
          || CASE WHEN point <= 0 THEN '0.' || repeat('0', (-point)::integer) || digits
                  WHEN point >= length(digits) THEN digits || repeat('0', (point - length(digits))::integer)
                  ELSE left(digits, point::integer) || '.' || substr(digits, (point + 1)::integer) END)::numeric;
END $$ LANGUAGE plpgsql IMMUTABLE COST 1;

-- A text as a number in an SQL statement (vle_number) and in PL/SQL (vle_plsql_number), as Oracle
-- reads one without a format: blanks around it, a sign, digits with one period, an exponent; not
-- PostgreSQL's NaN, Infinity or tabs. The common form, without an exponent and too short to pass
-- NUMBER's range, is read at once. Of a number, the number itself; each is inlined.
CREATE OR REPLACE FUNCTION vle_number(v text) RETURNS numeric AS $$
  SELECT CASE WHEN v ~ '^ *[+-]?([0-9]+\.?[0-9]*|\.[0-9]+) *$' AND length(v) <= 126 THEN v::numeric ELSE vle_number_refused(v, false) END
$$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_plsql_number(v text) RETURNS numeric AS $$
  SELECT CASE WHEN v ~ '^ *[+-]?([0-9]+\.?[0-9]*|\.[0-9]+) *$' AND length(v) <= 126 THEN v::numeric ELSE vle_number_refused(v, true) END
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
-- (NLS_NUMERIC_CHARACTERS), else the session's. EEEE and X are read by vle_number_parse_other.
CREATE OR REPLACE FUNCTION vle_number_parse(s text, fmt text, nls text, plsql boolean) RETURNS numeric AS $$
DECLARE
  f text;
  fc text[];          -- f's characters and those of the text, read by their place
  tc text[];
  len integer;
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
  whole text[] := '{}';
  fraction text[] := '{}';
  refusal integer := CASE WHEN plsql THEN 6502 ELSE 1722 END;
BEGIN
  IF nullif(s, '') IS NULL OR nullif(fmt, '') IS NULL OR (nls IS NOT NULL AND nls = '') THEN
    RETURN NULL;
  END IF;
  f := upper(fmt);
  chars := CASE WHEN nls IS NOT NULL THEN vle_nls_numeric_characters(nls, fmt) END;
  IF regexp_replace(f, '"[^"]*"', '', 'g') ~ 'EEEE|V|X|RN|TM|L|C|U' THEN
    RETURN vle_number_parse_other(s, f, chars, plsql);
  END IF;
  PERFORM vle_nls_format(fmt);   -- G or D beside ',' or '.': ORA-01481
  dec := coalesce(substr(chars, 1, 1), CASE WHEN f ~ 'D' THEN to_char(0, 'FMD') END, '.');
  grp := coalesce(substr(chars, 2, 1), CASE WHEN f ~ 'G' THEN substr(to_char(1000, 'FM9G999'), 2, 1) END, ',');
  f := regexp_replace(f, '^FM', '');
  fc := string_to_array(f, NULL);
  len := cardinality(fc);
  i := 1;
  WHILE i <= len LOOP
    ch := fc[i];
    IF i = len - 1 AND ch || fc[i + 1] IN ('MI', 'PR') THEN
      trail_sign := ch || fc[i + 1];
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
      WHEN ch = 'S' AND i = len THEN trail_sign := 'S';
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
  tc := string_to_array(t, NULL);
  len := cardinality(tc);
  i := 1;
  WHILE i <= len LOOP
    ch := tc[i];
    IF ch BETWEEN '0' AND '9' THEN
      IF in_fraction IS NULL THEN fraction := array_append(fraction, ch); ELSE whole := array_append(whole, ch); END IF;
    ELSIF has_group AND ch = grp AND in_fraction IS NOT NULL AND cardinality(whole) > 0 AND tc[i + 1] BETWEEN '0' AND '9' THEN
      NULL;
    ELSIF has_decimal AND ch = dec AND in_fraction IS NOT NULL THEN
      in_fraction := NULL;   -- past the decimal character
    ELSE
      PERFORM vle_refuse(refusal, s);
    END IF;
    i := i + 1;
  END LOOP;
  IF cardinality(whole) + cardinality(fraction) = 0 OR cardinality(whole) > int_digits OR cardinality(fraction) > frac_digits THEN
    PERFORM vle_refuse(refusal, s);
  END IF;
  RETURN (CASE WHEN negative THEN '-' ELSE '' END || coalesce(nullif(array_to_string(whole, ''), ''), '0')
          || CASE WHEN cardinality(fraction) > 0 THEN '.' || array_to_string(fraction, '') ELSE '' END)::numeric;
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
-- (ORA-01820) or stands twice (ORA-01810). DL, DS, TS, E and EE, which read what the territory and
-- the calendar say, fail loudly.
CREATE OR REPLACE FUNCTION vle_date_parse(s text, fmt text, fractions boolean) RETURNS timestamp AS $$
DECLARE
  -- the characters of the format and of the text, read by their place: a text cut a piece at a
  -- time would cost the square of its length
  fc constant text[] := string_to_array(fmt, NULL);
  sc constant text[] := string_to_array(s, NULL);
  flen constant integer := cardinality(fc);
  n constant integer := cardinality(sc);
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
  WHILE fi <= flen LOOP
    c := upper(fc[fi]);
    IF c = '"' THEN   -- quoted text, as written
      IF NOT exact THEN
        WHILE si <= n AND sc[si] = ' ' LOOP si := si + 1; END LOOP;
      END IF;
      ended := ended OR si > n;
      fi := fi + 1;
      WHILE fi <= flen AND fc[fi] <> '"' LOOP
        IF NOT ended THEN
          IF si > n OR upper(sc[si]) <> upper(fc[fi]) THEN
            PERFORM vle_refuse(1861, s);
          END IF;
          si := si + 1;
        END IF;
        fi := fi + 1;
      END LOOP;
      fi := fi + 1;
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
        ELSIF sc[si] <> fc[fi - 1] THEN
          PERFORM vle_refuse(1861, s);
        ELSE
          si := si + 1;
        END IF;
        CONTINUE;
      END IF;
      k := si;
      WHILE si <= n AND sc[si] = ' ' LOOP si := si + 1; END LOOP;
      IF si <= n AND sc[si] !~ '[[:alnum:]]' AND NOT (c = ' ' AND si > k) THEN
        si := si + 1;
      ELSIF si <= n AND si = k AND NOT full_width THEN
        PERFORM vle_refuse(1861, s);   -- left out after an element of fewer digits than it has
      END IF;
      CONTINUE;
    END IF;
    el := substring(upper(concat(fc[fi], fc[fi + 1], fc[fi + 2], fc[fi + 3], fc[fi + 4])) FROM elements);
    IF el IN ('DL', 'DS', 'TS', 'E', 'EE') THEN
      PERFORM vle_not_converted('not converted: the format element ' || el || ' in a text read as a date');
    ELSIF el IS NULL OR el IN ('TZH', 'TZM', 'TZR', 'TZD') OR (el LIKE 'FF%' AND NOT fractions) THEN
      PERFORM vle_refuse(1821, fmt);
    ELSIF el IN ('SYEAR', 'YEAR', 'IYYY', 'IYY', 'IY', 'I', 'SCC', 'CC', 'WW', 'IW', 'W', 'Q') THEN
      PERFORM vle_refuse(1820, fmt);
    END IF;
    fi := fi + length(el);
    IF el NOT IN ('FX', 'FM') THEN
      IF seen @> ARRAY[el] THEN
        PERFORM vle_refuse(1810, fmt);
      END IF;
      seen := seen || el;
    END IF;
    IF el = 'FX' THEN
      exact := NOT exact;
      CONTINUE;
    ELSIF el = 'FM' THEN
      fill := NOT fill;
      CONTINUE;
    END IF;
    IF NOT exact THEN
      WHILE si <= n AND sc[si] = ' ' LOOP si := si + 1; END LOOP;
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
       OR (el = 'MM' AND NOT exact AND sc[si] ~ '[A-Za-z]') THEN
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
    IF el = 'SYYYY' AND sc[si] IN ('-', '+') THEN
      bc := sc[si] = '-';
      si := si + 1;
    END IF;
    IF el = 'Y,YYY' THEN
      digits := substring(substr(s, si, 5) FROM '^[0-9],[0-9]{3}');
      IF digits IS NOT NULL THEN
        si := si + 1;
        digits := replace(digits, ',', '');
      END IF;
    END IF;
    IF el IN ('YY', 'RR') AND upper(coalesce(fc[fi], '')) !~ '[A-Z0-9]' THEN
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
    WHILE si <= n AND sc[si] = ' ' LOOP si := si + 1; END LOOP;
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
  -- counted at once: a character at a time would cost the square of a long format's length
  reading := reading || ARRAY(SELECT repeat('%' || regexp_replace(c, '([%_\\])', '\\\1', 'g'), count(*)::integer + 1) || '%'
                                FROM unnest(string_to_array(punct, NULL)) WITH ORDINALITY AS p(c, k)
                               GROUP BY c ORDER BY min(k));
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
    RAISE EXCEPTION USING ERRCODE = 'VO702', MESSAGE = vle_sqlerrm(-12702), DETAIL = 'NLS parameters: ' || nls;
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
  c constant text[] := string_to_array(upper(fmt), NULL);   -- read by their place, as the format may be long
  i integer := 1;
  e text;
  found integer := 0;
BEGIN
  WHILE i <= cardinality(c) LOOP
    IF c[i] !~ '[A-Z0-9"]' THEN
      i := i + 1;
      CONTINUE;
    END IF;
    e := substring(concat(c[i], c[i + 1], c[i + 2], c[i + 3], c[i + 4]) FROM vle_date_elements());
    IF e IS NULL THEN
      PERFORM vle_refuse(1821, fmt);
    END IF;
    found := found + 1;
    i := i + length(e);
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

-- The addresses the row at R of TAB may have now, which converted code compares a ROWID with: an
-- UPDATE gives a row a new ctid, where Oracle's row keeps its ROWID. R itself, where the statement
-- finds the row as it was (another session's change waits for it there, and follows the row), and
-- the newest version of the row, where an UPDATE of the routine moved it (a row deleted keeps R,
-- which no statement finds then). STABLE, so that a comparison of ctid with them reads the rows at
-- those addresses alone (a TID scan).
CREATE OR REPLACE FUNCTION vle_rowid(tab regclass, r tid) RETURNS tid[] AS $$
  SELECT ARRAY[r, currtid2(tab::text, r)]
$$ LANGUAGE sql STABLE STRICT;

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

-- The text of a dynamic statement built when it runs that creates or alters (EXECUTE IMMEDIATE of a
-- CREATE or ALTER, which Oracle runs without binds), with Oracle's type names VARCHAR2, NUMBER and
-- DATE (which keeps its time of day) made PostgreSQL's, and ALTER TABLE's clauses PostgreSQL's
-- (vle_alter_table_text); its literals, quoted names and comments stay as they are, and so does the
-- text of any other statement, which most are: those are told at once, inlined, without a call.
CREATE OR REPLACE FUNCTION vle_ddl_types(stmt text) RETURNS text AS $$
  SELECT string_agg(CASE upper(m[1]) WHEN 'VARCHAR2' THEN 'varchar' WHEN 'NUMBER' THEN 'numeric' WHEN 'DATE' THEN 'timestamp(0)' ELSE m[1] END,
                    '' ORDER BY k)
  FROM regexp_matches(stmt, '(''(?:[^'']|'''')*''|"[^"]*"|--[^\n]*|/\*(?:[^*]|\*+[^*/])*\*+/|[A-Za-z_][A-Za-z0-9_$#]*|\s+|.)', 'g')
       WITH ORDINALITY AS t(m, k)
$$ LANGUAGE sql IMMUTABLE;

-- In WORDS (a text's tokens, upper case) from FROM on, the first of STOPS outside parentheses, or
-- UPTO + 1 when none is before UPTO.
CREATE OR REPLACE FUNCTION vle_ddl_next(words text[], "from" integer, upto integer, stops text[]) RETURNS integer AS $$
DECLARE
  depth integer := 0;
  i integer := "from";
BEGIN
  WHILE i <= upto AND NOT (depth = 0 AND words[i] = ANY (stops)) LOOP
    depth := depth + CASE words[i] WHEN '(' THEN 1 WHEN ')' THEN -1 ELSE 0 END;
    i := i + 1;
  END LOOP;
  RETURN i;
END $$ LANGUAGE plpgsql IMMUTABLE;

-- ALTER TABLE built as the code runs: Oracle's clauses, one after another, as PostgreSQL writes them,
-- as the converter writes a literal's: ADD (c type ..., d type ...) as ADD COLUMN each, DROP (c, d) as
-- DROP COLUMN each, and each column MODIFY changes (its type, DEFAULT, NULL or NOT NULL, each left out
-- or not) a call of vle_modify_column between them. A constraint added or dropped and RENAME are
-- PostgreSQL's as written. What has no PostgreSQL form here raises, naming the clause.
CREATE OR REPLACE FUNCTION vle_alter_table_text(stmt text) RETURNS text AS $$
DECLARE
  -- the tokens: every character of the text in one, blanks and comments in their own
  tok text[] := ARRAY(SELECT m[1] FROM regexp_matches(stmt,
    '(''(?:[^'']|'''')*''|"[^"]*"|--[^\n]*|/\*(?:[^*]|\*+[^*/])*\*+/|[A-Za-z_][A-Za-z0-9_$#]*|[0-9]+(?:\.[0-9]+)?|\|\||<=|>=|<>|!=|\s+|.)', 'g') m);
  sig integer[];   -- the places of those that are neither blanks nor comments ...
  word text[];     -- ... and their upper case
  n integer;
  i integer := 3;  -- in sig: after ALTER TABLE
  tab text;
  statements text[] := '{}';
  actions text[] := '{}';
  clause text;
  froms integer[];
  tos integer[];
  p integer;
  q integer;
  col text;
  typ text;
  dflt text;
  nullable boolean;
BEGIN
  sig := ARRAY(SELECT k FROM generate_subscripts(tok, 1) k WHERE tok[k] !~ '^(\s|--|/\*)');
  word := ARRAY(SELECT upper(tok[k]) FROM unnest(sig) k);
  n := cardinality(sig);
  tab := tok[sig[3]];
  WHILE word[i + 1] = '.' LOOP   -- a dotted name
    tab := tab || '.' || tok[sig[i + 2]];
    i := i + 2;
  END LOOP;
  i := i + 1;
  IF word[i] = 'RENAME' OR (word[i] = 'ADD' AND word[i + 1] IN ('CONSTRAINT', 'PRIMARY', 'UNIQUE', 'CHECK', 'FOREIGN'))
     OR (word[i] = 'DROP' AND word[i + 1] = 'CONSTRAINT') THEN
    RETURN vle_ddl_types(stmt);   -- PostgreSQL's as written
  END IF;
  WHILE i <= n LOOP
    clause := word[i];
    i := i + 1;
    -- the items of the clause, each from a place in sig to another
    IF clause = 'DROP' AND word[i] = 'COLUMN' THEN
      froms := ARRAY[i + 1];
      tos := ARRAY[i + 1];
      i := i + 2;
    ELSIF clause IN ('ADD', 'MODIFY', 'DROP') AND word[i] = '(' THEN
      froms := ARRAY[i + 1];
      tos := '{}';
      LOOP
        q := vle_ddl_next(word, froms[cardinality(froms)], n, ARRAY[',', ')']);
        tos := tos || (q - 1);
        EXIT WHEN q > n OR word[q] = ')';
        froms := froms || (q + 1);
      END LOOP;
      i := q + 1;
    ELSIF clause IN ('ADD', 'MODIFY') THEN
      froms := ARRAY[i];
      i := vle_ddl_next(word, i, n, ARRAY['ADD', 'MODIFY', 'DROP']);
      tos := ARRAY[i - 1];
    ELSE
      PERFORM vle_not_converted(format('not converted: ALTER TABLE ... %s in dynamic SQL: %s', clause || coalesce(' ' || word[i], ''), left(stmt, 200)));
    END IF;
    FOR k IN 1 .. cardinality(froms) LOOP
      IF clause = 'ADD' THEN
        actions := actions || ('ADD COLUMN ' || vle_ddl_types(array_to_string(tok[sig[froms[k]]:sig[tos[k]]], '')));
      ELSIF clause = 'DROP' THEN
        actions := actions || ('DROP COLUMN ' || tok[sig[froms[k]]]);
      ELSE
        -- column [type] [DEFAULT expression] [CONSTRAINT c] [NOT NULL | NULL]
        col := tok[sig[froms[k]]];
        typ := NULL;
        dflt := NULL;
        nullable := NULL;
        p := froms[k] + 1;
        q := vle_ddl_next(word, p, tos[k], ARRAY['DEFAULT', 'CONSTRAINT', 'NOT', 'NULL']);
        IF q > p THEN
          typ := vle_ddl_types(array_to_string(tok[sig[p]:sig[q - 1]], ''));
        END IF;
        p := q;
        IF word[p] = 'DEFAULT' AND p < tos[k] THEN   -- its expression, NULL among them
          q := vle_ddl_next(word, p + 2, tos[k], ARRAY['CONSTRAINT', 'NOT', 'NULL']);
          dflt := vle_ddl_types(array_to_string(tok[sig[p + 1]:sig[q - 1]], ''));
          p := q;
        END IF;
        IF word[p] = 'CONSTRAINT' THEN
          p := p + 2;
        END IF;
        IF word[p] = 'NOT' AND word[p + 1] = 'NULL' THEN
          nullable := false;
          p := p + 2;
        ELSIF word[p] = 'NULL' THEN
          nullable := true;
          p := p + 1;
        END IF;
        IF p <= tos[k] OR num_nonnulls(typ, dflt, nullable) = 0 THEN
          PERFORM vle_not_converted(format('not converted: ALTER TABLE ... MODIFY %s in dynamic SQL: %s',
                                           array_to_string(tok[sig[froms[k]]:sig[greatest(tos[k], froms[k])]], ''), left(stmt, 200)));
        END IF;
        IF cardinality(actions) > 0 THEN
          statements := statements || ('ALTER TABLE ' || tab || ' ' || array_to_string(actions, ', '));
          actions := '{}';
        END IF;
        statements := statements || format('CALL vle_modify_column(%L, %L, %L, %L, %L)', tab, col, typ, dflt, nullable);
      END IF;
    END LOOP;
  END LOOP;
  IF cardinality(actions) > 0 THEN
    statements := statements || ('ALTER TABLE ' || tab || ' ' || array_to_string(actions, ', '));
  END IF;
  RETURN array_to_string(statements, '; ');
END $$ LANGUAGE plpgsql IMMUTABLE;

-- ALTER TABLE ... MODIFY of a column, TAB and COL named as PostgreSQL reads names, as Oracle changes
-- it: to the type TYPE (PostgreSQL's) where the change keeps every value the column may hold (a longer
-- text, a number of as many digits or more on each side of its point, a time of more digits of a
-- second), a shorter text where each value fits, a CHAR as VARCHAR2 with its blanks, and any other
-- change only of a column without a value (ORA-01439, ORA-01440, ORA-01441); then its DEFAULT (DFLT,
-- the expression's text); then NULL or NOT NULL (NULLABLE), refused where the column is so already
-- (ORA-01451, ORA-01442) or holds a NULL (ORA-02296).
CREATE OR REPLACE FUNCTION vle_modify_refused(code integer, rel regclass) RETURNS void AS $$
BEGIN
  RAISE EXCEPTION USING ERRCODE = 'VO' || lpad((code % 1000)::text, 3, '0'),
    MESSAGE = 'ORA-' || lpad(code::text, 5, '0') || ': ' ||
              format(vle_ora_message(code), upper((SELECT nspname FROM pg_class c JOIN pg_namespace s ON s.oid = c.relnamespace WHERE c.oid = rel)), '');
END $$ LANGUAGE plpgsql;
CREATE OR REPLACE PROCEDURE vle_modify_column(tab text, col text, type text, dflt text, nullable boolean) AS $$
DECLARE
  rel regclass := tab::regclass;
  was record;
  will text := to_regtype(type)::text;
  old_mod integer[];
  new_mod integer[];
  held boolean;
  keeps boolean;
  too_long boolean;
  target text;
BEGIN
  SELECT a.attname, a.attnotnull, a.atttypid::regtype::text AS t, format_type(a.atttypid, a.atttypmod) AS f INTO was
    FROM pg_attribute a WHERE a.attrelid = rel AND a.attname = (parse_ident(col))[1] AND a.attnum > 0 AND NOT a.attisdropped;
  -- a column the table does not have is PostgreSQL's error, Oracle's ORA-00904
  target := format('ALTER TABLE %s ALTER COLUMN %s ', rel, coalesce(quote_ident(was.attname), col));
  IF was.attname IS NOT NULL THEN
    EXECUTE format('SELECT EXISTS (SELECT FROM %s WHERE %I IS NOT NULL)', rel, was.attname) INTO held;
  END IF;
  IF type IS NOT NULL AND will IS NULL THEN
    PERFORM vle_not_converted(format('not converted: ALTER TABLE ... MODIFY of a column to the type %s in dynamic SQL', type));
  END IF;
  IF type IS NOT NULL THEN
    -- precision and scale, or length, or a second's digits, of the type the column has and of the new one
    old_mod := CASE was.t WHEN 'smallint' THEN '{5,0}' WHEN 'integer' THEN '{10,0}' WHEN 'bigint' THEN '{19,0}'
                          ELSE (regexp_match(was.f, '\((\d+)(?:,(-?\d+))?\)'))::integer[] END;
    new_mod := (regexp_match(type, '\(\s*(\d+)(?:\s*,\s*(-?\d+))?\s*\)'))::integer[];
    keeps := coalesce(CASE
      WHEN will = 'numeric' AND was.t IN ('numeric', 'smallint', 'integer', 'bigint') THEN
        new_mod IS NULL OR (old_mod IS NOT NULL AND coalesce(new_mod[2], 0) >= coalesce(old_mod[2], 0)
                            AND new_mod[1] - coalesce(new_mod[2], 0) >= old_mod[1] - coalesce(old_mod[2], 0))
      WHEN will = was.t AND will IN ('character varying', 'character') THEN
        new_mod IS NULL AND will = 'character varying' OR new_mod[1] >= old_mod[1]
      WHEN will = was.t AND will IN ('timestamp without time zone', 'timestamp with time zone') THEN
        coalesce(new_mod[1], 6) >= coalesce(old_mod[1], 6)
      WHEN will = 'character varying' AND was.t = 'character' THEN
        new_mod IS NULL OR new_mod[1] >= old_mod[1]
      ELSE will = was.t AND new_mod IS NOT DISTINCT FROM old_mod
    END, false);
    IF held AND NOT keeps THEN
      IF will = 'character varying' AND was.t IN ('character varying', 'character') THEN
        -- a CHAR's values hold all its length
        EXECUTE format('SELECT EXISTS (SELECT FROM %s WHERE length(%s) > %s)', rel,
                       CASE was.t WHEN 'character' THEN format('rpad(%I, %s)', was.attname, old_mod[1]) ELSE quote_ident(was.attname) END, new_mod[1])
          INTO too_long;
        IF too_long THEN
          PERFORM vle_modify_refused(1441, rel);
        END IF;
      ELSIF will = 'character' AND was.t = 'character' THEN
        PERFORM vle_modify_refused(1441, rel);
      ELSIF will = 'numeric' AND was.t IN ('numeric', 'smallint', 'integer', 'bigint') THEN
        PERFORM vle_modify_refused(1440, rel);
      ELSE
        PERFORM vle_modify_refused(1439, rel);
      END IF;
    END IF;
    EXECUTE target || 'TYPE ' || type ||
            CASE WHEN NOT coalesce(held, false) AND will IS DISTINCT FROM was.t THEN ' USING NULL'
                 WHEN was.t = 'character' AND will = 'character varying' THEN format(' USING rpad(%I, %s)', was.attname, old_mod[1])
                 ELSE '' END;
  END IF;
  IF dflt IS NOT NULL THEN
    EXECUTE target || 'SET DEFAULT ' || dflt;
  END IF;
  IF nullable AND NOT was.attnotnull THEN
    PERFORM vle_modify_refused(1451, rel);
  ELSIF NOT nullable AND was.attnotnull THEN
    PERFORM vle_modify_refused(1442, rel);
  ELSIF NOT nullable AND was.attname IS NOT NULL THEN
    EXECUTE format('SELECT EXISTS (SELECT FROM %s WHERE %I IS NULL)', rel, was.attname) INTO held;
    IF held THEN
      PERFORM vle_modify_refused(2296, rel);
    END IF;
  END IF;
  IF nullable IS NOT NULL THEN
    EXECUTE target || CASE WHEN nullable THEN 'DROP NOT NULL' ELSE 'SET NOT NULL' END;
  END IF;
END $$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION vle_ddl_text(stmt text) RETURNS text AS $$
  SELECT CASE WHEN stmt ~* '^\s*alter\s+table\M' THEN vle_alter_table_text(stmt) WHEN stmt ~* '^\s*(create|alter)\M' THEN vle_ddl_types(stmt)
              ELSE stmt END
$$ LANGUAGE sql IMMUTABLE;

-- Whether a cursor is open (Oracle's c%ISOPEN): its portal exists.
CREATE OR REPLACE FUNCTION vle_cursor_isopen(c refcursor) RETURNS boolean AS $$
  SELECT EXISTS (SELECT FROM pg_cursors WHERE name = c::text)
$$ LANGUAGE sql STABLE;

-- %FOUND, %NOTFOUND or %ROWCOUNT (v) of a cursor that is not open: Oracle's INVALID_CURSOR. Called
-- only where the cursor is found closed (the planner folds it only where it has found that too);
-- immutable, so that the expression reading the attribute stays one PL/pgSQL evaluates without a
-- snapshot of its own.
CREATE OR REPLACE FUNCTION vle_invalid_cursor(v anyelement) RETURNS anyelement AS $$
BEGIN
  RAISE EXCEPTION USING ERRCODE = 'invalid_cursor_name', MESSAGE = vle_sqlerrm(-1001);
END $$ LANGUAGE plpgsql IMMUTABLE;

-- How many columns a row has (of a query's rows, which a FETCH of its cursor into another number of
-- values raises Oracle's ORA-01007 for); json keeps a name twice where the row has it twice.
CREATE OR REPLACE FUNCTION vle_row_width(r anyelement) RETURNS integer AS $$
  SELECT count(*)::integer FROM json_object_keys(row_to_json(r))
$$ LANGUAGE sql IMMUTABLE;

-- An element of an associative array of records indexed by text (a JSON object of JSON objects): a
-- key the array does not hold raises NO_DATA_FOUND, as Oracle does; a NULL element is NULL.
CREATE OR REPLACE FUNCTION vle_map_item(m jsonb, k text) RETURNS jsonb AS $$
BEGIN
  IF k IS NULL THEN
    PERFORM vle_collection_refusal(6502);
  END IF;
  IF m IS NULL OR NOT m ? k THEN
    RAISE no_data_found USING MESSAGE = 'no element of key ' || k;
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
  IF to_regtype(quote_ident(lower(name))) IS NOT NULL THEN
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
    -- PL/SQL's own errors: "VP" and the last three digits of ORA-065xx
    WHEN state LIKE 'VP%' THEN -6000 - substr(state, 3)::int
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
      WHEN 'VO493' THEN -30493 WHEN 'VO560' THEN -21560 WHEN 'VO926' THEN -22926 WHEN 'VO381' THEN -24381 WHEN 'VO160' THEN -22160 WHEN 'VO296' THEN -2296
      WHEN 'VO625' THEN -30625 WHEN 'VO051' THEN -51 WHEN 'XX000' THEN -6501 WHEN '53200' THEN -6500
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

-- Oracle's message of its error number code (positive), as the Database Error Messages reference
-- writes it after "ORA-nnnnn: ", with %s where Oracle puts a name or a value; NULL for a number not
-- here. These are the errors converted code raises or takes from the server, with the numbers
-- vle_sqlcode gives: the one list of their messages, which the runtime's refusals and SQLERRM read.
CREATE OR REPLACE FUNCTION vle_ora_message(code integer) RETURNS text AS $$
  SELECT CASE code
    WHEN 1 THEN 'unique constraint (%s.%s) violated'
    WHEN 51 THEN 'timeout occurred while waiting for a resource'
    WHEN 54 THEN 'resource busy and acquire with NOWAIT specified or timeout expired'
    WHEN 60 THEN 'deadlock detected while waiting for resource'
    WHEN 904 THEN '%s: invalid identifier'
    WHEN 942 THEN 'table or view does not exist'
    WHEN 955 THEN 'name is already used by an existing object'
    WHEN 1001 THEN 'invalid cursor'
    WHEN 1007 THEN 'variable not in select list'
    WHEN 1012 THEN 'not logged on'
    WHEN 1013 THEN 'user requested cancel of current operation'
    WHEN 1017 THEN 'invalid username/password; logon denied'
    WHEN 1031 THEN 'insufficient privileges'
    WHEN 1400 THEN 'cannot insert NULL into (%s)'
    WHEN 1403 THEN 'no data found'
    WHEN 1410 THEN 'invalid ROWID'
    WHEN 1422 THEN 'exact fetch returns more than requested number of rows'
    WHEN 1426 THEN 'numeric overflow'
    WHEN 1427 THEN 'single-row subquery returns more than one row'
    WHEN 1430 THEN 'column being added already exists in table'
    WHEN 1436 THEN 'CONNECT BY loop in user data'
    WHEN 1439 THEN 'column to be modified must be empty to change datatype'
    WHEN 1440 THEN 'column to be modified must be empty to decrease precision or scale'
    WHEN 1441 THEN 'cannot decrease column length because some value is too big'
    WHEN 1442 THEN 'column to be modified to NOT NULL is already NOT NULL'
    WHEN 1451 THEN 'column to be modified to NULL cannot be modified to NULL'
    WHEN 1438 THEN 'value larger than specified precision allowed for this column'
    WHEN 1476 THEN 'divisor is equal to zero'
    WHEN 1481 THEN 'invalid number format model'
    WHEN 1722 THEN 'invalid number'
    WHEN 1760 THEN 'illegal argument for function'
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
    WHEN 2290 THEN 'check constraint (%s.%s) violated'
    WHEN 2291 THEN 'integrity constraint (%s.%s) violated - parent key not found'
    WHEN 2292 THEN 'integrity constraint (%s.%s) violated - child record found'
    WHEN 2296 THEN 'cannot enable (%s.%s) - null values found'
    WHEN 2449 THEN 'unique/primary keys in table referenced by foreign keys'
    WHEN 4043 THEN 'object %s does not exist'
    WHEN 6500 THEN 'PL/SQL: storage error'
    WHEN 6501 THEN 'PL/SQL: program error'
    WHEN 6502 THEN 'PL/SQL: numeric or value error%s'
    WHEN 6504 THEN 'PL/SQL: Return types of Result Set variables or query do not match'
    WHEN 6510 THEN 'PL/SQL: unhandled user-defined exception'
    WHEN 6511 THEN 'PL/SQL: cursor already open'
    WHEN 6530 THEN 'Reference to uninitialized composite'
    WHEN 6531 THEN 'Reference to uninitialized collection'
    WHEN 6532 THEN 'Subscript outside of limit'
    WHEN 6533 THEN 'Subscript beyond count'
    WHEN 6548 THEN 'no more rows needed'
    WHEN 6592 THEN 'CASE not found while executing CASE statement'
    WHEN 8177 THEN 'can''t serialize access for this transaction'
    WHEN 12702 THEN 'invalid NLS parameter string used in SQL function'
    WHEN 12899 THEN 'value too large for column %s (actual: %s, maximum: %s)'
    WHEN 21560 THEN 'argument %s is null, invalid, or out of range'
    WHEN 22160 THEN 'element at index [%s] does not exist'
    WHEN 22926 THEN 'specified trim length is greater than current LOB value''s length'
    WHEN 24381 THEN 'error(s) in array DML'
    WHEN 30493 THEN 'The percentile value should be a number between 0 and 1.'
    WHEN 30625 THEN 'method dispatch on NULL SELF argument is disallowed'
    WHEN 30926 THEN 'unable to get a stable set of rows in the source tables'
  END
$$ LANGUAGE sql IMMUTABLE;

-- Oracle's SQLERRM(n), as the PL/SQL Language Reference's "SQLERRM Function" gives it: of 0 ORA-0000,
-- of +100 ORA-01403, of another positive number "-n: non-ORACLE exception" (of +1, SQLCODE's number of
-- a user-defined exception, that exception's message), of a negative number Oracle's message of ORA-n
-- with nothing where it puts a name or a value (the application's numbers, -20000 to -20999, have only
-- the text RAISE_APPLICATION_ERROR gives). A number of a message the runtime does not hold fails
-- loudly, as what is not converted does: it has no answer of Oracle's to give. The number is
-- PLS_INTEGER's, rounded; NULL for NULL. Stable, not immutable: a call of a constant the code never
-- reaches must not raise where the statement is planned.
CREATE OR REPLACE FUNCTION vle_sqlerrm(code numeric) RETURNS text AS $$
DECLARE
  n integer := code;
  message text := vle_ora_message(-n);
BEGIN
  RETURN CASE
    WHEN n = 0 THEN 'ORA-0000: normal, successful completion'
    WHEN n = 1 THEN 'User-Defined Exception'
    WHEN n = 100 THEN vle_sqlerrm(-1403)
    WHEN n > 0 THEN -n || ': non-ORACLE exception'
    WHEN n BETWEEN -20999 AND -20000 THEN 'ORA-' || -n || ': '
    WHEN message IS NOT NULL THEN 'ORA-' || lpad((-n)::text, 5, '0') || ': ' || replace(message, '%s', '')
    ELSE vle_not_converted(format('not converted: SQLERRM(%s), the message of an error number the runtime does not hold', n))
  END;
END $$ LANGUAGE plpgsql STABLE STRICT;

-- Oracle's SQLERRM of an error caught: "ORA-", the number and Oracle's message for it, with the names
-- PostgreSQL's message gives put where Oracle's stand, upper case and with their schema; the
-- runtime's own refusals and RAISE_APPLICATION_ERROR's messages as they stand. A message that does
-- not give the names Oracle's holds keeps PostgreSQL's words after Oracle's number.
CREATE OR REPLACE FUNCTION vle_sqlerrm(state text, message text) RETURNS text AS $$
DECLARE
  code integer := vle_sqlcode(state, message);
  oracle text := vle_ora_message(-code);
  number text := 'ORA-' || lpad((-code)::text, 5, '0') || ': ';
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
    WHEN code IN (0, 1, 100) THEN vle_sqlerrm(code)
    WHEN code IS NULL THEN message
    -- the runtime's refusals, whose messages are Oracle's with its number
    WHEN (state LIKE 'VO%' OR state LIKE 'VP%' OR state LIKE '22%') AND message ~ '^ORA-[0-9]{5}: ' THEN message
    -- a text too long for its variable, a number too large for its precision
    WHEN state = '22001' THEN number || format(oracle, ': character string buffer too small')
    WHEN state = '22003' THEN number || format(oracle, ': number precision too large')
    WHEN code = -6502 THEN number || format(oracle, '')
    WHEN code IN (-1, -2290, -2291, -2292) AND constraint_name IS NOT NULL THEN number || format(oracle, owner, constraint_name)
    WHEN code = -1400 AND column_name IS NOT NULL THEN number || format(oracle, format('"%s"."%s"."%s"', owner, upper(relation), column_name))
    WHEN code = -904 AND undefined IS NOT NULL THEN number || format(oracle, '"' || replace(undefined, '.', '"."') || '"')
    WHEN code = -4043 AND quoted IS NOT NULL THEN number || format(oracle, quoted)
    WHEN strpos(oracle, '%s') = 0 THEN number || oracle
    ELSE number || message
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

-- A text given to a column in INSERT or UPDATE, or compared with one, whose type only the server
-- knows, as Oracle converts it: T is the column (or a NULL of its type), which chooses when the
-- statement is planned; each is inlined, a text column taking the text itself, a CHAR column the text
-- as a CHAR, compared blank-padded as Oracle compares a literal with it.
CREATE OR REPLACE FUNCTION vle_as(v text, t text) RETURNS text AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_as(v text, t bpchar) RETURNS bpchar AS $$ SELECT v::bpchar $$ LANGUAGE sql IMMUTABLE;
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
-- drops them); NULL stays NULL, which concat would make ''.
CREATE OR REPLACE FUNCTION vle_text(v bpchar) RETURNS text AS $$ SELECT CASE WHEN v IS NOT NULL THEN concat(v) END $$ LANGUAGE sql STABLE;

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
    WHEN 'NLS_DATE_FORMAT' THEN vle_date_format()   -- the format converted code writes and reads dates in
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
      RAISE EXCEPTION USING ERRCODE = 'VO702', MESSAGE = vle_sqlerrm(-12702), DETAIL = 'NLS parameters: ' || nls;
    END IF;
    rest := m[3];
    CASE upper(m[1])
      WHEN 'NLS_NUMERIC_CHARACTERS' THEN
        IF length(m[2]) <> 2 OR substr(m[2], 1, 1) = substr(m[2], 2, 1) OR m[2] ~ '[0-9+<>-]' THEN
          RAISE EXCEPTION USING ERRCODE = 'VO702', MESSAGE = vle_sqlerrm(-12702), DETAIL = 'NLS parameters: ' || nls;
        END IF;
        chars := m[2];
      WHEN 'NLS_CURRENCY', 'NLS_ISO_CURRENCY', 'NLS_DUAL_CURRENCY' THEN
        -- a currency only the format's L, C and U write, which are not converted with it
        IF regexp_replace(fmt, '"[^"]*"', '', 'g') ~* '[LCU]' THEN
          RAISE EXCEPTION USING ERRCODE = 'assert_failure', MESSAGE = 'not converted: a currency of TO_CHAR''s NLS parameters';
        END IF;
      ELSE
        RAISE EXCEPTION USING ERRCODE = 'VO702', MESSAGE = vle_sqlerrm(-12702), DETAIL = 'NLS parameters: ' || nls;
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
  pieces text[] := '{}';
BEGIN
  separators := false;
  FOREACH ch IN ARRAY string_to_array(fmt, NULL) LOOP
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
    pieces := array_append(pieces, ch);
  END LOOP;
  format := array_to_string(pieces, '');
  IF separators AND literal THEN
    RAISE EXCEPTION USING ERRCODE = 'VO481', MESSAGE = vle_sqlerrm(-1481), DETAIL = 'format: ' || fmt;
  END IF;
END $$ LANGUAGE plpgsql IMMUTABLE;

-- Oracle's empty texts are NULL, and any argument NULL makes the result NULL. STABLE: where nls names
-- no characters, G and D are the session's.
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
    RETURN vle_number_char(n, fmt);
  END IF;
  RETURN translate(vle_number_char(n, f.format), ',.' || chr(57344) || chr(57345), substr(chars, 2, 1) || substr(chars, 1, 1) || ',.');
END $$ LANGUAGE plpgsql STABLE;

-- ---- Format models: TO_CHAR as Oracle writes, TO_NUMBER's EEEE and X as Oracle reads ---------------

-- PostgreSQL's to_char writes most of Oracle's format elements as Oracle does, and the converter keeps
-- a literal format of only those on to_char (Oracle's FM, which holds until the next FM, made
-- PostgreSQL's, which holds for one element). What to_char writes otherwise, or not at all, is written
-- here: of dates the spelled numbers of SP, SPTH and THSP, YEAR and SYEAR, SYYYY, CC and SCC (of a
-- year before Christ too), J and SSSSS at their width, suffixes and names in every letter case,
-- fractions of seven to nine digits, the time zone of a value whose zone is known; of numbers $, B,
-- EEEE, X, TM, a format without digits before or after its decimal character, and the pound signs
-- (#) that fill the whole width of a number that does not fit. A format known only as the code runs
-- is written here too, read in time linear in its length. The language is English and the territory
-- AMERICA: Sunday the first day of the week, the period and the comma the decimal and group
-- characters (G and D are the session's, as PostgreSQL's), X a period, DS and DL the short and the
-- long date. An element Oracle does not have is refused with Oracle's error (ORA-01821 for a date,
-- ORA-01481 for a number); one whose answer depends on what is not kept here (TS, E, EE, TZD, the TZR
-- of a time zone region, the time zone of a TIMESTAMP WITH TIME ZONE whose offset is lost, the
-- currencies L, C and U) fails loudly, naming it.

-- A whole number in English words, upper-case, as SP spells it (FOUR THOUSAND THREE HUNDRED
-- TWENTY-ONE), or as an ordinal (SPTH: TWENTY-FIRST).
CREATE OR REPLACE FUNCTION vle_spelled(n numeric, ordinal boolean) RETURNS text AS $$
DECLARE
  small constant text[] := ARRAY['ONE', 'TWO', 'THREE', 'FOUR', 'FIVE', 'SIX', 'SEVEN', 'EIGHT', 'NINE', 'TEN', 'ELEVEN', 'TWELVE',
                                 'THIRTEEN', 'FOURTEEN', 'FIFTEEN', 'SIXTEEN', 'SEVENTEEN', 'EIGHTEEN', 'NINETEEN'];
  tens constant text[] := ARRAY['TEN', 'TWENTY', 'THIRTY', 'FORTY', 'FIFTY', 'SIXTY', 'SEVENTY', 'EIGHTY', 'NINETY'];
  scales constant text[] := ARRAY['', ' THOUSAND', ' MILLION', ' BILLION', ' TRILLION'];
  rest numeric := trunc(abs(n));
  words text := CASE WHEN trunc(abs(n)) = 0 THEN 'ZERO' ELSE '' END;
  part text;
  g integer;
  k integer := 1;
  last text;
BEGIN
  WHILE rest > 0 LOOP
    g := (rest % 1000)::integer;
    rest := trunc(rest / 1000);
    IF g > 0 THEN
      part := CASE WHEN g >= 100 THEN small[g / 100] || ' HUNDRED' ELSE '' END;
      g := g % 100;
      IF g > 0 THEN
        part := part || CASE WHEN part <> '' THEN ' ' ELSE '' END
                || CASE WHEN g < 20 THEN small[g] ELSE tens[g / 10] || CASE WHEN g % 10 > 0 THEN '-' || small[g % 10] ELSE '' END END;
      END IF;
      words := part || scales[k] || CASE WHEN words <> '' THEN ' ' || words ELSE '' END;
    END IF;
    k := k + 1;
  END LOOP;
  IF ordinal THEN
    last := substring(words FROM '[A-Z]+$');
    words := left(words, length(words) - length(last)) || CASE last
      WHEN 'ONE' THEN 'FIRST' WHEN 'TWO' THEN 'SECOND' WHEN 'THREE' THEN 'THIRD' WHEN 'FIVE' THEN 'FIFTH' WHEN 'EIGHT' THEN 'EIGHTH'
      WHEN 'NINE' THEN 'NINTH' WHEN 'TWELVE' THEN 'TWELFTH'
      ELSE CASE WHEN last LIKE '%Y' THEN left(last, -1) || 'IETH' ELSE last || 'TH' END END;
  END IF;
  RETURN words;
END $$ LANGUAGE plpgsql IMMUTABLE;

-- A year as YEAR spells it: by its hundreds and the rest (TWENTY TWENTY-FOUR, NINETEEN HUNDRED), the
-- first ten years of a millennium by its thousands (TWO THOUSAND FIVE).
CREATE OR REPLACE FUNCTION vle_year_spelled(y integer) RETURNS text AS $$
  SELECT CASE WHEN y < 100 THEN vle_spelled(y, false)
              WHEN y % 1000 < 10 THEN vle_spelled(y / 1000, false) || ' THOUSAND' || CASE WHEN y % 10 > 0 THEN ' ' || vle_spelled(y % 10, false) ELSE '' END
              WHEN y % 100 = 0 THEN vle_spelled(y / 100, false) || ' HUNDRED'
              ELSE vle_spelled(y / 100, false) || ' ' || vle_spelled(y % 100, false) END
$$ LANGUAGE sql IMMUTABLE;

-- The letter case of an element as written, which its words take: L when its first letter is small
-- (month), I when its second is (Month), else U (MONTH).
CREATE OR REPLACE FUNCTION vle_letter_case(written text) RETURNS text AS $$
  SELECT CASE WHEN written ~ '^[^A-Za-z]*[a-z]' THEN 'L' WHEN written ~ '^[^A-Za-z]*[A-Z][^A-Za-z]*[a-z]' THEN 'I' ELSE 'U' END
$$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_written_case(words text, written text) RETURNS text AS $$
  SELECT CASE vle_letter_case(written) WHEN 'L' THEN lower(words) WHEN 'I' THEN initcap(words) ELSE upper(words) END
$$ LANGUAGE sql IMMUTABLE;

CREATE OR REPLACE FUNCTION vle_ordinal_suffix(n numeric) RETURNS text AS $$
  SELECT CASE WHEN abs(n) % 100 BETWEEN 11 AND 13 THEN 'TH'
              ELSE CASE abs(n) % 10 WHEN 1 THEN 'ST' WHEN 2 THEN 'ND' WHEN 3 THEN 'RD' ELSE 'TH' END END
$$ LANGUAGE sql IMMUTABLE;

-- The elements of vle_date_elements, to be looked up by length, longest first: its regular
-- expression costs far more a call. Made once where a call of it is planned.
CREATE OR REPLACE FUNCTION vle_date_element_list() RETURNS text[] AS $$
  SELECT string_to_array(replace(replace(trim(BOTH '^()' FROM vle_date_elements()), '\', ''), 'FF[1-9]', 'FF1|FF2|FF3|FF4|FF5|FF6|FF7|FF8|FF9'), '|')
$$ LANGUAGE sql IMMUTABLE;

-- TO_CHAR of a date or a timestamp D in the format FMT as Oracle writes it: the format made
-- PostgreSQL's, what to_char writes otherwise put in it as quoted text, and written by to_char. ZONE
-- is the value's time zone, whose wall clock D is, for TZH, TZM and TZR: an offset (+02:00) or a
-- region (Europe/Bucharest); NULL for a DATE or a TIMESTAMP, which have none (ORA-01821, as Oracle);
-- '?' for a TIMESTAMP WITH TIME ZONE whose offset is not kept (D is then the session's wall clock).
CREATE OR REPLACE FUNCTION vle_date_char(d timestamp, fmt text, zone text) RETURNS text AS $$
DECLARE
  -- the format's characters, read by their place, and PostgreSQL's format, gathered piece by piece:
  -- a text cut or grown a piece at a time would cost the square of a long format's length
  c constant text[] := string_to_array(fmt, NULL);
  len constant integer := cardinality(c);
  i integer := 1;
  pg text[] := '{}';
  elements constant text[] := vle_date_element_list();
  numbers constant text[] := ARRAY['SYYYY', 'YYYY', 'YYY', 'YY', 'Y', 'Y,YYY', 'RRRR', 'RR', 'IYYY', 'IYY', 'IY', 'I', 'SCC', 'CC', 'Q', 'MM',
                                   'WW', 'W', 'IW', 'DDD', 'DD', 'D', 'J', 'HH', 'HH12', 'HH24', 'MI', 'SS', 'SSSSS'];
  ahead text;
  el text;
  written text;
  suffix text;
  fill boolean := false;
  k integer;
  y integer;
  v text;
  sign text;
  offs interval;
BEGIN
  IF d IS NULL OR fmt IS NULL OR fmt = '' THEN
    RETURN NULL;
  END IF;
  y := extract(year FROM d)::integer;
  WHILE i <= len LOOP
    IF c[i] = '"' THEN   -- quoted text, as written
      pg := array_append(pg, '"');
      i := i + 1;
      WHILE i <= len AND c[i] <> '"' LOOP
        pg := array_append(pg, CASE c[i] WHEN '\' THEN '\\' ELSE c[i] END);
        i := i + 1;
      END LOOP;
      pg := array_append(pg, '"');
      i := i + 1;
      CONTINUE;
    END IF;
    IF upper(c[i]) = lower(c[i]) THEN   -- punctuation, as written
      pg := array_append(pg, CASE c[i] WHEN '\' THEN '"\\"' ELSE c[i] END);
      i := i + 1;
      CONTINUE;
    END IF;
    el := NULL;
    ahead := concat(c[i], c[i + 1], c[i + 2], c[i + 3], c[i + 4]);
    FOR n IN REVERSE length(ahead) .. 1 LOOP
      el := upper(left(ahead, n));
      EXIT WHEN el = ANY (elements);
      el := NULL;
    END LOOP;
    IF el IS NULL THEN
      PERFORM vle_refuse(1821, fmt);
    END IF;
    written := left(ahead, length(el));
    i := i + length(el);
    ahead := concat(c[i], c[i + 1], c[i + 2], c[i + 3]);
    suffix := CASE WHEN el = ANY (numbers) THEN substring(upper(ahead) FROM '^(SPTH|THSP|SP|TH)') END;
    IF suffix IS NOT NULL THEN
      written := written || left(ahead, length(suffix));
      i := i + length(suffix);
    END IF;
    v := NULL;
    IF el = 'FM' THEN
      fill := NOT fill;
    ELSIF el = 'FX' THEN
      NULL;   -- exact matching is for reading a text
    ELSIF el = 'X' THEN
      pg := array_append(pg, '"."');
    ELSIF el = 'DS' THEN   -- MM/DD/RRRR
      pg := array_append(pg, '""' || CASE WHEN fill THEN 'FMMM/""FMDD/""FMYYYY' ELSE 'MM/""DD/""YYYY' END);
    ELSIF el = 'DL' THEN   -- fmDay, Month dd, yyyy, whatever the fill mode around it
      pg := array_append(pg, '""FMDay, ""FMMonth ""FMDD, ""FMYYYY');
    ELSIF el IN ('TS', 'E', 'EE') THEN
      PERFORM vle_not_converted('not converted: the format element ' || el);
    ELSIF el IN ('TZH', 'TZM', 'TZR', 'TZD') THEN
      IF zone IS NULL THEN
        PERFORM vle_refuse(1821, fmt);
      ELSIF zone = '?' THEN
        PERFORM vle_not_converted('not converted: the format element ' || el || ' of a value whose time zone offset is not kept');
      ELSIF el = 'TZD' OR (el = 'TZR' AND zone !~ '^[+-]') THEN
        PERFORM vle_not_converted('not converted: the format element ' || el || CASE WHEN el = 'TZR' THEN ' of a time zone region' ELSE '' END);
      END IF;
      offs := CASE WHEN zone ~ '^[+-]' THEN zone::interval ELSE d - (d AT TIME ZONE zone) AT TIME ZONE 'UTC' END;
      sign := CASE WHEN offs < interval '0' THEN '-' ELSE '+' END;
      offs := CASE WHEN offs < interval '0' THEN -offs ELSE offs END;
      pg := array_append(pg, '"' || CASE el WHEN 'TZH' THEN sign || to_char(offs, 'HH24') WHEN 'TZM' THEN to_char(offs, 'MI')
                                             ELSE sign || to_char(offs, 'HH24:MI') END || '"');
    ELSIF el LIKE 'FF%' THEN
      k := coalesce(nullif(substr(el, 3), '')::integer, 6);
      pg := array_append(pg, '""FF' || least(k, 6) || CASE WHEN k > 6 THEN '"' || repeat('0', k - 6) || '"' ELSE '' END);
    ELSIF el IN ('MONTH', 'MON', 'DAY', 'DY', 'RM', 'AM', 'PM', 'A.M.', 'P.M.', 'AD', 'BC', 'A.D.', 'B.C.') THEN
      -- to_char writes names in capitals and small letters, and those of months and days with a
      -- capital first too
      IF vle_letter_case(written) = 'I' AND el NOT IN ('MONTH', 'MON', 'DAY', 'DY') THEN
        pg := array_append(pg, '"' || initcap(to_char(d, CASE WHEN fill THEN 'FM' ELSE '' END || el)) || '"');
      ELSE
        pg := array_append(pg, '""' || CASE WHEN fill THEN 'FM' ELSE '' END || vle_written_case(el, written));
      END IF;
    ELSIF el IN ('YEAR', 'SYEAR') THEN
      pg := array_append(pg, '"' || CASE WHEN el = 'YEAR' THEN '' WHEN y < 0 THEN '-' WHEN fill THEN '' ELSE ' ' END
                             || vle_written_case(vle_year_spelled(abs(y)), substr(written, length(el) - 3)) || '"');
    ELSE   -- a number
      sign := CASE WHEN el NOT IN ('SYYYY', 'SCC') THEN '' WHEN y < 0 THEN '-' WHEN fill THEN '' ELSE ' ' END;
      IF el IN ('CC', 'SCC') THEN
        v := ((abs(y) + 99) / 100)::text;
        v := CASE WHEN fill THEN v ELSE lpad(v, 2, '0') END;
      ELSIF suffix IS NOT NULL OR el IN ('SYYYY', 'J', 'SSSSS') THEN
        v := to_char(d, CASE WHEN fill THEN 'FM' ELSE '' END || CASE el WHEN 'RR' THEN 'YY' WHEN 'RRRR' THEN 'YYYY' WHEN 'SYYYY' THEN 'YYYY' ELSE el END);
        IF el IN ('J', 'SSSSS') AND NOT fill THEN   -- at their width, which to_char does not fill
          v := lpad(v, CASE el WHEN 'J' THEN 7 ELSE 5 END, '0');
        END IF;
      END IF;
      IF v IS NULL THEN
        pg := array_append(pg, '""' || CASE WHEN fill THEN 'FM' ELSE '' END || CASE el WHEN 'RR' THEN 'YY' WHEN 'RRRR' THEN 'YYYY' ELSE el END);
      ELSE
        pg := array_append(pg, '"' || sign || CASE
          WHEN suffix IS NULL THEN v
          WHEN suffix = 'TH' THEN v || vle_written_case(vle_ordinal_suffix(replace(v, ',', '')::numeric), right(written, 2))
          ELSE vle_written_case(vle_spelled(replace(v, ',', '')::numeric, suffix <> 'SP'), written) END || '"');
      END IF;
    END IF;
  END LOOP;
  RETURN to_char(d, array_to_string(pg, ''));
END $$ LANGUAGE plpgsql STABLE;

-- Formats to_char writes as Oracle does as they stand: upper-case numbers but J and SSSSS, which it
-- does not fill to their width, the names of months and days in to_char's three letter cases,
-- punctuation; no FM, whose reach differs, nor SS twice in a row, which to_char reads as SSSS.
CREATE OR REPLACE FUNCTION vle_date_format_plain(fmt text) RETURNS boolean AS $$
  SELECT fmt ~ '^([-/,.;: ]|YYYY|YY|MM|DDD|DD|D|HH24|HH12|HH|MI|SS(?!S)|Q|WW|W|IW|MONTH|Month|month|MON|Mon|mon|DAY|Day|day|DY|Dy|dy|AM|PM|am|pm)+$'
$$ LANGUAGE sql IMMUTABLE;

-- TO_CHAR of a date (or a TIMESTAMP) and of a TIMESTAMP WITH TIME ZONE in a format known as the code
-- runs; inlined where they are called, to_char's for a plain format.
CREATE OR REPLACE FUNCTION vle_to_char(d timestamp, fmt text) RETURNS text AS $$
  SELECT CASE WHEN vle_date_format_plain(fmt) THEN to_char(d, fmt) ELSE vle_date_char(d, fmt, NULL) END
$$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_to_char(d timestamptz, fmt text) RETURNS text AS $$
  SELECT CASE WHEN vle_date_format_plain(fmt) THEN to_char(d, fmt) ELSE vle_date_char(d::timestamp, fmt, '?') END
$$ LANGUAGE sql STABLE;
-- PostgreSQL's date, which the search path would otherwise take for orafce's oracle.date
CREATE OR REPLACE FUNCTION vle_to_char(d pg_catalog.date, fmt text) RETURNS text AS $$ SELECT vle_to_char(d::timestamp, fmt) $$ LANGUAGE sql STABLE;

-- A whole number not below zero in the X format FMT (after its FM): hexadecimal, in small letters for
-- x; after 0s with leading zeros, after FM without padding, else with one leading blank.
CREATE OR REPLACE FUNCTION vle_number_hex(n numeric, fmt text, fill boolean) RETURNS text AS $$
DECLARE
  digits integer := length(fmt);
  v numeric := round(n);
  h text := '';
BEGIN
  WHILE v > 0 LOOP
    h := substr('0123456789ABCDEF', (v % 16)::integer + 1, 1) || h;
    v := trunc(v / 16);
  END LOOP;
  h := coalesce(nullif(h, ''), '0');
  IF round(n) < 0 OR length(h) > digits THEN
    RETURN repeat('#', digits + 1);
  END IF;
  h := CASE WHEN strpos(fmt, 'x') > 0 THEN lower(h) ELSE h END;
  RETURN CASE WHEN left(fmt, 1) = '0' THEN lpad(h, digits, '0') WHEN fill THEN h ELSE lpad(h, digits + 1) END;
END $$ LANGUAGE plpgsql IMMUTABLE;

-- TME: every significant digit, in scientific notation (1.2345E+02, 1E+100).
CREATE OR REPLACE FUNCTION vle_number_scientific(n numeric) RETURNS text AS $$
DECLARE
  t text := trim_scale(abs(n))::text;
  whole text := split_part(t, '.', 1);
  fraction text := split_part(t, '.', 2);
  digits text;
  e integer;
BEGIN
  IF n = 0 THEN
    RETURN '0E+00';
  ELSIF whole <> '0' THEN
    e := length(whole) - 1;
    digits := rtrim(whole || fraction, '0');
  ELSE
    digits := ltrim(fraction, '0');
    e := length(digits) - length(fraction) - 1;
  END IF;
  RETURN CASE WHEN n < 0 THEN '-' ELSE '' END || left(digits, 1) || CASE WHEN length(digits) > 1 THEN '.' || substr(digits, 2) ELSE '' END
         || 'E' || CASE WHEN e < 0 THEN '-' ELSE '+' END || CASE WHEN abs(e) < 10 THEN '0' ELSE '' END || abs(e);
END $$ LANGUAGE plpgsql IMMUTABLE;

-- TO_CHAR of a number N in the format FMT as Oracle writes it: the digits by to_char, the signs, $ and
-- B laid out as Oracle lays them (the sign before $: -$1), padded to the format's width (a blank for
-- the sign, two for PR) unless FM; a number that does not fit is that width of pound signs.
CREATE OR REPLACE FUNCTION vle_number_char(n numeric, fmt text) RETURNS text AS $$
DECLARE
  f text := upper(fmt);
  fc text[];                 -- f's characters, read by their place
  len integer;
  i integer := 1;
  c text;
  fill boolean := false;
  pieces text[] := '{}';     -- the digits, separators and V, for to_char
  body text;
  int_digits integer := 0;
  frac_digits integer := 0;
  v_digits integer := 0;
  has_decimal boolean := false;
  has_v boolean := false;
  sci boolean := false;      -- EEEE
  dollar boolean := false;
  blank boolean := false;    -- B
  lead_sign boolean := false;
  trail text;                -- S, MI or PR
  groups integer := 0;
  width integer;
  m numeric;
  negative boolean;
  r text;
BEGIN
  IF n IS NULL OR fmt IS NULL OR fmt = '' THEN
    RETURN NULL;
  END IF;
  -- TM, TM9 and TME, alone: the fewest characters, as TO_CHAR without a format writes, or scientific
  IF f ~ '^TM' THEN
    IF f NOT IN ('TM', 'TM9', 'TME') THEN
      PERFORM vle_refuse(1481, fmt);
    END IF;
    RETURN CASE WHEN f = 'TME' THEN vle_number_scientific(n) ELSE vle_text(n) END;
  END IF;
  IF left(f, 2) = 'FM' THEN
    fill := true;
    i := 3;
  END IF;
  IF substr(f, i) = 'RN' THEN   -- Roman numerals of 1 to 3999, in the letter case written
    RETURN to_char(n, CASE WHEN fill THEN 'FM' ELSE '' END || CASE WHEN substr(fmt, i, 1) = 'r' THEN 'rn' ELSE 'RN' END);
  ELSIF substr(f, i) ~ '^0*X+$' THEN
    RETURN vle_number_hex(n, substr(fmt, i), fill);
  END IF;
  fc := string_to_array(f, NULL);
  len := cardinality(fc);
  WHILE i <= len LOOP
    c := fc[i];
    IF concat(c, fc[i + 1], fc[i + 2], fc[i + 3]) = 'EEEE' AND NOT sci AND NOT has_v AND int_digits + frac_digits > 0 THEN
      sci := true;
      i := i + 3;
    ELSIF i = len - 1 AND c || fc[i + 1] IN ('MI', 'PR') AND NOT lead_sign AND cardinality(pieces) > 0 THEN
      trail := c || fc[i + 1];
      i := i + 1;
    ELSIF c = 'S' AND i = len AND NOT lead_sign AND cardinality(pieces) > 0 THEN
      trail := 'S';
    ELSIF sci THEN
      PERFORM vle_refuse(1481, fmt);   -- only a sign after EEEE
    ELSIF c IN ('9', '0') THEN
      IF has_v THEN
        v_digits := v_digits + 1;
      ELSIF has_decimal THEN
        frac_digits := frac_digits + 1;
      ELSE
        int_digits := int_digits + 1;
      END IF;
      pieces := array_append(pieces, c);
    ELSIF c IN (',', 'G') AND int_digits > 0 AND NOT has_decimal AND NOT has_v THEN
      groups := groups + 1;
      pieces := array_append(pieces, c);
    ELSIF c IN ('.', 'D') AND NOT has_decimal AND NOT has_v THEN
      has_decimal := true;
      pieces := array_append(pieces, c);
    ELSIF c = 'V' AND NOT has_v AND NOT has_decimal THEN
      has_v := true;
      pieces := array_append(pieces, c);
    ELSIF c = '$' AND NOT dollar THEN
      dollar := true;
    ELSIF c = 'B' AND NOT blank THEN
      blank := true;
    ELSIF c = 'S' AND cardinality(pieces) = 0 AND NOT lead_sign THEN
      lead_sign := true;
    ELSIF c IN ('L', 'C', 'U') THEN
      PERFORM vle_not_converted('not converted: the format element ' || c || ' of a number');
    ELSE
      PERFORM vle_refuse(1481, fmt);
    END IF;
    i := i + 1;
  END LOOP;
  body := array_to_string(pieces, '');
  IF int_digits + frac_digits + v_digits = 0 OR (body ~ '[GD]' AND body ~ '[,.]') THEN
    PERFORM vle_refuse(1481, fmt);
  END IF;
  IF sci THEN
    -- one digit before the decimal character, the format's after it, an exponent of up to three digits
    width := 1 + CASE WHEN frac_digits > 0 THEN frac_digits + 1 ELSE 0 END + 5;
    r := upper(ltrim(to_char(abs(n), '9' || CASE WHEN frac_digits > 0 THEN '.' || repeat('9', frac_digits) ELSE '' END || 'EEEE')));
    negative := n < 0;
  ELSE
    width := int_digits + frac_digits + v_digits + groups + has_decimal::integer;
    m := round(abs(n), CASE WHEN has_v THEN v_digits ELSE frac_digits END);
    IF m >= 1 AND length(trunc(m)::text) > int_digits THEN   -- 10 ^ int_digits, of a long format, would overflow
      RETURN repeat('#', width + dollar::integer + CASE trail WHEN 'PR' THEN 2 ELSE 1 END);
    ELSIF blank AND m = 0 THEN
      RETURN CASE WHEN fill THEN NULL ELSE repeat(' ', width + dollar::integer + CASE trail WHEN 'PR' THEN 2 ELSE 1 END) END;
    ELSIF blank AND trunc(m) = 0 THEN
      body := translate(substring(body FROM '^[09,G]*'), '0', '9') || substr(body, length(substring(body FROM '^[09,G]*')) + 1);
    END IF;
    -- to_char writes no digit of a format without one before its decimal character, and no decimal
    -- character without one after it: the number, rounded, is written with a 0 there, taken off
    -- again, and its integer part with a 0 for zero, as Oracle writes it then (' 0.')
    IF has_decimal AND frac_digits = 0 THEN
      r := ltrim(left(to_char(m, CASE WHEN fill THEN 'FM' ELSE '' END || regexp_replace(body, '9([^09]*)$', '0\1') || '0'), -1), ' ');
    ELSE
      r := ltrim(to_char(abs(n), CASE WHEN fill THEN 'FM' ELSE '' END || CASE WHEN int_digits = 0 THEN '9' ELSE '' END || body), ' ');
    END IF;
    negative := n < 0 AND m > 0;
  END IF;
  r := CASE WHEN lead_sign THEN CASE WHEN negative THEN '-' ELSE '+' END
            WHEN trail IS NULL AND negative THEN '-'
            WHEN trail = 'PR' THEN CASE WHEN negative THEN '<' WHEN fill THEN '' ELSE ' ' END
            ELSE '' END
       || CASE WHEN dollar THEN '$' ELSE '' END || r
       || CASE trail WHEN 'S' THEN CASE WHEN negative THEN '-' ELSE '+' END
                     WHEN 'MI' THEN CASE WHEN negative THEN '-' WHEN fill THEN '' ELSE ' ' END
                     WHEN 'PR' THEN CASE WHEN negative THEN '>' WHEN fill THEN '' ELSE ' ' END
                     ELSE '' END;
  RETURN CASE WHEN fill THEN r ELSE lpad(r, width + dollar::integer + CASE trail WHEN 'PR' THEN 2 ELSE 1 END) END;
END $$ LANGUAGE plpgsql STABLE;

-- TO_CHAR of a number in a format known as the code runs, and of a text, which Oracle reads as a
-- number first.
CREATE OR REPLACE FUNCTION vle_to_char(n numeric, fmt text) RETURNS text AS $$ SELECT vle_number_char(n, fmt) $$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_to_char(n integer, fmt text) RETURNS text AS $$ SELECT vle_number_char(n, fmt) $$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_to_char(n bigint, fmt text) RETURNS text AS $$ SELECT vle_number_char(n, fmt) $$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_to_char(n double precision, fmt text) RETURNS text AS $$ SELECT vle_number_char(n::numeric, fmt) $$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_to_char(t text, fmt text) RETURNS text AS $$ SELECT vle_number_char(vle_number(t), fmt) $$ LANGUAGE sql STABLE;

-- A number in a format of 9s and 0s with separators and signs, which to_char writes as Oracle does
-- where it fits: BOUND is the least magnitude that does not (999.995 for 999.99), and HASHES the pound
-- signs that fill the format's width then. Inlined where it is called.
CREATE OR REPLACE FUNCTION vle_number_fit(n numeric, fmt text, bound numeric, hashes text) RETURNS text AS $$
  SELECT CASE WHEN abs(n) >= bound THEN hashes ELSE to_char(n, fmt) END
$$ LANGUAGE sql STABLE;

-- TO_NUMBER of a format (F, upper-case) of EEEE or X: a number in scientific notation (1.2E+02, its
-- decimal character the one CHARS names, else a period), or at most as many hexadecimal digits as
-- the format has X and 0; V, RN, TM and the currencies L, C and U are not read here.
CREATE OR REPLACE FUNCTION vle_number_parse_other(s text, f text, chars text, plsql boolean) RETURNS numeric AS $$
DECLARE
  t text := trim(s, ' ');
  digits text := regexp_replace(f, '^FM', '');
  e text := substring(regexp_replace(f, '^FM', '') FROM 'TM|RN|V|L|C|U');
  d text := coalesce(substr(chars, 1, 1), '.');
  v numeric := 0;
BEGIN
  IF e IS NOT NULL THEN
    PERFORM vle_not_converted('not converted: the format element ' || e || ' of TO_NUMBER');
  ELSIF digits ~ '^0*X+$' THEN
    IF t !~ '^[0-9A-Fa-f]+$' OR length(t) > length(digits) THEN
      PERFORM vle_refuse(CASE WHEN plsql THEN 6502 ELSE 1722 END, s);
    END IF;
    FOR i IN 1 .. length(t) LOOP
      v := v * 16 + strpos('0123456789ABCDEF', upper(substr(t, i, 1))) - 1;
    END LOOP;
    RETURN v;
  ELSIF digits !~ '^S?[90]*([.D][90]*)?EEEE(S|MI|PR)?$' OR digits !~ '[90]' THEN
    PERFORM vle_refuse(1481, f);
  ELSIF t !~ ('^[+-]?[0-9]+(' || regexp_replace(d, '([^[:alnum:]])', '\\\1') || '[0-9]*)?[Ee][+-]?[0-9]{1,3}$') THEN
    PERFORM vle_refuse(CASE WHEN plsql THEN 6502 ELSE 1722 END, s);
  END IF;
  RETURN translate(t, d, '.')::numeric;
END $$ LANGUAGE plpgsql STABLE;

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

-- ---- collections: Oracle's rules for their elements and methods ------------------------------------

-- Converted code keeps a nested table and a VARRAY as an array from 1, and an associative array
-- indexed by integers as an array whose subscripts are its keys, where an element the array does not
-- hold is the array's NULL: an element that holds NULL keeps a value Oracle never gives in its place
-- instead (NaN for a number, the character U+FFFF for a text, infinity for a date) or, of a record,
-- a row whose fields are NULL. What Oracle refuses of them raises Oracle's error: COLLECTION_IS_NULL
-- (ORA-06531, SQLSTATE VP531), SUBSCRIPT_OUTSIDE_LIMIT (ORA-06532, VP532), SUBSCRIPT_BEYOND_COUNT
-- (ORA-06533, VP533): "VP" and the last three digits of PL/SQL's number, which vle_sqlcode gives back
-- and which VALUE_ERROR's data exceptions do not take; NO_DATA_FOUND and VALUE_ERROR. The reads are
-- SQL functions, inlined where they are called: an element read costs little more than the array's.
-- Each refusal takes the collection, which is no constant where the code runs: the planner computes
-- an immutable call of constants ahead, and would raise it where the element is there.

-- Oracle's error of what PL/SQL refuses of a collection, by its number: 6531 COLLECTION_IS_NULL,
-- 6532 SUBSCRIPT_OUTSIDE_LIMIT, 6533 SUBSCRIPT_BEYOND_COUNT, 6502 VALUE_ERROR of a NULL subscript.
CREATE OR REPLACE FUNCTION vle_collection_refusal(code integer) RETURNS void AS $$
BEGIN
  IF code IN (6531, 6532, 6533) THEN
    RAISE EXCEPTION USING ERRCODE = 'VP' || code % 1000, MESSAGE = vle_sqlerrm(-code);
  END IF;
  RAISE EXCEPTION USING ERRCODE = 'data_exception', MESSAGE = vle_sqlerrm(-6502) || ': NULL index table key value';
END $$ LANGUAGE plpgsql;

-- The error of v(i) of a nested table or a VARRAY of the limit LIM whose subscript I is none of its
-- elements': the collection NULL, the subscript NULL, below 1 or past the limit, or past the last
-- element (in that order, as Oracle tells them).
CREATE OR REPLACE FUNCTION vle_subscript_refused(v anyarray, i numeric, lim integer) RETURNS integer AS $$
BEGIN
  PERFORM vle_collection_refusal(CASE WHEN v IS NULL THEN 6531 WHEN i IS NULL THEN 6502
                                      WHEN round(i) < 1 OR round(i) > coalesce(lim, 2147483647) THEN 6532 ELSE 6533 END);
  RETURN NULL;
END $$ LANGUAGE plpgsql IMMUTABLE;

-- The subscript of v(i), I rounded as PL/SQL rounds it, when it is one of v's elements; else the error.
CREATE OR REPLACE FUNCTION vle_index(v anyarray, i numeric, lim integer) RETURNS integer AS $$
  SELECT CASE WHEN i >= 0.5 AND i < cardinality(v) + 0.5 THEN i::integer ELSE vle_subscript_refused(v, i, lim) END
$$ LANGUAGE sql IMMUTABLE;

-- A nested table or a VARRAY a method other than EXISTS is called on: NULL raises COLLECTION_IS_NULL.
CREATE OR REPLACE FUNCTION vle_collection_refused(v anyarray) RETURNS anyarray AS $$
BEGIN
  PERFORM vle_collection_refusal(6531);
END $$ LANGUAGE plpgsql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_collection(v anyarray) RETURNS anyarray AS $$
  SELECT coalesce(v, vle_collection_refused(v))
$$ LANGUAGE sql IMMUTABLE;

-- v(i) of a nested table or a VARRAY of the limit LIM (NULL for a nested table). The subscripts of a
-- NULL array are not computed: the array is refused first.
CREATE OR REPLACE FUNCTION vle_element(v anyarray, i numeric, lim integer) RETURNS anyelement AS $$
  SELECT (vle_collection(v))[vle_index(v, i, lim)]
$$ LANGUAGE sql IMMUTABLE;

-- v.EXTEND(n): how many elements are added, past a VARRAY's limit LIM SUBSCRIPT_OUTSIDE_LIMIT.
CREATE OR REPLACE FUNCTION vle_extension(v anyarray, n numeric, lim integer) RETURNS integer AS $$
BEGIN
  IF n IS NULL THEN
    RAISE EXCEPTION USING ERRCODE = 'data_exception', MESSAGE = vle_sqlerrm(-6502);
  END IF;
  IF v IS NULL OR cardinality(v) + round(n) > coalesce(lim, 2147483647) THEN
    PERFORM vle_collection_refusal(CASE WHEN v IS NULL THEN 6531 ELSE 6532 END);
  END IF;
  RETURN greatest(round(n), 0);
END $$ LANGUAGE plpgsql IMMUTABLE;

-- v.TRIM(n): the elements left, more than v has SUBSCRIPT_BEYOND_COUNT.
CREATE OR REPLACE FUNCTION vle_trimmed(v anyarray, n numeric) RETURNS integer AS $$
BEGIN
  IF n IS NULL THEN
    RAISE EXCEPTION USING ERRCODE = 'data_exception', MESSAGE = vle_sqlerrm(-6502);
  END IF;
  IF v IS NULL OR round(n) > cardinality(v) OR round(n) < 0 THEN
    PERFORM vle_collection_refusal(CASE WHEN v IS NULL THEN 6531 ELSE 6533 END);
  END IF;
  RETURN cardinality(v) - round(n);
END $$ LANGUAGE plpgsql IMMUTABLE;

-- A nested table some of whose elements DELETE(n) may delete keeps each deleted one in its place,
-- holding GONE (a value Oracle never gives, of the elements' type: NaN, the character U+FFFF, infinity;
-- NULL of a table of records, whose elements are never NULL themselves). Oracle keeps the places too:
-- EXTEND adds after them, TRIM counts them, an assignment to one brings it back. COUNT, FIRST, LAST,
-- NEXT and PRIOR pass them by, reading one is NO_DATA_FOUND. A table without a deleted element is the
-- array it is without: what reads one reads the other. NEXT and PRIOR look no further than the next
-- element there, so that a walk of FIRST and NEXT costs the elements it passes; the reads are inlined
-- where they are called, which reads an element of the routine's array at once.
CREATE OR REPLACE FUNCTION vle_nt_count(v anyarray, gone anyelement) RETURNS integer AS $$
  SELECT cardinality(vle_collection(v)) - coalesce(cardinality(array_positions(v, gone)), 0)
$$ LANGUAGE sql IMMUTABLE;
-- NEXT and PRIOR: the element beside or the one after it, where it is there (inlined: a gap of one
-- element costs no call), else the search of vle_nt_seek. Of an integer subscript (a PLS_INTEGER's)
-- without computing it as a number.
CREATE OR REPLACE FUNCTION vle_nt_seek(v anyarray, i numeric, gone anyelement, step integer) RETURNS integer AS $$
DECLARE
  n integer := cardinality(vle_collection(v));
  k integer;
BEGIN
  IF i IS NULL THEN
    RETURN NULL;
  END IF;
  k := CASE WHEN step > 0 THEN greatest(floor(i) + 1, 1) ELSE least(ceil(i) - 1, n) END;
  WHILE k BETWEEN 1 AND n LOOP
    IF v[k] IS DISTINCT FROM gone THEN
      RETURN k;
    END IF;
    k := k + step;
  END LOOP;
  RETURN NULL;
END $$ LANGUAGE plpgsql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_nt_next(v anyarray, i integer, gone anyelement) RETURNS integer AS $$
  SELECT CASE WHEN i >= 0 AND i < cardinality(v) AND v[i + 1] IS DISTINCT FROM gone THEN i + 1
              WHEN i >= 0 AND i < cardinality(v) - 1 AND v[i + 2] IS DISTINCT FROM gone THEN i + 2
              ELSE vle_nt_seek(v, i, gone, 1) END
$$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_nt_next(v anyarray, i numeric, gone anyelement) RETURNS integer AS $$
  SELECT vle_nt_next(v, greatest(least(floor(i), 2147483646), -1)::integer, gone)
$$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_nt_prior(v anyarray, i integer, gone anyelement) RETURNS integer AS $$
  SELECT CASE WHEN i > 1 AND i <= cardinality(v) + 1 AND v[i - 1] IS DISTINCT FROM gone THEN i - 1
              WHEN i > 2 AND i <= cardinality(v) + 2 AND v[i - 2] IS DISTINCT FROM gone THEN i - 2
              ELSE vle_nt_seek(v, i, gone, -1) END
$$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_nt_prior(v anyarray, i numeric, gone anyelement) RETURNS integer AS $$
  SELECT vle_nt_prior(v, greatest(least(ceil(i), 2147483647), 0)::integer, gone)
$$ LANGUAGE sql IMMUTABLE;
-- v(i): the element, where it is there (inlined); else the error of a subscript that is none of
-- v's elements', or NO_DATA_FOUND of a deleted one.
CREATE OR REPLACE FUNCTION vle_nt_refused(v anyarray, i numeric, gone anyelement) RETURNS anyelement AS $$
  SELECT CASE WHEN vle_element(v, i, NULL) IS NOT DISTINCT FROM gone THEN vle_no_element(v, i) END
$$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_nt_element(v anyarray, i integer, gone anyelement) RETURNS anyelement AS $$
  SELECT CASE WHEN i >= 1 AND i <= cardinality(v) AND v[i] IS DISTINCT FROM gone THEN v[i] ELSE vle_nt_refused(v, i, gone) END
$$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_nt_element(v anyarray, i numeric, gone anyelement) RETURNS anyelement AS $$
  SELECT CASE WHEN i >= 0.5 AND i < cardinality(v) + 0.5 AND v[i] IS DISTINCT FROM gone THEN v[i] ELSE vle_nt_refused(v, i, gone) END
$$ LANGUAGE sql IMMUTABLE;

-- DELETE(m, n) of a nested table (GONE its deleted elements' value) or of an associative array indexed
-- by integers (GONE NULL): the elements from M to N it has; none where M is past N or either is NULL.
CREATE OR REPLACE FUNCTION vle_deleted(v anyarray, m numeric, n numeric, gone anyelement) RETURNS anyarray AS $$
BEGIN
  IF m <= n AND cardinality(v) > 0 THEN
    FOR k IN greatest(round(m), array_lower(v, 1))::integer .. least(round(n), array_upper(v, 1))::integer LOOP
      v[k] := gone;
    END LOOP;
  END IF;
  RETURN v;
END $$ LANGUAGE plpgsql IMMUTABLE;

-- FORALL i IN lo .. hi over a nested table or a VARRAY: true when every element of the range is there
-- (a range of none), else the error of its first or last subscript.
CREATE OR REPLACE FUNCTION vle_forall_covers(v anyarray, lo numeric, hi numeric) RETURNS boolean AS $$
  SELECT lo > hi OR (vle_index(v, lo, NULL) > 0 AND vle_index(v, hi, NULL) > 0)
$$ LANGUAGE sql IMMUTABLE;

-- FORALL over INDICES OF or VALUES OF: Oracle binds the elements every pass reads by the index before
-- the first pass runs, and an index that names no element of one of those collections (a NULL one
-- too) is ORA-22160, of the first such index. V a nested table or a VARRAY (GONE the value its
-- deleted elements hold) ...
CREATE OR REPLACE FUNCTION vle_forall_refused(k integer) RETURNS boolean AS $$
BEGIN
  RAISE EXCEPTION USING ERRCODE = 'VO160', MESSAGE = 'ORA-22160: ' || replace(vle_ora_message(22160), '%s', coalesce(k::text, ''));
END $$ LANGUAGE plpgsql;
CREATE OR REPLACE FUNCTION vle_forall_held(v anyarray, indices integer[]) RETURNS boolean AS $$
  SELECT coalesce(bool_and(vle_forall_refused(k)), true)
    FROM unnest(indices) k WHERE k IS NULL OR NOT k BETWEEN 1 AND cardinality(vle_collection(v))
$$ LANGUAGE sql;
CREATE OR REPLACE FUNCTION vle_forall_held(v anyarray, indices integer[], gone anyelement) RETURNS boolean AS $$
  SELECT coalesce(bool_and(vle_forall_refused(k)), true)
    FROM unnest(indices) k WHERE k IS NULL OR NOT (k BETWEEN 1 AND cardinality(vle_collection(v)) AND v[k] IS DISTINCT FROM gone)
$$ LANGUAGE sql;
-- ... or an associative array indexed by integers, which holds the keys whose element is set.
CREATE OR REPLACE FUNCTION vle_forall_keys_held(v anyarray, indices integer[]) RETURNS boolean AS $$
  SELECT coalesce(bool_and(vle_forall_refused(k)), true) FROM unnest(indices) k WHERE k IS NULL OR num_nulls(v[k]) > 0
$$ LANGUAGE sql;

-- INDICES OF ... BETWEEN lo AND hi: the indices from the one bound to the other, each rounded to the
-- nearest integer; a NULL bound is refused as a FOR loop's.
CREATE OR REPLACE FUNCTION vle_forall_between(indices integer[], lo numeric, hi numeric) RETURNS integer[] AS $$
BEGIN
  IF lo IS NULL OR hi IS NULL THEN
    RAISE EXCEPTION USING ERRCODE = 'null_value_not_allowed',
      MESSAGE = CASE WHEN lo IS NULL THEN 'lower' ELSE 'upper' END || ' bound of FOR loop cannot be null';
  END IF;
  RETURN ARRAY(SELECT k FROM unnest(indices) k WHERE k BETWEEN round(lo) AND round(hi));
END $$ LANGUAGE plpgsql IMMUTABLE;

-- VALUES OF: the elements of the index collection, in the order of its indices. Of an empty one
-- Oracle runs nothing and raises an error whose number it does not document.
CREATE OR REPLACE FUNCTION vle_forall_values(indices integer[]) RETURNS integer[] AS $$
BEGIN
  IF cardinality(indices) = 0 THEN
    PERFORM vle_not_converted('not converted: FORALL over VALUES OF an empty collection, for which Oracle raises an error it does not name');
  END IF;
  RETURN indices;
END $$ LANGUAGE plpgsql;

-- What FORALL ... SAVE EXCEPTIONS keeps of a pass that failed, SQL%BULK_EXCEPTIONS(i): the pass's
-- number, from 1, and Oracle's number of its error, positive. The statement is SQL's: a value too long
-- or too large for its column is the column's error (ORA-12899, ORA-01438), not PL/SQL's VALUE_ERROR.
DO $$
BEGIN
  IF to_regtype('vle_bulk_exception') IS NULL THEN
    CREATE TYPE vle_bulk_exception AS (error_index integer, error_code integer);
  END IF;
END $$;
CREATE OR REPLACE FUNCTION vle_bulk_error(pass integer, state text, message text) RETURNS vle_bulk_exception AS $$
  SELECT ROW(pass, CASE state WHEN '22001' THEN 12899 WHEN '22003' THEN 1438 ELSE -vle_sqlcode(state, message) END)::vle_bulk_exception
$$ LANGUAGE sql STABLE;

-- An element an associative array indexed by integers does not hold: NO_DATA_FOUND, and VALUE_ERROR
-- for a NULL subscript.
CREATE OR REPLACE FUNCTION vle_no_element(v anyarray, i numeric) RETURNS anyelement AS $$
BEGIN
  IF i IS NULL THEN
    PERFORM vle_collection_refusal(6502);
  END IF;
  RAISE no_data_found USING MESSAGE = 'no data found: no element ' || i;
END $$ LANGUAGE plpgsql IMMUTABLE;

-- v(i) of an associative array indexed by integers, of a record type or a type without a value that
-- stands for NULL (of which an element holding NULL is taken for one it does not hold) ...
CREATE OR REPLACE FUNCTION vle_item(v anyarray, i numeric) RETURNS anyelement AS $$
  SELECT coalesce(v[i], vle_no_element(v, i))
$$ LANGUAGE sql IMMUTABLE;
-- ... and of one whose elements keep NULL as KEPT_NULL.
CREATE OR REPLACE FUNCTION vle_item(v anyarray, i numeric, kept_null anyelement) RETURNS anyelement AS $$
  SELECT nullif(coalesce(v[i], vle_no_element(v, i)), kept_null)
$$ LANGUAGE sql IMMUTABLE;

-- The subscript of v(i) := x of such an array: a NULL one is VALUE_ERROR.
CREATE OR REPLACE FUNCTION vle_null_key(v anyarray, i numeric) RETURNS numeric AS $$
BEGIN
  PERFORM vle_collection_refusal(6502);
  RETURN NULL;
END $$ LANGUAGE plpgsql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_key(v anyarray, i numeric) RETURNS numeric AS $$
  SELECT coalesce(i, vle_null_key(v, i))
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
    RAISE EXCEPTION USING ERRCODE = 'VO839', MESSAGE = vle_sqlerrm(-1839);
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
      RAISE EXCEPTION USING ERRCODE = 'VO760', MESSAGE = vle_ora_message(1760);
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
      MESSAGE = vle_sqlerrm(-6502) || ': character string buffer too small';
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
    RAISE EXCEPTION USING ERRCODE = 'VO493', MESSAGE = vle_ora_message(30493);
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
  RAISE EXCEPTION USING ERRCODE = 'VO560', MESSAGE = format(vle_ora_message(21560), arg);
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
    RAISE EXCEPTION USING ERRCODE = 'VO926', MESSAGE = vle_ora_message(22926);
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
              WHEN code = 1 THEN vle_sqlerrm(-6510)
              ELSE vle_sqlerrm(state, message) END || chr(10);
END $$ LANGUAGE plpgsql STABLE;
CREATE OR REPLACE FUNCTION vle_error_stack() RETURNS text AS $$
  SELECT vle_error_stack(left(e, 5), substr(e, 6)) FROM coalesce(current_setting('vle.error', true), '') AS e;
$$ LANGUAGE sql STABLE;

-- DBMS_UTILITY.TABLE_TO_COMMA(tab, tablen, list): the names of tab from its first element to the
-- element before the first NULL (one the array does not hold, or one holding NULL, kept as U+FFFF),
-- joined by commas, and how many they are.
CREATE OR REPLACE FUNCTION vle_table_to_comma(tab text[], OUT tablen integer, OUT list text) AS $$
BEGIN
  tablen := 0;
  WHILE tablen < coalesce(array_upper(tab, 1), 0) AND nullif(nullif(tab[tablen + 1], ''), E'\uFFFF') IS NOT NULL LOOP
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

-- ---- Implicit conversions where only the server knows a type -----------------------------------------

-- A value given where Oracle converts it to the type of T, a target whose type only the server knows
-- (a field of a table's row, a variable of a column's type, an INTO target given a column): a text
-- read as a number as Oracle reads one or as a date in the session's date format, a number or a date
-- written as TO_CHAR writes it, a value of T's type as it is. vle_plsql_as converts as PL/SQL does (a
-- text that holds no number is VALUE_ERROR), vle_as as an SQL statement does (INVALID_NUMBER; its
-- other forms are with the texts given to columns above). The types choose when the statement is
-- planned; each is inlined.
CREATE OR REPLACE FUNCTION vle_plsql_as(v text, t text) RETURNS text AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_plsql_as(v text, t numeric) RETURNS numeric AS $$ SELECT vle_plsql_number(v) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_plsql_as(v text, t smallint) RETURNS numeric AS $$ SELECT vle_plsql_number(v) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_plsql_as(v text, t integer) RETURNS numeric AS $$ SELECT vle_plsql_number(v) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_plsql_as(v text, t bigint) RETURNS numeric AS $$ SELECT vle_plsql_number(v) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_plsql_as(v text, t real) RETURNS double precision AS $$ SELECT vle_plsql_number(v)::double precision $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_plsql_as(v text, t double precision) RETURNS double precision AS $$ SELECT vle_plsql_number(v)::double precision $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_plsql_as(v text, t timestamp) RETURNS timestamp AS $$ SELECT vle_to_date(v) $$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_plsql_as(v text, t timestamptz) RETURNS timestamptz AS $$ SELECT vle_to_date(v) $$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_plsql_as(v bpchar, t text) RETURNS text AS $$ SELECT vle_text(v) $$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_plsql_as(v numeric, t text) RETURNS text AS $$ SELECT vle_text(v) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_plsql_as(v double precision, t text) RETURNS text AS $$ SELECT vle_text(v) $$ LANGUAGE sql IMMUTABLE;
-- a bigint (a count, a column of PostgreSQL's making) has its own: the planner would take double
-- precision, the numbers' preferred type, before numeric, and write it rounded and with an exponent
CREATE OR REPLACE FUNCTION vle_plsql_as(v bigint, t text) RETURNS text AS $$ SELECT vle_text(v) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_plsql_as(v timestamp, t text) RETURNS text AS $$ SELECT vle_text(v) $$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_plsql_as(v timestamptz, t text) RETURNS text AS $$ SELECT vle_text(v) $$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_plsql_as(v interval, t text) RETURNS text AS $$ SELECT vle_text(v) $$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_plsql_as(v anycompatible, t anycompatible) RETURNS anycompatible AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_as(v double precision, t text) RETURNS text AS $$ SELECT vle_text(v) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_as(v bigint, t text) RETURNS text AS $$ SELECT vle_text(v) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_as(v timestamp, t text) RETURNS text AS $$ SELECT vle_text(v) $$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_as(v timestamptz, t text) RETURNS text AS $$ SELECT vle_text(v) $$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_as(v interval, t text) RETURNS text AS $$ SELECT vle_text(v) $$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_as(v anycompatible, t anycompatible) RETURNS anycompatible AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;

-- A value whose type only the server knows (a column, a field, a routine's result) given where a DATE
-- stands (a DATE variable, ADD_MONTHS, LAST_DAY): a text read in the session's date format, a date as
-- it is (with a time zone, the session's wall clock, as a DATE or a TIMESTAMP takes it). Inlined.
CREATE OR REPLACE FUNCTION vle_date(v text) RETURNS timestamp AS $$ SELECT vle_to_date(v) $$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_date(v timestamp) RETURNS timestamp AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_date(v timestamptz) RETURNS timestamp AS $$ SELECT v::timestamp $$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_date(v pg_catalog.date) RETURNS timestamp AS $$ SELECT v::timestamp $$ LANGUAGE sql IMMUTABLE;

-- The value at place N of a row R whose columns only the running code knows (of a dynamic statement,
-- of a cursor opened for a text or elsewhere), which converted code takes whole for its targets:
-- vle_field as PostgreSQL writes it, which a target reads as its type; vle_field_text as Oracle writes
-- it into a text (a number as TO_CHAR writes it, a date in the session's date format), the type
-- read from the row's binary form, where each column's type comes before its bytes. NULL past the
-- row's last column.
CREATE OR REPLACE FUNCTION vle_field(r record, n integer) RETURNS text AS $$
BEGIN
  RETURN (SELECT value FROM json_each_text(row_to_json(r)) WITH ORDINALITY f(key, value, k) WHERE k = n);
END $$ LANGUAGE plpgsql STABLE;
CREATE OR REPLACE FUNCTION vle_field_text(r record, n integer) RETURNS text AS $$
DECLARE
  b bytea := record_send(r);
  p integer := 4;
  t regtype;
  v text := vle_field(r, n);
BEGIN
  IF v IS NULL THEN
    RETURN NULL;
  END IF;
  FOR i IN 2 .. n LOOP
    p := p + 8 + greatest(get_byte(b, p + 4) << 24 | get_byte(b, p + 5) << 16 | get_byte(b, p + 6) << 8 | get_byte(b, p + 7), 0);
  END LOOP;
  t := (get_byte(b, p) << 24 | get_byte(b, p + 1) << 16 | get_byte(b, p + 2) << 8 | get_byte(b, p + 3))::oid;
  RETURN CASE WHEN t IN ('numeric', 'integer', 'bigint', 'smallint') THEN vle_text(v::numeric)
              WHEN t IN ('double precision', 'real') THEN vle_text(v::double precision)
              WHEN t IN ('timestamp', 'pg_catalog.date') THEN vle_text(v::timestamp)
              WHEN t = 'timestamptz'::regtype THEN vle_text(v::timestamptz)
              WHEN t = 'interval'::regtype THEN vle_text(v::interval)
              ELSE v END;
END $$ LANGUAGE plpgsql STABLE;

-- A text parameter of a type only the server knows (a column's), given '' by a PostgreSQL caller: NULL,
-- as Oracle's caller could only have given it; a CHAR of blanks is no empty text. A value of another
-- type as it is. Inlined.
CREATE OR REPLACE FUNCTION vle_nonempty(v text) RETURNS text AS $$ SELECT nullif(v, '') $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_nonempty(v bpchar) RETURNS bpchar AS $$ SELECT CASE WHEN octet_length(v) > 0 THEN v END $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_nonempty(v anyelement) RETURNS anyelement AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;

-- ---- hierarchical queries: the walk of START WITH / CONNECT BY -------------------------------------

-- Oracle's ORA-01436, for a row that would be its own ancestor in a walk without NOCYCLE.
CREATE OR REPLACE FUNCTION vle_connect_by_loop() RETURNS boolean AS $$
BEGIN
  RAISE EXCEPTION USING ERRCODE = 'VO436', MESSAGE = vle_sqlerrm(-1436);
END $$ LANGUAGE plpgsql;

-- The rows of a hierarchical query as Oracle walks them: each root, then the trees of its children,
-- depth first. The source's rows are numbered 1 .. n. roots: the numbers of the START WITH rows in
-- their siblings' order; parents and kids: the pairs of rows CONNECT BY links, ordered by the parent
-- and then by the kids' siblings' order. keys: each row's values of PRIOR's operands, numbered alike
-- for rows with equal values; a row whose key is one of its ancestors' would be its own ancestor:
-- ORA-01436, or with NOCYCLE that child is left out and its parent marked (CONNECT_BY_ISCYCLE); NULL
-- for a CONNECT BY without PRIOR, which generates rows and has no loop to tell. depth: the deepest
-- level the LEVEL conditions let the walk reach; cap: the most rows the ROWNUM conditions let it give
-- before it adds a child (a root always comes); NULL for no bound. counted: per row, whether the query's
-- WHERE lets it through, so that ROWNUM numbers it (NULL: every row). pieces: per row, the k texts
-- SYS_CONNECT_BY_PATH adds on it (an n by k array). Each row comes with its place in the tree's order,
-- its level, its root's place, whether it is a leaf (has no child in the walk) and whether it closes
-- a loop, and its k paths. The walk keeps a stack of its own and a flag per key on the way down: its
-- cost grows with the rows it reads and gives, however deep or wide the tree.
CREATE OR REPLACE FUNCTION vle_connect_by(n integer, roots integer[], parents integer[], kids integer[], keys integer[],
    nocycle boolean, depth numeric, cap numeric, counted boolean[], pieces text[], k integer)
  RETURNS TABLE (vle_order integer, vle_rn integer, vle_level integer, vle_rootpos integer, vle_isleaf integer,
                 vle_iscycle integer, vle_paths text[]) AS $$
DECLARE
  first integer[] := array_fill(0, ARRAY[n + 1]);   -- row p's kids: kids[first[p]] .. kids[first[p + 1] - 1]
  onpath boolean[];
  st_row integer[] := '{}';
  st_next integer[] := '{}';
  st_pos integer[] := '{}';
  st_leaf integer[] := '{}';
  st_cycle integer[] := '{}';
  st_path text[] := '{}';
  checked boolean := keys IS NOT NULL;
  deepest integer := CASE WHEN depth IS NULL THEN 2147483647 ELSE least(greatest(depth, 1), 2147483647)::integer END;
  most bigint := CASE WHEN cap IS NULL THEN 9223372036854775807 ELSE least(greatest(cap, 0), 9223372036854775807)::bigint END;
  given integer := 0;
  numbered bigint := 0;
  sp integer;
  root integer;
  rootpos integer;
  p integer;
  c integer;
  e integer;
  i integer;
  j integer;
BEGIN
  FOR i IN 1 .. coalesce(array_length(parents, 1), 0) LOOP
    first[parents[i] + 1] := first[parents[i] + 1] + 1;
  END LOOP;
  first[1] := 1;
  FOR i IN 2 .. n + 1 LOOP
    first[i] := first[i] + first[i - 1];
  END LOOP;
  IF checked THEN
    onpath := array_fill(false, ARRAY[n]);
  END IF;
  FOREACH root IN ARRAY coalesce(roots, '{}'::integer[]) LOOP
    given := given + 1;
    IF counted IS NULL OR counted[root] THEN
      numbered := numbered + 1;
    END IF;
    rootpos := given;
    sp := 1;
    st_row[1] := root; st_next[1] := first[root]; st_pos[1] := given; st_leaf[1] := 1; st_cycle[1] := 0;
    FOR j IN 1 .. k LOOP
      st_path[j] := pieces[root][j];
    END LOOP;
    IF checked THEN
      onpath[keys[root]] := true;
    END IF;
    WHILE sp > 0 LOOP
      p := st_row[sp];
      e := st_next[sp];
      IF e >= first[p + 1] OR sp >= deepest OR numbered >= most THEN
        -- the row has no more children: it comes, and the walk goes back to its parent
        IF checked THEN
          onpath[keys[p]] := false;
        END IF;
        vle_order := st_pos[sp]; vle_rn := p; vle_level := sp; vle_rootpos := rootpos;
        vle_isleaf := st_leaf[sp]; vle_iscycle := st_cycle[sp];
        IF k > 0 THEN
          vle_paths := st_path[(sp - 1) * k + 1 : sp * k];
        END IF;
        RETURN NEXT;
        sp := sp - 1;
        CONTINUE;
      END IF;
      st_next[sp] := e + 1;
      c := kids[e];
      IF checked AND onpath[keys[c]] THEN
        IF NOT nocycle THEN
          PERFORM vle_connect_by_loop();
        END IF;
        st_cycle[sp] := 1;
        CONTINUE;
      END IF;
      given := given + 1;
      IF counted IS NULL OR counted[c] THEN
        numbered := numbered + 1;
      END IF;
      st_leaf[sp] := 0;
      FOR j IN 1 .. k LOOP
        st_path[sp * k + j] := st_path[(sp - 1) * k + j] || pieces[c][j];
      END LOOP;
      sp := sp + 1;
      st_row[sp] := c; st_next[sp] := first[c]; st_pos[sp] := given; st_leaf[sp] := 1; st_cycle[sp] := 0;
      IF checked THEN
        onpath[keys[c]] := true;
      END IF;
    END LOOP;
  END LOOP;
END $$ LANGUAGE plpgsql IMMUTABLE ROWS 100;
-- as code converted before the walk took counted calls it
CREATE OR REPLACE FUNCTION vle_connect_by(n integer, roots integer[], parents integer[], kids integer[], keys integer[],
    nocycle boolean, depth numeric, cap numeric, pieces text[], k integer)
  RETURNS TABLE (vle_order integer, vle_rn integer, vle_level integer, vle_rootpos integer, vle_isleaf integer,
                 vle_iscycle integer, vle_paths text[]) AS $$
  SELECT * FROM vle_connect_by(n, roots, parents, kids, keys, nocycle, depth, cap, NULL, pieces, k)
$$ LANGUAGE sql IMMUTABLE ROWS 100;

-- The tree's order of the rows of a walk by levels: ups[g] is the number, within its level, of the
-- parent of row g (0 for a root), levels[g] its level, the rows ordered by level and, within one, by
-- number, which follows the parents' order and then the siblings'. vle_before[l] counts the rows of
-- the levels above l, so that row number i of level l is row vle_before[l] + i. Each row's place in
-- the tree's order (vle_pos) follows its parent's by the rows of its elder siblings' trees, whose
-- sizes a pass from the last row up adds; a leaf has none under it.
CREATE OR REPLACE FUNCTION vle_connect_by_order(ups integer[], levels integer[],
    OUT vle_pos integer[], OUT vle_leaf integer[], OUT vle_before integer[]) AS $$
DECLARE
  m integer := coalesce(array_length(ups, 1), 0);
  size integer[] := array_fill(1, ARRAY[m]);
  next integer[] := array_fill(0, ARRAY[m]);   -- the place of a row's next child
  placed integer := 0;
  g integer;
  up integer;
BEGIN
  vle_before := '{}';
  FOR g IN 1 .. m LOOP
    IF g = 1 OR levels[g] <> levels[g - 1] THEN
      vle_before[levels[g]] := g - 1;
    END IF;
  END LOOP;
  FOR g IN REVERSE m .. 1 LOOP
    IF levels[g] > 1 THEN
      up := vle_before[levels[g] - 1] + ups[g];
      size[up] := size[up] + size[g];
    END IF;
  END LOOP;
  vle_pos := array_fill(0, ARRAY[m]);
  vle_leaf := array_fill(0, ARRAY[m]);
  FOR g IN 1 .. m LOOP
    IF levels[g] = 1 THEN
      vle_pos[g] := placed + 1;
      placed := placed + size[g];
    ELSE
      up := vle_before[levels[g] - 1] + ups[g];
      vle_pos[g] := next[up];
      next[up] := next[up] + size[g];
    END IF;
    next[g] := vle_pos[g] + 1;
    IF size[g] = 1 THEN
      vle_leaf[g] := 1;
    END IF;
  END LOOP;
END $$ LANGUAGE plpgsql IMMUTABLE;

-- ---- Oracle's data dictionary: the views application code reads, over PostgreSQL's catalog ---------
-- (the converter's table of them, oratopg::OracleViews in oratopg/OraToPGOracleNames.cpp, names
-- each view with its columns, and those it marks). A name is given as Oracle holds it: one PostgreSQL
-- folded to lower case (an unquoted name of Oracle's) in upper case, any other as it is, so that
-- code comparing with 'ORDERS' finds orders. Types are named as Oracle names them, with Oracle's
-- lengths, precisions and scales. The USER_ views show the schema converted code runs in (the
-- current schema), the ALL_ views every schema the user may use; neither shows PostgreSQL's own
-- schemas, an extension's objects or the runtime's own. PostgreSQL keeps no time an object was made
-- or changed: CREATED and LAST_DDL_TIME are NULL.
--
-- The views read the current schema when they are queried, not the schema they stand in: where a
-- schema later on the search path holds them already, made by this very text (the runtime loaded
-- into public, and again into a schema before it, as the tests load it), they are not made again.
CREATE OR REPLACE FUNCTION vle_dictionary_views() RETURNS void AS $views$
BEGIN
  EXECUTE $ddl$
  CREATE OR REPLACE FUNCTION vle_oracle_name(n text) RETURNS text AS $$
    SELECT CASE WHEN n = lower(n) THEN upper(n) ELSE n END
  $$ LANGUAGE sql IMMUTABLE;

  -- A type of PostgreSQL's (its oid and modifier) as Oracle names a column's: the types converted code
  -- declares (numeric, varchar, timestamp(0) for DATE, bytea for BLOB ...) as the Oracle types they
  -- came from, any other in PostgreSQL's words; DATA_LENGTH in bytes as Oracle counts them.
  CREATE OR REPLACE FUNCTION vle_oracle_type(typ oid, typmod integer, OUT data_type text, OUT data_length numeric,
                                             OUT data_precision numeric, OUT data_scale numeric, OUT char_length numeric) AS $$
    SELECT CASE
             WHEN k = 'number' THEN 'NUMBER'
             WHEN k = 'varchar2' THEN 'VARCHAR2'
             WHEN k = 'char' THEN 'CHAR'
             WHEN k = 'clob' THEN 'CLOB'
             WHEN k = 'date' THEN 'DATE'
             WHEN k = 'timestamp' THEN 'TIMESTAMP(' || fraction || ')'
             WHEN k = 'timestamptz' THEN 'TIMESTAMP(' || fraction || ') WITH TIME ZONE'
             WHEN k = 'ym' THEN 'INTERVAL YEAR(2) TO MONTH'
             WHEN k = 'ds' THEN 'INTERVAL DAY(2) TO SECOND(' || fraction || ')'
             WHEN typ = 700 THEN 'BINARY_FLOAT'
             WHEN typ = 701 THEN 'BINARY_DOUBLE'
             WHEN typ = 17 THEN 'BLOB'
             ELSE upper(format_type(typ, NULL))
           END,
           CASE
             WHEN k = 'number' THEN 22
             WHEN k IN ('varchar2', 'char') THEN typmod - 4
             WHEN k = 'clob' OR typ = 17 THEN 4000
             WHEN k = 'date' THEN 7
             WHEN k = 'timestamp' THEN 11
             WHEN k = 'timestamptz' THEN 13
             WHEN k = 'ym' THEN 5
             WHEN k = 'ds' THEN 11
             ELSE nullif((SELECT t.typlen FROM pg_type t WHERE t.oid = typ), -1)
           END,
           CASE
             WHEN typ = 1700 AND typmod >= 4 THEN ((typmod - 4) >> 16) & 65535
             WHEN k IN ('ym', 'ds') THEN 2
           END,
           CASE
             WHEN typ = 1700 AND typmod >= 4 THEN (((typmod - 4) & 2047) # 1024) - 1024
             WHEN typ IN (20, 21, 23) THEN 0
             WHEN k IN ('timestamp', 'timestamptz', 'ds') THEN fraction
             WHEN k = 'ym' THEN 0
           END,
           CASE WHEN k IN ('varchar2', 'char') THEN typmod - 4 ELSE 0 END
    FROM (SELECT CASE
                   WHEN typ IN (1700, 20, 21, 23) THEN 'number'
                   WHEN typ = 1043 AND typmod > 4 THEN 'varchar2'
                   WHEN typ IN (1043, 25) THEN 'clob'
                   WHEN typ = 1042 THEN 'char'
                   WHEN typ = 1082 OR (typ = 1114 AND typmod = 0) THEN 'date'
                   WHEN typ = 1114 THEN 'timestamp'
                   WHEN typ = 1184 THEN 'timestamptz'
                   -- an interval's fields: none of DAY, HOUR, MINUTE, SECOND is one of years and months
                   WHEN typ = 1186 AND typmod >= 0 AND (typmod >> 16) & 7432 = 0 THEN 'ym'
                   WHEN typ = 1186 THEN 'ds'
                 END AS k,
                 CASE WHEN typmod < 0 OR typmod & 65535 = 65535 THEN 6 ELSE typmod & 65535 END AS fraction) AS t
  $$ LANGUAGE sql STABLE;

  -- The objects that are the runtime's own, not the schema's: its functions, types and sequence (vle_
  -- before their names, or a converted unit's own of its making: PKG_vle_init ...), Oracle's functions
  -- it provides, and these views.
  CREATE OR REPLACE FUNCTION vle_dictionary_own(n name) RETURNS boolean AS $$
    SELECT n LIKE 'vle\_%' OR n LIKE '%\_vle\_%' OR n = ANY ('{sys_context,raise_application_error,bin_to_num,numtoyminterval,
      nls_session_parameters,nls_database_parameters,nls_instance_parameters,v$nls_parameters,user_tables,all_tables,
      user_tab_columns,all_tab_columns,user_tab_cols,all_tab_cols,user_tab_comments,all_tab_comments,user_col_comments,
      all_col_comments,user_objects,all_objects,user_source,all_source,user_constraints,all_constraints,user_cons_columns,
      all_cons_columns,user_indexes,all_indexes,user_ind_columns,all_ind_columns,user_sequences,all_sequences,user_views,
      all_views,user_procedures,all_procedures,user_arguments,all_arguments,user_users,all_users,v$session,v$instance,
      v$database,v$version}'::name[])
  $$ LANGUAGE sql IMMUTABLE;

  -- The schemas the ALL_ views show: those the user may use, but PostgreSQL's own.
  CREATE OR REPLACE FUNCTION vle_dictionary_schema(n oid, nspname name) RETURNS boolean AS $$
    SELECT nspname !~ '^pg_' AND nspname <> 'information_schema' AND has_schema_privilege(n, 'USAGE')
  $$ LANGUAGE sql STABLE;

  -- Whether an object (its catalog and oid) is a member of an extension (orafce's, dblink's ...).
  CREATE OR REPLACE FUNCTION vle_dictionary_extension(catalog regclass, id oid) RETURNS boolean AS $$
    SELECT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = catalog AND d.objid = id AND d.deptype = 'e')
  $$ LANGUAGE sql STABLE;

  -- The packages converted code holds, each known by the function its conversion writes (its name and
  -- "_vle_package", which says whether the package had a body and names its routines in its text, read
  -- here without running it): the schema, the package's PostgreSQL name, the mark's oid, and the names
  -- of the functions its routines are (the package's name, "_" and the routine's).
  CREATE OR REPLACE FUNCTION vle_dictionary_packages(OUT schema oid, OUT package text, OUT mark oid, OUT body boolean,
                                                     OUT routines text[]) RETURNS SETOF record AS $$
    SELECT p.pronamespace, left(p.proname, -12), p.oid, p.prosrc ~* '^\s*SELECT\s+true',
           replace((regexp_match(p.prosrc, '''((?:[^'']|'''')*)''::text\[\]'))[1], '''''', '''')::text[]
    FROM pg_proc p
    WHERE p.proname LIKE '%\_vle\_package' AND p.pronargs = 0 AND p.prolang = (SELECT oid FROM pg_language WHERE lanname = 'sql')
  $$ LANGUAGE sql STABLE;

  -- The routines in the schemas the user may use, as Oracle knows them: a function named after a
  -- package converted code holds is that package's (ROUTINE its name in the package; ORACLES whether
  -- the package had it, not the converter, which writes its variables' getters and setters, its local
  -- routines ...); the runtime's own and an extension's are left out. A function is one whose
  -- converted form gives back VLE_Result first; a procedure gives back nothing or only its OUT and IN
  -- OUT arguments (or is PostgreSQL's procedure).
  CREATE OR REPLACE VIEW vle_dictionary_routines AS
    SELECT p.oid, n.nspname, p.proname, k.package, k.mark,
           CASE WHEN k.package IS NULL THEN vle_oracle_name(p.proname) ELSE upper(substr(p.proname, length(k.package) + 2)) END AS routine,
           k.package IS NULL OR upper(substr(p.proname, length(k.package) + 2)) = ANY (k.routines) AS oracles,
           CASE WHEN p.prokind = 'p' OR (lower(p.proargnames[1]) IS DISTINCT FROM 'vle_result'
                                          AND (p.prorettype = 'void'::regtype OR 'i' <> ALL (coalesce(p.proargmodes, '{i}'))))
                THEN 'PROCEDURE' ELSE 'FUNCTION' END AS kind,
           p.prokind = 'a' AS aggregate, p.provolatile = 'i' AS deterministic, p.prosecdef AS definer,
           p.prorettype, p.pronargs, p.pronargdefaults, p.proallargtypes, p.proargtypes, p.proargmodes, p.proargnames
    FROM pg_proc p
    JOIN pg_namespace n ON n.oid = p.pronamespace
    LEFT JOIN LATERAL (SELECT k.package, k.mark, k.routines FROM vle_dictionary_packages() k
                       WHERE k.schema = p.pronamespace AND left(p.proname, length(k.package) + 1) = k.package || '_'
                       ORDER BY length(k.package) DESC LIMIT 1) k ON true
    WHERE p.prokind IN ('f', 'p', 'a') AND vle_dictionary_schema(n.oid, n.nspname) AND NOT vle_dictionary_own(p.proname)
      AND NOT vle_dictionary_extension('pg_proc', p.oid);

  -- NLS_SESSION_PARAMETERS: the date format the session keeps (vle.nls_date_format), also for
  -- timestamps, which converted code writes and reads in it; the rest as converted code answers,
  -- Oracle's defaults for AMERICAN and AMERICA (English names, a period before the decimals).
  CREATE OR REPLACE VIEW nls_session_parameters (parameter, value) AS
    VALUES ('NLS_LANGUAGE', 'AMERICAN'), ('NLS_TERRITORY', 'AMERICA'), ('NLS_CURRENCY', '$'), ('NLS_ISO_CURRENCY', 'AMERICA'),
           ('NLS_NUMERIC_CHARACTERS', '.,'), ('NLS_CALENDAR', 'GREGORIAN'), ('NLS_DATE_FORMAT', vle_date_format()),
           ('NLS_DATE_LANGUAGE', 'AMERICAN'), ('NLS_SORT', 'BINARY'), ('NLS_TIME_FORMAT', 'HH.MI.SSXFF AM'),
           ('NLS_TIMESTAMP_FORMAT', vle_date_format()), ('NLS_TIME_TZ_FORMAT', 'HH.MI.SSXFF AM TZR'),
           ('NLS_TIMESTAMP_TZ_FORMAT', vle_date_format()), ('NLS_DUAL_CURRENCY', '$'), ('NLS_COMP', 'BINARY'),
           ('NLS_LENGTH_SEMANTICS', 'BYTE'), ('NLS_NCHAR_CONV_EXCP', 'FALSE');
  CREATE OR REPLACE VIEW v$nls_parameters AS SELECT parameter, value FROM nls_session_parameters;

  -- The database's: its own setting of the date format (ALTER DATABASE ... SET vle.nls_date_format),
  -- or the runtime's; its character sets; the server's version.
  CREATE OR REPLACE VIEW nls_database_parameters (parameter, value) AS
    SELECT p.parameter,
           CASE p.parameter
             WHEN 'NLS_DATE_FORMAT' THEN f.value WHEN 'NLS_TIMESTAMP_FORMAT' THEN f.value WHEN 'NLS_TIMESTAMP_TZ_FORMAT' THEN f.value
             ELSE p.value
           END
    FROM nls_session_parameters p,
         (SELECT coalesce((SELECT nullif(substr(s, 21), '') FROM pg_db_role_setting r, unnest(r.setconfig) s
                           WHERE r.setdatabase = (SELECT oid FROM pg_database WHERE datname = current_database()) AND r.setrole = 0
                             AND s LIKE 'vle.nls\_date\_format=%'), 'DD.MM.YYYY') AS value) f
    UNION ALL
    VALUES ('NLS_CHARACTERSET', CASE current_setting('server_encoding') WHEN 'UTF8' THEN 'AL32UTF8' ELSE current_setting('server_encoding') END),
           ('NLS_NCHAR_CHARACTERSET', 'AL16UTF16'), ('NLS_RDBMS_VERSION', current_setting('server_version'));

  -- The instance's: NULL for what its parameters do not set, as Oracle's, but the language's.
  CREATE OR REPLACE VIEW nls_instance_parameters (parameter, value) AS
    SELECT parameter, CASE WHEN parameter IN ('NLS_LANGUAGE', 'NLS_TERRITORY', 'NLS_LENGTH_SEMANTICS', 'NLS_NCHAR_CONV_EXCP') THEN value END
    FROM nls_session_parameters;

  -- A relation's tablespace (0: the database's own).
  CREATE OR REPLACE FUNCTION vle_dictionary_tablespace(spc oid) RETURNS text AS $$
    SELECT vle_oracle_name(t.spcname) FROM pg_tablespace t
    WHERE t.oid = CASE WHEN spc = 0 THEN (SELECT dattablespace FROM pg_database WHERE datname = current_database()) ELSE spc END
  $$ LANGUAGE sql STABLE;

  CREATE OR REPLACE VIEW all_tables AS
    SELECT vle_oracle_name(n.nspname) AS owner, vle_oracle_name(c.relname) AS table_name, vle_dictionary_tablespace(c.reltablespace) AS tablespace_name,
           'VALID'::text AS status, CASE WHEN c.reltuples >= 0 THEN c.reltuples::numeric END AS num_rows,
           CASE c.relpersistence WHEN 't' THEN 'Y' ELSE 'N' END AS temporary, CASE c.relkind WHEN 'p' THEN 'YES' ELSE 'NO' END AS partitioned,
           greatest(pg_stat_get_last_analyze_time(c.oid), pg_stat_get_last_autoanalyze_time(c.oid))::timestamp(0) AS last_analyzed
    FROM pg_class c
    JOIN pg_namespace n ON n.oid = c.relnamespace
    WHERE c.relkind IN ('r', 'p') AND NOT c.relispartition AND vle_dictionary_schema(n.oid, n.nspname)
      AND NOT vle_dictionary_own(c.relname) AND NOT vle_dictionary_extension('pg_class', c.oid);
  CREATE OR REPLACE VIEW user_tables AS
    SELECT table_name, tablespace_name, status, num_rows, temporary, partitioned, last_analyzed FROM all_tables
    WHERE owner = vle_oracle_name(current_schema());

  -- The columns of tables and views (and their types, their NOT NULL, their order without the dropped).
  CREATE OR REPLACE VIEW all_tab_columns AS
    SELECT vle_oracle_name(n.nspname) AS owner, vle_oracle_name(c.relname) AS table_name, vle_oracle_name(a.attname) AS column_name,
           CASE WHEN t.typtype = 'd' AND b.typcategory = 'A' THEN vle_oracle_name(t.typname) ELSE o.data_type END AS data_type,
           o.data_length, o.data_precision, o.data_scale, CASE WHEN a.attnotnull THEN 'N' ELSE 'Y' END AS nullable,
           (SELECT count(*) FROM pg_attribute x WHERE x.attrelid = c.oid AND x.attnum BETWEEN 1 AND a.attnum AND NOT x.attisdropped)::numeric
             AS column_id,
           pg_get_expr(d.adbin, d.adrelid) AS data_default, o.char_length,
           CASE WHEN o.data_type IN ('VARCHAR2', 'CHAR') THEN 'B' END AS char_used
    FROM pg_class c
    JOIN pg_namespace n ON n.oid = c.relnamespace
    JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
    JOIN pg_type t ON t.oid = a.atttypid
    LEFT JOIN pg_type b ON b.oid = t.typbasetype
    LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum
    CROSS JOIN LATERAL vle_oracle_type(CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE a.atttypid END,
                                       CASE WHEN t.typtype = 'd' THEN t.typtypmod ELSE a.atttypmod END) o
    WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND NOT c.relispartition AND vle_dictionary_schema(n.oid, n.nspname)
      AND NOT vle_dictionary_own(c.relname) AND NOT vle_dictionary_extension('pg_class', c.oid);
  CREATE OR REPLACE VIEW user_tab_columns AS
    SELECT table_name, column_name, data_type, data_length, data_precision, data_scale, nullable, column_id, data_default,
           char_length, char_used
    FROM all_tab_columns WHERE owner = vle_oracle_name(current_schema());
  CREATE OR REPLACE VIEW all_tab_cols AS SELECT * FROM all_tab_columns;
  CREATE OR REPLACE VIEW user_tab_cols AS SELECT * FROM user_tab_columns;

  CREATE OR REPLACE VIEW all_tab_comments AS
    SELECT vle_oracle_name(n.nspname) AS owner, vle_oracle_name(c.relname) AS table_name,
           CASE WHEN c.relkind IN ('v', 'm') THEN 'VIEW' ELSE 'TABLE' END AS table_type, obj_description(c.oid, 'pg_class') AS comments
    FROM pg_class c
    JOIN pg_namespace n ON n.oid = c.relnamespace
    WHERE c.relkind IN ('r', 'p', 'v', 'm') AND NOT c.relispartition AND vle_dictionary_schema(n.oid, n.nspname)
      AND NOT vle_dictionary_own(c.relname) AND NOT vle_dictionary_extension('pg_class', c.oid);
  CREATE OR REPLACE VIEW user_tab_comments AS
    SELECT table_name, table_type, comments FROM all_tab_comments WHERE owner = vle_oracle_name(current_schema());
  CREATE OR REPLACE VIEW all_col_comments AS
    SELECT owner, table_name, column_name, col_description(c.oid, a.attnum) AS comments
    FROM (SELECT k.owner, k.table_name, k.column_name, k.column_id FROM all_tab_columns k) k
    JOIN pg_namespace n ON vle_oracle_name(n.nspname) = k.owner
    JOIN pg_class c ON c.relnamespace = n.oid AND vle_oracle_name(c.relname) = k.table_name
    JOIN pg_attribute a ON a.attrelid = c.oid AND vle_oracle_name(a.attname) = k.column_name AND a.attnum > 0 AND NOT a.attisdropped;
  CREATE OR REPLACE VIEW user_col_comments AS
    SELECT table_name, column_name, comments FROM all_col_comments WHERE owner = vle_oracle_name(current_schema());

  -- Tables, views, sequences, indexes, functions, procedures, and packages converted code holds (a
  -- package as one object, its routines within it). Types are left out: converted code makes them of
  -- PL/SQL's declarations, which are no objects in Oracle.
  CREATE OR REPLACE VIEW all_objects AS
    SELECT vle_oracle_name(n.nspname) AS owner, vle_oracle_name(c.relname) AS object_name, NULL::text AS subobject_name,
           c.oid::bigint::numeric AS object_id, CASE WHEN c.relkind <> 'v' THEN c.relfilenode::bigint::numeric END AS data_object_id,
           CASE c.relkind WHEN 'v' THEN 'VIEW' WHEN 'm' THEN 'MATERIALIZED VIEW' WHEN 'S' THEN 'SEQUENCE' WHEN 'i' THEN 'INDEX'
                          WHEN 'I' THEN 'INDEX' ELSE 'TABLE' END AS object_type,
           NULL::timestamp(0) AS created, NULL::timestamp(0) AS last_ddl_time,
           CASE WHEN (SELECT NOT x.indisvalid FROM pg_index x WHERE x.indexrelid = c.oid) THEN 'INVALID' ELSE 'VALID' END AS status,
           CASE c.relpersistence WHEN 't' THEN 'Y' ELSE 'N' END AS temporary, 'N'::text AS generated
    FROM pg_class c
    JOIN pg_namespace n ON n.oid = c.relnamespace
    WHERE c.relkind IN ('r', 'p', 'v', 'm', 'S', 'i', 'I') AND NOT c.relispartition AND vle_dictionary_schema(n.oid, n.nspname)
      AND NOT vle_dictionary_own(c.relname) AND NOT vle_dictionary_extension('pg_class', c.oid)
    UNION ALL
    SELECT DISTINCT ON (r.nspname, r.routine) vle_oracle_name(r.nspname), r.routine, NULL, r.oid::bigint::numeric, NULL, r.kind, NULL, NULL,
           'VALID', 'N', 'N'
    FROM vle_dictionary_routines r WHERE r.package IS NULL
    UNION ALL
    SELECT vle_oracle_name(n.nspname), vle_oracle_name(k.package), NULL, k.mark::bigint::numeric, NULL, o.object_type, NULL, NULL, 'VALID', 'N', 'N'
    FROM vle_dictionary_packages() k
    JOIN pg_namespace n ON n.oid = k.schema
    CROSS JOIN LATERAL (VALUES ('PACKAGE'), ('PACKAGE BODY')) o(object_type)
    WHERE vle_dictionary_schema(n.oid, n.nspname) AND (k.body OR o.object_type = 'PACKAGE');
  CREATE OR REPLACE VIEW user_objects AS
    SELECT object_name, subobject_name, object_id, data_object_id, object_type, created, last_ddl_time, status, temporary, generated
    FROM all_objects WHERE owner = vle_oracle_name(current_schema());

  -- The text of the converted routines, line by line, as PostgreSQL holds them (a package's routines
  -- one after the other, as its body): their PostgreSQL text, not Oracle's.
  CREATE OR REPLACE VIEW all_source AS
    SELECT vle_oracle_name(r.nspname) AS owner, coalesce(vle_oracle_name(r.package), r.routine) AS name,
           CASE WHEN r.package IS NULL THEN r.kind ELSE 'PACKAGE BODY' END AS type,
           row_number() OVER (PARTITION BY r.nspname, coalesce(r.package, r.proname) ORDER BY r.proname, r.oid, l.k)::numeric AS line,
           l.text || E'\n' AS text
    FROM vle_dictionary_routines r
    CROSS JOIN LATERAL regexp_split_to_table(rtrim(CASE WHEN r.aggregate THEN (SELECT p.prosrc FROM pg_proc p WHERE p.oid = r.oid)
                                                        ELSE pg_get_functiondef(r.oid) END, E'\n'), E'\n') WITH ORDINALITY AS l(text, k)
    WHERE r.oracles;
  CREATE OR REPLACE VIEW user_source AS
    SELECT name, type, line, text FROM all_source WHERE owner = vle_oracle_name(current_schema());

  -- Primary keys (P), foreign keys (R), unique (U) and check (C) constraints.
  CREATE OR REPLACE VIEW all_constraints AS
    SELECT vle_oracle_name(n.nspname) AS owner, vle_oracle_name(k.conname) AS constraint_name,
           CASE k.contype WHEN 'p' THEN 'P' WHEN 'f' THEN 'R' WHEN 'u' THEN 'U' ELSE 'C' END AS constraint_type,
           vle_oracle_name(c.relname) AS table_name, CASE WHEN k.contype = 'c' THEN pg_get_expr(k.conbin, k.conrelid) END AS search_condition,
           vle_oracle_name(rn.nspname) AS r_owner, vle_oracle_name(r.conname) AS r_constraint_name,
           CASE WHEN k.contype = 'f' THEN CASE k.confdeltype WHEN 'c' THEN 'CASCADE' WHEN 'n' THEN 'SET NULL' ELSE 'NO ACTION' END END AS delete_rule,
           'ENABLED'::text AS status, CASE WHEN k.condeferrable THEN 'DEFERRABLE' ELSE 'NOT DEFERRABLE' END AS "deferrable",
           CASE WHEN k.condeferred THEN 'DEFERRED' ELSE 'IMMEDIATE' END AS deferred,
           CASE WHEN k.convalidated THEN 'VALIDATED' ELSE 'NOT VALIDATED' END AS validated, 'USER NAME'::text AS generated,
           CASE WHEN k.contype IN ('p', 'u') THEN vle_oracle_name(i.relname) END AS index_name
    FROM pg_constraint k
    JOIN pg_class c ON c.oid = k.conrelid
    JOIN pg_namespace n ON n.oid = c.relnamespace
    LEFT JOIN pg_class i ON i.oid = k.conindid
    LEFT JOIN pg_constraint r ON k.contype = 'f' AND r.conrelid = k.confrelid AND r.contype IN ('p', 'u') AND r.conindid = k.conindid
    LEFT JOIN pg_namespace rn ON rn.oid = r.connamespace
    WHERE k.contype IN ('p', 'f', 'u', 'c') AND vle_dictionary_schema(n.oid, n.nspname) AND NOT vle_dictionary_own(c.relname)
      AND NOT vle_dictionary_extension('pg_class', c.oid);
  CREATE OR REPLACE VIEW user_constraints AS
    SELECT constraint_name, constraint_type, table_name, search_condition, r_owner, r_constraint_name, delete_rule, status, "deferrable",
           deferred, validated, generated, index_name
    FROM all_constraints WHERE owner = vle_oracle_name(current_schema());
  CREATE OR REPLACE VIEW all_cons_columns AS
    SELECT vle_oracle_name(n.nspname) AS owner, vle_oracle_name(k.conname) AS constraint_name, vle_oracle_name(c.relname) AS table_name,
           vle_oracle_name(a.attname) AS column_name, CASE WHEN k.contype <> 'c' THEN u.position::numeric END AS position
    FROM pg_constraint k
    JOIN pg_class c ON c.oid = k.conrelid
    JOIN pg_namespace n ON n.oid = c.relnamespace
    CROSS JOIN LATERAL unnest(k.conkey) WITH ORDINALITY AS u(attnum, position)
    JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = u.attnum
    WHERE k.contype IN ('p', 'f', 'u', 'c') AND vle_dictionary_schema(n.oid, n.nspname) AND NOT vle_dictionary_own(c.relname)
      AND NOT vle_dictionary_extension('pg_class', c.oid);
  CREATE OR REPLACE VIEW user_cons_columns AS
    SELECT constraint_name, table_name, column_name, position FROM all_cons_columns WHERE owner = vle_oracle_name(current_schema());

  CREATE OR REPLACE VIEW all_indexes AS
    SELECT vle_oracle_name(n.nspname) AS owner, vle_oracle_name(c.relname) AS index_name,
           CASE WHEN x.indexprs IS NOT NULL THEN 'FUNCTION-BASED NORMAL' ELSE 'NORMAL' END AS index_type,
           vle_oracle_name(tn.nspname) AS table_owner, vle_oracle_name(t.relname) AS table_name, 'TABLE'::text AS table_type,
           CASE WHEN x.indisunique THEN 'UNIQUE' ELSE 'NONUNIQUE' END AS uniqueness, vle_dictionary_tablespace(c.reltablespace) AS tablespace_name,
           CASE WHEN x.indisvalid THEN 'VALID' ELSE 'UNUSABLE' END AS status, CASE c.relkind WHEN 'I' THEN 'YES' ELSE 'NO' END AS partitioned,
           CASE c.relpersistence WHEN 't' THEN 'Y' ELSE 'N' END AS temporary, 'N'::text AS generated
    FROM pg_index x
    JOIN pg_class c ON c.oid = x.indexrelid
    JOIN pg_namespace n ON n.oid = c.relnamespace
    JOIN pg_class t ON t.oid = x.indrelid
    JOIN pg_namespace tn ON tn.oid = t.relnamespace
    WHERE NOT c.relispartition AND vle_dictionary_schema(n.oid, n.nspname) AND NOT vle_dictionary_own(t.relname)
      AND NOT vle_dictionary_extension('pg_class', t.oid);
  CREATE OR REPLACE VIEW user_indexes AS
    SELECT index_name, index_type, table_owner, table_name, table_type, uniqueness, tablespace_name, status, partitioned, temporary, generated
    FROM all_indexes WHERE owner = vle_oracle_name(current_schema());
  -- An index's key columns in their order; a key that is an expression as PostgreSQL writes it.
  CREATE OR REPLACE VIEW all_ind_columns AS
    SELECT vle_oracle_name(n.nspname) AS index_owner, vle_oracle_name(c.relname) AS index_name, vle_oracle_name(tn.nspname) AS table_owner,
           vle_oracle_name(t.relname) AS table_name,
           CASE WHEN x.indkey[k.position - 1] = 0 THEN pg_get_indexdef(c.oid, k.position, true) ELSE vle_oracle_name(a.attname) END AS column_name,
           k.position::numeric AS column_position, coalesce(o.data_length, 0) AS column_length, coalesce(o.char_length, 0) AS char_length,
           CASE WHEN x.indoption[k.position - 1] & 1 = 1 THEN 'DESC' ELSE 'ASC' END AS descend
    FROM pg_index x
    JOIN pg_class c ON c.oid = x.indexrelid
    JOIN pg_namespace n ON n.oid = c.relnamespace
    JOIN pg_class t ON t.oid = x.indrelid
    JOIN pg_namespace tn ON tn.oid = t.relnamespace
    CROSS JOIN LATERAL generate_series(1, x.indnkeyatts) AS k(position)
    LEFT JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = x.indkey[k.position - 1]
    LEFT JOIN LATERAL vle_oracle_type(a.atttypid, a.atttypmod) o ON a.attnum IS NOT NULL
    WHERE NOT c.relispartition AND vle_dictionary_schema(n.oid, n.nspname) AND NOT vle_dictionary_own(t.relname)
      AND NOT vle_dictionary_extension('pg_class', t.oid);
  CREATE OR REPLACE VIEW user_ind_columns AS
    SELECT index_name, table_name, column_name, column_position, column_length, char_length, descend
    FROM all_ind_columns WHERE index_owner = vle_oracle_name(current_schema());

  -- pg_sequence_last_value of a sequence that another session drops while the view is read: the
  -- catalog still shows it, and its drop's lock, once the drop commits, leaves nothing to open. NULL
  -- then, as of a sequence never used, where the read would fail as a whole.
  CREATE OR REPLACE FUNCTION vle_sequence_last_value(seq oid) RETURNS bigint AS $$
  BEGIN
    RETURN pg_sequence_last_value(seq);
  EXCEPTION WHEN internal_error OR undefined_table THEN
    RETURN NULL;
  END $$ LANGUAGE plpgsql STABLE;

  -- LAST_NUMBER: the number the sequence gives next past what it gave out or holds in a session's
  -- cache, as Oracle's (its start before its first use); CACHE_SIZE 0 without a cache.
  CREATE OR REPLACE VIEW all_sequences AS
    SELECT vle_oracle_name(n.nspname) AS sequence_owner, vle_oracle_name(c.relname) AS sequence_name, s.seqmin::numeric AS min_value,
           s.seqmax::numeric AS max_value, s.seqincrement::numeric AS increment_by, CASE WHEN s.seqcycle THEN 'Y' ELSE 'N' END AS cycle_flag,
           'N'::text AS order_flag, CASE WHEN s.seqcache > 1 THEN s.seqcache ELSE 0 END::numeric AS cache_size,
           coalesce(CASE WHEN has_sequence_privilege(c.oid, 'SELECT,USAGE') THEN vle_sequence_last_value(c.oid)::numeric + s.seqincrement END,
                    s.seqstart) AS last_number
    FROM pg_sequence s
    JOIN pg_class c ON c.oid = s.seqrelid
    JOIN pg_namespace n ON n.oid = c.relnamespace
    WHERE vle_dictionary_schema(n.oid, n.nspname) AND NOT vle_dictionary_own(c.relname) AND NOT vle_dictionary_extension('pg_class', c.oid);
  CREATE OR REPLACE VIEW user_sequences AS
    SELECT sequence_name, min_value, max_value, increment_by, cycle_flag, order_flag, cache_size, last_number
    FROM all_sequences WHERE sequence_owner = vle_oracle_name(current_schema());

  CREATE OR REPLACE VIEW all_views AS
    SELECT vle_oracle_name(n.nspname) AS owner, vle_oracle_name(c.relname) AS view_name, length(pg_get_viewdef(c.oid))::numeric AS text_length,
           pg_get_viewdef(c.oid) AS text
    FROM pg_class c
    JOIN pg_namespace n ON n.oid = c.relnamespace
    WHERE c.relkind = 'v' AND vle_dictionary_schema(n.oid, n.nspname) AND NOT vle_dictionary_own(c.relname)
      AND NOT vle_dictionary_extension('pg_class', c.oid);
  CREATE OR REPLACE VIEW user_views AS SELECT view_name, text_length, text FROM all_views WHERE owner = vle_oracle_name(current_schema());

  -- A stand-alone routine is an object of its own (SUBPROGRAM_ID 1); a package's routines are its
  -- subprograms, numbered in the order of their names, after the package's own row (0), the
  -- overloads of a name numbered too.
  CREATE OR REPLACE VIEW all_procedures AS
    SELECT vle_oracle_name(r.nspname) AS owner, coalesce(vle_oracle_name(r.package), r.routine) AS object_name,
           CASE WHEN r.package IS NOT NULL THEN r.routine END AS procedure_name, coalesce(r.mark, r.oid)::bigint::numeric AS object_id,
           CASE WHEN r.package IS NULL THEN 1 ELSE dense_rank() OVER (PARTITION BY r.nspname, r.package ORDER BY r.routine) END::numeric
             AS subprogram_id,
           CASE WHEN count(*) OVER (PARTITION BY r.nspname, r.package, r.routine) > 1
                THEN row_number() OVER (PARTITION BY r.nspname, r.package, r.routine ORDER BY r.oid)::text END AS overload,
           CASE WHEN r.package IS NULL THEN r.kind ELSE 'PACKAGE' END AS object_type, CASE WHEN r.aggregate THEN 'YES' ELSE 'NO' END AS aggregate,
           'NO'::text AS pipelined, 'NO'::text AS parallel, CASE WHEN r.deterministic THEN 'YES' ELSE 'NO' END AS deterministic,
           CASE WHEN r.definer THEN 'DEFINER' ELSE 'CURRENT_USER' END AS authid
    FROM vle_dictionary_routines r WHERE r.oracles
    UNION ALL
    SELECT vle_oracle_name(n.nspname), vle_oracle_name(k.package), NULL, k.mark::bigint::numeric, 0, NULL, 'PACKAGE', 'NO', 'NO', 'NO', 'NO', 'CURRENT_USER'
    FROM vle_dictionary_packages() k
    JOIN pg_namespace n ON n.oid = k.schema
    WHERE vle_dictionary_schema(n.oid, n.nspname);
  CREATE OR REPLACE VIEW user_procedures AS
    SELECT object_name, procedure_name, object_id, subprogram_id, overload, object_type, aggregate, pipelined, parallel, deterministic, authid
    FROM all_procedures WHERE owner = vle_oracle_name(current_schema());

  -- The arguments of the converted routines as Oracle declared them: a function's VLE_Result is its
  -- result (POSITION 0, no name), a FakeParam none, a name the converter renamed (VLE_Result_) its own
  -- again. Converted code passes every argument of a function, and of a procedure with OUT arguments,
  -- IN OUT: a function's are taken as IN, as a function's arguments are in Oracle, and a procedure's
  -- show as IN/OUT. A DATE and a TIMESTAMP argument are one type here, shown as DATE.
  CREATE OR REPLACE VIEW all_arguments AS
    SELECT vle_oracle_name(r.nspname) AS owner, r.routine AS object_name, vle_oracle_name(r.package) AS package_name,
           coalesce(r.mark, r.oid)::bigint::numeric AS object_id, r.overload, r.subprogram_id,
           CASE WHEN a.position > 0 THEN vle_oracle_name(regexp_replace(a.name, '^(vle_result|fakeparam)_$', '\1', 'i')) END AS argument_name,
           a.position::numeric, a.sequence::numeric, 0::numeric AS data_level,
           CASE WHEN a.typ IN (25, 1043) THEN 'VARCHAR2' WHEN a.typ = 1114 THEN 'DATE' ELSE (vle_oracle_type(a.typ, -1)).data_type END AS data_type,
           CASE WHEN a.input > r.pronargs - r.pronargdefaults THEN 'Y' ELSE 'N' END AS defaulted,
           CASE WHEN a.position = 0 THEN 'OUT' WHEN r.kind = 'FUNCTION' OR a.mode = 'i' THEN 'IN' WHEN a.mode = 'b' THEN 'IN/OUT' ELSE 'OUT' END
             AS in_out
    FROM (SELECT r.*,
                 CASE WHEN r.package IS NULL THEN 1 ELSE dense_rank() OVER (PARTITION BY r.nspname, r.package ORDER BY r.routine) END::numeric
                   AS subprogram_id,
                 CASE WHEN count(*) OVER (PARTITION BY r.nspname, r.package, r.routine) > 1
                      THEN row_number() OVER (PARTITION BY r.nspname, r.package, r.routine ORDER BY r.oid)::text END AS overload
          FROM vle_dictionary_routines r WHERE r.oracles) r
    CROSS JOIN LATERAL (
      SELECT u.name, u.mode, u.typ,
             row_number() OVER (ORDER BY u.k) - CASE WHEN r.kind = 'FUNCTION' THEN 1 ELSE 0 END AS position,
             row_number() OVER (ORDER BY u.k) AS sequence,
             CASE WHEN u.mode IN ('i', 'b', 'v') THEN count(*) FILTER (WHERE u.mode IN ('i', 'b', 'v')) OVER (ORDER BY u.k) END AS input
      FROM unnest(coalesce(r.proallargtypes, r.proargtypes::oid[]), coalesce(r.proargmodes, array_fill('i'::"char", ARRAY[r.pronargs::integer])),
                  r.proargnames) WITH ORDINALITY AS u(typ, mode, name, k)
      WHERE lower(u.name) IS DISTINCT FROM 'fakeparam') a;
  CREATE OR REPLACE VIEW user_arguments AS
    SELECT object_name, package_name, object_id, overload, subprogram_id, argument_name, position, sequence, data_level, data_type, defaulted,
           in_out
    FROM all_arguments WHERE owner = vle_oracle_name(current_schema());

  CREATE OR REPLACE VIEW user_users AS
    SELECT vle_oracle_name(r.rolname) AS username, r.oid::bigint::numeric AS user_id,
           CASE WHEN NOT r.rolcanlogin THEN 'LOCKED' WHEN r.rolvaliduntil < now() THEN 'EXPIRED' ELSE 'OPEN' END AS account_status,
           vle_dictionary_tablespace(0) AS default_tablespace, vle_dictionary_tablespace(0) AS temporary_tablespace, NULL::timestamp(0) AS created
    FROM pg_roles r WHERE r.rolname = current_user;
  CREATE OR REPLACE VIEW all_users AS
    SELECT vle_oracle_name(r.rolname) AS username, r.oid::bigint::numeric AS user_id, NULL::timestamp(0) AS created FROM pg_roles r WHERE r.rolcanlogin;

  -- The server's processes: a session's SID its process, as SYS_CONTEXT('USERENV', 'SID') and
  -- 'SESSIONID' (AUDSID) give it; SERIAL# tells a process from an earlier one of that number. The own
  -- session's module, action and client information as DBMS_APPLICATION_INFO keeps them.
  CREATE OR REPLACE VIEW v$session AS
    SELECT a.pid::numeric AS sid, (extract(epoch FROM a.backend_start)::bigint % 65535 + 1)::numeric AS "serial#", a.pid::numeric AS audsid,
           vle_oracle_name(a.usename) AS username,
           CASE WHEN a.pid = pg_backend_pid() THEN vle_oracle_name(current_schema()) ELSE vle_oracle_name(a.usename) END AS schemaname,
           a.usename::text AS osuser, coalesce(a.client_hostname, host(a.client_addr), 'localhost') AS machine,
           coalesce(host(a.client_addr), 'localhost') AS terminal, nullif(a.application_name, '') AS program,
           CASE WHEN a.pid = pg_backend_pid() THEN (vle_read_module()).module_name ELSE nullif(a.application_name, '') END AS module,
           CASE WHEN a.pid = pg_backend_pid() THEN (vle_read_module()).action_name END AS action,
           CASE WHEN a.pid = pg_backend_pid() THEN vle_read_client_info() END AS client_info,
           CASE WHEN a.pid = pg_backend_pid() THEN nullif(current_setting('vle.client_identifier', true), '') END AS client_identifier,
           CASE a.state WHEN 'active' THEN 'ACTIVE' ELSE 'INACTIVE' END AS status,
           CASE WHEN a.backend_type = 'client backend' THEN 'USER' ELSE 'BACKGROUND' END AS type, a.backend_start::timestamp(0) AS logon_time
    FROM pg_stat_activity a;

  CREATE OR REPLACE VIEW v$instance AS
    SELECT 1::numeric AS instance_number, coalesce(nullif(current_setting('cluster_name'), ''), current_database()) AS instance_name,
           coalesce(host(inet_server_addr()), 'localhost') AS host_name, current_setting('server_version') AS version,
           pg_postmaster_start_time()::timestamp(0) AS startup_time, 'OPEN'::text AS status, 'ACTIVE'::text AS database_status,
           'PRIMARY_INSTANCE'::text AS instance_role, 'ALLOWED'::text AS logins;

  CREATE OR REPLACE VIEW v$database AS
    SELECT d.oid::bigint::numeric AS dbid, vle_oracle_name(d.datname) AS name, vle_oracle_name(d.datname) AS db_unique_name, NULL::timestamp(0) AS created,
           CASE WHEN current_setting('archive_mode') = 'off' THEN 'NOARCHIVELOG' ELSE 'ARCHIVELOG' END AS log_mode,
           CASE WHEN pg_is_in_recovery() THEN 'READ ONLY' ELSE 'READ WRITE' END AS open_mode,
           CASE WHEN pg_is_in_recovery() THEN 'PHYSICAL STANDBY' ELSE 'PRIMARY' END AS database_role
    FROM pg_database d WHERE d.datname = current_database();

  CREATE OR REPLACE VIEW v$version AS SELECT version() AS banner, version() AS banner_full, 0::numeric AS con_id;
  $ddl$;
END $views$ LANGUAGE plpgsql;

SELECT vle_dictionary_views()
WHERE NOT EXISTS (SELECT 1 FROM pg_proc q JOIN pg_namespace n ON n.oid = q.pronamespace
                  WHERE q.proname = 'vle_dictionary_views' AND n.nspname <> current_schema() AND n.nspname = ANY (current_schemas(false))
                    AND q.prosrc = (SELECT p.prosrc FROM pg_proc p WHERE p.oid = 'vle_dictionary_views()'::regprocedure)
                    AND to_regclass(format('%I.v$version', n.nspname)) IS NOT NULL);
