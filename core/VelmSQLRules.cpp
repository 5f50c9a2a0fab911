/*
 * Rewrites SQL text by plain string replacement, without parsing it, so quoted literals are
 * changed like the rest. Each function returns a new string; the engine-dependent ones read
 * IsPostgres, and nothing is stored between calls.
 */
#include "core/VelmSQLRules.h"

#include "core/VelmGlobals.h"

#include "platform/rtl/SysUtils.h"

const QString AdminSchemaName = QStringLiteral("ZURIZORIV");

static QString ReplaceAll(const QString &S, const QString &Token, const QString &By)
{
    return StringReplace(S, Token, By, rfReplaceAll | rfIgnoreCase);
}

// Positions below are 1-based, as the rule is stated.
QString PackageCallToPGName(const QString &Text)
{
    // U holds the text still to scan and R the part that is done. "select pkg_x.y(1)" finds P = 8,
    // moves "SELECT PKG_X" to R, then turns the leading "." of the rest into "_", giving "SELECT
    // PKG_X_Y(1)".
    QString U = UpperCase(Text);
    QString R;
    for (int P = Pos(QStringLiteral("PKG_"), U); P > 0; P = Pos(QStringLiteral("PKG_"), U)) {
        // "PKG_" and the one character after it, unexamined
        R += Copy(U, 1, P + 4);
        Delete(U, 1, P + 4);
        const int I = Pos(QStringLiteral("."), U);
        if (I > 0) {
            U[I - 1] = u'_';
            R += Copy(U, 1, I);
            Delete(U, 1, I);
        }
    }
    return R + U;
}

QString QualifyObjectName(const QString &OwnerPrefix, const QString &Name)
{
    QString Prefix = OwnerPrefix;
    if (!Prefix.contains(u'.'))
        Prefix += u'.';
    // With the prefix "ABC", "T" gives "ABC.T" and "<owner>.PKG.RUN" gives "ABC.PKG.RUN".
    if (!Name.contains(u'.'))
        return Prefix + Name;
    // "<owner>." as well as "<owner>": the prefix brings its own dot, so "<owner>.PKG" must
    // not become "OWNER..PKG".
    QString R = ReplaceAll(Name, QStringLiteral("<owner>."), Prefix);
    R = ReplaceAll(R, QStringLiteral("<owner>"), Prefix);
    return ReplaceAll(R, QStringLiteral("<admin>"), AdminSchemaName);
}

QString ApplySQLPlaceholders(const QString &Template, bool Filtering, const QString &Filter)
{
    QString R = ReplaceAll(Template, QStringLiteral("<owner>."), QString());
    R = ReplaceAll(R, QStringLiteral("<admin>"), AdminSchemaName);
    // An empty Filter counts as no filter here, so no bare WHERE or AND is left behind.
    const bool Use = Filtering && !Filter.isEmpty();
    R = ReplaceAll(R, QStringLiteral("<where_filter>"), Use ? QStringLiteral(" WHERE ") + Filter : QString());
    R = ReplaceAll(R, QStringLiteral("<and_filter>"), Use ? QStringLiteral(" AND ") + Filter : QString());
    // The filter goes in without a keyword, for templates that write their own.
    return ReplaceAll(R, QStringLiteral("<pk_code>"), Filtering ? Filter : QString());
}

QString CurrentTimestampSql()
{
    return IsPostgres ? QStringLiteral("CURRENT_TIMESTAMP") : QStringLiteral("SysDate");
}

QString VarcharCastSuffix() { return IsPostgres ? QStringLiteral("::varchar") : QString(); }
