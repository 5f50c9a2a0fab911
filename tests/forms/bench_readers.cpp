// Reading the system's files of rows at two sizes: translation files (the shared reader with a
// lookup of every key, and the writer, which loads the file whole), "Clona.dat" appended to a grid's
// dataset (plain and indexed), "Colors.dat" read by the colour picker, "LastColors.dat" read back by
// its undo of a reset, a board's ".ABO" file (and one icon whose text has that many characters), and
// the recorder's template read back for playback.
// Each reader's time per row at the larger size is compared with its time per row at the smaller,
// each the best of three readings; the last line gives the worst of these ratios.
//
// Usage: bench_readers [small large] [--only=reader]   (by default 10000 and 100000 rows; a reader by
// its name as printed)
#include "toolforms/SelColor.h"
#include "core/VelmDBCtrl32Global.h"
#include "forms/VelmDBCtrl32GlobalRecorder.h"
#include "core/VelmGlobals.h"
#include "dataviews/VelmDBGrids.h"
#include "forms/VelmTranslate.h"
#include "tests/common/units.h"
#include "platform/db/DataSource.h"
#include "platform/db/FDMemTable.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TestHarness.h"
#include "toolforms/VelmGraphTools.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

QString Folder;

long MinorFaults()
{
    rusage U{};
    getrusage(RUSAGE_SELF, &U);
    return U.ru_minflt;
}

// The time of a reading, and the pages the kernel gave the process meanwhile: memory the process
// never had before costs a fault at its first touch, which a reader pays per row as it grows.
// Every reading starts with the heap's free pages handed back, so that the smaller size does not
// run on pages the previous readings left while the larger one needs fresh ones: both sizes pay
// their first touches alike and the ratio compares the readers, not the heap's state.
long TimedFaults = 0;

long TrimmedFaults()
{
    malloc_trim(0);
    return MinorFaults();
}

class TTimer {
public:
    TTimer() : FFaults(TrimmedFaults()) { FTimer.start(); }
    double Ms()
    {
        const double Ms = FTimer.nsecsElapsed() / 1e6;
        TimedFaults = MinorFaults() - FFaults;
        return Ms;
    }

private:
    long FFaults;
    QElapsedTimer FTimer;
};

// ---- translation files

QString TranslationKey(int I) { return QStringLiteral("Form%1.Control%2").arg(I % 97).arg(I); }

void WriteTranslationFile(int Rows, const QString &FileName)
{
    TFDMemTable T;
    T.FieldDefs()->Add("Obj", ftString, 30);
    T.FieldDefs()->Add("Prop", ftInteger);
    T.FieldDefs()->Add("Trad", ftWideString, 60);
    T.CreateDataSet();
    for (int I = Rows - 1; I >= 0; --I) {   // not in key order
        T.Append();
        T.FieldByName("Obj")->SetAsString(TranslationKey(I));
        T.FieldByName("Prop")->SetAsInteger(1 + I % 3);
        T.FieldByName("Trad")->SetAsString(QStringLiteral("Translated text number %1").arg(I));
        T.Post();
    }
    T.SaveToFile(FileName, sfBinary);
}

QString TranslationFile(int Rows)
{
    const QString F = Folder + QStringLiteral("/Multilang/EN/Bench%1.FDS").arg(Rows);
    if (!QFile::exists(F))
        WriteTranslationFile(Rows, F);
    return F;
}

// Each reader gives the milliseconds its reading took, or -1 when it read something else.
double ReadTranslations(int Rows)
{
    const QString F = TranslationFile(Rows);
    TTimer Timer;
    TVelmXMLControlReaderT Reader;
    Reader.SetFileName(F);
    int Found = 0;
    for (int I = 0; I < Rows; ++I)
        Found += Reader.ReadValue(TranslationKey(I).toLower(), 1 + I % 3, QString()).endsWith(QString::number(I));
    const double Ms = Timer.Ms();
    return Found == Rows ? Ms : -1;
}

double LoadTranslationWriter(int Rows)
{
    const QString F = TranslationFile(Rows);
    TTimer Timer;
    TVelmXMLControlWriterT Writer;
    Writer.SetFileName(F);
    const double Ms = Timer.Ms();
    return Writer.Output()->RecordCount() == Rows ? Ms : -1;
}

// ---- "Clona.dat"

std::unique_ptr<TFDMemTable> CloneTable()
{
    auto T = std::make_unique<TFDMemTable>();
    T->FieldDefs()->Add("Id", ftInteger);
    T->FieldDefs()->Add("Name", ftString, 40);
    T->FieldDefs()->Add("Amount", ftFloat);
    T->CreateDataSet();
    return T;
}

double LoadClone(int Rows, const QString &Index)
{
    {
        auto T = CloneTable();
        for (int I = 0; I < Rows; ++I) {
            T->Append();
            T->FieldByName("Id")->SetAsInteger((I * 7919) % Rows);
            T->FieldByName("Name")->SetAsString(QStringLiteral("Rand %1").arg(I));
            T->FieldByName("Amount")->SetAsFloat(I * 1.5);
            T->Post();
        }
        T->SaveToFile(ConfigFolder + QStringLiteral("Clona.dat"));
    }
    std::unique_ptr<TForm> Form(CreateNew<TForm>(nullptr));
    auto Target = CloneTable();
    Target->SetIndexFieldNames(Index);
    auto *Source = new TDataSource(Form.get());
    Source->SetDataSet(Target.get());
    auto *Grid = new TVelmDBGrid(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetDataSource(Source);
    TTimer Timer;
    Grid->LoadSelectedFromDataset();
    const double Ms = Timer.Ms();
    const bool Ok = Target->RecordCount() == Rows;
    Grid->SetDataSource(nullptr);
    return Ok ? Ms : -1;
}

// ---- the colour picker's files

void WriteColorTable(int Rows, const QString &FileName)
{
    TFDMemTable T;
    for (int C = 1; C <= 20; ++C)
        T.FieldDefs()->Add(QStringLiteral("C%1").arg(C), ftInteger);
    T.FieldDefs()->Add("Cod", ftInteger);
    T.CreateDataSet();
    for (int R = Rows - 1; R >= 0; --R) {
        T.Append();
        for (int C = 1; C <= 20; ++C)
            T.FieldByName(QStringLiteral("C%1").arg(C))->SetAsInteger((R * 31 + C) % 50 == 0 ? 0 : R * 20 + C);
        T.FieldByName("Cod")->SetAsInteger(R);
        T.Post();
    }
    T.SaveToFile(FileName);
}

double OpenPicker(int Rows)
{
    WriteColorTable(Rows, ExeFilePath("Colors.dat"));
    TTimer Timer;
    std::unique_ptr<TESelColor> P(New<TESelColor>(Application));
    const double Ms = Timer.Ms();
    const bool Ok = P->Culori()->RecordCount() == Rows;
    QFile::remove(ExeFilePath("Colors.dat"));   // nothing to back up when the picker saves
    return Ok ? Ms : -1;
}

double UndoReset(int Rows)
{
    WriteColorTable(Rows, ExeFilePath("Colors.dat"));
    WriteColorTable(Rows, ExeFilePath("LastColors.dat"));
    std::unique_ptr<TESelColor> P(New<TESelColor>(Application));
    TFDMemTable *T = P->Culori();
    T->DisableControls();   // the colours of a reset, to be read back over
    for (T->First(); !T->Eof(); T->Next()) {
        T->Edit();
        T->FieldByName("C1")->SetAsInteger(7);
        T->Post();
    }
    T->EnableControls();
    TTimer Timer;
    P->Undoreset1Click(nullptr);
    const double Ms = Timer.Ms();
    T->Locate("Cod", Rows / 2);
    const bool Ok = T->FieldByName("C1")->AsInteger() == (Rows / 2) * 20 + 1;
    QFile::remove(ExeFilePath("Colors.dat"));
    return Ok ? Ms : -1;
}

// ---- the recorder's template

// A template of Rows steps written as the recorder writes one, then read back as playback reads it:
// its structure checked and its steps put in order.
double LoadRecorderTemplate(int Rows)
{
    const QString File = Folder + QStringLiteral("/Bench%1.tpl").arg(Rows);
    {
        TFDMemTable T(nullptr);
        DefineTemplateTable(&T, true);
        // written newest first, so that the index has work to do
        for (int R = Rows; R >= 1; --R) {
            T.Append();
            T.Fields()->Fields(0)->SetAsInteger(R);
            T.Fields()->Fields(1)->SetAsString(QStringLiteral("Edit%1").arg(R % 97));
            T.Fields()->Fields(2)->SetAsInteger(R % 5);
            T.Fields()->Fields(3)->SetAsString(QStringLiteral("Label %1").arg(R));
            T.Fields()->Fields(4)->SetAsString(QStringLiteral("value of step %1").arg(R));
            T.Fields()->Fields(5)->SetAsInteger(R % 2);
            T.Fields()->Fields(6)->SetAsInteger(1);
            T.Post();
        }
        T.SaveToFile(File);
    }
    TTimer Timer;
    TFDMemTable T(nullptr);
    LoadTemplateTable(&T, File);
    T.First();
    const double Ms = Timer.Ms();
    const bool Ok = T.RecordCount() == Rows && T.Fields()->Fields(0)->AsInteger() == 1;
    QFile::remove(File);
    return Ok ? Ms : -1;
}

// ---- board files

// A board file of Rows icons, or of one icon whose text has TextLength characters.
double LoadBoard(int Rows, int TextLength)
{
    std::unique_ptr<TForm> W(CreateNew<TForm>(nullptr));
    W->SetName(QStringLiteral("BenchBoard"));
    W->SetBounds(0, 0, 1000, 700);
    TABO_Obj Board(W.get());
    const QString File = Folder + QStringLiteral("/Bench%1_%2.ABO").arg(Rows).arg(TextLength);
    {
        // the board's own structure, its text as wide as the text (as the collection editor may write it)
        std::unique_ptr<TClientDataSet> Own = Board.CreateAboStruct();
        auto S = std::make_unique<TClientDataSet>();
        for (int I = 0; I < Own->FieldDefs()->Count(); ++I) {
            const TFieldDef *D = Own->FieldDefs()->Items(I);
            S->FieldDefs()->Add(D->Name, D->DataType, D->Name == QLatin1String("Text") ? std::max(150, TextLength) : D->Size);
        }
        S->CreateDataSet();
        QString Long;
        for (int I = 0; Long.size() < TextLength; ++I)
            Long += I % 10 == 9 ? QStringLiteral("word#") : QStringLiteral("word ");
        Long.truncate(TextLength);
        auto Set = [&](const char *Name, const QVariant &V) { S->FieldByName(QString::fromLatin1(Name))->SetValue(V); };
        for (int I = 0; I < Rows; ++I) {
            S->Append();
            Set("IndexLocal", Rows - I);
            Set("Text", TextLength ? Long : QStringLiteral("Icon %1").arg(I));
            Set("Command", QString());
            Set("Left", (I * 37) % 900);
            Set("Top", (I * 53) % 600);
            Set("Width", 90);
            Set("Height", 40);
            Set("Color", 0x94AD65);
            Set("FONTNAME", QStringLiteral("Tahoma"));
            Set("FONTSTYLE", 1);
            Set("FONTSIZE", 9);
            Set("FONTCOLOR", 0);
            Set("Shape", I % 12);
            S->Post();
        }
        S->SaveToFile(File);
    }
    TTimer Timer;
    Board.LoadIcons(aboLocal, File, true);
    // a long text costs most where it is laid out: the icon is drawn once
    if (TextLength && !Board.IconsColl.isEmpty())
        TTestHarness::Grab(Board.IconsColl.first());
    const double Ms = Timer.Ms();
    const bool Ok = Board.IconsColl.size() == Rows && (!TextLength || Board.IconsColl.first()->Text().size() == TextLength);
    return Ok ? Ms : -1;
}

struct TReader {
    const char *Name;
    std::function<double(int Rows)> Read;
};

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    std::vector<int> Sizes;
    QString Only;
    for (int I = 1; I < argc; ++I) {
        if (std::strncmp(argv[I], "--only=", 7) == 0)
            Only = QString::fromLocal8Bit(argv[I] + 7);
        else
            Sizes.push_back(std::atoi(argv[I]));
    }
    if (Sizes.size() != 2)
        Sizes = {10000, 100000};

    QTemporaryDir Dir;
    Folder = Dir.path();
    OverrideExeDir(Folder);
    ConfigFolder = Folder + u'/';
    QDir().mkpath(Folder + QStringLiteral("/Multilang/EN"));
    // the units the readers stand on, as the program starts them
    vltest::StartProgramUnits();
    vltest::TUnits Units("VelmTranslate");
    CurrentLanguage = QStringLiteral("EN");

    const TReader Readers[] = {
        {"translation file, reader", ReadTranslations},
        {"translation file, writer", LoadTranslationWriter},
        {"Clona.dat", [](int Rows) { return LoadClone(Rows, {}); }},
        {"Clona.dat, indexed grid", [](int Rows) { return LoadClone(Rows, QStringLiteral("Name")); }},
        {"Colors.dat", OpenPicker},
        {"LastColors.dat", UndoReset},
        {".ABO file", [](int Rows) { return LoadBoard(Rows, 0); }},
        {".ABO text (characters)", [](int Chars) { return LoadBoard(1, Chars); }},
        {"recorder template", LoadRecorderTemplate},
    };
    const int Runs = 3;
    double Worst = 0;
    for (const TReader &R : Readers) {
        if (!Only.isEmpty() && QString::fromLatin1(R.Name) != Only)
            continue;
        // once untimed at a tenth of the smaller size, so that what a first use sets up (fonts, the
        // classes' tables) is not counted as the smaller size's reading
        if (R.Read(std::max(1, Sizes[0] / 10)) < 0) {
            std::printf("%s: warming up read wrong\n", R.Name);
            return 1;
        }
        double PerRow[2];
        for (int S = 0; S < 2; ++S) {
            const int Rows = Sizes[size_t(S)];
            // the best of a few readings: on a shared machine one reading can take twice its time
            double Ms = -1;
            long Faults = 0;
            for (int Run = 0; Run < Runs; ++Run) {
                const double RunMs = R.Read(Rows);
                if (RunMs < 0) {
                    std::printf("%s: %d rows read wrong\n", R.Name, Rows);
                    return 1;
                }
                if (Ms < 0 || RunMs < Ms) {
                    Ms = RunMs;
                    Faults = TimedFaults;
                }
            }
            PerRow[S] = Ms / Rows;
            std::printf("%s: %d rows in %.1f ms (best of %d), %.2f us a row, %.3f page faults a row\n", R.Name,
                        Rows, Ms, Runs, PerRow[S] * 1e3, double(Faults) / Rows);
            std::fflush(stdout);
        }
        Worst = std::max(Worst, PerRow[1] / PerRow[0]);
    }
    Units.Stop();
    OverrideExeDir({});
    std::printf("readers ratio %.2f\n", Worst);
    return 0;
}
