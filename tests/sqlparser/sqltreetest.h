#pragma once
// Helpers of the parser's tests: parsing a text to its compact tree, and the compact forms of the
// leaves the expected trees are made of.
#include "sqlparser/SqlParser.h"

#include <QString>
#include <QStringList>

namespace sqltest {

// The compact trees of a script's statements, one after another; "ERROR line:col message" for a fault.
QString statements(const QString &Sql);
// The tree of one expression: the column of "SELECT <Expr> FROM dual" (renamed "e"), with the
// declarations in scope when Declarations is given.
QString expr(const QString &Expr, const QString &Declarations = {});
// The tree of one PL/SQL statement inside "DECLARE <Declarations> BEGIN <Stmt> END;".
QString plsql(const QString &Stmt, const QString &Declarations = {});
// The trees of the declarations of "DECLARE <Declarations> BEGIN NULL; END;".
QString declarations(const QString &Declarations);
// An expected tree written on several lines and with blanks for reading, made compact.
QString norm(const QString &Expected);

// Leaves: a name, a constant, a token, as the element El.
QString name(const QString &El, const QString &Full, const QString &Kind = QStringLiteral("column"));
QString constant(const QString &El, const QString &Value);
QString token(const QString &El, const QString &Text);
QString table(const QString &Name, const QString &Alias = {});   // named_table_reference

// Every element, attribute and value of a tree, for checks over whole documents.
struct TVocabulary {
    QStringList Elements, Attributes, StatementTypes, ExprTypes;
};
void collect(const TXNode *Node, TVocabulary &Out);

}  // namespace sqltest
