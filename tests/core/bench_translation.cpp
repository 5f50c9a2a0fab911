// Translating a text module of 1,200 items and a form of 300 controls, each from a language file of
// 20,000 rows, against reading the same rows into a QHash and looking up the same keys. The last
// line is the ratio of the two.
#include "platform/db/FDMemTable.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "core/VelmGlobals.h"
#include "installer/InstallerUnits.h"
#include "core/uCustomStrings.h"
#include "forms/VelmTranslate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int FileRows = 20000, Items = 1200, Controls = 300;

// One row of a language file, with the same three columns that WriteTable defines. Obj and Prop
// together form the key, Trad is the text.
struct TRow {
    QString Obj;
    int Prop;
    QString Trad;
};

// The rows of a language file: the keys asked for first, then rows of other objects.
std::vector<TRow> LanguageRows(const std::vector<std::pair<QString, int>> &Keys, const QString &Other)
{
    std::vector<TRow> Rows;
    // The text is built from its own key, so main can tell whether the right row was used: mlText0
    // with kind 3 gives "Translation of mlText0 of kind 3".
    for (const auto &[Key, Kind] : Keys)
        Rows.push_back({Key, Kind, QStringLiteral("Translation of %1 of kind %2").arg(Key).arg(Kind)});
    // Fills up to FileRows. The module's 1,200 keys are followed by 18,800 rows numbered 1200 to
    // 19999, with kinds going round 1, 2, 3.
    for (int I = int(Rows.size()); I < FileRows; ++I)
        Rows.push_back({Other + QString::number(I), 1 + I % 3, QStringLiteral("Some other translated text number %1").arg(I)});
    // The keys asked for now stand at the end of the file, the first one last, so a search from
    // the top passes all the other rows before it.
    std::reverse(Rows.begin(), Rows.end());   // not in key order
    return Rows;
}

void WriteTable(const std::vector<TRow> &Rows, const QString &FileName)
{
    TFDMemTable T;
    T.FieldDefs()->Add("Obj", ftString, 40);
    T.FieldDefs()->Add("Prop", ftInteger);
    T.FieldDefs()->Add("Trad", ftWideString, 60);
    T.CreateDataSet();
    for (const TRow &R : Rows) {
        T.Append();
        T.FieldByName("Obj")->SetAsString(R.Obj);
        T.FieldByName("Prop")->SetAsInteger(R.Prop);
        T.FieldByName("Trad")->SetAsString(R.Trad);
        T.Post();
    }
    T.SaveToFile(FileName, sfBinary);
}

// Writes one line per row with tabs between the fields. HashLookups splits on these characters, so
// no name or text may contain a tab or a line break.
void WriteText(const std::vector<TRow> &Rows, const QString &FileName)
{
    QString Text;
    for (const TRow &R : Rows)
        Text += R.Obj + u'\t' + QString::number(R.Prop) + u'\t' + R.Trad + u'\n';
    QFile F(FileName);
    F.open(QIODevice::WriteOnly);
    F.write(Text.toUtf8());
}

// The plain way: the rows of a text file into a hash, then the lookups.
int HashLookups(const QString &FileName, const std::vector<std::pair<QString, int>> &Keys)
{
    QFile F(FileName);
    F.open(QIODevice::ReadOnly);
    QHash<QPair<QString, int>, QString> Hash;
    const QString Text = QString::fromUtf8(F.readAll());
    for (QStringView Line : QStringView(Text).split(u'\n', Qt::SkipEmptyParts)) {
        const auto Fields = Line.split(u'\t');
        // Names are upper-cased here and in the lookup below, so case does not matter. A repeated
        // key would keep its last row.
        Hash.insert({Fields[0].toString().toUpper(), Fields[1].toInt()}, Fields[2].toString());
    }
    int Found = 0;
    for (const auto &[Key, Kind] : Keys)
        Found += Hash.contains({Key.toUpper(), Kind});
    return Found;
}

// Sorts its own copy, so the caller's order stays. Seven values give the one at index 3; an even
// count gives the upper of the middle two. The vector must not be empty.
double Median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    return V[V.size() / 2];
}

}  // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which chooses its platform plugin when constructed; no
    // display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    QTemporaryDir Dir;
    OverrideExeDir(Dir.path());
    // The folder name must match CurrentLanguage, and each file below is named after the component
    // it translates, MLBench or FrmBench.
    ForceDirectories(Dir.path() + "/Multilang/EN");
    SetVelmUnits(VLInstallerUnits());
    StartVelmUnit(VelmUnit("Forms"));
    StartVelmUnit(VelmUnit("VelmTranslate"));
    CurrentLanguage = "EN";
    MultiLanguage = true;

    TComponent Module(nullptr);
    Module.SetName("MLBench");
    std::vector<std::pair<QString, int>> ModuleKeys;
    for (int I = 0; I < Items; ++I) {
        auto *Item = new TmlText(&Module);
        Item->SetName(QStringLiteral("mlText%1").arg(I));
        Item->SetText(QStringLiteral("Textul numarul %1").arg(I));
        ModuleKeys.push_back({Item->Name(), 3});
    }

    TForm *Form = CreateNew<TForm>(nullptr);
    Form->SetName("FrmBench");
    // The form has a row of its own, for kind 1, besides those of its controls.
    std::vector<std::pair<QString, int>> FormKeys{{"FrmBench", 1}};
    for (int I = 0; I < Controls; ++I) {
        const QString Name = QStringLiteral("Ctl%1").arg(I);
        switch (I % 4) {
        case 0: new TLabel(Form); break;
        case 1: new TButton(Form); FormKeys.push_back({Name, 2}); break;
        case 2: new TPanel(Form); break;
        // A combo box asks for two rows, both of kind 3: Ctl3.PickList and, below, Ctl3. With the
        // 75 extra rows for buttons, 75 for combo boxes, 300 for controls and one for the form,
        // there are 451 keys.
        default: new TComboBox(Form); FormKeys.push_back({Name + ".PickList", 3}); break;
        }
        auto *C = static_cast<TControl *>(Form->Components(I));
        C->SetName(Name);
        C->SetCaption(QStringLiteral("Eticheta %1").arg(I));
        FormKeys.push_back({Name, I % 4 == 3 ? 3 : 1});
    }

    const auto ModuleRows = LanguageRows(ModuleKeys, "mlOther"), FormRows = LanguageRows(FormKeys, "CtlOther");
    // The binary table and the text file hold the same rows in the same order, so the two ways
    // differ only in how they read and look up.
    WriteTable(ModuleRows, Dir.path() + "/Multilang/EN/MLBench.FDS");
    WriteTable(FormRows, Dir.path() + "/Multilang/EN/FrmBench.FDS");
    WriteText(ModuleRows, Dir.path() + "/module.txt");
    WriteText(FormRows, Dir.path() + "/form.txt");

    std::vector<double> Translate, Hash;
    int Found = 0;
    QElapsedTimer Timer;
    for (int Run = 0; Run < 7; ++Run) {
        Timer.start();
        TranslateTextHolder(&Module);
        TranslateFormComponents(Form);
        Translate.push_back(Timer.nsecsElapsed() / 1e6);
        Timer.start();
        // Both files are read and hashed anew in every run, so the time covers reading, parsing
        // and lookups, not lookups alone.
        Found = HashLookups(Dir.path() + "/module.txt", ModuleKeys) + HashLookups(Dir.path() + "/form.txt", FormKeys);
        Hash.push_back(Timer.nsecsElapsed() / 1e6);
    }
    const auto *First = static_cast<TmlText *>(Module.Components(0));
    const auto *Label = static_cast<TControl *>(Form->Components(0));
    // Guards against timing work that was not done: one text of each kind of holder is compared,
    // and all 1,651 keys must be found in the hash.
    if (First->Text() != "Translation of mlText0 of kind 3" || Label->Caption() != "Translation of Ctl0 of kind 1"
        || Found != int(ModuleKeys.size() + FormKeys.size())) {
        std::printf("the translation went wrong\n");
        return 1;
    }
    std::printf("text module of %d items and form of %d controls, files of %d rows\n", Items, Controls, FileRows);
    std::printf("translate: %.1f ms (median of %zu)\n", Median(Translate), Translate.size());
    std::printf("rows into a QHash and the same lookups: %.1f ms\n", Median(Hash));
    // The form is freed while the units still run. Module lives on the stack and goes at the end
    // of main.
    Form->Free();
    StopVelmUnits();
    std::printf("translate ratio %.2f\n", Median(Translate) / Median(Hash));
    return 0;
}
