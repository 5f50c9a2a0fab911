#pragma once
// What the operator is told about the sample archives, and the archives the loader refuses.
#include <QString>
#include <QStringList>

#include <ostream>

inline const QString ServiceConfirm = QStringLiteral("Versiune arhiva service : 5,12 !. Continuati incarcarea?");
inline const QString ServiceNoVersion = QStringLiteral("Arhiva nu este valida !!! Nu pot detecta versiunea");

struct BadArchive {
    const char *name;
    QString file;
    QStringList messages;   // a message that ends in "#" continues with the zip reader's reason
};
inline void PrintTo(const BadArchive &c, std::ostream *os) { *os << c.name; }

inline const BadArchive kBadArchives[] = {
    {"NotAZip", "PGService_notzip.zip", {"Nu pot dezarhiva PGService_notzip.zip !"}},
    {"Truncated", "PGService_truncated.zip", {"Nu pot dezarhiva PGService_truncated.zip !"}},
    {"Damaged", "PGService_damaged.zip", {ServiceConfirm, "Nu pot dezarhiva PGService_damaged.zip !#"}},
    {"VersionNotANumber", "PGService_badversion.zip", {ServiceNoVersion}},
    {"VersionWithAFullStop", "PGService_dotversion.zip", {ServiceNoVersion}},
    {"NoVersionLine", "PGService_noversion.zip", {ServiceNoVersion}},
    {"LightLayoutForTheInstall", "PGService_light.zip", {"Arhiva nu este valida !!! Tipuri acceptate :TEXT,XML"}},
    {"TextLayoutForTheInstall", "PGService_text.zip",
     {ServiceConfirm, "ATENTIE MARTOR ERONAT !!! FA ROST DE UN MARTOR BUN !!!"}},
    {"EntryLeavingTheUnpackFolder", "PGService_traversal.zip",
     {ServiceConfirm, "Nu pot dezarhiva PGService_traversal.zip !#"}},
};

// The scripted Oracle server's package of the sample archive, in Schema; DATE_INCARCATE_OK reports Ok.
class TFDScript;
void ScriptOraPackage(TFDScript &Script, const QString &Schema, int Ok = 1);
// The install load's commands on Oracle from "SET ROLE DBA" to the end, the archive unpacked in
// Unpacked; Complete: the data was reported whole and the install step runs.
QStringList OraInstallTranscript(const QString &Unpacked, bool Complete);
