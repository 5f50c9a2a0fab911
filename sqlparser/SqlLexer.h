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
