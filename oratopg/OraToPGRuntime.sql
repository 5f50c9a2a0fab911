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
