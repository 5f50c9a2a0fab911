#include "sqlparser/SqlLexer.h"

#include <QStringList>

#include <algorithm>

namespace {

bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

// The operators of more than one character, longest first where one begins another.
const char *const MultiOps[] = {":=", "=>", "..", "||", "<=", ">=", "<>", "!=", "^=", "~=", "**", "<<", ">>"};

class TLexer {
public:
    explicit TLexer(const QString &S) : Src(S) {}

    QList<TToken> Run()
    {
        QList<TToken> out;
        out.reserve(Src.size() / 4 + 2);
        bool space = false;
        while (Pos < Src.size()) {
            const QChar c = Src[Pos];
            if (c == u'\n') {
                ++Pos;
                ++Line;
                LineStart = Pos;
                space = true;
                continue;
            }
            if (c == u'\r' || c == u'\t' || c == u' ' || c == u'\f' || c == QChar(0xFEFF) || c == QChar(0xA0)) {
                ++Pos;
                space = true;
                continue;
            }
            if (c.unicode() < 0x20)
                Fail(QStringLiteral("a control character (code %1) is not allowed in SQL text").arg(c.unicode()));
            if (c == u'-' && Next(1) == u'-') {
                while (Pos < Src.size() && Src[Pos] != u'\n')
                    ++Pos;
                space = true;
                continue;
            }
            if (c == u'/' && Next(1) == u'*') {
                const int l = Line, col = Col();
                const qsizetype e = Src.indexOf(QStringLiteral("*/"), Pos + 2);
                if (e < 0)
                    throw ESqlSyntax{l, col, QStringLiteral("a comment opened here is never closed")};
                for (qsizetype i = Pos; i < e; ++i)
                    if (Src[i] == u'\n') {
                        ++Line;
                        LineStart = i + 1;
                    }
                Pos = e + 2;
                space = true;
                continue;
            }
            TToken t;
            t.Line = Line;
            t.Col = Col();
            t.Start = int(Pos);
            t.SpaceBefore = space;
            space = false;
            if (c == u'/' && SlashAlone()) {
                t.Kind = TTokKind::Slash;
                ++Pos;
            } else if ((c == u'n' || c == u'N') && Next(1) == u'\'') {
                ++Pos;
                String();
                t.Kind = TTokKind::String;
            } else if ((c == u'q' || c == u'Q') && Next(1) == u'\'' && Pos + 2 < Src.size()) {
                QuotedString();
                t.Kind = TTokKind::String;
            } else if ((c == u'n' || c == u'N') && (Next(1) == u'q' || Next(1) == u'Q') && Next(2) == u'\'') {
                ++Pos;
                QuotedString();
                t.Kind = TTokKind::String;
            } else if (isIdentStart(c)) {
                while (Pos < Src.size() && isIdentPart(Src[Pos]))
                    ++Pos;
                t.Kind = TTokKind::Ident;
            } else if (c.isDigit() || (c == u'.' && Next(1).isDigit())) {
                Number();
                t.Kind = TTokKind::Number;
            } else if (c == u'\'') {
                String();
                t.Kind = TTokKind::String;
            } else if (c == u'"') {
                const qsizetype e = Src.indexOf(u'"', Pos + 1);
                if (e < 0 || e == Pos + 1)
                    Fail(QStringLiteral("a quoted name is never closed or is empty"));
                if (Src.mid(Pos + 1, e - Pos - 1).contains(u'\n'))
                    Fail(QStringLiteral("a quoted name cannot span lines"));
                for (qsizetype i = Pos + 1; i < e; ++i)
                    if (XmlUnsafe(Src[i]))
                        Fail(QStringLiteral("a control character (code %1) is not allowed in a quoted name").arg(Src[i].unicode()));
                Pos = e + 1;
                t.Kind = TTokKind::QuotedIdent;
            } else if (c == u':' && Pos + 1 < Src.size() && (isIdentStart(Src[Pos + 1]) || Src[Pos + 1].isDigit())) {
                ++Pos;
                while (Pos < Src.size() && isIdentPart(Src[Pos]))
                    ++Pos;
                t.Kind = TTokKind::Bind;
            } else {
                t.Kind = TTokKind::Op;
                qsizetype len = 0;
                for (const char *op : MultiOps)
                    if (Src.mid(Pos, 2) == QLatin1String(op)) {
                        len = 2;
                        break;
                    }
                if (!len) {
                    if (!QStringLiteral("()[],;.+-*/=<>%@:!|^~&?{}").contains(c))
                        Fail(QStringLiteral("the character '%1' has no meaning here").arg(c));
                    len = 1;
                }
                Pos += len;
            }
            t.End = int(Pos);
            t.Text = Src.mid(t.Start, t.End - t.Start);
            t.Upper = t.Kind == TTokKind::Ident ? t.Text.toUpper() : t.Text;
            out.append(std::move(t));
        }
        TToken end;
        end.Line = Line;
        end.Col = Col();
        end.Start = end.End = int(Src.size());
        end.SpaceBefore = true;
        out.append(end);
        return out;
    }

private:
    QChar Next(qsizetype k) const { return Pos + k < Src.size() ? Src[Pos + k] : QChar(); }
    int Col() const { return int(Pos - LineStart) + 1; }
    [[noreturn]] void Fail(const QString &Msg) const { throw ESqlSyntax{Line, Col(), Msg}; }

    // A "/" that is the only thing on its line ends a PL/SQL unit, as in the scripts the suite keeps.
    bool SlashAlone() const
    {
        for (qsizetype i = Pos - 1; i >= LineStart; --i)
            if (!Src[i].isSpace())
                return false;
        for (qsizetype i = Pos + 1; i < Src.size() && Src[i] != u'\n'; ++i)
            if (!Src[i].isSpace())
                return false;
        return true;
    }

    void String()
    {
        const int l = Line, col = Col();
        ++Pos;   // the opening quote
        for (;;) {
            if (Pos >= Src.size())
                throw ESqlSyntax{l, col, QStringLiteral("a text literal opened here is never closed")};
            const QChar c = Src[Pos++];
            if (c == u'\n') {
                ++Line;
                LineStart = Pos;
            } else if (c == u'\'') {
                if (Pos < Src.size() && Src[Pos] == u'\'')
                    ++Pos;
                else
                    return;
            }
        }
    }

    // q'[...]': the delimiter after the quote closes with its pair (or itself) and a quote.
    void QuotedString()
    {
        const int l = Line, col = Col();
        Pos += 2;
        const QChar open = Src[Pos++];
        QChar close = open;
        if (open == u'[')
            close = u']';
        else if (open == u'(')
            close = u')';
        else if (open == u'{')
            close = u'}';
        else if (open == u'<')
            close = u'>';
        for (;;) {
            if (Pos + 1 >= Src.size())
                throw ESqlSyntax{l, col, QStringLiteral("a quoted text literal opened here is never closed")};
            const QChar c = Src[Pos++];
            if (c == u'\n') {
                ++Line;
                LineStart = Pos;
            } else if (c == close && Src[Pos] == u'\'') {
                ++Pos;
                return;
            }
        }
    }

    void Number()
    {
        while (Pos < Src.size() && Src[Pos].isDigit())
            ++Pos;
        // "1..10" is a range, not the number "1."
        if (Pos < Src.size() && Src[Pos] == u'.' && Next(1) != u'.') {
            ++Pos;
            while (Pos < Src.size() && Src[Pos].isDigit())
                ++Pos;
        }
        if (Pos < Src.size() && (Src[Pos] == u'e' || Src[Pos] == u'E')) {
            qsizetype k = Pos + 1;
            if (k < Src.size() && (Src[k] == u'+' || Src[k] == u'-'))
                ++k;
            if (k < Src.size() && Src[k].isDigit()) {
                Pos = k;
                while (Pos < Src.size() && Src[Pos].isDigit())
                    ++Pos;
            }
        }
    }

    const QString &Src;
    qsizetype Pos = 0;
    qsizetype LineStart = 0;
    int Line = 1;
};

}  // namespace

QList<TToken> TokenizeSql(const QString &Source) { return TLexer(Source).Run(); }

QList<TLiteralPiece> UnsafeLiteralPieces(const TToken &T)
{
    if (T.Kind != TTokKind::String || std::none_of(T.Text.cbegin(), T.Text.cend(), XmlUnsafe))
        return {};
    // the prefix (N), and the characters between the delimiters as they are meant
    const qsizetype quote = T.Text.indexOf(u'\'');
    const QString prefix = T.Text.left(quote).toUpper();
    QString value;
    if (prefix.endsWith(u'Q'))
        value = T.Text.mid(quote + 2, T.Text.size() - quote - 4);   // q'[...]': no quote is doubled
    else
        value = T.Text.mid(quote + 1, T.Text.size() - quote - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    const QString kind = prefix.startsWith(u'N') ? QStringLiteral("N'") : QStringLiteral("'");
    QList<TLiteralPiece> pieces;
    QString run;
    const auto endRun = [&] {
        if (!run.isEmpty())
            pieces.append({kind + run.replace(u'\'', QStringLiteral("''")) + u'\'', -1});
        run.clear();
    };
    for (const QChar c : value) {
        if (XmlUnsafe(c)) {
            endRun();
            pieces.append({QString(), c.unicode()});
        } else {
            run += c;
        }
    }
    endRun();
    return pieces;
}

QString SafeTokenText(const TToken &T)
{
    const QList<TLiteralPiece> pieces = UnsafeLiteralPieces(T);
    if (pieces.isEmpty())
        return T.Text;
    QStringList parts;
    for (const TLiteralPiece &p : pieces)
        parts << (p.Code < 0       ? p.Literal
                  : p.Code < 0x20 ? QStringLiteral("CHR(%1)").arg(p.Code)
                                  : QStringLiteral("UNISTR('\\%1')").arg(p.Code, 4, 16, QLatin1Char('0')).toUpper());
    return u'(' + parts.join(QStringLiteral(" || ")) + u')';
}
