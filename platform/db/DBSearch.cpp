// Filtering and searching of a dataset: the Filter expression, OnFilterRecord, Locate, Lookup.
#include "platform/db/DB.h"
#include "platform/db/DBConvert.h"
#include "platform/rtl/SysUtils.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

bool isTextType(TFieldType t)
{
    switch (t) {
    case ftString: case ftWideString: case ftFixedChar: case ftFixedWideChar: case ftGuid:
    case ftMemo: case ftWideMemo: case ftFmtMemo: case ftOraClob: case ftVariant: case ftUnknown:
        return true;
    default:
        return false;
    }
}

bool isDateType(TFieldType t)
{
    return t == ftDate || t == ftTime || t == ftDateTime || t == ftTimeStamp || t == ftOraTimeStamp;
}

// A field's value against a given one: <0, 0, >0. Text compares as text, numbers and dates as
// numbers, a value of another type is converted to the field's.
int compareValue(const TField *f, const QVariant &v, bool caseInsensitive, bool partial, bool &comparable)
{
    // False means that the value could not be converted to the field's type; the 1 returned with
    // it says nothing about order. RecordFiltered then raises an error, while findRow takes it as
    // no match.
    comparable = true;
    const TFieldType t = f->DataType();
    if (isTextType(t)) {
        const QString a = f->AsString(), b = v.toString();
        const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // A prefix match returns 0, so "Smi" equals "Smith"; without one the usual order applies.
        // The numeric, date and Boolean paths below ignore partial.
        if (partial)
            return a.startsWith(b, cs) ? 0 : QString::compare(a, b, cs);
        return QString::compare(a, b, cs);
    }
    if (t == ftBoolean) {
        bool b;
        if (v.typeId() == QMetaType::QString) {
            // Text other than "true" in any case or "1" counts as false and does not clear
            // comparable. False sorts before true.
            const QString s = v.toString().trimmed();
            b = s.compare(u"true", Qt::CaseInsensitive) == 0 || s == u"1";
        } else {
            b = v.toBool();
        }
        return int(f->AsBoolean()) - int(b);
    }
    double b = 0;
    bool ok = true;
    if (isDateType(t)) {
        // A quoted date in a filter arrives as a QString; an unquoted number takes the default
        // branch and is compared as a day count.
        switch (v.typeId()) {
        case QMetaType::QDate: b = dbconv::FromQDate(v.toDate()); break;
        case QMetaType::QDateTime: b = dbconv::FromQDateTime(v.toDateTime()); break;
        case QMetaType::QString: ok = TryStrToDateTime(v.toString(), b); break;
        default: b = v.toDouble(&ok);
        }
    } else if (v.typeId() == QMetaType::QString) {
        const QByteArray s = v.toString().trimmed().replace(FormatSettings.DecimalSeparator, u'.').toLatin1();
        b = dbconv::ParseDouble(s.constData(), int(s.size()), &ok);
    } else {
        b = v.toDouble(&ok);
    }
    if (!ok) {
        comparable = false;
        return 1;
    }
    const double a = (t == ftBCD || t == ftFMTBcd) ? f->AsBCD().toDouble() : f->AsFloat();
    return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

// ---- the filter expression -----------------------------------------------------------------
// field op literal, IS [NOT] NULL, LIKE with % and _, AND, OR, NOT and parentheses; a literal
// text ending in "*" matches as a prefix unless foNoPartialCompare.

struct TDBFilterExpr {
    // And and Or use a and b, Not uses a alone. Cmp uses field, op and value; Like takes its
    // pattern from value; negate marks IS NOT NULL and NOT LIKE.
    enum Kind { Cmp, IsNull, Like, And, Or, Not } kind = Cmp;
    QString field, op;
    QVariant value;
    bool negate = false;
    std::shared_ptr<TDBFilterExpr> a, b;
};

namespace {

// Recursive descent over s, with i as the read position: orExpr calls andExpr, that calls unary,
// and unary calls comparison or, inside parentheses, orExpr again. So NOT binds tighter than AND,
// and AND tighter than OR: "A=1 OR B=2 AND C=3" means A=1 OR (B=2 AND C=3).
class FilterParser {
public:
    using Expr = std::shared_ptr<TDBFilterExpr>;
    explicit FilterParser(const QString &text) : s(text) {}

    Expr parse()
    {
        Expr e = orExpr();
        skip();
        if (i < s.size())
            fail();
        return e;
    }

private:
    [[noreturn]] void fail() const
    {
        throw EDatabaseError(QStringLiteral("Invalid filter expression: %1").arg(s));
    }
    void skip()
    {
        while (i < s.size() && s[i].isSpace())
            ++i;
    }
    // Consumes w only as a whole word, so "ORDER" is not taken for OR. A mismatch passes just the
    // leading spaces, which lets the caller try another word.
    bool word(const char *w)
    {
        skip();
        const QString k = QString::fromLatin1(w);
        if (s.mid(i, k.size()).compare(k, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype e = i + k.size();
        if (e < s.size() && (s[e].isLetterOrNumber() || s[e] == u'_'))
            return false;
        i = e;
        return true;
    }
    Expr node(TDBFilterExpr::Kind k, Expr a, Expr b = {})
    {
        auto e = std::make_shared<TDBFilterExpr>();
        e->kind = k;
        e->a = std::move(a);
        e->b = std::move(b);
        return e;
    }
    Expr orExpr()
    {
        Expr e = andExpr();
        while (word("OR"))
            e = node(TDBFilterExpr::Or, e, andExpr());
        return e;
    }
    Expr andExpr()
    {
        Expr e = unary();
        while (word("AND"))
            e = node(TDBFilterExpr::And, e, unary());
        return e;
    }
    Expr unary()
    {
        // NOT covers the next comparison or parenthesised group: "NOT A=1 AND B=2" is (NOT A=1)
        // AND B=2. It is tried before a field name, so a field called NOT needs brackets.
        if (word("NOT"))
            return node(TDBFilterExpr::Not, unary());
        skip();
        if (i < s.size() && s[i] == u'(') {
            ++i;
            Expr e = orExpr();
            skip();
            if (i >= s.size() || s[i] != u')')
                fail();
            ++i;
            return e;
        }
        return comparison();
    }
    QString identifier()
    {
        skip();
        if (i < s.size() && s[i] == u'[') {
            const qsizetype e = s.indexOf(u']', i);
            if (e < 0)
                fail();
            const QString n = s.mid(i + 1, e - i - 1);
            i = e + 1;
            return n;
        }
        const qsizetype b = i;
        while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == u'_' || s[i] == u'.'))
            ++i;
        if (b == i)
            fail();
        return s.mid(b, i - b);
    }
    QVariant literal()
    {
        skip();
        if (i < s.size() && s[i] == u'\'') {
            QString v;
            // A doubled quote stands for one quote, so 'O''Brien' yields O'Brien; reaching the end
            // of the text without a closing quote fails.
            for (++i;; ++i) {
                if (i >= s.size())
                    fail();
                if (s[i] == u'\'') {
                    if (i + 1 < s.size() && s[i + 1] == u'\'') {
                        v += u'\'';
                        ++i;
                        continue;
                    }
                    ++i;
                    return v;
                }
                v += s[i];
            }
        }
        const qsizetype b = i;
        while (i < s.size() && (s[i].isDigit() || s[i] == u'.' || s[i] == u'-' || s[i] == u'+'))
            ++i;
        bool ok;
        const double d = s.mid(b, i - b).toDouble(&ok);
        if (!ok)
            fail();
        return d;
    }
    Expr comparison()
    {
        auto e = std::make_shared<TDBFilterExpr>();
        e->field = identifier();
        if (word("IS")) {
            e->kind = TDBFilterExpr::IsNull;
            e->negate = word("NOT");
            if (!word("NULL"))
                fail();
            return e;
        }
        if (word("NOT")) {
            e->negate = true;
            if (!word("LIKE"))
                fail();
            e->kind = TDBFilterExpr::Like;
            e->value = literal();
            return e;
        }
        if (word("LIKE")) {
            e->kind = TDBFilterExpr::Like;
            e->value = literal();
            return e;
        }
        skip();
        // Two-character operators come first; otherwise "<=" would match "<" and leave "=" to
        // literal.
        for (const char *op : {"<>", "<=", ">=", "=", "<", ">"}) {
            const QString o = QString::fromLatin1(op);
            if (s.mid(i, o.size()) == o) {
                i += o.size();
                e->op = o;
                e->value = literal();
                return e;
            }
        }
        fail();
    }

    QString s;
    qsizetype i = 0;
};

}  // namespace

bool TDataSet::RecordFiltered(int RowId)
{
    if (!FFiltered || (!OnFilterRecord && !FFilterExpr))
        return true;
    // The fields read row RowId from here until RestoreActive, which therefore runs on the normal
    // path and on an exception alike.
    ActivateRow(RowId);
    bool accept = true;
    try {
        const std::function<bool(const TDBFilterExpr &)> eval = [&](const TDBFilterExpr &e) -> bool {
            switch (e.kind) {
            case TDBFilterExpr::And: return eval(*e.a) && eval(*e.b);
            case TDBFilterExpr::Or: return eval(*e.a) || eval(*e.b);
            case TDBFilterExpr::Not: return !eval(*e.a);
            case TDBFilterExpr::IsNull: return FieldByName(e.field)->IsNull() != e.negate;
            case TDBFilterExpr::Like: {
                const TField *f = FieldByName(e.field);
                QString pattern;
                // % and _ become .* and . while other characters are escaped, so 'A_c%' turns into
                // A.c.* and has to match the whole text.
                for (QChar ch : e.value.toString())
                    pattern += ch == u'%' ? QStringLiteral(".*") : ch == u'_' ? QStringLiteral(".") : QRegularExpression::escape(QString(ch));
                const QRegularExpression re(QRegularExpression::anchoredPattern(pattern),
                                            FilterOptions & foCaseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                                                              : QRegularExpression::NoPatternOption);
                // != binds tighter than &&, so a null field fails both LIKE and NOT LIKE. "NOT
                // Name LIKE 'A%'" is a Not node around Like and accepts the null.
                return !f->IsNull() && re.match(f->AsString()).hasMatch() != e.negate;
            }
            case TDBFilterExpr::Cmp: {
                const TField *f = FieldByName(e.field);
                // Of the six operators only <> holds for a null field: "A <> 5" accepts it, "A =
                // 5" does not.
                if (f->IsNull())
                    return e.op == u"<>";
                QVariant v = e.value;
                bool partial = false;
                // 'Sm*' with = becomes the prefix Sm. With the other operators, or under
                // foNoPartialCompare, the star remains an ordinary character of the value.
                if (v.typeId() == QMetaType::QString && v.toString().endsWith(u'*') &&
                    !(FilterOptions & foNoPartialCompare) && e.op == u"=") {
                    v = v.toString().chopped(1);
                    partial = true;
                }
                bool comparable;
                const int c = compareValue(f, v, FilterOptions & foCaseInsensitive, partial, comparable);
                if (!comparable)
                    throw EDatabaseError(QStringLiteral("Invalid filter expression: %1").arg(FFilterText));
                if (e.op == u"=") return c == 0;
                if (e.op == u"<>") return c != 0;
                if (e.op == u"<") return c < 0;
                if (e.op == u">") return c > 0;
                if (e.op == u"<=") return c <= 0;
                return c >= 0;
            }
            }
            return true;
        };
        if (FFilterExpr)
            accept = eval(*FFilterExpr);
        if (accept && OnFilterRecord)
            OnFilterRecord(this, accept);
    } catch (...) {
        RestoreActive();
        throw;
    }
    RestoreActive();
    return accept;
}

void TDataSet::SetFilter(const QString &Value)
{
    // Parsing into a local first means that a bad expression raises with the former filter still
    // in place. Blank text leaves expr null, which removes the expression test.
    std::shared_ptr<TDBFilterExpr> expr;
    if (!Value.trimmed().isEmpty())
        expr = FilterParser(Value).parse();
    FFilterText = Value;
    FFilterExpr = std::move(expr);
    // With Filtered off the expression is only stored; SetFiltered applies it later.
    if (Active() && FFiltered) {
        CheckBrowseMode();
        RebuildOrder(true);
        First();
    }
}

void TDataSet::SetFiltered(bool Value)
{
    if (FFiltered == Value)
        return;
    // Runs while FFiltered still has its old value, so an exception here leaves the setting
    // unchanged.
    if (Active())
        CheckBrowseMode();
    FFiltered = Value;
    if (Active()) {
        RebuildOrder(true);
        First();
    }
}

void TDataSet::SetOnFilterRecord(TFilterRecordEvent Handler)
{
    OnFilterRecord = std::move(Handler);
    // Rows already accepted or rejected by the former handler have to be tested again, also when
    // the new handler is empty.
    if (Active() && FFiltered) {
        CheckBrowseMode();
        RebuildOrder(true);
        First();
    }
}

// ---- Locate and Lookup ---------------------------------------------------------------------

namespace {

QVariantList keyList(const QList<TField *> &fields, const QVariant &KeyValues)
{
    QVariantList values;
    // A single field takes KeyValues as it stands, even a list; several fields need a list with
    // one value per field, in the same order.
    if (fields.size() == 1)
        values << KeyValues;
    else
        values = KeyValues.toList();
    if (values.size() != fields.size())
        throw EDatabaseError(QStringLiteral("Number of key values does not match the key fields"));
    return values;
}

}  // namespace

// Walks the order from its start and returns a position in it, not a row id, or -1. Each row is
// activated and restored, so the active record is back in place before the caller moves.
static int findRow(const QList<TField *> &fields, const QVariantList &values, TLocateOptions Options,
                   const TRowOrder &order, const std::function<void(int)> &activate, const std::function<void()> &restore)
{
    for (int pos = 0; pos < order.Count(); ++pos) {
        activate(order.RowId(pos));
        bool match = true;
        for (int k = 0; k < fields.size() && match; ++k) {
            const TField *f = fields[k];
            const QVariant &v = values[k];
            // A null key matches a null field and nothing else.
            if (v.isNull()) {
                match = f->IsNull();
                continue;
            }
            if (f->IsNull()) {
                match = false;
                continue;
            }
            bool comparable;
            // compareValue sets comparable before it is read, as && evaluates left to right.
            // loPartialKey applies to each text field of the key, not just the last.
            match = compareValue(f, v, Options & loCaseInsensitive, Options & loPartialKey, comparable) == 0 && comparable;
        }
        restore();
        if (match)
            return pos;
    }
    return -1;
}

bool TDataSet::Locate(const QString &KeyFields, const QVariant &KeyValues, TLocateOptions Options)
{
    CheckBrowseMode();
    const QList<TField *> fields = GetFieldList(KeyFields);
    const QVariantList values = keyList(fields, KeyValues);
    const int pos = findRow(fields, values, Options, FOrder, [this](int id) { ActivateRow(id); },
                            [this] { RestoreActive(); });
    if (pos < 0)
        return false;
    GotoPos(pos);
    return true;
}

QVariant TDataSet::Lookup(const QString &KeyFields, const QVariant &KeyValues, const QString &ResultFields)
{
    CheckBrowseMode();
    const QList<TField *> fields = GetFieldList(KeyFields);
    const QList<TField *> results = GetFieldList(ResultFields);
    const QVariantList values = keyList(fields, KeyValues);
    const int pos = findRow(fields, values, 0, FOrder, [this](int id) { ActivateRow(id); }, [this] { RestoreActive(); });
    if (pos < 0)
        return {};
    // findRow has already restored the active record, so the found row is activated again to read
    // the results, and the dataset stays where it was.
    ActivateRow(FOrder.RowId(pos));
    QVariantList out;
    for (const TField *f : results)
        out << f->AsVariant();
    RestoreActive();
    // One result field gives its bare value, several give a list in the order of results.
    return results.size() == 1 ? out.first() : QVariant(out);
}
