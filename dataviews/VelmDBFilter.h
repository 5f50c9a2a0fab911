#pragma once
// The filter and expression module: the arithmetic that number cells, data-aware edits and the
// calculator accept (‹12,5*3+1›), its rounding helpers and the formatter that writes a number back.
// Numbers are read and written with the process-wide format settings (decimal ",", thousands ".").
#include <QString>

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
