#pragma once
// The part of the shared tools (core/VelmCtrl32Tools.h) that stands on the converter.
#include <QString>

// Oracle SQL text converted to PostgreSQL by the converter and the parser program; the text itself
// when the conversion fails (no parser program, no answer, a fault in the text). A caller that runs
// the result asks for Failure: set (to the parser program's fault, with its line and column, when the
// program refused the text) the result is no conversion and must not be run as one. A package (its
// header, its body, or both in that order) is converted as OraPackageToPGFunctions converts
// it, its variables with it; a text holding more than one package, or a package beside other
// statements, is refused, Failure naming OraPackageToPGFunctions.
QString OracleSqlToPostgres(const QString &Sql, QString *Failure = nullptr);
