/*
 * Exercises the translation of forms, grids and text modules: reading and writing the per-language
 * .FDS files, looking texts up in lexicons, regenerating a language from the Romanian reference,
 * and editing translations in dialogs. Tests based on the Translation fixture get their own
 * temporary program folder, change files or controls through the production calls, then reopen the
 * files from disk to check what was really saved. Dialogs are answered by handlers queued on the
 * test harness before the call that opens them. The code under test works on process-wide state
 * (current language, persistence path, cached reader and writer, LocalLexicon), so tests must
 * release or reset what they set. FormTranslation adds a form whose component names and Romanian
 * texts match rows of the fixture files.
 */
#include "forms/VelmTranslate.h"

#include "platform/db/FDMemTable.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "controls/VelmActives.h"
#include "controls/VelmDBActives.h"
#include "controls/VelmButtons.h"
#include "controls/VelmTabCtrl32.h"
#include "dataviews/VelmDBGrids.h"
#include "dataviews/VelmDBGridsTitle.h"
#include "dataviews/VelmDBNavigatorToolBar.h"
#include "core/VelmCtrl32Global.h"
#include "core/OptiuniVizualizare.h"
#include "core/TexteCtrl32.h"
#include "core/VelmGlobals.h"
#include "core/VelmUnits.h"
#include "core/uCustomStrings.h"
#include "forms/VelmMessage.h"
#include "forms/VelmMultiLangDlg.h"
#include "forms/VelmProgres.h"
#include "forms/VelmTrad.h"
#include "forms/VelmTradText.h"
#include "forms/VelmTradGrid.h"
#include "forms/VelmWindows.h"
#include "tests/common/multilang.h"
#include "tests/common/formtools.h"
#include "tests/common/testenv.h"
#include "tests/common/units.h"

#include <QFile>
#include <functional>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The program's folder is a temporary copy of the test translations; the language is English.
class Translation : public ::testing::Test {
protected:
    // The folder becomes the program's and is filled before the units start and the language
    // changes to English, so what starts here finds the test translations in place.
    // InteractiveMode is switched on because regeneration stops before its first file without a
    // progress window.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        OverrideExeDir(Dir.path());
        vltest::MakeMultilang(Dir.path());
        Units.Start("VelmTranslate");
        SetLanguage("EN");
        InteractiveMode = true;
    }
    // Undoes the process-wide settings in SetUp, which would otherwise reach the next test. The
    // units stop while the temporary folder is still the program's folder; the override is lifted
    // last, before the destructor of Dir deletes the folder.
    void TearDown() override
    {
        Units.Stop();
        SetLanguage("RO");
        InteractiveMode = false;
        OverrideExeDir({});
    }
    // The two globals go together: "RO" is the reference language and turns MultiLanguage off,
    // while another code turns it on. Setting CurrentLanguage alone would leave the translation
    // switch in the state of the previous language.
    static void SetLanguage(const QString &Lang)
    {
        CurrentLanguage = Lang;
        MultiLanguage = Lang != "RO";
    }
    // File("EN", "FrmTest") gives <Dir>/Multilang/EN/FrmTest.FDS. Lexicons use the same scheme but
    // sit in the RO folder, as in File("RO", "Lexicon_EN").
    QString File(const QString &Lang, const QString &Name) const
    {
        return Dir.path() + "/Multilang/" + Lang + "/" + Name + ".FDS";
    }
    // Kind of object (its letter case aside) in a language's file ("" when it has no such row).
    QString Row(const QString &Lang, const QString &Name, const QString &Obj, int Kind)
    {
        // Loads the file afresh at each call, so changes still held by a writer are not seen until
        // it flushes. The first matching row wins when a key occurs twice, and a row with an empty
        // text gives the same answer as a missing row.
        TFDMemTable T;
        T.LoadFromFile(File(Lang, Name));
        for (T.First(); !T.Eof(); T.Next())
            if (T.FieldByName("Obj")->AsString().compare(Obj, Qt::CaseInsensitive) == 0 && T.FieldByName("Prop")->AsInteger() == Kind)
                return T.FieldByName("Trad")->AsString();
        return {};
    }
    // A file that cannot be opened gives an empty array, the same as a file of no length.
    static QByteArray Bytes(const QString &FileName)
    {
        QFile F(FileName);
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    }
    // Cuts the last three bytes, which is enough for the loader to refuse the file. ASSERT_TRUE
    // leaves only this helper on failure; the calling test goes on.
    static void Damage(const QString &FileName)
    {
        QFile F(FileName);
        ASSERT_TRUE(F.open(QIODevice::ReadWrite));
        F.resize(F.size() - 3);
    }
    // Members are destroyed in reverse order, so the folder, declared first, is deleted after
    // Units and the harness are gone.
    QTemporaryDir Dir;
    TTestHarness H;
    vltest::TUnits Units;
};

// The extension is recognised in capitals only: "FrmClient" and "FrmClient.FDS" lead to the same
// path, while "FrmClient.fds" counts as a bare name and gets a second extension.
TEST_F(Translation, PersistencePathInTheLanguageFolder)
{
    const QString Folder = Dir.path() + "/Multilang/EN/";
    TVelmPersistenceTrad::SetPersistencePath("FrmClient");
    EXPECT_EQ(TVelmPersistenceTrad::GetPersistencePath(), Folder + "FrmClient.FDS");
    TVelmPersistenceTrad::SetPersistencePath("FrmClient.FDS");
    EXPECT_EQ(TVelmPersistenceTrad::GetPersistencePath(), Folder + "FrmClient.FDS");
    TVelmPersistenceTrad::SetPersistencePath("FrmClient.fds");
    EXPECT_EQ(TVelmPersistenceTrad::GetPersistencePath(), Folder + "FrmClient.fds.FDS");
}

TEST_F(Translation, WriterKeepsOneRowPerObjectAndKindAndRefusesTrivialTexts)
{
    TVelmPersistenceTrad::SetPersistencePath("FrmNou");
    // GetWriter returns the interface; Output and the length counters belong to the concrete
    // class, hence the cast. W must not be used after ReleaseWriter.
    auto *W = static_cast<TVelmXMLControlWriterT *>(TVelmPersistenceTrad::GetWriter());
    // Empty texts, whole numbers and texts made of signs alone leave no row. One letter is enough
    // to be accepted, as "12a" shows below.
    for (const char *Refused : {"", "12", "-7", "-", "...", "=", "%"})
        W->WriteProperty("Lbl", 1, Refused);
    EXPECT_EQ(W->Output()->RecordCount(), 0);
    W->WriteProperty("Lbl", 1, "12a");
    W->WriteProperty("LBL", 1, "Name");   // the key without letter case: the same row
    W->WriteProperty("Lbl", 2, "A hint of forty characters, give or take");
    W->WriteProperty("BtnSave", 1, "Save");
    // Four accepted writes leave three rows: (Lbl, 1) was written twice and holds the later text,
    // and (Lbl, 2) and (BtnSave, 1) have one row each. The kind is part of the key, so a caption
    // and a hint of one object do not collide.
    EXPECT_EQ(W->Output()->RecordCount(), 3);
    W->Flush();
    W->Flush();   // a second flush keeps every row whole
    TVelmPersistenceTrad::ReleaseWriter();

    TFDMemTable T;
    T.LoadFromFile(File("EN", "FrmNou"));
    // The saved fields are cut to the longest content: 7 is the length of "BtnSave", 40 that of
    // the hint text.
    EXPECT_EQ(T.FieldByName("Obj")->Size, 7);
    EXPECT_EQ(T.FieldByName("Trad")->Size, 40);
    EXPECT_EQ(Row("EN", "FrmNou", "Lbl", 1), "Name");
    EXPECT_EQ(Row("EN", "FrmNou", "Lbl", 2), "A hint of forty characters, give or take");

    IVelmReader *R = TVelmPersistenceTrad::GetReader();
    EXPECT_EQ(R->ReadValue("lbl", 1, "x"), "Name");
    EXPECT_EQ(R->ReadValue("BtnSave", 2, "hint"), "hint") << "the caption's row is no hint";
    EXPECT_EQ(R->ReadValue("Absent", 1, "x"), "x");
    // Changing the path does not touch a reader already handed out. Code that moves to another
    // file has to call ReleaseReader first, or it goes on reading the old one.
    TVelmPersistenceTrad::SetPersistencePath("MLCtrl32");
    EXPECT_EQ(TVelmPersistenceTrad::GetReader(), R) << "a reader not released keeps its file";
    EXPECT_EQ(R->ReadValue("lbl", 1, "x"), "Name");
}

// The writer loads a file whole: every row as it stands, a key written twice included, in the file's
// order, so the earlier of two rows of one key is the one found and replaced; the counters are the
// longest key and text of the rows, and the flushed file keeps that order.
TEST_F(Translation, WriterLoadsEveryRowInTheFilesOrder)
{
    {
        // The input file is built in a block of its own, so the table is gone before the writer
        // opens the file. Two rows share the key (btn, 2), differing in letter case only, and the
        // row that sorts last by key is put first.
        TFDMemTable T;
        T.FieldDefs()->Add("Obj", ftString, 30);
        T.FieldDefs()->Add("Prop", ftInteger);
        T.FieldDefs()->Add("Trad", ftWideString, 30);
        T.CreateDataSet();
        const struct {
            const char *Obj;
            int Prop;
            const char *Trad;
        } Rows[] = {{"Zed", 1, "last by key"}, {"BTN", 2, "first hint"}, {"Alpha", 1, "a"}, {"btn", 2, "second hint, longer"}, {"Btn", 1, "caption"}};
        for (const auto &R : Rows) {
            T.Append();
            T.FieldByName("Obj")->SetAsString(R.Obj);
            T.FieldByName("Prop")->SetAsInteger(R.Prop);
            T.FieldByName("Trad")->SetAsString(R.Trad);
            T.Post();
        }
        T.SaveToFile(File("EN", "FrmDup"), sfBinary);
    }
    TVelmPersistenceTrad::SetPersistencePath("FrmDup");
    auto *W = static_cast<TVelmXMLControlWriterT *>(TVelmPersistenceTrad::GetWriter());
    // "Alpha" is the longest key with 5 characters and "second hint, longer" the longest text with
    // 19. The counters are right straight after loading, before anything is written.
    EXPECT_EQ(W->tdKeyLen, 5);
    EXPECT_EQ(W->tdValLen, 19);
    TFDMemTable *Out = W->Output();
    QStringList Order;
    for (Out->First(); !Out->Eof(); Out->Next())
        Order << Out->FieldByName("Obj")->AsString() + u'/' + Out->FieldByName("Trad")->AsString();
    // The table is walked by object, without letter case, and then by kind: Zed, stored first,
    // comes last, and the caption of kind 1 precedes the two hints of kind 2. Those two tie on the
    // key and keep the order they had in the input.
    EXPECT_EQ(Order.join(u','), "Alpha/a,Btn/caption,BTN/first hint,btn/second hint, longer,Zed/last by key");
    // "bTn" matches both rows of kind 2; the write replaces the earlier one, "first hint", and
    // leaves the other untouched.
    W->WriteProperty("bTn", 2, "replaced");
    W->Flush();
    TVelmPersistenceTrad::ReleaseWriter();
    TFDMemTable T;
    T.LoadFromFile(File("EN", "FrmDup"));
    QStringList Saved;
    for (T.First(); !T.Eof(); T.Next())
        Saved << T.FieldByName("Obj")->AsString() + u'/' + T.FieldByName("Trad")->AsString();
    EXPECT_EQ(Saved.join(u','), "Alpha/a,Btn/caption,BTN/replaced,btn/second hint, longer,Zed/last by key");
}

TEST_F(Translation, ReaderWithoutAFileOrWithAnEmptyRowAnswersTheDefault)
{
    TVelmPersistenceTrad::SetPersistencePath("NoSuchForm");
    EXPECT_EQ(TVelmPersistenceTrad::GetReader()->ReadValue("Lbl", 1, "Romanian"), "Romanian");
    // Without this release the next GetReader would return the reader still bound to NoSuchForm.
    TVelmPersistenceTrad::ReleaseReader();
    TVelmPersistenceTrad::SetPersistencePath("MLCtrl32");
    // The default passed by the caller comes back instead of an empty text, so an untranslated
    // item never shows up blank.
    EXPECT_EQ(TVelmPersistenceTrad::GetReader()->ReadValue("mlAlege", 3, "Alege"), "Alege");
    TVelmPersistenceTrad::ReleaseReader();
}

TEST_F(Translation, DamagedFilesAreRefusedAndNothingOfThemIsKept)
{
    struct Case {
        const char *name;
        std::function<void(QFile &)> Damage;
    };
    // Four ways to spoil a file. ByteChanged keeps the length and overwrites one byte four places
    // before the end, so the refusal there cannot come from the file's size. Text replaces the
    // contents with a readable table heading, which is not the stored format.
    const Case Cases[] = {
        {"Truncated", [](QFile &F) { F.resize(F.size() - 3); }},
        {"Empty", [](QFile &F) { F.resize(0); }},
        {"ByteChanged", [](QFile &F) { F.seek(F.size() - 4); F.write("\x7f"); }},
        {"Text", [](QFile &F) { F.resize(0); F.write("Obj\tProp\tTrad\n"); }},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.name);
        // Starts each case from intact files, because the previous round left its damage or a
        // repaired copy behind.
        vltest::MakeMultilang(Dir.path());
        QFile F(File("EN", "FrmTest"));
        ASSERT_TRUE(F.open(QIODevice::ReadWrite));
        C.Damage(F);
        F.close();
        // Taken after the damage and compared after both refusals: neither the reader nor the
        // writer may rewrite a file it could not load, since that would destroy what might still
        // be recovered.
        const QByteArray Damaged = Bytes(File("EN", "FrmTest"));
        TVelmPersistenceTrad::SetPersistencePath("FrmTest");
        EXPECT_THROW(TVelmPersistenceTrad::GetReader(), Exception);
        EXPECT_THROW(TVelmPersistenceTrad::GetWriter(), Exception);
        EXPECT_EQ(Bytes(File("EN", "FrmTest")), Damaged);
        // Nothing stayed cached: the mended file is read at the next call.
        vltest::MakeMultilang(Dir.path());
        EXPECT_EQ(TVelmPersistenceTrad::GetReader()->ReadValue("BtnSave", 1, "x"), "Save");
        TVelmPersistenceTrad::ReleaseReader();
    }
}

TEST_F(Translation, ClassesOfAnotherKindAreRefused)
{
    // Implements the reader interface without deriving from TVelmXMLControlReaderT. GetReader has
    // to refuse it when asked for a reader, although SetReaderClass took it without complaint.
    struct TPlainReader : IVelmReader {
        QString ReadValue(const QString &, int, const QString &V) override { return V; }
        void ReadProperty(const QString &, TObject *, const QString &) override {}
        void ReadProperty(const QString &, const QString &, QString &) override {}
    };
    TVelmPersistenceTrad::SetReaderClass(VelmReaderClass<TPlainReader>);
    try {
        TVelmPersistenceTrad::GetReader();
        FAIL() << "no error";
    } catch (const Exception &E) {
        EXPECT_EQ(E.Message, "Unknown persistence class!");
    }
    // The reader class is a process-wide setting, so the usual one is put back; otherwise later
    // tests would fail with the same exception.
    TVelmPersistenceTrad::SetReaderClass(VelmReaderClass<TVelmXMLControlReaderT>);
    EXPECT_NE(TVelmPersistenceTrad::GetReader(), nullptr);
    TVelmPersistenceTrad::ReleaseReader();
}

// The key drops spaces, line breaks, ampersands, hyphens, underscores, brackets, quotes and common
// punctuation, and keeps letters, digits and signs such as %, =, :, < and >. Only plain Latin
// letters are capitalised: "Dată" becomes "DATă". So "Salve&z" and "SALVEZ" share one entry. A
// text beginning with ShowRecordCodeField= has an empty key, which keeps it out of the lexicon.
TEST(LexiconKey, NormalisesTextToLetterAndSignCore)
{
    const std::pair<QString, QString> Cases[] = {
        {"Nu pot crea directorul # %s", "NUPOTCREADIRECTORUL%S"},
        {"Salve&z", "SALVEZ"},
        {"SALVEZ", "SALVEZ"},
        {"a.b-c_d", "ABCD"},
        {"(x) [y] 'z' \"w\" a/b\\c|d^e@f!g?h*i;j,k\r\nl", "XYZWABCDEFGHIJKL"},
        {"Dată = 10:5 <ok>", "DATă=10:5<OK>"},
        {"ShowRecordCodeField=COD", ""},
        {"  ", ""},
    };
    for (const auto &[Text, Key] : Cases)
        EXPECT_EQ(NormaliseLexiconKey(Text), Key) << Text.toStdString();
}

// A code is what stands before "==" in a line. The two lists must have the same number of lines,
// and the codes must agree character by character: "1 " is not "1". Lines without a code may
// change freely, and "\r\n" and "\n" count as the same line break. Stored records refer to the
// codes, so a translation may alter only the text after them.
TEST(PickList, CodesMustSurviveTranslation)
{
    struct Case {
        const char *name;
        QString Ro, Tr;
        bool Match;
    };
    const Case Cases[] = {
        {"SameCodes", "1==Da\r\n2==Nu", "1==Yes\n2==No", true},
        {"PlainItems", "Da\nNu", "Yes\nNo", true},
        {"OtherCode", "1==Da\n2==Nu", "1==Yes\n3==No", false},
        {"SeparatorMoved", "1==Da", "1 ==Yes", false},
        {"FewerLines", "1==Da\n2==Nu", "1==Yes", false},
        {"ItemWithoutCodeTranslated", "1==Da\nAltceva", "1==Yes\nOther", true},
    };
    for (const Case &C : Cases)
        EXPECT_EQ(PickListCodesMatch(C.Ro, C.Tr), C.Match) << C.name;
}

TEST_F(Translation, LexiconWritesFindsAndShrinksItsFields)
{
    // With the comma as decimal separator "3,5" is a number, so the write to "Pret" below is
    // refused as no translation. With another separator the row count checked below could differ.
    FormatSettings.DecimalSeparator = u',';
    TVelmLexicon L("RO", "Lexicon_XX", true, true);
    L.Write("Salve&z", "Save");
    L.Write("SALVEZ", "Save it");         // the same key: the later translation stays
    L.Write("Pret", "3,5");                // a number is no translation
    L.Write("ShowRecordCodeField=X", "x"); // no key
    L.Write("Nume", "");
    // Five writes leave one row: the first two share the key SALVEZ, and the others fail for a
    // numeric text, an empty key and an empty text.
    EXPECT_EQ(L.LexTbl->RecordCount(), 1);
    EXPECT_EQ(L.Find("salvez!", "?"), "Save it");
    EXPECT_EQ(L.Find("Absent", "Absent"), "Absent");
    EXPECT_EQ(L.Find("12", "12"), "12");
    // Normalising drops the comma, so "3,5x" is filed as 35X while "3,5" is looked up as 35. The
    // first lookup therefore misses and returns its default, and the write of "35" is what the
    // second one finds.
    L.Write("3,5x", "three and a half");
    EXPECT_EQ(L.Find("3,5", "3,5x"), "3,5x") << "a decimal is looked up by its key, 35";
    L.Write("35", "thirty-five");
    EXPECT_EQ(L.Find("3,5", "3,5"), "thirty-five");
    L.Flush(true);

    TVelmLexicon Again("RO", "Lexicon_XX", false, false);
    // The widths follow the longest content of the three rows: 6 for the key SALVEZ and 16 for
    // "three and a half".
    EXPECT_EQ(Again.LexTbl->FieldByName("Key")->Size, 6);
    EXPECT_EQ(Again.LexTbl->FieldByName("Text")->Size, 16);
    EXPECT_EQ(Again.Find("Salvez", "?"), "Save it");
    Again.Flush(true);   // loaded unchanged, it has seen no row's length: the rows keep theirs
    TVelmLexicon Third("RO", "Lexicon_XX", true, false);
    EXPECT_EQ(Third.Find("Salvez", "?"), "Save it");
    // The new key has 23 characters once normalised and the text 33, so the stored fields of 6 and
    // 16 have to widen without cutting the new row or losing the old ones. The fourth lexicon
    // reads both back.
    Third.Write("A longer key than any before", "and a longer text than any before");
    Third.Flush(true);
    TVelmLexicon Fourth("RO", "Lexicon_XX", false, false);
    EXPECT_EQ(Fourth.Find("A longer key than any before", "?"), "and a longer text than any before");
    EXPECT_EQ(Fourth.Find("Salvez", "?"), "Save it");
}

TEST_F(Translation, CallWithLexiconGivesTheIndexedTable)
{
    QString Found;
    CallWithLexicon([&Found](TFDMemTable *T) {
        // FindKey needs the table indexed when the callback receives it. The lower-case "salvez"
        // finds the key SALVEZ, so the index ignores letter case.
        if (T->FindKey({"salvez"}))
            Found = T->FieldByName("Text")->AsString();
    });
    EXPECT_EQ(Found, "Save");
    // An empty callback is accepted and does nothing.
    CallWithLexicon({});
    SetLanguage("DE");
    // The exception has to come before the callback runs, so a callback may rely on getting a
    // loaded table.
    EXPECT_THROW(CallWithLexicon([](TFDMemTable *) { FAIL() << "called without a lexicon"; }), Exception);
}

// MLCtrl32 in English, item by item from the fixture: an item takes its row (Name, 3), found
// without regard to letter case; an item without one, with only a caption row or with an empty
// text keeps its Romanian text.
TEST_F(Translation, TextModuleTakesItsLanguageItemByItem)
{
    // The expected texts are taken from the fixture rows, laid out as object, kind, text. value()
    // gives an empty string for a column a short row lacks, and names are put in capitals because
    // lookup ignores letter case.
    QMap<QString, QString> English;
    for (const QStringList &R : vltest::FixtureRows("EN", "MLCtrl32"))
        if (R.value(1) == "3" && !R.value(2).isEmpty())
            English[R[0].toUpper()] = R[2];
    // Has to be collected before TranslateTextHolder, which overwrites the texts in place;
    // afterwards the Romanian originals could not be read from the module.
    QMap<QString, QString> Romanian;
    for (int I = 0; I < MLCtrl32->ComponentCount(); ++I)
        if (auto *T = dynamic_cast<TmlText *>(MLCtrl32->Components(I)))
            Romanian[T->Name()] = T->Text();
    ASSERT_EQ(Romanian.size(), 86);

    EXPECT_TRUE(TranslateTextHolder(MLCtrl32));
    int Translated = 0;
    for (int I = 0; I < MLCtrl32->ComponentCount(); ++I) {
        auto *T = dynamic_cast<TmlText *>(MLCtrl32->Components(I));
        if (!T)
            continue;
        const QString Want = English.value(T->Name().toUpper(), Romanian[T->Name()]);
        EXPECT_EQ(T->Text(), Want) << T->Name().toStdString();
        Translated += Want != Romanian[T->Name()];
    }
    // Counts the items whose text really changed. The other 7 of the 86 end as they began, either
    // for want of a usable row or because the translation equals the original.
    EXPECT_EQ(Translated, 79);   // "&Retry" is the same in both
    EXPECT_EQ(MLCtrl32->mlListe->Text(), "Lists");
    EXPECT_EQ(MLCtrl32->mlSpreListe->Text(), "Spre LISTE");
    EXPECT_EQ(MLCtrl32->mlSpreDate->Text(), "Spre DATE");
    EXPECT_EQ(MLCtrl32->mlAlege->Text(), "Alege");
    // The dialogs follow.
    EXPECT_EQ(BtnInfoTable[mkOK].Caption, "&OK");
    EXPECT_EQ(BtnInfoTable[mkCancel].Caption, "&Cancel");
    EXPECT_EQ(DialogTitles[mtWarning], "Warning !");
    EXPECT_EQ(DialogTitles[mtCustom], "");
}

TEST_F(Translation, TextModulesStayRomanianWithoutTranslationOrFile)
{
    SetLanguage("RO");
    // False means that no translation is in force. With another language the call returns true
    // even if there is no file to take texts from, as checked further down.
    EXPECT_FALSE(TranslateTextHolder(MLCtrl32));
    EXPECT_EQ(MLCtrl32->mlOk->Text(), "O&K");
    EXPECT_EQ(BtnInfoTable[mkOK].Caption, "O&K");

    // A language whose folder has no file for the module: every item keeps its text.
    SetLanguage("EN");
    ASSERT_TRUE(QFile::remove(File("EN", "MLCtrl32")));
    ASSERT_TRUE(QFile::remove(File("RO", "MLCtrl32")));   // nothing to regenerate it from
    // Turns off the progress window as well, so the attempt to regenerate the missing file stops
    // without touching the others.
    InteractiveMode = false;
    EXPECT_TRUE(TranslateTextHolder(MLCtrl32));
    EXPECT_EQ(MLCtrl32->mlOk->Text(), "O&K");
    EXPECT_TRUE(DirectoryExists(Dir.path() + "/Multilang/EN"));
}

TEST_F(Translation, FoldersThatCannotBeMadeAreReported)
{
    QFile Blocker(Dir.path() + "/Multilang/XX");
    ASSERT_TRUE(Blocker.open(QIODevice::WriteOnly));   // a file where the folder should be
    Blocker.close();
    SetLanguage("XX");
    QString Text;
    // Must be queued before the call: the message box is modal, and the handler both answers it
    // and records its text.
    AnswerMessage(H, mrOk, &Text);
    EXPECT_FALSE(EnsureMultilangFolders());
    EXPECT_EQ(Text, "Nu pot crea directorul \r " + Dir.path() + "/Multilang/XX");
    SetLanguage("EN");
    EXPECT_TRUE(EnsureMultilangFolders());
}

// A missing language file of MLCtrl32 regenerates the whole language: from the lexicon (merged
// with the local one), else the language file's own row of the same object and kind.
TEST_F(Translation, MissingDialogFileRegeneratesTheLanguage)
{
    // This module's file acts as the marker for the language: its absence sets off the
    // regeneration of the other files too, which is why FrmTest is checked below.
    ASSERT_TRUE(QFile::remove(File("EN", "MLCtrl32")));
    EXPECT_TRUE(TranslateTextHolder(MLCtrl32));
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
    EXPECT_EQ(MLCtrl32->mlDa->Text(), "&Yes");
    EXPECT_EQ(MLCtrl32->mlNu->Text(), "N&o") << "the local lexicon wins";
    EXPECT_EQ(MLCtrl32->mlOk->Text(), "&OK");
    EXPECT_EQ(MLCtrl32->mlEroare->Text(), "Error !");
    EXPECT_EQ(MLCtrl32->mlFirma->Text(), "Firma: ") << "not in the lexicon: the Romanian text";
    // The Romanian text is written to the new file as well, so the row exists and can be found and
    // edited later.
    EXPECT_EQ(Row("EN", "MLCtrl32", "mlFirma", 3), "Firma: ");

    EXPECT_EQ(Row("EN", "FrmTest", "LblNume", 1), "Customer name") << "its own row, by object and kind";
    EXPECT_EQ(Row("EN", "FrmTest", "BtnSave", 1), "Save");
    EXPECT_EQ(Row("EN", "FrmTest", "BtnSave", 2), "Salveaza documentul") << "a hint never takes the caption";
    EXPECT_EQ(Row("EN", "FrmTest", "CbTip.PickList", 3), "1==Yes\r\n2==No");
    EXPECT_EQ(Row("EN", "FrmTest", "CbBad.PickList", 3), "1==Da\r\n2==Nu") << "codes changed: the reference";
    EXPECT_EQ(Row("EN", "FrmTest", "OnlyHere", 1), "") << "rows only the language file had are gone";
    // Lexicons lie in the RO folder beside the reference files. Regeneration must skip them and
    // not create a language copy.
    EXPECT_FALSE(FileExists(File("EN", "Lexicon_EN")));
}

TEST_F(Translation, AFailedFileUpdateLeavesTheOldFile)
{
    // The file's own rows are needed as a fallback for texts the lexicon lacks. If they cannot be
    // read the update has to give up, report the file and leave it as it was, because writing
    // without them would lose translations.
    Damage(File("EN", "FrmTest"));
    const QByteArray Before = Bytes(File("EN", "FrmTest"));
    QString Text;
    AnswerMessage(H, mrOk, &Text);
    TVelmLexicon Lexicon("RO", "Lexicon_EN", true, false);
    UpdateTranslationFile(Lexicon, "FrmTest.FDS");
    EXPECT_EQ(Text, "Err: FrmTest.FDS");
    EXPECT_EQ(Bytes(File("EN", "FrmTest")), Before);

    // A translation longer than the reference's longest text is kept whole.
    vltest::MakeMultilang(Dir.path());
    // The text has 33 characters, so the field width has to come from the translations being
    // written and not from the reference table they start from.
    Lexicon.Write("Da", "Yes, certainly, with all my heart");
    UpdateTranslationFile(Lexicon, "MLCtrl32.FDS");
    EXPECT_EQ(Row("EN", "MLCtrl32", "mlDa", 3), "Yes, certainly, with all my heart");
}

TEST_F(Translation, RegenerationIsForOtherLanguagesAndStopsWhenCancelled)
{
    SetLanguage("RO");
    EXPECT_FALSE(UpdateTranslations());
    SetLanguage("EN");
    InteractiveMode = false;   // no progress window: stops before the first file
    const QByteArray Before = Bytes(File("EN", "FrmTest"));
    // True says that the language is one that can be regenerated, not that files were changed:
    // without a progress window the work counts as cancelled, and the file keeps its bytes.
    EXPECT_TRUE(UpdateTranslations());
    EXPECT_EQ(Bytes(File("EN", "FrmTest")), Before);
}

TEST_F(Translation, GeneratedLexiconLearnsMatchingRowsOnly)
{
    // Generation asks for confirmation first. It then pairs Romanian and English rows by object
    // and kind and files the English text under the key of the Romanian one.
    AnswerMessage(H, mrYes);
    GenerateLexicon();
    TVelmLexicon L("RO", "Lexicon_EN", false, false);
    EXPECT_EQ(L.Find("Nume client", "?"), "Customer name");
    EXPECT_EQ(L.Find("Salvez", "?"), "&Save") << "two texts of one key: the later file's (MLCtrl32)";
    EXPECT_EQ(L.Find("Salveaza documentul", "?"), "?") << "no hint row in the language file";
    EXPECT_EQ(L.Find("1==Da\r\n2==Nu", "?"), "1==Da\r\n2==Nu") << "the later of two lists, with changed codes";
    EXPECT_EQ(L.Find("&Da", "?"), "&Yes");
    EXPECT_EQ(L.Find("Toate=DA", "?"), "All=YES");
    // The key field is exactly as wide as the longest key, which is that of this long message. The
    // length is taken after normalising, so spaces and punctuation do not count.
    EXPECT_EQ(L.LexTbl->FieldByName("Key")->Size, int(NormaliseLexiconKey(MLCtrl32->mlNeconcordantaIntreFirmaDeLucruSiAdminulConexiuniioptiuneBlocataAutomatDinMotiveDeSecuritq->Text()).size()));

    // Answering No, or the language "RO", changes nothing.
    const QByteArray Before = Bytes(File("RO", "Lexicon_EN"));
    AnswerMessage(H, mrNo);
    GenerateLexicon();
    SetLanguage("RO");
    GenerateLexicon();
    EXPECT_EQ(Bytes(File("RO", "Lexicon_EN")), Before);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

TEST_F(Translation, CancelledGenerationKeepsTheOldLexicon)
{
    const QByteArray Fixture = Bytes(File("RO", "Lexicon_EN"));
    // The operator presses the progress window's cancel button as soon as it shows.
    std::function<void()> Cancel = [&Cancel] {
        if (ProgressForm)
            ProgressForm->oBtCancelClick(nullptr);
        else
            TTestHarness::Post(Cancel);
    };
    // Queues the cancelling before confirming the question, so it is already waiting when the
    // progress window opens.
    H.OnModal([&Cancel](TCustomForm *F) {
        TTestHarness::Post(Cancel);
        F->SetModalResult(mrYes);
    });
    GenerateLexicon();
    // The cancelled run must also close its window and clear the global pointer, or the next long
    // operation would find a stale one.
    EXPECT_EQ(ProgressForm, nullptr);
    EXPECT_EQ(Bytes(File("RO", "Lexicon_EN")), Fixture);

    AnswerMessage(H, mrYes);
    InteractiveMode = false;   // no progress window, as in a test run: stops at the first file
    GenerateLexicon();
    EXPECT_EQ(Bytes(File("RO", "Lexicon_EN")), Fixture);
}

// A form of each known kind of component, named as in the fixture's FrmTest.
class FormTranslation : public Translation {
protected:
    // The base SetUp runs first because the form is built inside a started environment. The names
    // are the lookup keys and have to match the fixture rows; the texts are the Romanian
    // originals. CbTip and CbBad hold the same list, but the English list for CbBad has other
    // codes and is expected to be refused.
    void SetUp() override
    {
        Translation::SetUp();
        Form = New<TForm>(Application);
        Form->SetName("FrmTest");
        Form->SetCaption("Forma de test");
        Lbl = new TLabel(Form);
        Lbl->SetName("LblNume");
        Lbl->SetCaption("Nume client");
        Btn = new TButton(Form);
        Btn->SetName("BtnSave");
        Btn->SetCaption("Salvez");
        Btn->SetHint("Salveaza documentul");
        Pnl = new TPanel(Form);
        Pnl->SetName("PnlInfo");
        Pnl->SetCaption("Informatii");
        Tip = new TComboBox(Form);
        Tip->SetName("CbTip");
        Tip->Items()->SetText("1==Da\r\n2==Nu");
        Tip->SetText("Da");
        Bad = new TComboBox(Form);
        Bad->SetName("CbBad");
        Bad->Items()->SetText("1==Da\r\n2==Nu");
        Menu = new TMenuItem(Form);
        Menu->SetName("ItemFile");
        Menu->SetCaption("Fisier");
        Act = new TAction(Form);
        Act->SetName("ActSterge");
        Act->SetCaption("Sterge");
    }
    // The form goes first, taking the components it owns with it, while the units and the program
    // folder are still in place.
    void TearDown() override
    {
        Form->Free();
        Translation::TearDown();
    }
    TForm *Form = nullptr;
    TLabel *Lbl = nullptr;
    TButton *Btn = nullptr;
    TPanel *Pnl = nullptr;
    TComboBox *Tip = nullptr, *Bad = nullptr;
    TMenuItem *Menu = nullptr;
    TAction *Act = nullptr;
};

TEST_F(FormTranslation, EveryKnownComponentTakesItsRows)
{
    TranslateFormComponents(Form);
    EXPECT_EQ(Form->Caption(), "Test form");
    EXPECT_EQ(Lbl->Caption(), "Customer name");
    EXPECT_EQ(Btn->Caption(), "Save");
    EXPECT_EQ(Btn->Hint(), "Salveaza documentul") << "no hint row: the caption's text is not taken";
    EXPECT_EQ(Pnl->Caption(), "Information");
    // Reading a list as text ends every line with a break, so the result has a trailing "\r\n"
    // that the stored row lacks.
    EXPECT_EQ(Tip->Items()->Text(), "1==Yes\r\n2==No\r\n");
    EXPECT_EQ(Tip->Text(), "Yes");
    EXPECT_EQ(Bad->Items()->Text(), "1==Da\r\n2==Nu\r\n") << "a list whose codes changed is not applied";
    EXPECT_EQ(Menu->Caption(), "File");
    EXPECT_EQ(Act->Caption(), "Delete");

    // Items filled from records keep their list; nothing happens without translation.
    Tip->Items()->SetText("[SHOWRECORD]");
    // Puts the Romanian caption back, since the first pass already translated it; only then does
    // the unchanged caption after the "RO" pass prove that nothing was applied.
    Lbl->SetCaption("Nume client");
    SetLanguage("RO");
    TranslateFormComponents(Form);
    EXPECT_EQ(Lbl->Caption(), "Nume client");
    SetLanguage("EN");
    TranslateFormComponents(Form);
    EXPECT_EQ(Tip->Items()->Text(), "[SHOWRECORD]\r\n");
}

TEST_F(FormTranslation, LaterClassesComeBeforeTheirAncestors)
{
    // Static because the registration is not undone here: the handler may be called after this
    // test has returned and must not refer to a local variable.
    static int Calls;
    Calls = 0;   // again at each run of the test
    // The handler counts and translates nothing. TBitBtn is also a TButton, so if the ancestor's
    // entry were found first, Calls would stay 0 and the caption would become "Save".
    RegisterTranslationClass(TBitBtn::StaticClass(),
                             [](TCustomForm *, TComponent *, IVelmReader *) { ++Calls; }, nullptr);
    auto *Bit = new TBitBtn(Form);
    Bit->SetName("BtnBit");
    Bit->SetCaption("Salvez");
    TVelmPersistenceTrad::SetPersistencePath("FrmTest");
    IVelmReader *R = TVelmPersistenceTrad::GetReader();
    TranslateComponent(Form, Bit, R);
    TranslateComponent(Form, Btn, R);
    TVelmPersistenceTrad::ReleaseReader();
    EXPECT_EQ(Calls, 1);
    EXPECT_EQ(Bit->Caption(), "Salvez");
    EXPECT_EQ(Btn->Caption(), "Save");
}

TEST_F(FormTranslation, EditedTextsAreSavedAndLearned)
{
    // Confirmed edits are learned in this global lexicon. The test owns it and has to delete it at
    // the end.
    LocalLexicon = new TVelmLexicon({}, "LexiconLocal_EN", true, false);
    // Kind 4 is no text: nothing shown, nothing written.
    EXPECT_EQ(EditPropertyTranslation(Lbl, 4, "Nume client", true, {}), "Nume client");
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());

    QString Heading, Left, Right;
    // Runs inside EditObjectTranslation while the dialog is open. ASSERT_NE leaves only the
    // handler on failure.
    H.OnModal([&](TCustomForm *F) {
        auto *D = dynamic_cast<TFrmVelmTrad *>(F);
        ASSERT_NE(D, nullptr);
        Heading = D->PName->Caption();
        Left = D->Memo->Text();
        Right = D->MemoT->Text();
        D->MemoT->SetText("Client name");
        F->SetModalResult(mrOk);
    });
    EditObjectTranslation(Lbl);
    EXPECT_EQ(Heading, "LblNume.Caption");
    EXPECT_EQ(Left, "Nume client");
    // The translation side shows the text the control has now; the form has not been translated
    // yet, so both sides agree.
    EXPECT_EQ(Right, "Nume client");
    // Confirming does three things: it changes the live control, writes the row to the language
    // file, and stores the pair in the local lexicon under the original text.
    EXPECT_EQ(Lbl->Caption(), "Client name");
    EXPECT_EQ(Row("EN", "FrmTest", "LblNume", 1), "Client name");
    EXPECT_EQ(LocalLexicon->Find("Nume client", "?"), "Client name");

    // Confirmed unchanged: saved, but nothing learned; cancelled: the text as it was.
    H.OnModal([](TCustomForm *F) { F->SetModalResult(mrOk); });
    EXPECT_EQ(EditPropertyTranslation(Pnl, 1, "Panou", true, {}), "Panou");
    // The row held "Information" before, so this shows that an unchanged confirmation still
    // writes. The lexicon learns nothing, as a text that translates to itself is no translation.
    EXPECT_EQ(Row("EN", "FrmTest", "PnlInfo", 1), "Panou");
    EXPECT_EQ(LocalLexicon->Find("Panou", "?"), "?");
    H.OnModal([](TCustomForm *F) {
        static_cast<TFrmVelmTrad *>(F)->MemoT->SetText("changed");
        F->SetModalResult(mrCancel);
    });
    EXPECT_EQ(EditPropertyTranslation(Btn, 2, "Salveaza documentul", true, {}), "Salveaza documentul");
    EXPECT_EQ(Row("EN", "FrmTest", "BtnSave", 2), "");

    // A combo box's items: the Romanian list on the left, the current translation on the right.
    H.OnModal([&](TCustomForm *F) {
        Left = static_cast<TFrmVelmTrad *>(F)->Memo->Text();
        Right = static_cast<TFrmVelmTrad *>(F)->MemoT->Text();
        F->SetModalResult(mrCancel);
    });
    // then its shown text, filed under the row it is read from: the combo's own name, never the
    // item list's row
    QString Heading2;
    H.OnModal([&](TCustomForm *F) {
        auto *D = static_cast<TFrmVelmTrad *>(F);
        Heading2 = D->PName->Caption();
        D->MemoT->SetText("Yes");
        EXPECT_TRUE(TTestHarness::SaveToPng(F, vltest::outputDir("editors") + "/object_translation.png"));
        F->SetModalResult(mrOk);
    });
    EditObjectTranslation(Tip);
    EXPECT_EQ(Left, "1==Da\r\n2==Nu");
    EXPECT_EQ(Right, "1==Yes\r\n2==No");
    EXPECT_EQ(Heading2, "CbTip.Text");
    // The shown text and the list have the same kind, 3, and are told apart by the name alone:
    // CbTip against CbTip.PickList. Sharing one name would let the second dialog overwrite the
    // list.
    EXPECT_EQ(Row("EN", "FrmTest", "CbTip", 3), "Yes");
    EXPECT_EQ(Row("EN", "FrmTest", "CbTip.PickList", 3), "1==Yes\r\n2==No") << "the list's row is kept";
    EXPECT_EQ(Tip->Text(), "Yes");
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
    // exchange clears the global before the object is deleted, so LocalLexicon never points to a
    // destroyed lexicon.
    delete std::exchange(LocalLexicon, nullptr);
}

// The form-text editor lists the form's texts by key with their Romanian text and translation; a
// translation edited there is written to the language file, learned, and shows in the open form.
TEST_F(FormTranslation, FormTextEditorEditsTheFormsTexts)
{
    LocalLexicon = new TVelmLexicon({}, "LexiconLocal_EN", true, false);
    auto *Dots = new TButton(Form);   // only its hint is a text
    Dots->SetName("BtnDots");
    Dots->SetCaption("...");
    Dots->SetHint("Alege");
    auto *Num = new TLabel(Form);     // a number is no text
    Num->SetName("LblNr");
    Num->SetCaption("12");
    auto *Grid = new TVelmDBGrid(Form);
    Grid->SetName("GrdClienti");

    struct TRow {
        QString Text, Trad;
    };
    // Keyed by name and kind together, since BtnSave has a row for its caption and another for its
    // hint.
    QMap<QPair<QString, int>, TRow> Rows;
    H.OnModal([&](TCustomForm *F) {
        auto *E = dynamic_cast<TVelmTradTextFrm *>(F);
        ASSERT_NE(E, nullptr);
        EXPECT_EQ(ProgressForm, nullptr) << "the progress window is closed once the rows are read";
        EXPECT_TRUE(E->Enabled()) << "and the editor it disabled is enabled again";
        TFDMemTable *CD = E->CD;
        for (CD->First(); !CD->Eof(); CD->Next())
            Rows[{CD->FieldByName("Name")->AsString(), CD->FieldByName("Type")->AsInteger()}] = {
                CD->FieldByName("Text")->AsString(), CD->FieldByName("Trad")->AsString()};
        ASSERT_TRUE(CD->Locate("Name", "LblNume"));
        // The table must be in edit state to accept a value, and Post makes the change part of the
        // row. It is still held in memory: the file is written when the OK button is clicked.
        CD->Edit();
        CD->FieldByName("Trad")->SetAsString("Client's name");
        CD->Post();
        EXPECT_TRUE(TTestHarness::SaveToPng(F, vltest::outputDir("editors") + "/form_texts.png"));
        E->Grid->VelmColumn(2)->SetDynamicWidth(true);
        ExpectColumnsFollowTheWidth(E, E->Grid);
        TTestHarness::Click(E->BOk);
    });
    std::unique_ptr<TVelmTradTextFrm> Editor(New<TVelmTradTextFrm>(Application));
    // Tells the editor whose texts to list, and so has to be set before ShowModal.
    Editor->FormOwner = Form;
    EXPECT_EQ(Editor->ShowModal(), mrOk);

    const struct {
        const char *Name;
        int Type;
        const char *Text, *Trad;
    } Expected[] = {
        {"FrmTest", 1, "Forma de test", "Test form"},
        {"LblNume", 1, "Nume client", "Customer name"},
        {"BtnSave", 1, "Salvez", "Save"},
        {"BtnSave", 2, "Salveaza documentul", ""},
        {"CbTip.PickList", 3, "1==Da\r\n2==Nu", "1==Yes\r\n2==No"},
        {"ItemFile", 1, "Fisier", "File"},
        {"ActSterge", 1, "Sterge", "Delete"},
        {"BtnDots", 2, "Alege", ""},
        {"GrdClienti", 4, "Press to translate", ""},
    };
    for (const auto &E : Expected) {
        const auto Key = qMakePair(QString::fromLatin1(E.Name), E.Type);
        ASSERT_TRUE(Rows.contains(Key)) << E.Name << " " << E.Type;
        EXPECT_EQ(Rows[Key].Text, QString::fromLatin1(E.Text)) << E.Name;
        EXPECT_EQ(Rows[Key].Trad, QString::fromLatin1(E.Trad)) << E.Name;
    }
    // The same idea as in the writer applies to the list: "..." and "12" are nothing to translate,
    // while the hint of the same button still gets its row.
    EXPECT_FALSE(Rows.contains({"BtnDots", 1}));
    EXPECT_FALSE(Rows.contains({"LblNr", 1}));

    EXPECT_EQ(Row("EN", "FrmTest", "LblNume", 1), "Client's name");
    EXPECT_EQ(Row("EN", "FrmTest", "BtnSave", 1), "Save") << "unchanged rows are written again";
    EXPECT_EQ(Row("EN", "FrmTest", "GrdClienti", 4), "") << "a grid's row is no text";
    EXPECT_EQ(LocalLexicon->Find("Nume client", "?"), "Client's name");
    EXPECT_EQ(LocalLexicon->Find("Salvez", "?"), "?") << "only changed translations are learned";
    TranslateFormComponents(Form);
    EXPECT_EQ(Lbl->Caption(), "Client's name");

    // cancelled: nothing written
    H.OnModal([](TCustomForm *F) {
        auto *E = static_cast<TVelmTradTextFrm *>(F);
        // The change is posted to the table and the dialog then cancelled, so the check after it
        // shows that closing without OK discards even posted rows.
        E->CD->Locate("Name", "LblNume");
        E->CD->Edit();
        E->CD->FieldByName("Trad")->SetAsString("dropped");
        E->CD->Post();
        F->SetModalResult(mrCancel);
    });
    std::unique_ptr<TVelmTradTextFrm> Again(New<TVelmTradTextFrm>(Application));
    Again->FormOwner = Form;
    Again->ShowModal();
    EXPECT_EQ(Row("EN", "FrmTest", "LblNume", 1), "Client's name");
    delete std::exchange(LocalLexicon, nullptr);
}

// The grid editor lists a grid's titles over two rows and its translated pick lists in the memos;
// OK files them under the grid's name, applies them at once, and a form translated later reads
// them back. The row selector, the numbering column and a list the column does not translate get
// no key.
TEST_F(FormTranslation, GridEditorTranslatesTitlesAndPickLists)
{
    LocalLexicon = new TVelmLexicon({}, "LexiconLocal_EN", true, false);
    // Builds the same untranslated grid twice, once for editing and once for reading back. The
    // columns are a row selector, the numbering, a plain title, a list to translate and a list
    // whose column does not translate its values.
    auto MakeGrid = [this](const QString &Name) {
        auto *G = new TVelmDBGrid(Form);
        G->SetName(Name);
        const struct {
            const char *Field, *Title, *Items;
            bool Selector, Translate;
        } Cols[] = {
            {"", "", "", true, false},
            {"AutoNumbering", "Nr", "", false, false},
            {"Nume", "Nume", "", false, false},
            {"Tip", "Tip", "1==Da\r\n2==Nu", false, true},
            {"Oras", "Oras", "Iasi\r\nCluj", false, false},
        };
        for (const auto &C : Cols) {
            auto *Col = static_cast<TVelmDBColumn *>(G->Columns()->Add());
            Col->SetFieldName(QString::fromLatin1(C.Field));
            Col->SetIsSelector(C.Selector);
            Col->Title()->SetCaption(QString::fromLatin1(C.Title));
            Col->PickList()->SetText(QString::fromLatin1(C.Items));
            Col->SetTranslateValue(C.Translate);
        }
        return G;
    };
    TVelmDBGrid *Grid = MakeGrid("GrdClienti");
    auto Col = [](TVelmDBGrid *G, int I) { return static_cast<TVelmDBColumn *>(G->Columns()->Items(I)); };

    QString Shown;
    H.OnModal([&](TCustomForm *F) {
        auto *E = dynamic_cast<TFrmTradGrid *>(F);
        ASSERT_NE(E, nullptr);
        // Row 1 of the editor's table holds the present titles and row 2 the translations, with
        // one column per grid field.
        EXPECT_EQ(E->Value(E->CD, 1, "Nume"), "Nume");
        EXPECT_EQ(E->Value(E->CD, 1, "AutoNumbering"), "") << "no key, nothing loaded";
        EXPECT_TRUE(E->Grid->Columns()->Items(1)->ReadOnly());
        E->SetValue(E->CD, 2, "Nume", "Name");
        E->SetValue(E->CD, 2, "Tip", "Type");
        bool Can = true;
        // Cell columns count the indicator as 0, so Tip, at index 3 among the columns, is cell 4.
        // Selecting it loads its pick list into the memos and makes it the current field.
        E->GridSelectCell(E->Grid, 4, 1, Can);   // the indicator, then Tip
        EXPECT_EQ(E->LastField, "Tip");
        Shown = E->Memo->Text();
        E->MemoT->SetText("1==Yes\r\n2==No");
        // Leaving the memo hands its text over. The event is called directly, and while Tip is
        // still current: the next selection clears LastField, and there would be no column to file
        // the list under.
        E->MemoTExit(E->MemoT);
        E->GridSelectCell(E->Grid, 4, 3, Can);   // below the two rows: the memos stay, nothing is current
        EXPECT_EQ(E->LastField, "");
        EXPECT_TRUE(TTestHarness::SaveToPng(F, vltest::outputDir("editors") + "/grid_translate.png"));
        TTestHarness::Click(E->BOk);
    });
    EditObjectTranslation(Grid);
    EXPECT_EQ(Shown, "1==Da\r\n2==Nu\r\n");
    EXPECT_EQ(Row("EN", "FrmTest", "GrdClienti.Title.Nume", 1), "Name");
    EXPECT_EQ(Row("EN", "FrmTest", "GrdClienti.Title.Tip", 1), "Type");
    EXPECT_EQ(Row("EN", "FrmTest", "GrdClienti.PickList.Tip", 3), "1==Yes\r\n2==No");
    // Oras has a list but does not translate its values, so its list must not be offered or
    // stored.
    EXPECT_EQ(Row("EN", "FrmTest", "GrdClienti.PickList.Oras", 3), "");
    EXPECT_EQ(Row("EN", "FrmTest", "GrdClienti.Title.AutoNumbering", 1), "");
    EXPECT_EQ(Row("EN", "FrmTest", "GrdClienti.Title.Selector", 1), "");
    EXPECT_EQ(Col(Grid, 2)->Title()->Caption(), "Name") << "applied at once";
    EXPECT_EQ(Col(Grid, 3)->PickList()->Text(), "1==Yes\r\n2==No\r\n");
    EXPECT_EQ(LocalLexicon->Find("Nume", "?"), "Name");

    // read back: a new copy of the grid on the form is translated from the file
    delete Grid;
    TVelmDBGrid *Again = MakeGrid("GrdClienti");
    TranslateFormComponents(Form);
    EXPECT_EQ(Col(Again, 2)->Title()->Caption(), "Name");
    EXPECT_EQ(Col(Again, 3)->PickList()->Text(), "1==Yes\r\n2==No\r\n");
    delete std::exchange(LocalLexicon, nullptr);
}

// A title showing a live button is filed under ".Button." with the button's caption: the editor
// shows and writes that key (and the title's) and gives the button the text; a form translated later
// takes the button's caption, which becomes the title's too, and its hint.
TEST_F(FormTranslation, TitleButtonsAreTranslatedUnderTheirButtonKey)
{
    auto MakeGrid = [this] {
        auto *G = new TVelmDBGrid(Form);
        G->SetName("GrdSume");
        for (const char *F : {"Nume", "Suma"}) {
            auto *Col = static_cast<TVelmDBColumn *>(G->Columns()->Add());
            Col->SetFieldName(QString::fromLatin1(F));
            Col->Title()->SetCaption(QString::fromLatin1(F));
        }
        auto *Suma = static_cast<TVelmDBColumnTitle *>(G->Columns()->Items(1)->Title());
        Suma->ButtonProps()->SetCaption("Copiaza");
        Suma->ButtonProps()->SetHint("Copiaza in toate");
        // Only a title whose button is active uses the button key. Nume has none and stays an
        // ordinary title, which the checks below use as the contrast.
        Suma->ButtonProps()->SetActive(true);
        return G;
    };
    TVelmDBGrid *Grid = MakeGrid();
    auto Title = [](TVelmDBGrid *G, int I) { return static_cast<TVelmDBColumnTitle *>(G->Columns()->Items(I)->Title()); };
    QString Loaded;
    H.OnModal([&](TCustomForm *F) {
        auto *E = dynamic_cast<TFrmTradGrid *>(F);
        ASSERT_NE(E, nullptr);
        Loaded = E->Value(E->CD, 1, "Suma");
        auto *Copy = static_cast<TVelmDBColumnTitle *>(E->Grid->Columns()->Items(1)->Title())->ButtonProps();
        EXPECT_TRUE(Copy->Active()) << "the editor's grid shows the title's button as the form does";
        EXPECT_EQ(Copy->Caption(), "Copiaza");
        // One value entered for the column goes to two rows, the button's and the title's, so both
        // show "Copy" when the form is translated again.
        E->SetValue(E->CD, 2, "Suma", "Copy");
        TTestHarness::Click(E->BOk);
    });
    EditObjectTranslation(Grid);
    EXPECT_EQ(Loaded, "Copiaza") << "the button's caption, not the title's";
    EXPECT_EQ(Row("EN", "FrmTest", "GrdSume.Button.Suma", 1), "Copy");
    EXPECT_EQ(Row("EN", "FrmTest", "GrdSume.Title.Suma", 1), "Copy");
    EXPECT_EQ(Row("EN", "FrmTest", "GrdSume.Button.Nume", 1), "") << "a title without a button";
    EXPECT_EQ(Title(Grid, 1)->ButtonProps()->Caption(), "Copy");

    TVelmPersistenceTrad::SetPersistencePath("FrmTest");
    IVelmWriter *W = TVelmPersistenceTrad::GetWriter();
    // Kind 2 is the hint, which is added straight to the file here. Flush saves it, and the
    // release lets go of the writer before the form is translated from that file.
    W->WriteProperty("GrdSume.Button.Suma", 2, "Copy to every row");
    W->Flush();
    TVelmPersistenceTrad::ReleaseWriter();
    delete Grid;
    TVelmDBGrid *Again = MakeGrid();
    TranslateFormComponents(Form);
    EXPECT_EQ(Title(Again, 1)->ButtonProps()->Caption(), "Copy");
    EXPECT_EQ(Title(Again, 1)->Caption(), "Copy");
    EXPECT_EQ(Title(Again, 1)->ButtonProps()->Hint(), "Copy to every row");
    EXPECT_EQ(Title(Again, 0)->Caption(), "Nume");
}

// Columns are filed by their field: a grid with a column without one, or with one twice, is refused
// with a message before anything is shown or written.
TEST_F(FormTranslation, GridEditorRefusesColumnsWithoutAFieldOfTheirOwn)
{
    // The fault is in the second column both times: an empty field name, then one that repeats the
    // first in other letter case. Rows are filed by field without letter case, so either would
    // leave two columns with no key to tell them apart. The message counts columns from 1.
    for (const QStringList &Fields : {QStringList{"Nume", ""}, QStringList{"Nume", "nume"}}) {
        auto *G = new TVelmDBGrid(Form);
        G->SetName("GrdRau");
        for (const QString &F : Fields) {
            auto *Col = static_cast<TVelmDBColumn *>(G->Columns()->Add());
            Col->SetFieldName(F);
            Col->Title()->SetCaption("T");
        }
        QString Said;
        AnswerMessage(H, mrOk, &Said);
        EditObjectTranslation(G);
        EXPECT_EQ(Said, "Grila GrdRau nu poate fi tradusa: coloana 2 are campul \"" + Fields[1] + "\", gol sau repetat.");
        // Swaps the name inside the path to look for a file called after the grid: a refused edit
        // must not leave one behind.
        EXPECT_FALSE(QFile::exists(File("EN", "FrmTest").replace("FrmTest", "GrdRau")));
        EXPECT_EQ(Row("EN", "FrmTest", "GrdRau.Title.Nume", 1), "");
        EXPECT_TRUE(H.UnexpectedModal.isEmpty()) << H.UnexpectedModal.join(",").toStdString();
        // Frees the name GrdRau for the next round.
        delete G;
    }
}

// The magnifier takes the translation the lexicon holds for the Romanian text; a text it does not
// know leaves the translation as typed.
TEST_F(FormTranslation, ObjectDialogTranslatesFromTheLexicon)
{
    for (const auto &[Ro, Expected] : {std::pair<QString, QString>{"Da", "&Yes"}, {"Necunoscut", "typed"}}) {
        QString Got;
        H.OnModal([&, Ro = Ro](TCustomForm *F) {
            auto *D = static_cast<TFrmVelmTrad *>(F);
            // Typed before the button is pressed, so a lookup that finds nothing can be told from
            // one that clears the field.
            D->MemoT->SetText("typed");
            D->BTrad->Click();
            Got = D->MemoT->Text();
            // Cancelling keeps the label and the language file as they were; only the memo's
            // contents after the click matter here.
            F->SetModalResult(mrCancel);
        });
        auto *Fresh = new TLabel(Form);   // not in the reference file: its own text is the Romanian one
        Fresh->SetName("LblNou");
        Fresh->SetCaption(Ro);
        EditObjectTranslation(Fresh);
        delete Fresh;
        EXPECT_EQ(Got, Expected) << Ro.toStdString();
    }
}

// The framework's controls are edited by their own text: the caption of a check box, tab page or
// navigator (as the panel it is), the items of a radio group; a grid opens the grid editor.
TEST_F(FormTranslation, FrameworkControlsEditTheirOwnText)
{
    auto *Chk = new TVelmActiveCheckBox(Form);
    Chk->SetName("ChkActiv");
    Chk->SetCaption("Activ");
    auto *Rg = new TVelmRadioGroup(Form);
    Rg->SetName("RgTip");
    Rg->Items()->SetText("Firma\r\nPersoana");
    auto *Sheet = new TVelmTabSheet(Form);
    Sheet->SetName("TsGeneral");
    Sheet->SetCaption("General");
    // The navigator is given no name in this test; its heading and its row are expected under
    // "Toolbar".
    auto *Nav = new TVelmDBDefNavigatorToolbar(Form);
    Nav->SetCaption("Navigator");
    auto *Grid = new TVelmDBGrid(Form);
    Grid->SetName("GrdClienti");
    auto *Cmb = new TVelmDBActiveCombo(Form);
    Cmb->SetName("CmbTip");
    // With translation of values on, the combo shows "Furnizor" and keeps "1==Furnizor" in its
    // original items. The editor has to work on the latter, otherwise the codes could not be
    // checked or saved.
    Cmb->SetTranslateValue(true);
    Cmb->AddItem("1==Furnizor");
    Cmb->AddItem("2==Client");

    // Heading and Shown are what the dialog should display, Typed is the translation entered, Text
    // reads the live control afterwards, and Key with Kind locate the saved row.
    struct Case {
        TComponent *Obj;
        const char *Heading, *Shown, *Typed;
        std::function<QString()> Text;
        const char *Key;
        int Kind;
    };
    const Case Cases[] = {
        {Chk, "ChkActiv.Caption", "Activ", "Active", [&] { return Chk->Caption(); }, "ChkActiv", 1},
        {Rg, "RgTip.Text", "Firma\r\nPersoana\r\n", "Company\r\nPerson", [&] { return Rg->Items()->Text(); },
         "RgTip", 3},
        {Sheet, "TsGeneral.Caption", "General", "Main", [&] { return Sheet->Caption(); }, "TsGeneral", 1},
        {Nav, "Toolbar.Caption", "Navigator", "Navigator EN", [&] { return Nav->Caption(); }, "Toolbar", 1},
        // the data-aware combo's translator sees the codes the list hides
        {Cmb, "CmbTip.PickList.Text", "1==Furnizor\r\n2==Client\r\n", "1==Supplier\r\n2==Customer",
         [&] { return Cmb->GetOrigItems()->Text(); }, "CmbTip.PickList", 3},
    };
    for (const Case &C : Cases) {
        QString Heading, Shown;
        H.OnModal([&](TCustomForm *F) {
            auto *D = dynamic_cast<TFrmVelmTrad *>(F);
            ASSERT_NE(D, nullptr);
            Heading = D->PName->Caption();
            Shown = D->Memo->Text();
            D->MemoT->SetText(QString::fromLatin1(C.Typed));
            F->SetModalResult(mrOk);
        });
        EditObjectTranslation(C.Obj);
        EXPECT_EQ(Heading, C.Heading);
        EXPECT_EQ(Shown, C.Shown) << C.Heading;
        // startsWith, because lists read back as text end in an extra line break; the stored row
        // is compared exactly on the next line.
        EXPECT_TRUE(C.Text().startsWith(QString::fromLatin1(C.Typed))) << C.Heading;
        EXPECT_EQ(Row("EN", "FrmTest", C.Key, C.Kind), QString::fromLatin1(C.Typed)) << C.Heading;
    }
    EXPECT_EQ(Cmb->Items()->Text(), "Supplier\r\nCustomer\r\n") << "the list shows the texts only";
    // a grid opens its own editor
    QString Editor;
    H.OnModal([&](TCustomForm *F) {
        Editor = F->ClassName();
        F->SetModalResult(mrCancel);
    });
    EditObjectTranslation(Grid);
    EXPECT_EQ(Editor, "TFrmTradGrid");
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

TEST_F(FormTranslation, ObjectsWithoutAnOwnerCannotBeEdited)
{
    // A component without an owner belongs to no form, so there is no file to put its texts in;
    // the call reports this and opens no editor.
    TLabel Orphan(nullptr);
    QString Text;
    AnswerMessage(H, mrOk, &Text);
    EditObjectTranslation(&Orphan);
    EXPECT_EQ(Text, "VL_EditForm = nil!");
}

// The options read the language; translation-edit mode opens the local lexicon and saves it at
// the end, as wide as its longest texts.
TEST_F(Translation, OptionsOpenAndSaveTheLocalLexicon)
{
    // Written in small letters on purpose: the options turn it into "EN", and the last check on
    // the ini file shows that the capitals are saved back.
    WriteIniString("VLE", "LANG", "en", "Defaults.Ini");
    {
        // The constructor reads the settings and the destructor saves them, so the block decides
        // when that happens. Without the marker file, edit mode stays off and no local lexicon is
        // opened.
        TOptObj Options;
        EXPECT_EQ(CurrentLanguage, "EN");
        EXPECT_TRUE(MultiLanguage);
        EXPECT_FALSE(TranslationEditMode);
        EXPECT_EQ(LocalLexicon, nullptr);
    }
    // The presence of this file is what switches on translation-edit mode; it is left empty, and
    // the next options object finds it.
    QFile Marker(Dir.path() + "/Traducere.dat");
    ASSERT_TRUE(Marker.open(QIODevice::WriteOnly));
    Marker.close();
    {
        TOptObj Options;
        EXPECT_TRUE(TranslationEditMode);
        ASSERT_NE(LocalLexicon, nullptr);
        LocalLexicon->Write("Nume client", "Client name");
    }
    // Destroying the options has saved the lexicon, freed it and cleared the pointer, so this test
    // has nothing to delete itself.
    EXPECT_EQ(LocalLexicon, nullptr);
    TVelmLexicon Saved({}, "LexiconLocal_EN", false, false);
    EXPECT_EQ(Saved.Find("Nume client", "?"), "Client name");
    // "Nume client" is filed as NUMECLIENT, 10 characters, and the field is cut to that width on
    // saving.
    EXPECT_EQ(Saved.LexTbl->FieldByName("Key")->Size, 10);
    EXPECT_EQ(ReadIniStringDef("VLE", "LANG", "", "Defaults.Ini"), "EN");
    // The flag is a global that outlives the options object; left on, it would put later tests in
    // edit mode.
    TranslationEditMode = false;
}

}  // namespace

namespace {

// The main window's editor lists the text modules that exist, one row each; the row's edit button
// opens an editor on that module, which lists its items. A main window whose name begins with "ML"
// lists none.
TEST_F(FormTranslation, FormTextEditorOfTheMainWindowListsTheTextModules)
{
    std::unique_ptr<TVelmMainWnd> Main(CreateNew<TVelmMainWnd>(Application));
    // Kind 6 marks the rows that stand for a text module. As with grids, their text is a prompt
    // and the real texts are in a nested editor.
    auto ModuleRows = [](TFDMemTable *CD) {
        QStringList Names;
        for (CD->First(); !CD->Eof(); CD->Next())
            if (CD->FieldByName("Type")->AsInteger() == 6)
                Names << CD->FieldByName("Name")->AsString() + "=" + CD->FieldByName("Text")->AsString();
        return Names;
    };
    for (const char *Unit : {"Texte5", "Texte4", "Texte3", "Texte2"})
        StopVelmUnit(VelmUnit(Unit));   // their text modules go: only Ml1 is left beside the controls' texts
    for (const char *Name : {"FrmMain", "MLMain"}) {
        SCOPED_TRACE(Name);
        Main->SetName(Name);
        QStringList Modules, Items;
        H.OnModal([&](TCustomForm *F) {
            auto *E = dynamic_cast<TVelmTradTextFrm *>(F);
            ASSERT_NE(E, nullptr);
            Modules = ModuleRows(E->CD);
            // A name beginning with "ML" gives no modules, so the handler stops here. Queuing the
            // nested handler anyway would leave it waiting for a dialog that never opens.
            if (Modules.isEmpty()) {
                F->SetModalResult(mrCancel);
                return;
            }
            // The edit button acts on the current row, so the wanted module has to be located
            // first.
            ASSERT_TRUE(E->CD->Locate("Name", "MLCtrl32"));
            // Queued while the outer editor is still open, just before the click that opens the
            // inner one. The inner dialog runs and closes within that click, and then the outer
            // one is cancelled.
            H.OnModal([&](TCustomForm *Nested) {
                auto *N = dynamic_cast<TVelmTradTextFrm *>(Nested);
                ASSERT_NE(N, nullptr);
                EXPECT_EQ(N->FormOwner, MLCtrl32);
                if (N->CD->Locate("Name", "mlRenunt"))
                    Items << N->CD->FieldByName("Type")->AsString() + "|" + N->CD->FieldByName("Text")->AsString();
                Nested->SetModalResult(mrCancel);
            });
            E->GridEditButtonClick(E->Grid);
            F->SetModalResult(mrCancel);
        });
        std::unique_ptr<TVelmTradTextFrm> Editor(New<TVelmTradTextFrm>(Application));
        Editor->FormOwner = Main.get();
        Editor->ShowModal();
        if (QString::fromLatin1(Name) == "FrmMain") {
            EXPECT_EQ(Modules, (QStringList{"MLCtrl32=Press to translate", "Ml1=Press to translate"}))
                << "only the modules that exist";
            // The module's items are listed with kind 3, and the text shown is the Romanian
            // original.
            EXPECT_EQ(Items, QStringList{"3|&Renunt"});
        } else {
            EXPECT_TRUE(Modules.isEmpty());
        }
        EXPECT_TRUE(H.UnexpectedModal.isEmpty()) << H.UnexpectedModal.join(",").toStdString();
    }
}

} // namespace
