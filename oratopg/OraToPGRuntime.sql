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

-- A value as Oracle writes it into text (concatenation, TO_CHAR of one argument): numbers without
-- the zeros after their last digit, dates by the day as the suite's sessions write them.
CREATE OR REPLACE FUNCTION vle_text(v text) RETURNS text AS $$ SELECT v $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_text(v numeric) RETURNS text AS $$ SELECT trim_scale(v)::text $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_text(v integer) RETURNS text AS $$ SELECT v::text $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_text(v bigint) RETURNS text AS $$ SELECT v::text $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_text(v double precision) RETURNS text AS $$ SELECT v::text $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_text(v timestamp) RETURNS text AS $$ SELECT to_char(v, 'dd.mm.yyyy') $$ LANGUAGE sql IMMUTABLE;
CREATE OR REPLACE FUNCTION vle_text(v timestamptz) RETURNS text AS $$ SELECT to_char(v, 'dd.mm.yyyy') $$ LANGUAGE sql STABLE;

-- What the converter does not convert fails loudly: the statement or the expression written in its
-- place raises this message (which names the construct and the unit) when it runs. Its code is that
-- of a failed assertion, which no WHEN OTHERS handler of the converted code takes for its own error.
CREATE OR REPLACE FUNCTION vle_not_converted(message text) RETURNS text AS $$
BEGIN
  RAISE EXCEPTION USING ERRCODE = 'assert_failure', MESSAGE = message;
END $$ LANGUAGE plpgsql VOLATILE;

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
BEGIN
  IF NOT coalesce(conn = ANY (dblink_get_connections()), false) THEN
    IF EXISTS (SELECT 1 FROM pg_foreign_server WHERE srvname = conn) THEN
      target := conn;
    ELSIF NOT (SELECT rolsuper FROM pg_roles WHERE rolname = current_user) THEN
      RAISE EXCEPTION 'an autonomous transaction of % needs the foreign server "vle_autonomous"', current_user
        USING HINT = 'CREATE SERVER vle_autonomous FOREIGN DATA WRAPPER dblink_fdw OPTIONS (dbname ...), and a USER MAPPING with the password';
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
  PERFORM * FROM dblink(conn, 'SELECT concat(' || assignments || ')') AS r(v text);
  RETURN conn;
END $$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION vle_autonomous_settings_back(settings text[]) RETURNS void AS $$
BEGIN
  PERFORM set_config(r.s, r.v, false)
     FROM dblink('vle_autonomous', format('SELECT s, coalesce(current_setting(s, true), '''') FROM unnest(%L::text[]) AS s', settings)) AS r(s text, v text);
END $$ LANGUAGE plpgsql;
