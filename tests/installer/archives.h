#pragma once
// What the operator is told about the sample archives, and the archives the loader refuses.
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>

inline const QString ServiceConfirm = QStringLiteral("Versiune arhiva service : 5,12 !. Continuati incarcarea?");
inline const QString ServiceNoVersion = QStringLiteral("Arhiva nu este valida !!! Nu pot detecta versiunea");
inline const QString ServiceWrong = QStringLiteral("ATENTIE MARTOR ERONAT !!! FA ROST DE UN MARTOR BUN !!!");

struct BadArchive {
    const char *name;
    QString file;
    QStringList messages;   // the last one that ends in "#" continues on its next line with the zip reader's
                            // reason, which holds reason
    QString reason = {};
};
inline void PrintTo(const BadArchive &c, std::ostream *os) { *os << c.name; }

inline const BadArchive kBadArchives[] = {
    {"NotAZip", "PGService_notzip.zip", {"Nu pot dezarhiva PGService_notzip.zip !#"},
     "PGService_notzip.zip\" is not a valid zip file: Not a zip archive"},
    {"Truncated", "PGService_truncated.zip", {"Nu pot dezarhiva PGService_truncated.zip !#"},
     "PGService_truncated.zip\" is not a valid zip file: Not a zip archive"},
    {"Damaged", "PGService_damaged.zip", {ServiceConfirm, "Nu pot dezarhiva PGService_damaged.zip !#"},
     "Cannot extract \"objects.xml\" from"},
    {"VersionNotANumber", "PGService_badversion.zip", {ServiceNoVersion}},
    {"VersionWithAFullStop", "PGService_dotversion.zip", {ServiceNoVersion}},
    {"NoVersionLine", "PGService_noversion.zip", {ServiceNoVersion}},
    {"LightLayoutForTheInstall", "PGService_light.zip", {"Arhiva nu este valida !!! Tipuri acceptate :TEXT,XML"}},
    {"TextLayoutForTheInstall", "PGService_text.zip", {ServiceConfirm, ServiceWrong}},
    // without a list its layout is read by, the archive is no reference structure: said so, with every
    // file it lacks, the lists first
    {"DataListMissing", "PGService_nodatalist.zip",
     {ServiceConfirm, ServiceWrong + "#Arhiva PGService_nodatalist.zip: fisierul hash_date.xml lipseste din arhiva !!"}},
    {"ObjectListMissing", "PGService_noobjectlist.zip",
     {ServiceConfirm, ServiceWrong + "#Arhiva PGService_noobjectlist.zip: fisierul objects.xml lipseste din arhiva !!"}},
    {"BothListsMissing", "PGService_nolists.zip",
     {ServiceConfirm, ServiceWrong + "#Arhiva PGService_nolists.zip: lipsesc din arhiva 2 fisiere !!#hash_date.xml#objects.xml"}},
    {"ObjectListMissingBesideALoadRoutineAndDataFiles", "PGService_nolistnorfiles.zip",
     {ServiceConfirm, ServiceWrong + "#Arhiva PGService_nolistnorfiles.zip: lipsesc din arhiva 4 fisiere !!#objects.xml#"
                                     "prc_load_struct_pas1.prc#Date/tara.xml, cerut de randul \"tara\" din lista "
                                     "hash_date.xml#Date/activitate.xml, cerut de randul \"activitate\" din lista hash_date.xml"}},
    {"EntryLeavingTheUnpackFolder", "PGService_traversal.zip",
     {ServiceConfirm, "Nu pot dezarhiva PGService_traversal.zip !#"},
     "Zip entry \"../evil.txt\" in"},
    // the lists are checked whole before the load's first statement
    {"DataFileMissingOfATableOthersReferTo", "PGService_notara.zip",
     {ServiceConfirm, "Arhiva PGService_notara.zip: fisierul Date/tara.xml, cerut de randul \"tara\" din lista "
                      "hash_date.xml, lipseste din arhiva !!"}},
    {"DataFileMissingOfATableNothingRefersTo", "PGService_noactivitate.zip",
     {ServiceConfirm, "Arhiva PGService_noactivitate.zip: fisierul Date/activitate.xml, cerut de randul \"activitate\" "
                      "din lista hash_date.xml, lipseste din arhiva !!"}},
    // a load routine: the install's new schema has none of its own
    {"LoadRoutineMissing", "PGService_nopas2.zip",
     {ServiceConfirm, "Arhiva PGService_nopas2.zip: fisierul prc_load_struct_pas2.prc lipseste din arhiva !!"}},
    // every file the load needs named at once, those it needs of its own first
    {"SeveralFilesMissing", "PGService_nofiles.zip",
     {ServiceConfirm, "Arhiva PGService_nofiles.zip: lipsesc din arhiva 5 fisiere !!#fnc_load_tab_from_xml.fnc#"
                      "prc_load_struct_pas1.prc#prc_load_struct_pas2.prc#Date/tara.xml, cerut de randul \"tara\" din lista "
                      "hash_date.xml#Date/activitate.xml, cerut de randul \"activitate\" din lista hash_date.xml"}},
    {"DataFileNamedTwice", "PGService_twice.zip",
     {ServiceConfirm, "Arhiva PGService_twice.zip: randul \"judet\" din lista hash_date.xml numeste din nou fisierul "
                      "Date/judet.xml !!"}},
    {"DataRowOutsideTheArchive", "PGService_outside.zip",
     {ServiceConfirm, "Arhiva PGService_outside.zip: randul \"../../Outside\" din lista hash_date.xml nu este numele "
                      "unui fisier din arhiva !!"}},
    {"DataListThatIsNoXml", "PGService_badlist.zip",
     {ServiceConfirm, "Arhiva PGService_badlist.zip: lista hash_date.xml nu poate fi citita !!#"},
     "The XML text is not well formed"},
};

// Shown, a message's text as the operator reads it ("#" for a line break), is Expected; when that
// ends in "#", the zip reader's reason follows on the one line left and holds Reason.
inline ::testing::AssertionResult ShownAs(const QString &Shown, const QString &Expected, const QString &Reason)
{
    if (!Expected.endsWith(u'#') ? Shown == Expected
                                 : Shown.startsWith(Expected) && !Shown.mid(Expected.size()).contains(u'#') &&
                                       Shown.mid(Expected.size()).contains(Reason) && !Reason.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shown \"" << Shown.toStdString() << "\", not \"" << Expected.toStdString()
                                         << (Expected.endsWith(u'#') ? "\" and a line holding \"" + Reason.toStdString() : "")
                                         << "\"";
}

// The scripted Oracle server's package of the sample archive, in Schema; DATE_INCARCATE_OK reports Ok.
class TFDScript;
void ScriptOraPackage(TFDScript &Script, const QString &Schema, int Ok = 1);
// The install load's commands on Oracle from "SET ROLE DBA" to the end, the archive unpacked in
// Unpacked; Complete: the data was reported whole and the install step runs; Package: the archive
// carries the load package.
QStringList OraInstallTranscript(const QString &Unpacked, bool Complete, bool Package = true);
