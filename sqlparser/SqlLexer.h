#pragma once
// The tokens of Oracle SQL and PL/SQL text. Positions count from 1, as the error line shows them.
#include <QList>
#include <QString>

enum class TTokKind {
    End,          // after the last token
    Ident,        // a word: keyword or name
    QuotedIdent,  // "Name", quotes kept
    Number,
    String,       // 'text', N'text', q'[text]', quotes kept
    Bind,         // :name or :1
    Op,           // punctuation and operators
    Slash         // a line holding only "/": ends a unit
};

struct TToken {
    TTokKind Kind = TTokKind::End;
    QString Text;    // as written
    QString Upper;   // Text upper-cased for a word, else Text
    int Line = 1, Col = 1;
    int Start = 0, End = 0;    // offsets in the source
    bool SpaceBefore = false;  // white space or a comment stands between this token and the one before
};

// A fault in the text, with the place it was found.
struct ESqlSyntax {
    int Line, Col;
    QString Message;
};
// A construct the tree has no element for: the statement that holds it is kept as its text.
struct ESqlUnsupported : ESqlSyntax {};

QList<TToken> TokenizeSql(const QString &Source);   // ESqlSyntax

// A character that no XML 1.0 document can hold, not even as a character reference: the control
// characters but tab, line feed and carriage return, and the non-characters U+FFFE and U+FFFF.
inline bool XmlUnsafe(QChar C)
{
    const char16_t u = C.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF;
}

// A text literal that holds such characters, as Oracle writes the same text without them: the runs
// of other characters as literals of the literal's kind, each such character by its code.
struct TLiteralPiece {
    QString Literal;   // a literal as written ('it''s', N'x'); empty for a character
    int Code = -1;     // the character: CHR(Code) for a control character, UNISTR for U+FFFE/U+FFFF
};
// The pieces, in order; empty when T is no text literal or holds no such character.
QList<TLiteralPiece> UnsafeLiteralPieces(const TToken &T);
// The same joined by || in parentheses: ('a' || CHR(1) || 'b'); T's text as written without such
// characters.
QString SafeTokenText(const TToken &T);
