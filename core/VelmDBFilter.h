#pragma once
// The filter and expression module: the arithmetic that number cells, data-aware edits and the
// calculator accept (‹12,5*3+1›), its rounding helpers and the formatter that writes a number back.
// Numbers are read and written with the process-wide format settings (decimal ",", thousands ".").
#include <QString>

#include <vector>

// The value of Text; 0 when it is empty. Error is set (never cleared) for a bracket left open or
// closed without opening, a misplaced "*" or "/", a division by zero or an operand that is not a
// number, and the result is then 0. HasMulDiv tells whether a product or quotient was taken, so
// that the caller rounds the result. Nothing raises out of it.
double EvaluateExpression(const QString &Text, bool &Error, bool &HasMulDiv);
// Halves away from zero.
double RoundHalfAway(double X);
// Rounds to Decimals places, halves away from zero; a value within 1e-10 of 0 is 0.
double RoundToDecimals(double Value, int Decimals);
// "0" without a fraction, else at most ten decimals without trailing zeros; no thousand separators.
QString FormatNumberText(double X);

// ---- the filter-cell grammar -----------------------------------------------------------------
// What a user types into a filter cell becomes a SQL condition on one column (for Oracle or
// PostgreSQL, after IsPostgres) and a caption with the active label's formatting codes. Every
// value is checked for the column's kind and written as a number, a date or one quoted literal, so
// that typed or pasted text never becomes anything but a value; the raw form ("@" text) is kept
// to one condition.
class TStrings;
class TField;

// Separates the two ends of a range; never empty (the key filter reads its first character).
extern QString FilterRangeSeparator;

// Kind: 0 text, 1 number, 2 date, 3 yes/no; any other kind gives no condition. PickList (may be
// null) is the column's list when it translates values: two items beginning with "0==" make a
// yes/no list, otherwise a chosen item stands for what ValueListTextToField stores (its code
// before "==", else its position + 1). SQL and Caption are emptied first and stay empty when the
// cell gives no condition. Errors are shown as warnings captioned with FieldName, never raised.
void BuildFilterCondition(QString &SQL, const QString &Title, const QString &FieldName, const QString &CellText,
                          int Kind, QString &Caption, const TStrings *PickList);
// Leaves Key as it is, changes it ("." to the decimal separator in numbers) or sets it to the
// null character (refused).
void FilterKeyChar(int Kind, QChar &Key);
QString DateTruncSql(const QString &FieldName);
QString BetweenSql(const QString &Expr, const QString &Low, const QString &High);

// The same grammar evaluated on one field value, for filtering records in memory: the cell is
// read once and then matched against as many values as needed. A null field never matches, as
// the SQL form's "is not null" wrapper wants; an alternative that cannot be evaluated matches.
class TFilterCellMatcher {
public:
    TFilterCellMatcher(const QString &CellText, int Kind, const TStrings *PickList);
    bool Matches(const TField *Field) const;
    // Whether the cell lets every record through (no alternative it can evaluate), as the SQL
    // form then composes no condition.
    bool FiltersNothing() const { return FMatchesAll; }

    // One alternative as read: how it compares, with what, and how it joins the result so far.
    enum TOp { opAlways, opNever, opLE, opNE, opGT, opGE, opLT, opEQ, opBetween, opContains, opEquals, opBegins };
    struct TAlternative {
        bool JoinAnd = false;   // joined to the result so far by AND (else OR); the first is the result
        bool Negate = false;
        TOp Op = opAlways;
        double X = 0, Y = 0;    // numbers, or dates (midnight)
        QString S;              // text compared with the field's upper-cased text
    };

private:
    int FKind;
    bool FYesNo = false;
    bool FMatchesAll = true;
    std::vector<TAlternative> FAlternatives;
};
