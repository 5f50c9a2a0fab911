#pragma once
// Placeholders in application SQL and their resolution: the text is written once in Oracle
// syntax and adjusted just before it is sent. Placeholders match without regard to letter case.
#include <QString>

// The central admin schema that "<admin>" stands for.
extern const QString AdminSchemaName;   // "ZURIZORIV"

// Upper-cases the whole text (a-z only, string literals too) and turns the first "." after
// every "PKG_" into "_": PostgreSQL has no packages, PKG_X.Y exists there as PKG_X_Y.
QString PackageCallToPGName(const QString &Text);
// A name without "." gets OwnerPrefix (with a "." added when it has none) in front; a name with
// one gets "<owner>" and "<admin>" resolved.
QString QualifyObjectName(const QString &OwnerPrefix, const QString &Name);
// Removes "<owner>.", resolves "<admin>", then "<where_filter>", "<and_filter>" and "<pk_code>"
// from Filter when Filtering, else removes them.
QString ApplySQLPlaceholders(const QString &Template, bool Filtering, const QString &Filter);
QString CurrentTimestampSql();   // per IsPostgres at the moment of the call
QString VarcharCastSuffix();
