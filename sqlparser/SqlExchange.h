#pragma once
// What the parser program does for one request of the converter.
#include <QByteArray>
#include <QString>

// The parse tree of a script as an XML document, or, when the text has a fault, one line beginning
// "ERROR" that says where ("ERROR at line 3, column 14: expected THEN, found ...").
QByteArray ParseSqlToXml(const QString &Source, bool *Ok = nullptr);

// One exchange: reads the input file of Id in Folder (Id + ".SQL", else Id + ".SQLPG"), parses it
// and writes Id + ".XML" whole, so that the converter never sees half of it. False, with the reason,
// when the output cannot be written; a missing or unreadable input is answered in the output.
bool ServeExchange(const QString &Folder, const QString &Id, QString *Error = nullptr);
