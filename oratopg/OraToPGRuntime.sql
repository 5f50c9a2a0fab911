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
CREATE OR REPLACE FUNCTION vle_text(v double precision) RETURNS text AS $$ SELECT v::text $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_text(v timestamp) RETURNS text AS $$ SELECT to_char(v, vle_date_format_written()) $$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_text(v timestamptz) RETURNS text AS $$ SELECT to_char(v, vle_date_format_written()) $$ LANGUAGE sql STABLE;

-- A value of no type the converter can tell (a column, a record's field) compared with a number, as
-- Oracle compares it: a number as it is, a text as the number it holds. The argument's type chooses
-- when the statement is planned; each is inlined, a column staying a column an index serves.
CREATE OR REPLACE FUNCTION vle_number(v numeric) RETURNS numeric AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_number(v smallint) RETURNS smallint AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_number(v integer) RETURNS integer AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_number(v bigint) RETURNS bigint AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_number(v real) RETURNS real AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_number(v double precision) RETURNS double precision AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
-- Oracle's empty text is NULL, where PostgreSQL's numeric refuses it.
CREATE OR REPLACE FUNCTION vle_number(v text) RETURNS numeric AS $$ SELECT nullif(v, '')::numeric $$ LANGUAGE sql IMMUTABLE;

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
CREATE OR REPLACE FUNCTION vle_autonomous_session(settings text[]) RETURNS text AS $$
DECLARE
  conn CONSTANT text := 'vle_autonomous';
  target text;
  assignments text;
  worker integer;
BEGIN
  IF NOT coalesce(conn = ANY (dblink_get_connections()), false) THEN
    PERFORM set_config('vle.autonomous_sent', '', false);
    IF EXISTS (SELECT 1 FROM pg_foreign_server WHERE srvname = conn) THEN
      target := conn;
    ELSIF NOT (SELECT rolsuper FROM pg_roles WHERE rolname = current_user) THEN
      -- the whole recipe, this database's and this user's names and the server's port put in: a
      -- server without the port, or a user without the mapping or the USAGE, fails again differently
      RAISE EXCEPTION 'an autonomous transaction of % needs the foreign server "vle_autonomous"', current_user
        USING HINT = format('A superuser runs, with PASSWORD the password of %s, which the server must ask for over TCP '
                            '(pg_hba.conf: scram-sha-256 or md5, not trust): '
                            'CREATE SERVER vle_autonomous FOREIGN DATA WRAPPER dblink_fdw OPTIONS (dbname %L, host %L, port %L); '
                            'CREATE USER MAPPING FOR %I SERVER vle_autonomous OPTIONS (user %L, password %L); '
                            'GRANT USAGE ON FOREIGN SERVER vle_autonomous TO %I',
                            current_user, current_database(), 'localhost', current_setting('port'),
                            current_user, current_user, 'PASSWORD', current_user);
    ELSE
      SELECT string_agg(format('%s=''%s''', k, replace(replace(v, '\', '\\'), '''', '\''')), ' ') INTO target
        FROM (VALUES ('dbname', current_database()), ('user', current_user::text), ('port', current_setting('port')),
                     ('host', nullif(split_part(current_setting('unix_socket_directories'), ',', 1), ''))) AS p(k, v)
       WHERE v IS NOT NULL;
    END IF;
    PERFORM dblink_connect(conn, target);
  END IF;
  SELECT string_agg(format('set_config(%L, %L, false)', s, coalesce(current_setting(s, true), '')), ', ') INTO assignments
    FROM unnest(settings || 'search_path'::text) AS s;
  -- a routine that reads no package variable needs only the search path, which the session still
  -- holds from the last call when it is the same: no round trip then (what this session remembers of
  -- it goes with a rolled back transaction, and is sent again)
  IF cardinality(settings) = 0 AND current_setting('vle.autonomous_sent', true) = assignments THEN
    RETURN conn;
  END IF;
  -- the session's process, which vle_autonomous_run watches, comes back with the same call
  SELECT w.pid INTO worker FROM dblink(conn, 'SELECT concat(' || assignments || '), pg_backend_pid()') AS w(v text, pid integer);
  PERFORM set_config('vle.autonomous_pid', worker::text, false);
  PERFORM set_config('vle.autonomous_sent', assignments, false);
  RETURN conn;
END $$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION vle_autonomous_settings_back(settings text[]) RETURNS void AS $$
BEGIN
  PERFORM set_config(r.s, r.v, false)
     FROM dblink('vle_autonomous', format('SELECT s, coalesce(current_setting(s, true), '''') FROM unnest(%L::text[]) AS s', settings)) AS r(s text, v text);
END $$ LANGUAGE plpgsql;

-- The call CALL of the routine ROUTINE with an autonomous transaction, in its session CONN; the row
-- it gives back as JSON, of COLUMNS ('name type, ...'; NULL when it gives none back). The caller
-- waits for it; when what it waits for is a lock the caller holds (or a session that waits, at some
-- remove, for one), none would ever go on: as Oracle, the autonomous transaction fails at once with
-- a deadlock (its work undone, the session kept for the next call), where PostgreSQL, which does not
-- see the caller waiting, would wait for ever. Most calls end within a few milliseconds: the caller
-- asks for their end without a pause first, then looks for such a wait between pauses of one.
CREATE OR REPLACE FUNCTION vle_autonomous_run(conn text, call text, routine text, columns text DEFAULT NULL) RETURNS json AS $$
DECLARE
  worker integer := nullif(current_setting('vle.autonomous_pid', true), '')::integer;
  result json;
  busy_until timestamptz;
BEGIN
  IF worker IS NULL THEN
    SELECT pid INTO worker FROM dblink(conn, 'SELECT pg_backend_pid()') AS w(pid integer);
  END IF;
  PERFORM dblink_send_query(conn, call);
  busy_until := clock_timestamp() + interval '2 ms';
  BEGIN
    WHILE dblink_is_busy(conn) = 1 LOOP
      CONTINUE WHEN clock_timestamp() < busy_until;
      IF EXISTS (WITH RECURSIVE waits(pid) AS (SELECT unnest(pg_blocking_pids(worker))
                                               UNION SELECT unnest(pg_blocking_pids(w.pid)) FROM waits w)
                 SELECT FROM waits WHERE pid = pg_backend_pid()) THEN
        PERFORM dblink_cancel_query(conn);
        PERFORM vle_autonomous_drain(conn);
        RAISE EXCEPTION 'deadlock detected: the autonomous transaction of % waits for its caller', routine
          USING DETAIL = 'It waits for a lock its caller holds, or for a session that waits for one.',
                ERRCODE = 'deadlock_detected';
      END IF;
      PERFORM pg_sleep(0.001);
    END LOOP;
  EXCEPTION WHEN query_canceled THEN
    -- the caller's call is cancelled (or timed out): the autonomous one with it
    PERFORM dblink_cancel_query(conn);
    PERFORM vle_autonomous_drain(conn);
    RAISE;
  END;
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

-- What is left of the last call sent to the session CONN, read and dropped (its end, or its error).
CREATE OR REPLACE FUNCTION vle_autonomous_drain(conn text) RETURNS void AS $$
BEGIN
  FOR i IN 1 .. 2 LOOP
    BEGIN
      PERFORM * FROM dblink_get_result(conn, false) AS r(status text);
    EXCEPTION WHEN OTHERS THEN
      NULL;   -- a row of another shape, which the call gave back as it was cancelled: dropped as well
    END;
  END LOOP;
END $$ LANGUAGE plpgsql SET client_min_messages = warning;   -- not the cancelled call's error as a notice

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
      WHEN '2202E' THEN -6533 WHEN '57014' THEN -1013 WHEN 'VO702' THEN -12702 WHEN 'VO481' THEN -1481
      WHEN 'VO839' THEN -1839
      ELSE CASE WHEN state LIKE '22%' THEN -6502 END
    END
  END;
END $$ LANGUAGE plpgsql IMMUTABLE;

-- Oracle's SQLERRM of the same: "ORA-", the number and the message; Oracle's own texts where it
-- has no other.
CREATE OR REPLACE FUNCTION vle_sqlerrm(state text, message text) RETURNS text AS $$
DECLARE
  code integer := vle_sqlcode(state, message);
BEGIN
  RETURN CASE
    WHEN code = 0 THEN 'ORA-0000: normal, successful completion'
    WHEN code = 100 THEN 'ORA-01403: no data found'
    WHEN code = 1 THEN 'User-Defined Exception'
    WHEN code IS NULL THEN message
    -- a text too long for its variable, a number too large for its precision
    WHEN state = '22001' THEN 'ORA-06502: PL/SQL: numeric or value error: character string buffer too small'
    WHEN state = '22003' THEN 'ORA-06502: PL/SQL: numeric or value error: number precision too large'
    WHEN code = -30926 THEN 'ORA-30926: unable to get a stable set of rows in the source tables'
    ELSE 'ORA-' || lpad((-code)::text, 5, '0') || ': ' || message
  END;
END $$ LANGUAGE plpgsql IMMUTABLE;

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

-- ---- Oracle's years of two digits, and the session's context ----------------------------------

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

-- TO_DATE(text, format) with Oracle's years: PostgreSQL puts a year of two digits nearest 2020 and
-- reads neither RR nor RRRR. A format whose year is YY, RR or RRRR is read by PostgreSQL with YY in
-- that place, and the year it made of the digits is put right; four digits are the year as written,
-- as in Oracle. Any other format is PostgreSQL's to_timestamp, as orafce's TO_DATE is. A text of
-- digits alone is read without the format's punctuation, as Oracle reads it.
CREATE OR REPLACE FUNCTION vle_to_date(s text, fmt text) RETURNS timestamp AS $$
DECLARE
  u text := upper(fmt);
  -- the elements that hold a Y or an R, longest first, so that DY, YEAR or RM is never taken for a year
  elements text[] := ARRAY['SYYYY', 'SYEAR', 'YEAR', 'Y,YYY', 'YYYY', 'YYY', 'RRRR', 'RR', 'YY', 'Y', 'DAY', 'DY', 'IYYY',
                           'IYY', 'IY', 'RM', 'TZR'];
  e text;
  element text;
  at integer;
  i integer := 1;
  w integer;
  quote integer;
  pg_format text;
  parsed timestamp;
  as_written timestamp;
BEGIN
  IF s IS NULL OR fmt IS NULL OR s = '' OR fmt = '' THEN
    RETURN NULL;   -- Oracle's empty text is NULL: PostgreSQL would read the first day of year 1 BC
  END IF;
  -- a text of digits alone leaves out the format's punctuation, which Oracle allows when every digit
  -- of its elements is given ('20240315' for RRRR/MM/DD)
  IF s ~ '^\s*[0-9]+\s*$' AND fmt ~ '[^A-Za-z0-9]' AND position('"' IN fmt) = 0 THEN
    fmt := regexp_replace(fmt, '[^A-Za-z0-9]+', '', 'g');
    u := upper(fmt);
  END IF;
  -- the format read element by element, text in double quotes skipped, up to its year
  WHILE i <= length(u) AND element IS NULL LOOP
    IF substr(u, i, 1) = '"' THEN
      quote := strpos(substr(u, i + 1), '"');
      i := CASE WHEN quote = 0 THEN length(u) + 1 ELSE i + quote + 1 END;
      CONTINUE;
    END IF;
    w := 1;
    FOREACH e IN ARRAY elements LOOP
      IF substr(u, i, length(e)) = e THEN
        w := length(e);
        IF e IN ('RRRR', 'RR', 'YY') THEN
          element := e;
          at := i;
        END IF;
        EXIT;
      END IF;
    END LOOP;
    i := i + w;
  END LOOP;
  IF element IS NULL THEN
    RETURN to_timestamp(s, fmt)::timestamp;
  END IF;
  pg_format := overlay(fmt PLACING 'YY' FROM at FOR length(element));
  IF substr(u, at + length(element), 1) ~ '[A-Z]' THEN
    -- another element follows at once: the year is as many digits as its element has letters
    IF element = 'RRRR' THEN
      RETURN to_timestamp(s, overlay(fmt PLACING 'YYYY' FROM at FOR 4))::timestamp;
    END IF;
  ELSE
    -- the digits up to what follows: more than two of them are the year as written
    as_written := to_timestamp(s, overlay(fmt PLACING 'YYYY' FROM at FOR length(element)))::timestamp;
    IF extract(year FROM as_written) >= 100 THEN
      RETURN as_written;
    END IF;
  END IF;
  parsed := to_timestamp(s, pg_format)::timestamp;
  RETURN make_timestamp(vle_oracle_year(extract(year FROM parsed)::integer % 100, element, extract(year FROM localtimestamp)::integer),
                        extract(month FROM parsed)::integer, extract(day FROM parsed)::integer,
                        extract(hour FROM parsed)::integer, extract(minute FROM parsed)::integer,
                        extract(second FROM parsed)::double precision);
END $$ LANGUAGE plpgsql STABLE;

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
CREATE OR REPLACE FUNCTION vle_as(v text, t timestamp) RETURNS timestamp AS $$ SELECT vle_to_date(v, vle_date_format()) $$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_as(v text, t timestamptz) RETURNS timestamptz AS $$ SELECT vle_to_date(v, vle_date_format()) $$ LANGUAGE sql STABLE;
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
                         format('a %s vle_to_date(b, vle_date_format())', op), 'STABLE');
    PERFORM vle_operator(op, 'vle_' || fn || '_td', 'text', 'timestamp', 'boolean',
                         format('vle_to_date(a, vle_date_format()) %s b', op), 'STABLE');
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
  SELECT trim_scale(extract(epoch FROM vle_to_date(t, vle_date_format()) - d) / 86400)
$$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_date_minus(t text, d timestamptz) RETURNS numeric AS $$
  SELECT trim_scale(extract(epoch FROM vle_to_date(t, vle_date_format()) - d) / 86400)
$$ LANGUAGE sql STABLE;
CREATE OR REPLACE FUNCTION vle_date_plus(a numeric, b text) RETURNS numeric AS $$ SELECT a + vle_number(b) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_date_plus(a text, b numeric) RETURNS numeric AS $$ SELECT vle_number(a) + b $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_date_plus(a text, b text) RETURNS numeric AS $$ SELECT vle_number(a) + vle_number(b) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_date_minus(a numeric, b text) RETURNS numeric AS $$ SELECT a - vle_number(b) $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_date_minus(a text, b numeric) RETURNS numeric AS $$ SELECT vle_number(a) - b $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_date_minus(a text, b text) RETURNS numeric AS $$ SELECT vle_number(a) - vle_number(b) $$ LANGUAGE sql IMMUTABLE;
SELECT vle_operator('-', 'vle_sub_tdi', 'text', 'timestamp', 'interval', 'vle_to_date(a, vle_date_format()) - b', 'STABLE');
SELECT vle_operator('-', 'vle_sub_tzi', 'text', 'timestamptz', 'interval', 'vle_to_date(a, vle_date_format()) - b', 'STABLE');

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
      RAISE EXCEPTION USING ERRCODE = 'VO702', MESSAGE = 'invalid NLS parameter string used in SQL function', DETAIL = 'NLS parameters: ' || nls;
    END IF;
    rest := m[3];
    CASE upper(m[1])
      WHEN 'NLS_NUMERIC_CHARACTERS' THEN
        IF length(m[2]) <> 2 OR substr(m[2], 1, 1) = substr(m[2], 2, 1) OR m[2] ~ '[0-9+<>-]' THEN
          RAISE EXCEPTION USING ERRCODE = 'VO702', MESSAGE = 'invalid NLS parameter string used in SQL function', DETAIL = 'NLS parameters: ' || nls;
        END IF;
        chars := m[2];
      WHEN 'NLS_CURRENCY', 'NLS_ISO_CURRENCY', 'NLS_DUAL_CURRENCY' THEN
        -- a currency only the format's L, C and U write, which are not converted with it
        IF regexp_replace(fmt, '"[^"]*"', '', 'g') ~* '[LCU]' THEN
          RAISE EXCEPTION USING ERRCODE = 'assert_failure', MESSAGE = 'not converted: a currency of TO_CHAR''s NLS parameters';
        END IF;
      ELSE
        RAISE EXCEPTION USING ERRCODE = 'VO702', MESSAGE = 'invalid NLS parameter string used in SQL function', DETAIL = 'NLS parameters: ' || nls;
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
    RAISE EXCEPTION USING ERRCODE = 'VO481', MESSAGE = 'invalid number format model', DETAIL = 'format: ' || fmt;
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

CREATE OR REPLACE FUNCTION vle_to_number(s text, fmt text, nls text) RETURNS numeric AS $$
DECLARE
  chars text;
  f record;
BEGIN
  IF nullif(s, '') IS NULL OR nullif(fmt, '') IS NULL OR nullif(nls, '') IS NULL THEN
    RETURN NULL;
  END IF;
  chars := vle_nls_numeric_characters(nls, fmt);
  f := vle_nls_format(fmt);
  IF NOT f.separators OR chars IS NULL THEN
    RETURN to_number(s, fmt);
  END IF;
  RETURN to_number(translate(s, chars, '.,'), f.format);
END $$ LANGUAGE plpgsql IMMUTABLE;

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
    RAISE EXCEPTION USING ERRCODE = 'VO839', MESSAGE = 'date not valid for month specified';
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
