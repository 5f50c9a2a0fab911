// The rules of PL/SQL's statements and collections, and the predefined exceptions where each is
// raised: every case is a function of its own, converted, created on the test server and called. A
// case's function returns what its statements return, or, where they fail, the name of the handler
// that takes the error, its SQLCODE and its SQLERRM.
//
// Oracle's answers follow its PL/SQL Language Reference: "Collection Methods" (EXISTS, COUNT, LIMIT,
// FIRST, LAST, PRIOR, NEXT, EXTEND, TRIM and DELETE; with a NULL nested table or VARRAY, EXISTS is the
// only method that does not raise COLLECTION_IS_NULL; FIRST and LAST of an empty collection are NULL,
// PRIOR and NEXT give NULL past its ends; DELETE(n) and DELETE(m, n) of a nested table keep a place
// for each deleted element, which COUNT, FIRST, LAST, NEXT, PRIOR and EXISTS pass by, an assignment
// brings back, EXTEND adds after and TRIM counts; DELETE(m, n) with m past n or a NULL bound deletes
// nothing), "Collection Exceptions" (an element of a NULL collection is
// COLLECTION_IS_NULL, a NULL subscript VALUE_ERROR, a subscript below 1 or past a VARRAY's limit
// SUBSCRIPT_OUTSIDE_LIMIT, past the last element SUBSCRIPT_BEYOND_COUNT, one an associative array does
// not hold NO_DATA_FOUND), "Predefined Exceptions" (the names and their numbers), "SELECT INTO
// Statement" (no row NO_DATA_FOUND, more than one TOO_MANY_ROWS; BULK COLLECT of no row an empty
// collection), "FETCH Statement" (a FETCH that finds no row leaves its variables as they were; of a
// cursor not open INVALID_CURSOR, as CLOSE; a cursor variable's into other than a value for each
// column of its query ORA-01007 as it runs), "OPEN Statement" (an open cursor CURSOR_ALREADY_OPEN),
// "RETURNING INTO Clause" (BULK COLLECT gathers every row, in a FORALL those of every pass), "FORALL
// Statement", "CASE Statement" (no WHEN chosen and no ELSE: CASE_NOT_FOUND; a selector and a WHEN
// are any expressions, a CASE expression among them, as are the conditions of IF, ELSIF, WHILE, EXIT
// WHEN and CONTINUE WHEN), "EXIT Statement" and "CONTINUE Statement", "Named Cursor Attribute" (of an
// explicit cursor or a cursor variable alike: %FOUND, %NOTFOUND and %ROWCOUNT of one that is not open
// are INVALID_CURSOR, only %ISOPEN answers; open and not fetched yet, NULL, NULL and 0), "Cursor FOR
// LOOP Statement" (the loop opens its cursor and closes it when it ends, by an EXIT of an outer loop
// too) and "SQLERRM Function" (of an error number, below); and the Database Error Messages of the
// numbers named.
#include "tests/oratopg/oratopgtest.h"

#include <gtest/gtest.h>

using namespace oratopgtest;

namespace {

// A case: its declarations (after the common ones of its table), its statements, which end in a
// RETURN, and Oracle's answer.
struct TRuleCase {
    const char *Declarations;
    const char *Body;
    const char *Expected;
};

// The handlers of every case's function: the error's name as the handler names it, SQLCODE and
// SQLERRM. VALUE_ERROR comes before ZERO_DIVIDE, which it must not take.
const char *const kHandlers = R"(EXCEPTION
  WHEN NO_DATA_FOUND THEN RETURN 'NO_DATA_FOUND ' || SQLCODE || ': ' || SQLERRM;
  WHEN TOO_MANY_ROWS THEN RETURN 'TOO_MANY_ROWS ' || SQLCODE || ': ' || SQLERRM;
  WHEN VALUE_ERROR THEN RETURN 'VALUE_ERROR ' || SQLCODE || ': ' || SQLERRM;
  WHEN ZERO_DIVIDE THEN RETURN 'ZERO_DIVIDE ' || SQLCODE || ': ' || SQLERRM;
  WHEN INVALID_NUMBER THEN RETURN 'INVALID_NUMBER ' || SQLCODE || ': ' || SQLERRM;
  WHEN DUP_VAL_ON_INDEX THEN RETURN 'DUP_VAL_ON_INDEX ' || SQLCODE || ': ' || SQLERRM;
  WHEN CASE_NOT_FOUND THEN RETURN 'CASE_NOT_FOUND ' || SQLCODE || ': ' || SQLERRM;
  WHEN INVALID_CURSOR THEN RETURN 'INVALID_CURSOR ' || SQLCODE || ': ' || SQLERRM;
  WHEN CURSOR_ALREADY_OPEN THEN RETURN 'CURSOR_ALREADY_OPEN ' || SQLCODE || ': ' || SQLERRM;
  WHEN COLLECTION_IS_NULL THEN RETURN 'COLLECTION_IS_NULL ' || SQLCODE || ': ' || SQLERRM;
  WHEN SUBSCRIPT_BEYOND_COUNT THEN RETURN 'SUBSCRIPT_BEYOND_COUNT ' || SQLCODE || ': ' || SQLERRM;
  WHEN SUBSCRIPT_OUTSIDE_LIMIT THEN RETURN 'SUBSCRIPT_OUTSIDE_LIMIT ' || SQLCODE || ': ' || SQLERRM;
  WHEN OTHERS THEN RETURN 'OTHERS ' || SQLCODE || ': ' || SQLERRM;
)";

const char *const kIsNull = "COLLECTION_IS_NULL -6531: ORA-06531: Reference to uninitialized collection";
const char *const kBeyondCount = "SUBSCRIPT_BEYOND_COUNT -6533: ORA-06533: Subscript beyond count";
const char *const kOutsideLimit = "SUBSCRIPT_OUTSIDE_LIMIT -6532: ORA-06532: Subscript outside of limit";
const char *const kNullKey = "VALUE_ERROR -6502: ORA-06502: PL/SQL: numeric or value error: NULL index table key value";
const char *const kNoData = "NO_DATA_FOUND 100: ORA-01403: no data found";
const char *const kInvalidCursor = "INVALID_CURSOR -1001: ORA-01001: invalid cursor";
const char *const kNotInSelectList = "OTHERS -1007: ORA-01007: variable not in select list";

// Collections of every kind: nt NULL, nt3 (10, 20, 30); va NULL, va2 ('a', 'b') of at most 3;
// associative arrays by integers of texts, numbers, dates and records, and one by texts, all empty.
const char *const kCollectionDeclarations = R"(  TYPE t_nt IS TABLE OF NUMBER;
  TYPE t_va IS VARRAY(3) OF VARCHAR2(10);
  TYPE t_texts IS TABLE OF VARCHAR2(100) INDEX BY PLS_INTEGER;
  TYPE t_numbers IS TABLE OF NUMBER INDEX BY PLS_INTEGER;
  TYPE t_dates IS TABLE OF DATE INDEX BY PLS_INTEGER;
  TYPE r_pair IS RECORD (a NUMBER, b VARCHAR2(10));
  TYPE t_pairs IS TABLE OF r_pair INDEX BY PLS_INTEGER;
  TYPE t_map IS TABLE OF NUMBER INDEX BY VARCHAR2(10);
  nt t_nt;
  nt3 t_nt := t_nt(10, 20, 30);
  va t_va;
  va2 t_va := t_va('a', 'b');
  msgs t_texts;
  nums t_numbers;
  ds t_dates;
  pairs t_pairs;
  m t_map;
  i PLS_INTEGER;
  k VARCHAR2(10);
  x NUMBER;
  s VARCHAR2(200);
)";

const TRuleCase kCollectionCases[] = {
    // a NULL nested table or VARRAY: only EXISTS
    {"", "RETURN nt.COUNT;", kIsNull},
    {"", "RETURN CASE WHEN nt.EXISTS(1) THEN 'yes' ELSE 'no' END;", "no"},
    {"", "RETURN nt.FIRST;", kIsNull},
    {"", "RETURN nt.LAST;", kIsNull},
    {"", "RETURN nt.NEXT(1);", kIsNull},
    {"", "RETURN va.LIMIT;", kIsNull},
    {"", "nt.EXTEND; RETURN 'extended';", kIsNull},
    {"", "nt.TRIM; RETURN 'trimmed';", kIsNull},
    {"", "nt.DELETE; RETURN 'deleted';", kIsNull},
    {"", "nt(1) := 1; RETURN 'set';", kIsNull},
    {"", "x := nt(1); RETURN 'read';", kIsNull},
    {"", "FOR j IN nt.FIRST .. nt.LAST LOOP NULL; END LOOP; RETURN 'looped';", kIsNull},
    {"", "IF nt IS NULL THEN nt := t_nt(); END IF; RETURN nt.COUNT || '-' || NVL(TO_CHAR(nt.FIRST), 'none');", "0-none"},
    // subscripts of a nested table
    {"", "RETURN nt3(1) + nt3(3);", "40"},
    {"", "RETURN nt3(4);", kBeyondCount},
    {"", "RETURN nt3(0);", kOutsideLimit},
    {"", "RETURN nt3(-1);", kOutsideLimit},
    {"", "RETURN nt3(i);", kNullKey},
    {"", "nt3(4) := 40; RETURN 'set';", kBeyondCount},
    {"", "nt3(0) := 0; RETURN 'set';", kOutsideLimit},
    {"", "nt3(i) := 0; RETURN 'set';", kNullKey},
    {"", "nt3(2) := NULL; RETURN nt3.COUNT || NVL(TO_CHAR(nt3(2)), '-');", "3-"},
    // its methods
    {"", "nt3.EXTEND(2); nt3(5) := 50; RETURN nt3.COUNT || ' ' || nt3.LAST || ' ' || NVL(TO_CHAR(nt3(4)), 'null');", "5 5 null"},
    {"", "nt3.EXTEND(2, 1); RETURN nt3(4) + nt3(5);", "20"},
    {"", "nt3.TRIM(2); RETURN nt3.COUNT || ' ' || nt3(1);", "1 10"},
    {"", "nt3.TRIM(4); RETURN 'trimmed';", kBeyondCount},
    {"", "nt3.TRIM(3); RETURN nt3.COUNT || NVL(TO_CHAR(nt3.LAST), '-');", "0-"},
    {"", "nt3.DELETE; RETURN nt3.COUNT || ' ' || NVL(TO_CHAR(nt3.FIRST), 'none') || CASE WHEN nt3 IS NULL THEN ' null' END;", "0 none"},
    {"", "RETURN nt3.NEXT(1) || ' ' || nt3.PRIOR(1) || ' ' || nt3.NEXT(3) || ' ' || nt3.NEXT(0) || ' ' || nt3.PRIOR(9);", "2   1 3"},
    {"", "RETURN CASE WHEN nt3.EXISTS(3) THEN 'y' ELSE 'n' END || CASE WHEN nt3.EXISTS(4) THEN 'y' ELSE 'n' END || "
         "CASE WHEN nt3.EXISTS(0) THEN 'y' ELSE 'n' END;",
     "ynn"},
    {"", "RETURN NVL(TO_CHAR(nt3.LIMIT), 'none');", "none"},
    // NEXT, PRIOR and LIMIT in conditions: a walk over the elements
    {"", "i := nt3.FIRST; WHILE i IS NOT NULL LOOP s := s || nt3(i); IF nt3.NEXT(i) IS NULL THEN s := s || '.'; END IF; i := nt3.NEXT(i); "
         "END LOOP; RETURN s;",
     "102030."},
    {"", "i := nt3.LAST; LOOP s := s || nt3(i); EXIT WHEN nt3.PRIOR(i) IS NULL; i := nt3.PRIOR(i); END LOOP; RETURN s;", "302010"},
    {"", "i := 1; IF i > 5 THEN s := 'far'; ELSIF nt3.PRIOR(i) IS NULL THEN s := 'first'; END IF; RETURN s;", "first"},
    {"", "FOR j IN 1 .. 3 LOOP CONTINUE WHEN nt3.NEXT(j) IS NULL; s := s || j; END LOOP; RETURN s;", "12"},
    {"", "i := 1; WHILE nt3.NEXT(i) IS NOT NULL LOOP i := nt3.NEXT(i); END LOOP; RETURN i;", "3"},
    {"", "CASE WHEN nt3.NEXT(3) IS NULL THEN s := 'last'; ELSE s := 'more'; END CASE; RETURN s;", "last"},
    {"", "CASE nt3.PRIOR(2) WHEN 1 THEN s := 'first'; ELSE s := 'other'; END CASE; RETURN s;", "first"},
    {"", "IF va2.LIMIT > va2.COUNT THEN s := 'room'; ELSIF va2.LIMIT IS NULL THEN s := 'unbounded'; END IF; RETURN s;", "room"},
    {"", "IF nt3.LIMIT IS NULL THEN RETURN 'unbounded'; END IF; RETURN 'bounded';", "unbounded"},
    // a VARRAY: its limit
    {"", "RETURN va2.LIMIT || ' ' || va2.COUNT;", "3 2"},
    {"", "RETURN va2(3);", kBeyondCount},
    {"", "RETURN va2(4);", kOutsideLimit},
    {"", "va2(4) := 'd'; RETURN 'set';", kOutsideLimit},
    {"", "va2.EXTEND; va2(3) := 'c'; RETURN va2(1) || va2(2) || va2(3) || va2.COUNT;", "abc3"},
    {"", "va2.EXTEND(2); RETURN 'extended';", kOutsideLimit},
    // an associative array indexed by integers: what it holds, sparse
    {"", "msgs(1) := 'a'; RETURN msgs(5);", kNoData},
    {"", "RETURN msgs(1);", kNoData},
    {"", "RETURN msgs(i);", kNullKey},
    {"", "msgs(i) := 'a'; RETURN 'set';", kNullKey},
    {"", "msgs(1) := NULL; RETURN NVL(msgs(1), 'null') || ' ' || msgs.COUNT || ' ' || CASE WHEN msgs.EXISTS(1) THEN 'held' END;", "null 1 held"},
    {"", "RETURN msgs.COUNT || ' ' || NVL(TO_CHAR(msgs.FIRST), 'none') || ' ' || NVL(TO_CHAR(msgs.LAST), 'none') || ' ' || "
         "NVL(TO_CHAR(msgs.NEXT(1)), 'none');",
     "0 none none none"},
    {"", "msgs(10) := 'x'; msgs(-5) := 'y'; msgs(3) := 'z'; msgs.DELETE(3); msgs.DELETE(99); "
         "RETURN msgs.FIRST || ' ' || msgs.LAST || ' ' || msgs.COUNT || ' ' || msgs.NEXT(-5) || ' ' || msgs.PRIOR(10) || ' ' || "
         "msgs.NEXT(0) || ' ' || NVL(TO_CHAR(msgs.NEXT(10)), 'none') || ' ' || msgs(-5) || msgs(10);",
     "-5 10 2 10 -5 10 none yx"},
    {"", "msgs(10) := 'x'; msgs.DELETE(10); RETURN msgs(10);", kNoData},
    {"", "msgs(1) := 'a'; msgs.DELETE; RETURN msgs.COUNT || CASE WHEN msgs.EXISTS(1) THEN ' held' ELSE ' gone' END;", "0 gone"},
    {"", "nums(1) := 5; nums(2) := NULL; nums(3) := nums(1) * 2; RETURN nums.COUNT || ' ' || NVL(TO_CHAR(nums(2)), 'null') || ' ' || nums(3);",
     "3 null 10"},
    {"", "nums(7) := 1; nums(7) := nums(7) + 1; RETURN nums(7) || nums.COUNT;", "21"},
    {"", "ds(1) := NULL; ds(2) := DATE '2024-03-15'; RETURN CASE WHEN ds(1) IS NULL THEN 'null ' END || TO_CHAR(ds(2), 'YYYY-MM-DD') || ' ' || ds.COUNT;",
     "null 2024-03-15 2"},
    {"", "RETURN ds(1);", kNoData},
    // of records: a field set makes the element
    {"", "pairs(1).a := 1; RETURN pairs(1).a || ' ' || NVL(pairs(1).b, 'null') || ' ' || pairs.COUNT;", "1 null 1"},
    {"", "pairs(1).a := 1; RETURN pairs(2).a;", kNoData},
    {"", "pairs(4).b := 'x'; RETURN pairs.FIRST || pairs(4).b || CASE WHEN pairs.EXISTS(1) THEN 'y' ELSE 'n' END;", "4xn"},
    // indexed by texts
    {"", "m('a') := 1; RETURN m('b');", kNoData},
    {"", "RETURN m(k);", kNullKey},
    {"", "m('b') := 2; m('a') := 1; m('c') := NULL; RETURN m.FIRST || m.LAST || m.COUNT || m.NEXT('a') || NVL(TO_CHAR(m('c')), 'null');",
     "ac3bnull"},
    // BULK COLLECT of no row: empty collections, not NULL ones; NULLs gathered are elements
    {"", "SELECT 1 BULK COLLECT INTO nt FROM dual WHERE 1 = 0; RETURN nt.COUNT || NVL(TO_CHAR(nt.FIRST), '-');", "0-"},
    {"", "SELECT CASE WHEN LEVEL = 2 THEN NULL ELSE LEVEL END BULK COLLECT INTO nums FROM dual CONNECT BY LEVEL <= 3; "
         "RETURN nums.COUNT || ' ' || NVL(TO_CHAR(nums(2)), 'null') || ' ' || nums(3);",
     "3 null 3"},
    // an element given by INTO
    {"", "SELECT NULL INTO msgs(4) FROM dual; RETURN msgs.COUNT || NVL(msgs(4), '-');", "1-"},
    {"", "SELECT 5 INTO nt3(4) FROM dual; RETURN 'set';", kBeyondCount},
};

// Nested tables whose elements are deleted one by one, of numbers, texts, dates and records; ranges of
// associative arrays deleted. nt NULL, nt5 (10, 20, 30, 40, 50), names ('a', 'b', 'c'), days three days
// from 2024-01-01, pairs empty.
const char *const kDeletedDeclarations = R"(  TYPE t_nt IS TABLE OF NUMBER;
  TYPE t_names IS TABLE OF VARCHAR2(10);
  TYPE t_days IS TABLE OF DATE;
  TYPE r_pair IS RECORD (a NUMBER, b VARCHAR2(10));
  TYPE t_pairs IS TABLE OF r_pair;
  TYPE t_numbers IS TABLE OF NUMBER INDEX BY PLS_INTEGER;
  TYPE t_map IS TABLE OF NUMBER INDEX BY VARCHAR2(10);
  nt t_nt;
  nt5 t_nt := t_nt(10, 20, 30, 40, 50);
  names t_names := t_names('a', 'b', 'c');
  days t_days := t_days(DATE '2024-01-01', DATE '2024-01-02', DATE '2024-01-03');
  pairs t_pairs := t_pairs();
  nums t_numbers;
  m t_map;
  i PLS_INTEGER;
  n NUMBER;
  s VARCHAR2(200);
)";

const TRuleCase kDeletedCases[] = {
    // the methods pass the deleted elements by
    {"", "nt5.DELETE(2); RETURN nt5.COUNT || ' ' || nt5.FIRST || ' ' || nt5.LAST || ' ' || nt5.NEXT(1) || ' ' || nt5.PRIOR(3);", "4 1 5 3 1"},
    {"", "nt5.DELETE(1); nt5.DELETE(5); RETURN nt5.FIRST || ' ' || nt5.LAST || ' ' || nt5.COUNT || ' ' || NVL(TO_CHAR(nt5.PRIOR(2)), 'none') || ' ' || "
         "NVL(TO_CHAR(nt5.NEXT(4)), 'none');",
     "2 4 3 none none"},
    {"", "nt5.DELETE(2, 3); i := nt5.FIRST; WHILE i IS NOT NULL LOOP s := s || i || ':' || nt5(i) || ' '; i := nt5.NEXT(i); END LOOP; RETURN s;",
     "1:10 4:40 5:50 "},
    {"", "nt5.DELETE(3); RETURN CASE WHEN nt5.EXISTS(3) THEN 'y' ELSE 'n' END || CASE WHEN nt5.EXISTS(4) THEN 'y' ELSE 'n' END || "
         "CASE WHEN nt5.EXISTS(6) THEN 'y' ELSE 'n' END;",
     "nyn"},
    {"", "nt5.DELETE(1, 5); RETURN nt5.COUNT || NVL(TO_CHAR(nt5.FIRST), '-') || NVL(TO_CHAR(nt5.LAST), '-') || NVL(TO_CHAR(nt5.NEXT(0)), '-');", "0---"},
    {"", "nt5(2) := NULL; nt5.DELETE(3); RETURN nt5.COUNT || ' ' || NVL(TO_CHAR(nt5(2)), 'null') || CASE WHEN nt5.EXISTS(2) THEN ' held' END;",
     "4 null held"},
    // a deleted element read is NO_DATA_FOUND, the last one too: its place is kept; past the places
    // SUBSCRIPT_BEYOND_COUNT; an assignment brings it back
    {"", "nt5.DELETE(3); RETURN nt5(3);", kNoData},
    {"", "nt5.DELETE(5); RETURN nt5(5);", kNoData},
    {"", "nt5.DELETE(5); RETURN nt5(6);", kBeyondCount},
    {"", "nt5.DELETE(3); nt5(3) := 33; RETURN nt5.COUNT || ' ' || nt5(3);", "5 33"},
    // EXTEND adds after the places, TRIM counts them, LIMIT is a nested table's
    {"", "nt5.DELETE(5); nt5.EXTEND; RETURN nt5.COUNT || ' ' || nt5.LAST || ' ' || NVL(TO_CHAR(nt5(6)), 'null') || "
         "CASE WHEN nt5.EXISTS(5) THEN ' y' ELSE ' n' END;",
     "5 6 null n"},
    {"", "nt5.DELETE(4); nt5.TRIM(2); RETURN nt5.COUNT || ' ' || nt5.LAST || ' ' || nt5(3);", "3 3 30"},
    {"", "nt5.DELETE(2); nt5.TRIM(5); RETURN nt5.COUNT || NVL(TO_CHAR(nt5.FIRST), '-');", "0-"},
    {"", "nt5.DELETE(2); nt5.TRIM(6); RETURN 'trimmed';", kBeyondCount},
    {"", "nt5.DELETE(2); RETURN NVL(TO_CHAR(nt5.LIMIT), 'none');", "none"},
    // what deletes nothing: a subscript it does not have, a NULL one, a range backwards
    {"", "nt5.DELETE(9); nt5.DELETE(0); nt5.DELETE(i); nt5.DELETE(i, 3); nt5.DELETE(2, i); nt5.DELETE(4, 2); RETURN nt5.COUNT;", "5"},
    {"", "nt5.DELETE(4, 99); RETURN nt5.COUNT || ' ' || nt5.LAST;", "3 3"},
    {"", "nt.DELETE(1); RETURN 'deleted';", kIsNull},
    {"", "nt.DELETE(1, 2); RETURN 'deleted';", kIsNull},
    // of texts, dates and records
    {"", "names.DELETE(2); RETURN names.COUNT || names(1) || names(3) || names.NEXT(1);", "2ac3"},
    {"", "days.DELETE(1); RETURN days.COUNT || ' ' || TO_CHAR(days(days.FIRST), 'YYYY-MM-DD');", "2 2024-01-02"},
    {"", "pairs.EXTEND(3); pairs(1).a := 1; pairs(3).a := 3; pairs.DELETE(2); RETURN pairs.COUNT || ' ' || pairs.NEXT(1) || ' ' || pairs(3).a || "
         "NVL(pairs(1).b, '-');",
     "2 3 3-"},
    {"", "pairs.EXTEND(2); pairs.DELETE(1); RETURN pairs.COUNT || NVL(TO_CHAR(pairs(2).a), '-');", "1-"},
    {"", "pairs.EXTEND; pairs.DELETE(1); RETURN pairs(1).a;", kNoData},
    // FORALL over elements that are there
    {"", "nt5.DELETE(5); FORALL j IN 1 .. 4 INSERT INTO t_rules (id, a, b) VALUES (nt5(j) + 100, 0, 0); SELECT COUNT(*) INTO n FROM t_rules; RETURN n;",
     "7"},
    // FORALL over the indices a sparse one holds, in their order ("FORALL Statement": INDICES OF), from
    // BETWEEN's lower bound to its upper one (rounded); of none, no pass; of a NULL one, COLLECTION_IS_NULL
    {"", "nt5.DELETE(2); nt5.DELETE(4); FORALL j IN INDICES OF nt5 INSERT INTO t_rules (id, a, b) VALUES (nt5(j), j, 0); n := SQL%ROWCOUNT; "
         "SELECT LISTAGG(id || ':' || a, ' ') WITHIN GROUP (ORDER BY id) INTO s FROM t_rules WHERE b = 0; RETURN s || ' ' || n;",
     "10:1 30:3 50:5 3"},
    {"", "nt5.DELETE(3); FORALL j IN INDICES OF nt5 BETWEEN 1.6 AND 4 UPDATE t_rules SET a = a + nt5(j) WHERE id = j; "
         "RETURN SQL%ROWCOUNT || ' ' || SQL%BULK_ROWCOUNT(2) || SQL%BULK_ROWCOUNT(4);",
     "1 10"},
    {"", "nt5.DELETE(1, 5); FORALL j IN INDICES OF nt5 DELETE FROM t_rules WHERE id = j; RETURN SQL%ROWCOUNT;", "0"},
    {"", "FORALL j IN INDICES OF nt DELETE FROM t_rules WHERE id = j; RETURN SQL%ROWCOUNT;", kIsNull},
    // SAVE EXCEPTIONS numbers a failed pass by its place among the passes, not by its index
    // ("Handling FORALL Exceptions After FORALL Statement Completes": ERROR_INDEX is the iteration)
    {"", "nt5.DELETE(1); nt5.DELETE(3); BEGIN FORALL j IN INDICES OF nt5 SAVE EXCEPTIONS INSERT INTO t_rules (id, a, b) VALUES (j - 2, nt5(j), 0); "
         "EXCEPTION WHEN OTHERS THEN s := SQLCODE; FOR k IN 1 .. SQL%BULK_EXCEPTIONS.COUNT LOOP "
         "s := s || ' ' || SQL%BULK_EXCEPTIONS(k).ERROR_INDEX || ':' || SQL%BULK_EXCEPTIONS(k).ERROR_CODE; END LOOP; END; "
         "SELECT COUNT(*) INTO n FROM t_rules; RETURN s || ' rows ' || n;",
     "-24381 2:1 3:1 rows 4"},
    // every element the passes read by the index is bound before the first: one another collection does
    // not hold is ORA-22160, and no pass ran
    {"", "nums(1) := 5; nums(3) := 7; nt5.DELETE(5); BEGIN FORALL j IN INDICES OF nt5 UPDATE t_rules SET a = nums(j) WHERE id = j; "
         "EXCEPTION WHEN OTHERS THEN s := SQLCODE || ' ' || SQLERRM; END; SELECT SUM(a) INTO n FROM t_rules; RETURN s || ' ' || n;",
     "-22160 ORA-22160: element at index [2] does not exist 60"},
    {"", "nums(2) := 5; nt5.DELETE(1); nt5.DELETE(3); nt5.DELETE(4); FORALL j IN INDICES OF nums UPDATE t_rules SET a = nt5(j) WHERE id = j; "
         "RETURN SQL%ROWCOUNT;",
     "1"},
    {"", "nt5.DELETE(1); nums(4) := 1; FORALL j IN VALUES OF nums UPDATE t_rules SET a = nt5(j) WHERE id = j; RETURN 'updated';",
     "OTHERS -22160: ORA-22160: element at index [1] does not exist"},
    // a range of an associative array: the keys it holds from one to the other
    {"", "nums(1) := 1; nums(3) := 3; nums(5) := 5; nums(7) := 7; nums.DELETE(2, 5); RETURN nums.COUNT || ' ' || nums.FIRST || ' ' || nums.NEXT(1);",
     "2 1 7"},
    {"", "nums(-2) := 1; nums(0) := 2; nums(2) := 3; nums.DELETE(-5, 0); nums.DELETE(3, 1); RETURN nums.COUNT || ' ' || nums.FIRST;", "1 2"},
    {"", "m('a') := 1; m('b') := 2; m('c') := 3; m('d') := 4; m('B') := 0; m.DELETE('b', 'c'); RETURN m.COUNT || m.FIRST || m.NEXT('a');", "3Bd"},
};

// Cursors, SELECT INTO, data changes and their RETURNING, FORALL, CASE, EXIT and CONTINUE, RAISE.
// The table t_rules holds ids 1 to 3, a = 10, 20, 30 and b = 1, 1, 2; its id is its primary key.
// t_codes holds codes of at most 3 characters.
const char *const kStatementSetup =
    "CREATE TABLE t_rules (id numeric PRIMARY KEY, a numeric, b numeric); "
    "INSERT INTO t_rules VALUES (1, 10, 1), (2, 20, 1), (3, 30, 2); "
    "CREATE TABLE t_codes (code varchar(3));";

const char *const kStatementDeclarations = R"(  TYPE t_nt IS TABLE OF NUMBER;
  TYPE t_numbers IS TABLE OF NUMBER INDEX BY PLS_INTEGER;
  TYPE t_rows IS TABLE OF t_rules%ROWTYPE;
  TYPE t_texts IS TABLE OF VARCHAR2(10);
  CURSOR c IS SELECT id, a FROM t_rules ORDER BY id;
  CURSOR c_none IS SELECT id, a FROM t_rules WHERE 1 = 0;
  r c%ROWTYPE;
  rc SYS_REFCURSOR;
  l t_nt;
  l2 t_nt;
  ids t_nt := t_nt(1, 3);
  nums t_numbers;
  rows_back t_rows;
  n NUMBER;
  y NUMBER;
  s VARCHAR2(200);
  e_mine EXCEPTION;
  e_beyond EXCEPTION;
  PRAGMA EXCEPTION_INIT(e_beyond, -6533);
  e_bulk EXCEPTION;
  PRAGMA EXCEPTION_INIT(e_bulk, -24381);
)";

const TRuleCase kStatementCases[] = {
    // FETCH: no row leaves the variables as they were
    {"", "n := 0; OPEN c_none; FETCH c_none INTO n, y; CLOSE c_none; RETURN n || NVL(TO_CHAR(y), '-');", "0-"},
    {"", "OPEN c; FETCH c INTO n, y; FETCH c INTO n, y; FETCH c INTO n, y; FETCH c INTO n, y; RETURN n || ' ' || y || ' ' || c%ROWCOUNT || "
         "CASE WHEN c%NOTFOUND THEN ' done' END;",
     "3 30 3 done"},
    {"", "OPEN c; LOOP FETCH c INTO r; EXIT WHEN c%NOTFOUND; END LOOP; CLOSE c; RETURN r.id || ' ' || r.a;", "3 30"},
    {"", "OPEN c; LOOP FETCH c INTO n, y; EXIT WHEN c%NOTFOUND; s := s || n || ':' || y || ' '; END LOOP; CLOSE c; RETURN s;", "1:10 2:20 3:30 "},
    {"  TYPE r_pair IS RECORD (p NUMBER, q VARCHAR2(10));\n  pair r_pair;\n  anchored t_rules.a%TYPE := 7;\n  alike anchored%TYPE := 8;\n",
     "pair.p := 5; OPEN c_none; FETCH c_none INTO pair.p, pair.q; CLOSE c_none; OPEN c_none; FETCH c_none INTO anchored, alike; CLOSE c_none; "
     "RETURN pair.p || NVL(pair.q, '-') || anchored || alike;",
     "5-78"},
    {"", "OPEN c; FETCH c INTO nums(5), nums(6); CLOSE c; OPEN c_none; FETCH c_none INTO nums(5), nums(6); CLOSE c_none; RETURN nums(5) || ' ' || nums(6);",
     "1 10"},
    {"", "OPEN rc FOR SELECT 7 FROM dual WHERE 1 = 0; s := 'kept'; FETCH rc INTO s; CLOSE rc; RETURN s;", "kept"},
    // a cursor variable open is opened again for another query; a closed one too
    {"", "OPEN rc FOR SELECT 1 FROM dual; OPEN rc FOR SELECT 2 FROM dual; FETCH rc INTO n; CLOSE rc; OPEN rc FOR SELECT 3 FROM dual; "
         "FETCH rc INTO y; CLOSE rc; RETURN n || y;",
     "23"},
    // a cursor not open: FETCH and CLOSE are INVALID_CURSOR; OPEN of an open one CURSOR_ALREADY_OPEN
    {"", "FETCH c INTO n, y; RETURN 'fetched';", kInvalidCursor},
    {"", "CLOSE c; RETURN 'closed';", kInvalidCursor},
    {"", "OPEN c; CLOSE c; FETCH c INTO n, y; RETURN 'fetched';", kInvalidCursor},
    {"", "OPEN c; CLOSE c; CLOSE c; RETURN 'closed';", kInvalidCursor},
    {"", "FETCH rc INTO n; RETURN 'fetched';", kInvalidCursor},
    {"", "FETCH c BULK COLLECT INTO l, l2; RETURN 'fetched';", kInvalidCursor},
    {"", "OPEN c; OPEN c; RETURN 'opened';", "CURSOR_ALREADY_OPEN -6511: ORA-06511: PL/SQL: cursor already open"},
    {"", "s := CASE WHEN c%ISOPEN THEN 'open' ELSE 'closed' END; OPEN c; s := s || CASE WHEN c%ISOPEN THEN ' open' END; CLOSE c; "
         "RETURN s || CASE WHEN NOT c%ISOPEN THEN ' closed' END;",
     "closed open closed"},
    {"", "OPEN c; CLOSE c; OPEN c; FETCH c INTO n, y; CLOSE c; RETURN n || ' ' || y;", "1 10"},
    // %FOUND, %NOTFOUND and %ROWCOUNT of a cursor not open: never opened, closed, closed by its FOR loop
    {"", "IF n IS NOT NULL THEN OPEN c; END IF; RETURN c%ROWCOUNT;", kInvalidCursor},
    {"", "IF n IS NOT NULL THEN OPEN c; END IF; IF c%FOUND THEN RETURN 'found'; END IF; RETURN 'not';", kInvalidCursor},
    {"", "OPEN c; FETCH c INTO n, y; CLOSE c; RETURN c%ROWCOUNT;", kInvalidCursor},
    {"", "OPEN c; FETCH c INTO n, y; CLOSE c; IF c%NOTFOUND THEN RETURN 'none'; END IF; RETURN 'some';", kInvalidCursor},
    {"", "OPEN c; FETCH c BULK COLLECT INTO l, l2; CLOSE c; RETURN c%ROWCOUNT;", kInvalidCursor},
    {"", "OPEN c; LOOP FETCH c INTO n, y; EXIT WHEN c%NOTFOUND; END LOOP; CLOSE c; RETURN c%ROWCOUNT;", kInvalidCursor},
    {"", "FOR q IN c LOOP NULL; END LOOP; RETURN c%ROWCOUNT;", kInvalidCursor},
    {"", "<<outer>> LOOP FOR q IN c LOOP EXIT outer WHEN c%ROWCOUNT = 2; END LOOP; END LOOP; RETURN c%ROWCOUNT;", kInvalidCursor},
    {"", "FOR q IN c LOOP NULL; END LOOP; RETURN CASE WHEN c%ISOPEN THEN 'open' ELSE 'closed' END;", "closed"},
    // ... read before the routine's first OPEN of it: in a branch, in a loop's first pass
    {"", "IF n IS NULL THEN RETURN c%ROWCOUNT; END IF; OPEN c; CLOSE c; RETURN 'opened';", kInvalidCursor},
    {"", "BEGIN IF c%NOTFOUND THEN s := 'none'; END IF; EXCEPTION WHEN INVALID_CURSOR THEN s := 'invalid'; END; "
         "OPEN c; FETCH c INTO n, y; s := s || ' ' || c%ROWCOUNT; CLOSE c; RETURN s;",
     "invalid 1"},
    {"", "FOR j IN 1 .. 2 LOOP IF c%ISOPEN THEN s := c%ROWCOUNT || CASE WHEN c%FOUND THEN ' found' END; EXIT; END IF; "
         "OPEN c; FETCH c INTO n, y; END LOOP; CLOSE c; RETURN s;",
     "1 found"},
    // ... and of one open: before a FETCH, after the last, in its FOR loop, opened again
    {"", "OPEN c; n := 0; s := c%ROWCOUNT || CASE WHEN c%FOUND IS NULL AND c%NOTFOUND IS NULL THEN ' unknown' END; CLOSE c; RETURN s;", "0 unknown"},
    {"", "OPEN c; LOOP FETCH c INTO n, y; EXIT WHEN c%NOTFOUND; END LOOP; s := c%ROWCOUNT || CASE WHEN c%NOTFOUND THEN ' done' END; CLOSE c; "
         "RETURN s;",
     "3 done"},
    {"", "OPEN c; FETCH c INTO n, y; WHILE c%FOUND LOOP s := s || n; FETCH c INTO n, y; END LOOP; s := s || ' ' || c%ROWCOUNT; CLOSE c; RETURN s;",
     "123 3"},
    {"", "FOR q IN c LOOP n := c%ROWCOUNT; s := s || CASE WHEN c%FOUND AND NOT c%NOTFOUND THEN q.id END; END LOOP; RETURN n || ' ' || s;", "3 123"},
    {"", "OPEN c; FETCH c INTO n, y; CLOSE c; OPEN c; y := c%ROWCOUNT; CLOSE c; RETURN n || ' ' || y;", "1 0"},
    // a cursor variable alike
    {"", "IF n IS NOT NULL THEN OPEN rc FOR SELECT 1 FROM dual; END IF; RETURN rc%ROWCOUNT;", kInvalidCursor},
    {"", "IF n IS NULL THEN RETURN CASE WHEN rc%FOUND THEN 'found' END; END IF; OPEN rc FOR SELECT 1 FROM dual; CLOSE rc; RETURN 'opened';",
     kInvalidCursor},
    {"", "OPEN rc FOR SELECT 1 FROM dual; FETCH rc INTO n; CLOSE rc; RETURN CASE WHEN rc%NOTFOUND THEN 'none' ELSE 'some' END;", kInvalidCursor},
    {"", "OPEN rc FOR SELECT 5 FROM dual UNION ALL SELECT 6 FROM dual; FETCH rc INTO n; y := n; s := rc%ROWCOUNT || CASE WHEN rc%FOUND THEN ' found' END; "
         "CLOSE rc; RETURN s || ' ' || y;",
     "1 found 5"},
    // FETCH of a cursor variable opened for a text built as the code runs, into another number of
    // values than its columns: ORA-01007, whether the targets are more or fewer, variables or a record's
    // fields, one row at a time or BULK COLLECT
    {"", "s := 'SELECT id FROM t_rules'; OPEN rc FOR s || ' ORDER BY id'; FETCH rc INTO n, y; RETURN n;", kNotInSelectList},
    {"", "s := 'SELECT id, a, b FROM t_rules'; OPEN rc FOR s; FETCH rc INTO n, y; RETURN n;", kNotInSelectList},
    {"", "s := 'SELECT id, a, b FROM t_rules WHERE id > :1'; OPEN rc FOR s USING 1; FETCH rc INTO r; RETURN r.id;", kNotInSelectList},
    {"", "s := 'SELECT id, a, b FROM t_rules'; OPEN rc FOR s; FETCH rc BULK COLLECT INTO l, l2; RETURN l.COUNT;", kNotInSelectList},
    {"", "OPEN rc FOR SELECT id, a FROM t_rules ORDER BY id; FETCH rc INTO n, y; s := 'SELECT id FROM t_rules'; OPEN rc FOR s; "
         "BEGIN FETCH rc INTO n, y; EXCEPTION WHEN OTHERS THEN RETURN n || ' ' || y || ' ' || SQLCODE; END; RETURN 'fetched';",
     "1 10 -1007"},
    // ... and into as many: a query that groups, one that locks its rows, one whose argument is a call
    {"", "s := 'SELECT b, SUM(a) FROM t_rules WHERE id >= :1 GROUP BY b ORDER BY b'; OPEN rc FOR s USING 2; FETCH rc INTO n, y; s := n || ' ' || y; "
         "FETCH rc INTO n, y; CLOSE rc; RETURN s || ' ' || n || ' ' || y;",
     "1 20 2 30"},
    {"", "s := 'SELECT id, a FROM t_rules WHERE id = 3 FOR UPDATE'; OPEN rc FOR s; FETCH rc INTO n, y; FETCH rc INTO n, y; CLOSE rc; "
         "RETURN n || ' ' || y;",
     "3 30"},
    {"", "s := 'SELECT id, a FROM t_rules WHERE id = :1'; OPEN rc FOR s USING ABS(-2); FETCH rc INTO n, y; CLOSE rc; RETURN n || ' ' || y;", "2 20"},
    // SELECT INTO
    {"", "SELECT a INTO n FROM t_rules WHERE id = 9; RETURN n;", kNoData},
    {"", "SELECT a INTO n FROM t_rules WHERE b = 1; RETURN n;",
     "TOO_MANY_ROWS -1422: ORA-01422: exact fetch returns more than requested number of rows"},
    {"", "SELECT COUNT(*) INTO n FROM t_rules WHERE id = 9; RETURN n || ' ' || SQL%ROWCOUNT;", "0 1"},
    // data changes, their counts and errors
    {"", "UPDATE t_rules SET a = a WHERE id = 9; s := SQL%ROWCOUNT || CASE WHEN SQL%NOTFOUND THEN ' none' END; "
         "UPDATE t_rules SET a = a WHERE b = 1; RETURN s || ' ' || SQL%ROWCOUNT;",
     "0 none 2"},
    {"", "INSERT INTO t_rules (id, a, b) VALUES (1, 0, 0); RETURN 'inserted';", "DUP_VAL_ON_INDEX -1: ORA-00001: unique constraint (%SCHEMA%.T_RULES_PKEY) violated"},
    {"", "n := 0; n := 1 / n; RETURN n;", "ZERO_DIVIDE -1476: ORA-01476: divisor is equal to zero"},
    {"", "n := 0; SELECT a / n INTO y FROM t_rules WHERE id = 1; RETURN y;", "ZERO_DIVIDE -1476: ORA-01476: divisor is equal to zero"},
    {"", "s := RPAD('x', 201, 'x'); RETURN 'set';", "VALUE_ERROR -6502: ORA-06502: PL/SQL: numeric or value error: character string buffer too small"},
    {"", "SELECT TO_NUMBER('x1') INTO n FROM dual; RETURN n;", "INVALID_NUMBER -1722: ORA-01722: invalid number"},
    // RETURNING: one row INTO variables, every row BULK COLLECT INTO collections
    {"", "UPDATE t_rules SET a = a + 1 WHERE id = 3 RETURNING a, b INTO n, y; RETURN n || ' ' || y;", "31 2"},
    {"", "UPDATE t_rules SET a = a + 1 WHERE b = 1 RETURNING a INTO n; RETURN n;",
     "TOO_MANY_ROWS -1422: ORA-01422: exact fetch returns more than requested number of rows"},
    {"", "UPDATE t_rules SET a = a + 1 WHERE b = 1 RETURNING a BULK COLLECT INTO l; RETURN l.COUNT || ' ' || SQL%ROWCOUNT || ' ' || (l(1) + l(2));",
     "2 2 32"},
    {"", "UPDATE t_rules SET a = a + 1 WHERE b = 9 RETURNING a BULK COLLECT INTO l; RETURN l.COUNT || ' ' || SQL%ROWCOUNT;", "0 0"},
    {"", "DELETE FROM t_rules WHERE b = 1 RETURNING id, a * 2 BULK COLLECT INTO l, l2; RETURN l.COUNT || ' ' || (l(1) + l(2)) || ' ' || (l2(1) + l2(2));",
     "2 3 60"},
    {"", "UPDATE t_rules SET a = -a WHERE id <= 2 RETURNING id, a, b BULK COLLECT INTO rows_back; RETURN rows_back.COUNT || ' ' || "
         "(rows_back(1).a + rows_back(2).a);",
     "2 -30"},
    {"", "UPDATE t_rules SET a = NULL WHERE id = 2 RETURNING a BULK COLLECT INTO nums; RETURN nums.COUNT || NVL(TO_CHAR(nums(1)), '-');", "1-"},
    // FORALL: every element it names must be there; RETURNING BULK COLLECT gathers the rows of every pass
    {"", "FORALL j IN 1 .. ids.COUNT UPDATE t_rules SET a = a * 10 WHERE id = ids(j) RETURNING a BULK COLLECT INTO l; "
         "RETURN l.COUNT || ' ' || l(1) || ' ' || l(2) || ' ' || SQL%ROWCOUNT;",
     "2 100 300 2"},
    {"", "FORALL j IN 1 .. 2 UPDATE t_rules SET a = a + 1 WHERE b = ids(j) RETURNING id BULK COLLECT INTO l; RETURN l.COUNT || ' ' || SQL%ROWCOUNT;",
     "2 2"},
    {"", "FORALL j IN 1 .. ids.COUNT INSERT INTO t_rules (id, a, b) VALUES (ids(j) + 10, j, 0) RETURNING id BULK COLLECT INTO l; "
         "RETURN l.COUNT || ' ' || l(1) || ' ' || l(2);",
     "2 11 13"},
    {"", "FORALL j IN 1 .. 3 INSERT INTO t_rules (id, a, b) VALUES (ids(j) + 20, 0, 0); RETURN 'inserted';", kBeyondCount},
    {"", "FORALL j IN 1 .. 3 UPDATE t_rules SET a = 0 WHERE id = ids(j); RETURN 'updated';", kBeyondCount},
    {"", "ids := t_nt(); FORALL j IN 1 .. ids.COUNT INSERT INTO t_rules (id, a, b) VALUES (ids(j), 0, 0); RETURN 'none';", "none"},
    // INDICES OF an associative array or of a dense nested table: the indices it holds, in their order
    {"", "nums(-5) := 1; nums(10) := 3; nums(7) := 2; FORALL j IN INDICES OF nums DELETE FROM t_rules WHERE id = nums(j); "
         "RETURN SQL%ROWCOUNT || ' ' || SQL%BULK_ROWCOUNT(-5) || SQL%BULK_ROWCOUNT(7) || SQL%BULK_ROWCOUNT(10);",
     "3 111"},
    {"", "ids := t_nt(1, 2, 3); FORALL j IN INDICES OF ids BETWEEN 2 AND 9 DELETE FROM t_rules WHERE id = ids(j) RETURNING a BULK COLLECT INTO l; "
         "RETURN SQL%ROWCOUNT || ' ' || l.COUNT || ' ' || l(1) || ' ' || l(2);",
     "2 2 20 30"},
    {"", "FORALL j IN INDICES OF ids BETWEEN n AND 2 DELETE FROM t_rules WHERE id = ids(j); RETURN 'deleted';",
     "VALUE_ERROR -6502: ORA-06502: PL/SQL: numeric or value error"},
    // VALUES OF: the passes in the order of the index collection's indices, each with the element's
    // value as its index, an index given twice run twice; SQL%BULK_ROWCOUNT by the index, the rows of
    // both passes of one given twice ("SQL%BULK_ROWCOUNT")
    {"  TYPE t_ints IS TABLE OF PLS_INTEGER INDEX BY PLS_INTEGER;\n  ix t_ints;\n",
     "ids := t_nt(1, 2, 3); ix(10) := 3; ix(20) := 1; ix(30) := 3; FORALL j IN VALUES OF ix UPDATE t_rules SET a = a + 1 WHERE id = ids(j); "
     "s := SQL%ROWCOUNT || ' ' || SQL%BULK_ROWCOUNT(3) || ' ' || SQL%BULK_ROWCOUNT(1); SELECT a INTO n FROM t_rules WHERE id = 3; RETURN s || ' ' || n;",
     "3 2 1 32"},
    {"  TYPE t_ints IS TABLE OF PLS_INTEGER INDEX BY PLS_INTEGER;\n  ix t_ints;\n",
     "ids := t_nt(4, 5, 6); ix(2) := 3; ix(1) := 2; ix(7) := 1; "
     "FORALL j IN VALUES OF ix INSERT INTO t_rules (id, a, b) VALUES (ids(j), j, 0) RETURNING id BULK COLLECT INTO l; "
     "RETURN l.COUNT || ' ' || l(1) || l(2) || l(3) || ' ' || SQL%ROWCOUNT;",
     "3 564 3"},
    // ... an element that names no element of a collection the passes read, or a NULL one: ORA-22160
    {"  TYPE t_ints IS TABLE OF PLS_INTEGER INDEX BY PLS_INTEGER;\n  ix t_ints;\n",
     "ix(1) := 1; ix(2) := 5; FORALL j IN VALUES OF ix UPDATE t_rules SET a = 0 WHERE id = ids(j); RETURN 'updated';",
     "OTHERS -22160: ORA-22160: element at index [5] does not exist"},
    {"  TYPE t_pos IS TABLE OF PLS_INTEGER;\n  pos t_pos := t_pos(1, NULL);\n",
     "FORALL j IN VALUES OF pos UPDATE t_rules SET a = 0 WHERE id = ids(j); RETURN 'updated';",
     "OTHERS -22160: ORA-22160: element at index [] does not exist"},
    // ... SAVE EXCEPTIONS numbering a failed pass by its place among the passes
    {"  TYPE t_ints IS TABLE OF PLS_INTEGER INDEX BY PLS_INTEGER;\n  ix t_ints;\n",
     "ids := t_nt(1, 2, 3); ix(5) := 3; ix(6) := 1; ix(9) := 2; BEGIN FORALL j IN VALUES OF ix SAVE EXCEPTIONS "
     "UPDATE t_rules SET a = 10 / (ids(j) - 2) WHERE id = ids(j); EXCEPTION WHEN e_bulk THEN s := SQL%BULK_EXCEPTIONS.COUNT || ' ' || "
     "SQL%BULK_EXCEPTIONS(1).ERROR_INDEX || ':' || SQL%BULK_EXCEPTIONS(1).ERROR_CODE; END; SELECT SUM(a) INTO n FROM t_rules; RETURN s || ' ' || n;",
     "1 3:1476 20"},
    // SQL%BULK_ROWCOUNT: the rows of each pass, by its index ("Implicit Cursor Attribute")
    {"", "FORALL j IN 1 .. 2 UPDATE t_rules SET a = a WHERE b = ids(j); RETURN SQL%ROWCOUNT || ' ' || SQL%BULK_ROWCOUNT(1) || ' ' || SQL%BULK_ROWCOUNT(2);",
     "2 2 0"},
    {"", "FORALL j IN 1 .. ids.COUNT INSERT INTO t_rules (id, a, b) VALUES (ids(j) + 10, 0, 0); RETURN SQL%BULK_ROWCOUNT(1) || SQL%BULK_ROWCOUNT(2);", "11"},
    {"", "ids := t_nt(1, 2, 3); FORALL j IN 2 .. 3 DELETE FROM t_rules WHERE b = ids(j); "
         "RETURN SQL%BULK_ROWCOUNT(2) || ' ' || SQL%BULK_ROWCOUNT(3) || ' ' || SQL%ROWCOUNT;",
     "1 0 1"},
    // SAVE EXCEPTIONS ("FORALL Statement"): every pass, then ORA-24381; the rows of the passes that did
    // not fail stay; SQL%BULK_EXCEPTIONS holds for each failed pass its number in the FORALL's
    // iteration, ERROR_INDEX, and the positive number of its error, ERROR_CODE
    {"", "ids := t_nt(4, 1, 5, 2); FORALL j IN 1 .. ids.COUNT SAVE EXCEPTIONS INSERT INTO t_rules (id, a, b) VALUES (ids(j), 0, 0); RETURN 'inserted';",
     "OTHERS -24381: ORA-24381: error(s) in array DML"},
    {"", "BEGIN ids := t_nt(4, 1, 5, 2); FORALL j IN 1 .. ids.COUNT SAVE EXCEPTIONS INSERT INTO t_rules (id, a, b) VALUES (ids(j), 0, 0); "
         "EXCEPTION WHEN OTHERS THEN s := SQLCODE || ' ' || SQL%BULK_EXCEPTIONS.COUNT; FOR k IN 1 .. SQL%BULK_EXCEPTIONS.COUNT LOOP "
         "s := s || ' ' || SQL%BULK_EXCEPTIONS(k).ERROR_INDEX || ':' || SQL%BULK_EXCEPTIONS(k).ERROR_CODE; END LOOP; END; "
         "SELECT COUNT(*) INTO n FROM t_rules; RETURN s || ' rows ' || n;",
     "-24381 2 2:1 4:1 rows 5"},
    {"", "ids := t_nt(1, 2, 3); l := t_nt(10, 0, 5); BEGIN FORALL j IN 1 .. 3 SAVE EXCEPTIONS UPDATE t_rules SET a = a / l(j) WHERE id = ids(j); "
         "EXCEPTION WHEN e_bulk THEN s := 'bulk ' || SQL%BULK_EXCEPTIONS.COUNT || ' ' || SQL%BULK_EXCEPTIONS(1).ERROR_INDEX || ' ' || "
         "SQL%BULK_EXCEPTIONS(1).ERROR_CODE; END; SELECT SUM(a) INTO n FROM t_rules; RETURN s || ' ' || n;",
     "bulk 1 2 1476 27"},
    {"  texts t_texts := t_texts('ok', 'long', NULL, 'no');\n",
     "BEGIN FORALL j IN 1 .. texts.COUNT SAVE EXCEPTIONS INSERT INTO t_codes (code) VALUES (texts(j)); "
     "EXCEPTION WHEN e_bulk THEN FOR k IN 1 .. SQL%BULK_EXCEPTIONS.COUNT LOOP "
     "s := s || SQL%BULK_EXCEPTIONS(k).ERROR_INDEX || ':' || SQL%BULK_EXCEPTIONS(k).ERROR_CODE || ' '; END LOOP; END; "
     "SELECT COUNT(*) INTO n FROM t_codes; RETURN s || n;",
     "2:12899 3"},
    {"", "ids := t_nt(7, NULL, 1); BEGIN FORALL j IN 1 .. 3 SAVE EXCEPTIONS INSERT INTO t_rules (id, a, b) VALUES (ids(j), 0, 0); "
         "EXCEPTION WHEN e_bulk THEN s := SQL%BULK_EXCEPTIONS(1).ERROR_INDEX || ':' || SQL%BULK_EXCEPTIONS(1).ERROR_CODE || ' ' || "
         "SQL%BULK_EXCEPTIONS(2).ERROR_INDEX || ':' || SQL%BULK_EXCEPTIONS(2).ERROR_CODE; END; RETURN s;",
     "2:1400 3:1"},
    // the number of a pass in the FORALL's iteration, whatever its first index
    {"", "ids := t_nt(1, 2, 3, 0); BEGIN FORALL j IN 2 .. 4 SAVE EXCEPTIONS UPDATE t_rules SET a = 10 / ids(j) WHERE id = 1; "
         "EXCEPTION WHEN e_bulk THEN RETURN SQL%BULK_EXCEPTIONS.COUNT || ' ' || SQL%BULK_EXCEPTIONS(1).ERROR_INDEX; END; RETURN 'none';",
     "1 3"},
    {"", "FORALL j IN 1 .. ids.COUNT SAVE EXCEPTIONS UPDATE t_rules SET a = a + 1 WHERE id = ids(j); RETURN SQL%BULK_EXCEPTIONS.COUNT || ' ' || SQL%ROWCOUNT;",
     "0 2"},
    // the reference's handler of what SAVE EXCEPTIONS kept: each failed pass and the message of its
    // error's number, SQLERRM(-ERROR_CODE)
    {"  divisors t_nt := t_nt(1, 1, 1, 0);\n",
     "ids := t_nt(4, 1, NULL, 6); BEGIN FORALL j IN 1 .. ids.COUNT SAVE EXCEPTIONS INSERT INTO t_rules (id, a, b) VALUES (ids(j), 10 / divisors(j), 0); "
     "EXCEPTION WHEN e_bulk THEN FOR i IN 1 .. SQL%BULK_EXCEPTIONS.COUNT LOOP s := s || 'Error ' || i || ' at ' || SQL%BULK_EXCEPTIONS(i).ERROR_INDEX || "
     "': ' || SQLERRM(-SQL%BULK_EXCEPTIONS(i).ERROR_CODE) || '; '; END LOOP; END; RETURN s;",
     "Error 1 at 2: ORA-00001: unique constraint (.) violated; Error 2 at 3: ORA-01400: cannot insert NULL into (); "
     "Error 3 at 4: ORA-01476: divisor is equal to zero; "},
    {"  texts t_texts := t_texts('ok', 'long', 'no');\n",
     "BEGIN FORALL j IN 1 .. texts.COUNT SAVE EXCEPTIONS INSERT INTO t_codes (code) VALUES (texts(j)); "
     "EXCEPTION WHEN e_bulk THEN RETURN SQL%BULK_EXCEPTIONS(1).ERROR_INDEX || ' ' || SQLERRM(-SQL%BULK_EXCEPTIONS(1).ERROR_CODE); END; RETURN 'none';",
     "2 ORA-12899: value too large for column  (actual: , maximum: )"},
    // CASE without a branch chosen
    {"", "n := 3; CASE n WHEN 1 THEN s := 'one'; WHEN 2 THEN s := 'two'; END CASE; RETURN s;",
     "CASE_NOT_FOUND -6592: ORA-06592: CASE not found while executing CASE statement"},
    {"", "n := 3; CASE WHEN n < 2 THEN s := 'small'; ELSE s := 'large'; END CASE; RETURN s;", "large"},
    // a CASE expression in a condition, a selector or a WHEN
    {"", "n := 12; y := 3; IF CASE WHEN n > y THEN n ELSE y END > 10 THEN RETURN 'big'; END IF; RETURN 'small';", "big"},
    {"", "n := 6; y := 7; IF n > 10 THEN s := 'big'; ELSIF CASE WHEN n < y THEN n ELSE y END > 5 THEN s := 'mid'; ELSE s := 'small'; END IF; RETURN s;",
     "mid"},
    {"", "n := 2; IF CASE WHEN n > 1 THEN CASE n WHEN 2 THEN 'two' ELSE 'many' END ELSE 'one' END = 'two' THEN RETURN 'nested'; END IF; RETURN 'no';",
     "nested"},
    {"", "n := 2; IF DECODE(n, 1, 'one', 2, 'two') = 'two' THEN RETURN 'decoded'; END IF; RETURN 'no';", "decoded"},
    {"", "n := 1; CASE WHEN CASE n WHEN 1 THEN 'x' END = 'x' THEN s := 'searched'; ELSE s := 'else'; END CASE; RETURN s;", "searched"},
    {"", "n := 1; CASE CASE n WHEN 1 THEN 'x' ELSE 'y' END WHEN 'x' THEN s := 'simple x'; ELSE s := 'simple y'; END CASE; RETURN s;", "simple x"},
    {"", "n := 2; CASE n WHEN CASE WHEN y IS NULL THEN 2 END THEN s := 'when'; ELSE s := 'else'; END CASE; RETURN s;", "when"},
    {"", "n := 0; s := ''; WHILE CASE WHEN n < 5 THEN 1 ELSE 0 END = 1 LOOP n := n + 1; CONTINUE WHEN CASE MOD(n, 2) WHEN 0 THEN 1 END = 1; "
         "s := s || n; EXIT WHEN CASE WHEN n >= 3 THEN 'y' END = 'y'; END LOOP; RETURN s;",
     "13"},
    // EXIT and CONTINUE
    {"", "s := ''; FOR j IN 1 .. 10 LOOP CONTINUE WHEN MOD(j, 2) = 0; s := s || j; EXIT WHEN j >= 7; END LOOP; RETURN s;", "1357"},
    {"", "s := ''; <<outer>> FOR j IN 1 .. 3 LOOP FOR h IN 1 .. 3 LOOP s := s || j || h || ' '; EXIT outer WHEN j = 2 AND h = 2; "
         "CONTINUE outer WHEN h = 2; END LOOP; END LOOP; RETURN s;",
     "11 12 21 22 "},
    {"", "n := 0; WHILE n < 100 LOOP n := n + 7; EXIT WHEN n > 20; END LOOP; RETURN n;", "21"},
    // RAISE by name, each predefined exception with its number; the unit's own and one tied to a number
    {"", "RAISE NO_DATA_FOUND;", kNoData},
    {"", "RAISE SUBSCRIPT_BEYOND_COUNT;", kBeyondCount},
    {"", "RAISE COLLECTION_IS_NULL;", kIsNull},
    {"", "RAISE ZERO_DIVIDE;", "ZERO_DIVIDE -1476: ORA-01476: divisor is equal to zero"},
    {"", "RAISE INVALID_CURSOR;", kInvalidCursor},
    {"", "RAISE PROGRAM_ERROR;", "OTHERS -6501: ORA-06501: PL/SQL: program error"},
    {"", "RAISE STORAGE_ERROR;", "OTHERS -6500: ORA-06500: PL/SQL: storage error"},
    {"", "RAISE ACCESS_INTO_NULL;", "OTHERS -6530: ORA-06530: Reference to uninitialized composite"},
    {"", "RAISE ROWTYPE_MISMATCH;", "OTHERS -6504: ORA-06504: PL/SQL: Return types of Result Set variables or query do not match"},
    {"", "RAISE SYS_INVALID_ROWID;", "OTHERS -1410: ORA-01410: invalid ROWID"},
    {"", "RAISE TIMEOUT_ON_RESOURCE;", "OTHERS -51: ORA-00051: timeout occurred while waiting for a resource"},
    {"", "RAISE e_mine;", "OTHERS 1: User-Defined Exception"},
    {"", "BEGIN n := 0; n := 1 / n; EXCEPTION WHEN VALUE_ERROR THEN RETURN 'value'; END; RETURN 'after';",
     "ZERO_DIVIDE -1476: ORA-01476: divisor is equal to zero"},
    {"", "BEGIN n := 0; n := 1 / n; EXCEPTION WHEN VALUE_ERROR THEN RETURN 'value'; WHEN OTHERS THEN RETURN 'others ' || SQLCODE; END;", "others -1476"},
    {"", "BEGIN s := RPAD('x', 201, 'x'); EXCEPTION WHEN VALUE_ERROR THEN RETURN 'value ' || SQLCODE; WHEN ZERO_DIVIDE THEN RETURN 'zero'; END;",
     "value -6502"},
    {"", "BEGIN l := t_nt(1); RETURN l(2); EXCEPTION WHEN e_beyond THEN RETURN 'beyond ' || SQLCODE; END;", "beyond -6533"},
    {"", "BEGIN l := t_nt(1); RETURN l(2); EXCEPTION WHEN VALUE_ERROR THEN RETURN 'value'; END;", kBeyondCount},
    {"", "BEGIN RAISE NO_DATA_FOUND; EXCEPTION WHEN NO_DATA_FOUND THEN RAISE; END;", kNoData},
    {"", "RAISE_APPLICATION_ERROR(-20001, 'boom'); RETURN 'raised';", "OTHERS -20001: ORA-20001: boom"},
    // SQLERRM of an error number ("SQLERRM Function"): of 0 ORA-0000, of +100 ORA-01403, of another
    // positive number "-n: non-ORACLE exception" (of +1, the number SQLCODE gives a user-defined
    // exception, whose SQLERRM, the function's default, is "User-Defined Exception"); of a negative
    // number the message of ORA-n with nothing where it puts a name or a value, of an application's
    // number nothing after it
    {"", "RETURN SQLERRM(0);", "ORA-0000: normal, successful completion"},
    {"", "RETURN SQLERRM(100);", "ORA-01403: no data found"},
    {"", "RETURN SQLERRM(-1403);", "ORA-01403: no data found"},
    {"", "RETURN SQLERRM(10);", "-10: non-ORACLE exception"},
    {"", "BEGIN RAISE e_mine; EXCEPTION WHEN e_mine THEN n := SQLCODE; END; RETURN SQLERRM(n);", "User-Defined Exception"},
    {"", "RETURN SQLERRM(-6511);", "ORA-06511: PL/SQL: cursor already open"},
    {"", "n := -1; RETURN SQLERRM(n);", "ORA-00001: unique constraint (.) violated"},
    {"", "n := -1400; RETURN SQLERRM(n);", "ORA-01400: cannot insert NULL into ()"},
    {"", "RETURN SQLERRM(-12899);", "ORA-12899: value too large for column  (actual: , maximum: )"},
    {"", "RETURN SQLERRM(-1476);", "ORA-01476: divisor is equal to zero"},
    {"", "RETURN SQLERRM(-6502);", "ORA-06502: PL/SQL: numeric or value error"},
    {"", "RETURN SQLERRM(-20001);", "ORA-20001: "},
    {"", "BEGIN SELECT a INTO n FROM t_rules WHERE id = 9; EXCEPTION WHEN OTHERS THEN n := SQLCODE; END; RETURN SQLERRM(n);", "ORA-01403: no data found"},
};

class OraToPGStatementRules : public ConvertedCodeTest {
protected:
    // Each case as a function F_<Prefix><n> of the common declarations and its own, created, and its
    // answer checked.
    void RunCases(const char *Prefix, const char *Declarations, const TRuleCase *Cases, size_t Count)
    {
        QStringList units;
        for (size_t n = 0; n < Count; ++n) {
            const TRuleCase &k = Cases[n];
            units << QStringLiteral("FUNCTION F_%1%2 RETURN VARCHAR2 IS\n%3%4\nBEGIN\n  %5\n%6END;\n")
                         .arg(QLatin1String(Prefix))
                         .arg(n)
                         .arg(QLatin1String(Declarations), QLatin1String(k.Declarations), QLatin1String(k.Body), QLatin1String(kHandlers));
        }
        TestConverter c;
        const QString pg = Convert(c, units.join(QStringLiteral("/\n")));
        ASSERT_FALSE(pg.startsWith(QLatin1String("PARSE"))) << pg.toStdString();
        ASSERT_FALSE(pg.contains(QLatin1String("not converted"))) << pg.toStdString();
        try {
            Conn->ExecSQL(pg);
        } catch (const Exception &e) {
            FAIL() << "not created: " << e.Message.toStdString() << "\n" << pg.toStdString();
        }
        for (size_t n = 0; n < Count; ++n) {
            // each case from the same rows
            Conn->ExecSQL(QStringLiteral("DELETE FROM t_rules; INSERT INTO t_rules VALUES (1, 10, 1), (2, 20, 1), (3, 30, 2); DELETE FROM t_codes"));
            const QString expected = QString::fromUtf8(Cases[n].Expected).replace(QLatin1String("%SCHEMA%"), Schema.toUpper());
            try {
                EXPECT_EQ(Rows(QStringLiteral("SELECT vle_result FROM F_%1%2(NULL, NULL)").arg(QLatin1String(Prefix)).arg(n)), expected)
                    << units[qsizetype(n)].toStdString();
            } catch (const Exception &e) {
                ADD_FAILURE() << e.Message.toStdString() << "\n" << units[qsizetype(n)].toStdString();
            }
        }
    }
};

TEST_F(OraToPGStatementRules, CollectionsKeepOraclesRules)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QLatin1String(kStatementSetup));
    RunCases("COL", kCollectionDeclarations, kCollectionCases, std::size(kCollectionCases));
}

TEST_F(OraToPGStatementRules, DeletedElementsKeepOraclesRules)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QLatin1String(kStatementSetup));
    RunCases("DEL", kDeletedDeclarations, kDeletedCases, std::size(kDeletedCases));
}

TEST_F(OraToPGStatementRules, StatementsAndPredefinedExceptionsKeepOraclesRules)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QLatin1String(kStatementSetup));
    RunCases("ST", kStatementDeclarations, kStatementCases, std::size(kStatementCases));
}

// What the arrays here cannot hold is marked, and fails where it runs (a handler's WHEN OTHERS does
// not take it): an element of a nested table of PLS_INTEGER deleted, for which no value of its type
// can keep the place Oracle keeps; the rows of RETURNING gathered into an associative array by texts.
// DELETE(n) of a VARRAY, which Oracle's compiler refuses (PLS-00306), stays marked too.
TEST_F(OraToPGStatementRules, WhatTheArraysCannotHoldIsMarked)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QLatin1String(kStatementSetup));
    TestConverter c;
    const QString pg = Convert(c, QStringLiteral(R"(FUNCTION F_DELETED RETURN NUMBER IS
  TYPE t_ints IS TABLE OF PLS_INTEGER;
  l t_ints := t_ints(1, 2, 3);
BEGIN
  l.DELETE(2);
  RETURN l.COUNT;
EXCEPTION
  WHEN OTHERS THEN
    RETURN -1;
END;
/
FUNCTION F_VARRAY RETURN NUMBER IS
  TYPE t_va IS VARRAY(3) OF NUMBER;
  l t_va := t_va(1, 2, 3);
BEGIN
  l.DELETE(1, 2);
  RETURN l.COUNT;
END;
/
FUNCTION F_MAP RETURN NUMBER IS
  TYPE t_map IS TABLE OF NUMBER INDEX BY VARCHAR2(10);
  m t_map;
BEGIN
  UPDATE t_rules SET a = a WHERE b = 1 RETURNING a BULK COLLECT INTO m;
  RETURN m.COUNT;
END;
)"));
    CreateAndCheck(pg, {{"SELECT vle_result FROM f_deleted(NULL, NULL)", "error: not converted: DELETE(n) of a nested table of PLS_INTEGER in F_DELETED: l.DELETE(2)"},
                        {"SELECT vle_result FROM f_varray(NULL, NULL)", "error: not converted: DELETE(n) of a VARRAY, which Oracle refuses in F_VARRAY: l.DELETE(1, 2)"},
                        {"SELECT vle_result FROM f_map(NULL, NULL)",
                         "error: not converted: RETURNING BULK COLLECT into other than a collection indexed by integers in F_MAP"}});
}

}  // namespace
