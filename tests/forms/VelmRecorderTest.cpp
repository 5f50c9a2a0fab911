// The form-input recorder: recording a template with F7 and F8, the template editor that chooses,
// reviews and saves it, and the playback of its steps on the live form.
#include "tests/forms/recorderfixture.h"
#include "dataviews/VelmListDlg.h"
#include "tests/common/formtools.h"

#include "core/TexteCtrl32.h"
#include "core/uCustomStrings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ActnList.h"

#include <QDir>
#include <QFile>

namespace {

using Recorder = RecorderTest;

TVelmMemoEditFrm *Editor(TCustomForm *F)
{
    auto *E = dynamic_cast<TVelmMemoEditFrm *>(F);
    EXPECT_NE(E, nullptr) << F->ClassName().toStdString();
    return E;
}

// Records three steps (a default value, a click, a page) and a cancelled one on the form.
void RecordThree(Recorder &T, TTestEditForm *F)
{
    F->ENume->SetText(QStringLiteral("Ion"));
    F->SetActiveControl(F->ENume);
    T.ChooseFromList(2);   // "Valoare implicita"
    F->PressKey(VK_F8);
    F->SetActiveControl(F->CActiv);
    T.ChooseFromList(0);   // "...cancel..."
    F->PressKey(VK_F8);
    F->SetActiveControl(F->BSalveaza);
    T.ChooseFromList(1);   // "Click"
    F->PressKey(VK_F8);
    F->Tabs->SetActivePage(F->PagDetalii);
    F->SetActiveControl(F->Tabs);
    T.ChooseFromList(1);   // "Pagina curenta"
    F->PressKey(VK_F8);
}

TEST_F(Recorder, RecordsReviewsAndSavesATemplate)
{
    auto F = MakeForm();
    F->Show();
    H.OnModal([](TCustomForm *Form) {
        TVelmMemoEditFrm *E = Editor(Form);
        EXPECT_TRUE(E->BStart->Visible());
        EXPECT_FALSE(E->BSave->Visible());
        EXPECT_EQ(E->BOpen->Caption(), QStringLiteral("Wizzard=Default"));
        E->BStart->Click();
    });
    F->PressKey(VK_F7);
    ASSERT_TRUE(F->VL_RecordMODE);
    EXPECT_TRUE(F->RecPanel->Visible());
    EXPECT_EQ(F->RecPanel->Caption(), QStringLiteral("RecordMode: WIZZARD = Default;   Inregistreaza controlul cu < F8 >"));
    SaveShot(F.get(), "dbeditform_recording.png");
    RecordThree(*this, F.get());
    ASSERT_EQ(F->AccelObj()->AccelColl.size(), 3);
    TRecordObj *Edit = F->AccelObj()->AccelColl.at(0);
    EXPECT_EQ(Edit->CtrlType, recEdit);
    EXPECT_EQ(Edit->Value, QStringLiteral("Ion"));
    EXPECT_TRUE(Edit->IsValueDefault);
    EXPECT_FALSE(Edit->IsValueModify);
    EXPECT_FALSE(F->AccelObj()->AccelColl.at(1)->IsValueModify) << "a plain click";

    const QString File = Folder() + QStringLiteral("Default.FDS");
    H.OnModal([&](TCustomForm *Form) {
        TVelmMemoEditFrm *E = Editor(Form);
        EXPECT_FALSE(QFile::exists(File)) << "nothing is written before the user saves";
        EXPECT_FALSE(E->BStart->Visible());
        EXPECT_EQ(Rows(E->CD, 0), (QStringList{"10", "20", "30"}));
        EXPECT_EQ(Rows(E->CD, 3), (QStringList{"", "Salveaza", "Tabs"}));
        EXPECT_EQ(Rows(E->CD, 4), (QStringList{"Ion", "", "PagDetalii"}));
        SaveShot(E, "memoedit_after_recording.png");
        E->Grid->VelmColumn(E->Grid->Columns()->Count() - 1)->SetDynamicWidth(true);
        ExpectColumnsFollowTheWidth(E, E->Grid);
        E->BSave->Click();
    });
    F->PressKey(VK_F7);
    EXPECT_FALSE(F->VL_RecordMODE);
    EXPECT_FALSE(F->RecPanel->Visible());
    ASSERT_TRUE(QFile::exists(File));
    TFDMemTable T;
    LoadTemplateTable(&T, File);
    EXPECT_EQ(Rows(&T, 1), (QStringList{"ENume", "BSalveaza", "Tabs"}));
    EXPECT_EQ(Rows(&T, 2), (QStringList{QString::number(recEdit), QString::number(recButton), QString::number(recTab)}));
    EXPECT_EQ(Rows(&T, 5), (QStringList{"1", "0", "0"}));
    EXPECT_EQ(Rows(&T, 6), (QStringList{"0", "0", "0"}));
    F->Hide();
}

// Each control class records as its kind, asked in the recorder's order: the lookup before the
// button it is, the data-aware memo as an edit, a radio button as its group, anything else not at all.
TEST_F(Recorder, EveryControlClassRecordsAsItsKind)
{
    auto F = MakeForm();
    F->AddDataControls({});
    F->AddLookup();
    auto *Grid = new TVelmDBGrid(F.get());
    Grid->SetName(QStringLiteral("GrdLinii"));
    Grid->SetParent(F->PagDetalii);
    auto *Act = new TAction(F.get());
    Act->SetName(QStringLiteral("ActSalveaza"));
    TVelmGroupButton *Choice = F->RTip->Buttons().at(1);
    const struct {
        TComponent *Control;
        recType Kind;
        TComponent *Recorded;   // the control the step names
    } Cases[] = {
        {Act, recAction, Act},
        {F->LCodPart, recLookup, F->LCodPart},
        {F->BSalveaza, recButton, F->BSalveaza},
        {Grid, recGrid, Grid},
        {F->ENume, recEdit, F->ENume},
        {F->CActiv, recCheckbox, F->CActiv},
        {F->DMoneda, recCombobox, F->DMoneda},
        {F->RTip, recRadio, F->RTip},
        {Choice, recRadio, F->RTip},
        {F->DObs, recEdit, F->DObs},
        {F->Tabs, recTab, F->Tabs},
        {F->PInfo, recNone, F->PInfo},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Control->Name().toStdString());
        TRecordObj Step;
        EXPECT_EQ(Step.InitForRec(C.Control), C.Kind);
        EXPECT_EQ(Step.CtrlType, C.Kind);
        EXPECT_EQ(Step.Ctrl, C.Recorded);
        EXPECT_EQ(Step.CtrlName, C.Recorded->Name());
    }
    EXPECT_EQ(TRecordObj().InitForRec(nullptr), recNone);
}

TEST_F(Recorder, F8WithoutAFocusedControlRecordsNothing)
{
    auto F = MakeForm();
    F->Show();
    H.OnModal([](TCustomForm *Form) { Editor(Form)->BStart->Click(); });
    F->PressKey(VK_F7);
    F->SetActiveControl(nullptr);
    F->PressKey(VK_F8);
    EXPECT_TRUE(F->AccelObj()->AccelColl.isEmpty());
    EXPECT_TRUE(H.UnexpectedModal.isEmpty()) << "no list was shown";
    H.OnModal([](TCustomForm *Form) { Form->SetModalResult(mrCancel); });
    F->RestoreCaption();
    F->Hide();
}

// "Renunt" after a recording asks first, and leaving that way writes nothing; an existing template
// stays as it was.
TEST_F(Recorder, RenuntDiscardsTheRecording)
{
    ForceDirectories(Folder());
    const QString File = Folder() + QStringLiteral("Default.FDS");
    {
        QFile Old(File);
        ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
    }
    auto F = MakeForm();
    F->Show();
    F->AccelObj()->Table = new TFDMemTable(nullptr);
    DefineTemplateTable(F->AccelObj()->Table, true);
    F->VL_RecordMODE = true;
    F->SetActiveControl(F->BSalveaza);
    ChooseFromList(1);
    F->PressKey(VK_F8);
    InteractiveMode = true;
    H.OnModal([&](TCustomForm *Form) {
        TVelmMemoEditFrm *E = Editor(Form);
        EXPECT_TRUE(E->Modificat);
        H.OnModal([](TCustomForm *M) {   // the close question, answered No: the editor stays
            auto *Msg = dynamic_cast<TMessageForm *>(M);
            ASSERT_NE(Msg, nullptr);
            EXPECT_TRUE(Msg->CurrentMess.contains(QStringLiteral("Renunti la modificarile facute")))
                << Msg->CurrentMess.toStdString();
            M->SetModalResult(mrNo);
        });
        bool CanClose = true;
        E->VelmDBEditFormCloseQuery(E, CanClose);
        EXPECT_FALSE(CanClose);
        H.OnModal([](TCustomForm *M) { M->SetModalResult(mrYes); });
        E->BClose->Click();
    });
    F->PressKey(VK_F7);
    EXPECT_FALSE(F->VL_RecordMODE);
    EXPECT_EQ(QFileInfo(File).size(), 0) << "the old template file is untouched";
    F->Hide();
}

TEST_F(Recorder, SaveAsTakesANameNeverAPath)
{
    auto F = MakeForm();
    F->Show();
    TFDMemTable Steps;
    DefineTemplateTable(&Steps, true);
    Steps.Append();
    Steps.Fields()->Fields(0)->SetAsInteger(10);
    Steps.Fields()->Fields(1)->SetAsString(QStringLiteral("BSalveaza"));
    Steps.Post();
    InteractiveMode = true;
    auto Answer = [this](const QString &Name) {
        H.OnModal([Name](TCustomForm *Form) {
            TEdit *E = nullptr;
            std::function<void(TWinControl *)> Find = [&](TWinControl *W) {
                for (int I = 0; I < W->ControlCount() && !E; ++I) {
                    E = dynamic_cast<TEdit *>(W->Controls(I));
                    if (auto *C = dynamic_cast<TWinControl *>(W->Controls(I)); C && !E)
                        Find(C);
                }
            };
            Find(Form);
            ASSERT_NE(E, nullptr);
            E->SetText(Name);
            Form->SetModalResult(mrOk);
        });
    };
    QStringList Refused;
    H.OnModal([&](TCustomForm *Form) {
        TVelmMemoEditFrm *E = Editor(Form);
        for (const char *Bad : {"../evil", "sub/x", "a\\b", ".."}) {
            Answer(QString::fromLatin1(Bad));
            H.OnModal([&](TCustomForm *M) {
                Refused << dynamic_cast<TMessageForm *>(M)->CurrentMess;
                M->SetModalResult(mrOk);
            });
            E->BSaveAs->Click();
            EXPECT_EQ(E->FNAme, QStringLiteral("Default"));
        }
        Answer(QString());   // an empty name is "Default"
        E->BSaveAs->Click();
        Answer(QStringLiteral("Client nou"));
        E->BSaveAs->Click();
        EXPECT_FALSE(E->Modificat);
        EXPECT_EQ(E->BOpen->Caption(), QStringLiteral("Wizzard=Client nou"));
        E->BClose->Click();   // nothing unsaved: no question
    });
    QString Path = Folder(), Name = QStringLiteral("Default");
    TVelmMemoEditFrm::Execute(false, Path, Name, &Steps);
    EXPECT_EQ(Name, QStringLiteral("Client nou"));
    ASSERT_EQ(Refused.size(), 4);
    EXPECT_EQ(Refused.value(0), Format(MLCtrl32->mlNumeSablonInvalidS->Text(), {QStringLiteral("../evil")}));
    EXPECT_TRUE(QFile::exists(Folder() + QStringLiteral("Default.FDS")));
    EXPECT_TRUE(QFile::exists(Folder() + QStringLiteral("Client nou.FDS")));
    EXPECT_EQ(ReadIniStringDef(QStringLiteral("TEMPLATE"), QStringLiteral("NAME"), QString(), Folder() + QStringLiteral("Wizzard.ini")),
              QStringLiteral("Client nou"));
    QStringList Everything;
    for (const QFileInfo &I : QDir(Dir.path()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
        Everything << I.fileName();
    EXPECT_FALSE(Everything.contains(QStringLiteral("evil.FDS")));
    EXPECT_FALSE(QFile::exists(Dir.path() + QStringLiteral("/Accel/evil.FDS")));
    F->Hide();
}

TEST_F(Recorder, OpenPicksATemplateOfTheFormAndMarksToggle)
{
    ForceDirectories(Folder());
    auto Make = [&](const char *Name, const char *Ctrl) {
        TFDMemTable T;
        DefineTemplateTable(&T, false);
        T.Append();
        T.Fields()->Fields(0)->SetAsInteger(10);
        T.Fields()->Fields(1)->SetAsString(QString::fromLatin1(Ctrl));
        T.Fields()->Fields(5)->SetAsInteger(0);
        T.Post();
        T.SaveToFile(Folder() + QString::fromLatin1(Name));
    };
    QString Path = Folder(), Name = QStringLiteral("Default");
    H.OnModal([](TCustomForm *Form) {
        TVelmMemoEditFrm *E = Editor(Form);
        E->BOpenClick(E);   // no template: nothing
        EXPECT_EQ(E->FNAme, QStringLiteral("Default"));
        Form->SetModalResult(mrCancel);
    });
    TVelmMemoEditFrm::Execute(true, Path, Name);
    Make("Unu.FDS", "ENume");
    H.OnModal([](TCustomForm *Form) {
        TVelmMemoEditFrm *E = Editor(Form);
        E->BOpenClick(E);   // exactly one: taken without a list
        EXPECT_EQ(E->FNAme, QStringLiteral("Unu"));
        EXPECT_EQ(E->BOpen->Caption(), QStringLiteral("Wizzard=Unu"));
        EXPECT_EQ(Rows(E->CD, 1), QStringList{"ENume"});
        // a mark toggles and comes back
        E->Grid->SetSelectedIndex(5);
        E->GridEditButtonClick(E->Grid);
        EXPECT_EQ(E->CD->FieldByName(QStringLiteral("IsDefault"))->AsInteger(), 1);
        E->GridEditButtonClick(E->Grid);
        EXPECT_EQ(E->CD->FieldByName(QStringLiteral("IsDefault"))->AsInteger(), 0);
        Form->SetModalResult(mrCancel);
    });
    TVelmMemoEditFrm::Execute(true, Path, Name);
    EXPECT_EQ(Name, QStringLiteral("Unu"));
    Make("Doi.FDS", "CActiv");
    Make("Trei.v2.FDS", "RTip");
    H.OnModal([this](TCustomForm *Form) {
        TVelmMemoEditFrm *E = Editor(Form);
        QStringList Listed;
        H.OnModal([&](TCustomForm *L) {
            auto *List = dynamic_cast<TVelmListDialogFrm *>(L);
            ASSERT_NE(List, nullptr);
            for (int I = 0; I < List->Dlg->Count(); ++I)
                Listed << List->Dlg->GetItem(I)->Display;
            EXPECT_EQ(List->Grid->Row(), Listed.indexOf(QStringLiteral("Unu")));
            List->Grid->SetRow(Listed.indexOf(QStringLiteral("Trei")));
            List->ChooseCurrentRow();
        });
        E->BOpenClick(E);
        EXPECT_EQ(Listed, (QStringList{"Doi", "Trei", "Unu"}));
        EXPECT_EQ(E->FNAme, QStringLiteral("Unu")) << "Trei.FDS does not exist: nothing opens";
        Form->SetModalResult(mrCancel);
    });
    TVelmMemoEditFrm::Execute(true, Path, Name);
}

}  // namespace

namespace {

// A template written as the editor writes them: one row per step.
void WriteTemplate(const QString &File, const QList<QStringList> &Steps)
{
    TFDMemTable T;
    DefineTemplateTable(&T, false);
    int Order = 10;
    for (const QStringList &S : Steps) {
        T.Append();
        T.Fields()->Fields(0)->SetAsInteger(Order);
        Order += 10;
        for (int I = 0; I < 6; ++I)
            T.Fields()->Fields(I + 1)->SetAsString(S.value(I));
        T.Post();
    }
    T.SaveToFile(File);
}

// The panel borrows the step's control with its recorded value put in, gives it back after the
// step, and "Inapoi" on the first step shows it again; clicks and pages need no panel.
TEST_F(Recorder, PlaybackBorrowsTheControlAndGivesItBack)
{
    ForceDirectories(Folder());
    WriteTemplate(Folder() + QStringLiteral("Default.FDS"),
                  {{"ENume", QString::number(recEdit), "Numele clientului", "Maria", "1", "1"},
                   {"Lipsa", QString::number(recEdit), "", "", "0", "1"},
                   {"Tabs", QString::number(recTab), "Tabs", "PagDetalii", "0", "0"},
                   {"BSalveaza", QString::number(recButton), "Salveaza", "", "0", "0"}});
    auto F = MakeForm();
    F->Show();
    int Clicks = 0;
    F->BSalveaza->OnClick = [&](TObject *) { ++Clicks; };
    TWinControl *const Home = F->ENume->Parent();
    const QRect Place = F->ENume->BoundsRect();
    int Shown = 0;
    auto Step = [&](TModalResult Result) {
        H.OnModal([&, Result](TCustomForm *Form) {
            auto *P = dynamic_cast<TVelmAccelPanelFrm *>(Form);
            ASSERT_NE(P, nullptr);
            ++Shown;
            EXPECT_EQ(F->ENume->Parent(), P->PData);
            EXPECT_EQ(F->ENume->Text(), QStringLiteral("Maria"));
            EXPECT_EQ(P->PData->Color(), TVelmAccelPanelFrm::FilledColor);
            EXPECT_EQ(P->BLabel->Caption(), QStringLiteral("Numele clientului"));
            EXPECT_GE(P->Width(), 500);
            EXPECT_GE(P->Height(), 200);
            EXPECT_GE(F->ENume->Left(), 5);
            EXPECT_EQ(F->Tabs->ActivePage(), F->PagGeneral) << "steps play in order";
            if (Shown == 1)
                SaveShot(P, "accelpanel_step.png");
            Form->SetModalResult(Result);
        });
    };
    Step(mrRetry);   // "Inapoi" on the first step: the first step again
    Step(mrOk);
    F->PressKey(VK_F8);
    EXPECT_EQ(Shown, 2);
    EXPECT_EQ(F->ENume->Parent(), Home);
    EXPECT_EQ(F->ENume->BoundsRect(), Place);
    EXPECT_EQ(F->Tabs->ActivePage(), F->PagDetalii);
    EXPECT_EQ(Clicks, 1);
    EXPECT_FALSE(F->VL_PlayMODE);
    EXPECT_FALSE(F->RecPanel->Visible());
    EXPECT_EQ(F->AccelObj()->AccelColl.at(1)->CtrlType, recNone) << "a step whose control is gone is skipped";
    F->Hide();
}

TEST_F(Recorder, StopEndsThePlayback)
{
    ForceDirectories(Folder());
    WriteTemplate(Folder() + QStringLiteral("Default.FDS"),
                  {{"ENume", QString::number(recEdit), "", "", "0", "1"},
                   {"Tabs", QString::number(recTab), "Tabs", "PagDetalii", "0", "0"}});
    auto F = MakeForm();
    F->Show();
    H.OnModal([](TCustomForm *Form) {
        auto *P = dynamic_cast<TVelmAccelPanelFrm *>(Form);
        ASSERT_NE(P, nullptr);
        EXPECT_EQ(P->PData->Color(), TVelmAccelPanelFrm::PendingColor);
        P->BStop->Click();
    });
    F->PressKey(VK_F8);
    EXPECT_EQ(F->Tabs->ActivePage(), F->PagGeneral) << "no step after Stop";
    EXPECT_FALSE(F->VL_PlayMODE);
    F->Hide();
}

TEST_F(Recorder, NoTemplateNoPlay)
{
    auto F = MakeForm();
    F->Show();
    F->PressKey(VK_F8);
    EXPECT_FALSE(F->VL_PlayMODE);
    EXPECT_FALSE(F->RecPanel->Visible());
    // a damaged template file is no template either, and the user is told
    ForceDirectories(Folder());
    QFile Bad(Folder() + QStringLiteral("Default.FDS"));
    ASSERT_TRUE(Bad.open(QIODevice::WriteOnly));
    Bad.write("not a table");
    Bad.close();
    InteractiveMode = true;
    QString Shown;
    H.OnModal([&Shown](TCustomForm *M) {
        Shown = dynamic_cast<TMessageForm *>(M) ? static_cast<TMessageForm *>(M)->MsgLAbel->Caption() : M->ClassName();
        M->SetModalResult(mrOk);
    });
    EXPECT_FALSE(F->AccelObj()->Load());
    EXPECT_EQ(F->AccelObj()->Table, nullptr);
    EXPECT_TRUE(Shown.contains(QStringLiteral("Default.FDS"))) << Shown.toStdString();
    F->Hide();
}

// A table of another structure than a template's (its seven fields, integers and texts by seat
// and by name) is refused with its fault wherever a template is read: playback finds none, the
// editor shows an empty template in its place, and opening it keeps the template shown. Label and
// Value as wide or 8-bit texts are both a template's.
TEST_F(Recorder, ATableOfAnotherStructureIsNoTemplate)
{
    const struct {
        const char *What;
        const char *Field;   // the field changed
        const char *Name;    // its new name; nullptr: left out
        TFieldType Type;
        bool Read;
    } Cases[] = {
        {"six fields", "IsModify", nullptr, ftInteger, false},
        {"no Type", "Type", nullptr, ftInteger, false},
        {"Type as text", "Type", "Type", ftString, false},
        {"Order as a real", "Order", "Order", ftFloat, false},
        {"Name as a number", "Name", "Name", ftInteger, false},
        {"IsDefault as a large integer", "IsDefault", "IsDefault", ftLargeint, false},
        {"Order under another name", "Order", "Nr", ftInteger, false},
        {"Value as wide text", "Value", "Value", ftWideString, true},
    };
    ForceDirectories(Folder());
    const QString File = Folder() + QStringLiteral("Default.FDS");
    const auto write = [&](const auto &C, bool Extra) {
        TFDMemTable T;
        TFDMemTable Proper;
        DefineTemplateTable(&Proper, false);
        for (int I = 0; I < Proper.FieldDefs()->Count(); ++I) {
            const TFieldDef *D = Proper.FieldDefs()->Items(I);
            if (D->Name != QLatin1String(C.Field))
                T.FieldDefs()->Add(D->Name, D->DataType, D->Size);
            else if (C.Name)
                T.FieldDefs()->Add(QLatin1String(C.Name), C.Type, C.Type == ftString || C.Type == ftWideString ? 100 : 0);
        }
        if (Extra)
            T.FieldDefs()->Add(QStringLiteral("Extra"), ftInteger);
        T.CreateDataSet();
        T.Append();
        T.Fields()->Fields(0)->SetAsString(QStringLiteral("10"));
        T.Fields()->Fields(1)->SetAsString(QStringLiteral("5"));
        T.Post();
        T.SaveToFile(File);
    };
    auto F = MakeForm();
    F->Show();
    InteractiveMode = true;
    for (const auto &C : Cases)
        for (const bool Extra : {false, true}) {
            SCOPED_TRACE(std::string(C.What) + (Extra ? ", and an eighth field" : ""));
            const bool Read = C.Read && !Extra;
            write(C, Extra);
            TFDMemTable T;
            if (Read) {
                LoadTemplateTable(&T, File);
                EXPECT_EQ(T.RecordCount(), 1);
            } else {
                try {
                    LoadTemplateTable(&T, File);
                    ADD_FAILURE() << "read";
                } catch (const EDatabaseError &E) {
                    EXPECT_TRUE(E.Message.contains(QStringLiteral("Default.FDS"))) << E.Message.toStdString();
                }
                EXPECT_FALSE(T.Active());
            }

            // playback
            QString Shown;
            if (!Read)
                H.OnModal([&Shown](TCustomForm *M) {
                    Shown = static_cast<TMessageForm *>(M)->MsgLAbel->Caption();
                    M->SetModalResult(mrOk);
                });
            EXPECT_EQ(F->AccelObj()->Load(), Read);
            EXPECT_EQ(F->AccelObj()->Table != nullptr, Read);
            EXPECT_EQ(Shown.isEmpty(), Read) << Shown.toStdString();

            // the editor: an empty template of its own in place of one it cannot read
            QString Path = Folder(), Name = QStringLiteral("Default");
            QStringList Messages;
            if (!Read)   // shown as the editor shows
                H.OnModal([&](TCustomForm *M) {
                    Messages << static_cast<TMessageForm *>(M)->MsgLAbel->Caption();
                    M->SetModalResult(mrOk);
                });
            H.OnModal([&](TCustomForm *Form) {
                TVelmMemoEditFrm *E = Editor(Form);
                EXPECT_EQ(E->CD->Fields()->Count(), 7);
                EXPECT_EQ(E->CD->RecordCount(), Read ? 1 : 0);
                if (!Read) {   // the one template of the folder opened: refused, the empty one stays
                    H.OnModal([&](TCustomForm *M) {
                        Messages << static_cast<TMessageForm *>(M)->MsgLAbel->Caption();
                        M->SetModalResult(mrOk);
                    });
                    E->CD->Append();
                    E->CD->Fields()->Fields(1)->SetAsString(QStringLiteral("ENume"));
                    E->CD->Post();
                    E->BOpenClick(E);
                    EXPECT_EQ(E->CD->Fields()->Count(), 7);
                    EXPECT_EQ(E->CD->RecordCount(), 1);
                }
                Form->SetModalResult(mrCancel);
            });
            TVelmMemoEditFrm::Execute(true, Path, Name);
            EXPECT_EQ(Messages.size(), Read ? 0 : 2);
        }
    F->Hide();
}

}  // namespace

namespace {

// An error message shown while a step plays ends the playback after that step.
TEST_F(Recorder, AnErrorMessageEndsThePlayback)
{
    ForceDirectories(Folder());
    WriteTemplate(Folder() + QStringLiteral("Default.FDS"),
                  {{"BSalveaza", QString::number(recButton), "Salveaza", "", "0", "0"},
                   {"Tabs", QString::number(recTab), "Tabs", "PagDetalii", "0", "0"}});
    auto F = MakeForm();
    F->Show();
    F->SetFocus();
    TTestHarness::WaitFor([&] { return Screen->ActiveForm() == F.get(); }, 2000);
    ASSERT_EQ(Screen->ActiveForm(), F.get());
    InteractiveMode = true;
    F->BSalveaza->OnClick = [](TObject *) {
        VelmMessageDlg(QStringLiteral("Partenerul este obligatoriu"), QString(), mtError, TMsgDlgButtons{mbOK}, mbOK, 0);
    };
    H.OnModal([](TCustomForm *M) { M->SetModalResult(mrOk); });
    F->PressKey(VK_F8);
    EXPECT_FALSE(F->VL_PlayMODE);
    EXPECT_EQ(F->Tabs->ActivePage(), F->PagGeneral) << "no step after the error";
    F->Hide();
}

}  // namespace

namespace {

// One record of the data-aware controls' fields behind the form's own source, browsing.
struct DataRecord {
    TFDMemTable T;
    explicit DataRecord(TTestEditForm *F)
    {
        TFieldDefs *D = T.FieldDefs();
        D->Add(QStringLiteral("partener"), ftString, 60);
        D->Add(QStringLiteral("obs"), ftString, 200);
        D->Add(QStringLiteral("moneda"), ftString, 3);
        D->Add(QStringLiteral("tip"), ftString, 10);
        D->Add(QStringLiteral("activ"), ftString, 1);
        T.CreateDataSet();
        T.Append();
        Set("partener", "Delta SRL");
        Set("obs", "livrare");
        Set("moneda", "EUR");
        Set("tip", "Firma");
        Set("activ", "N");
        T.Post();
        F->AddDataControls();
        F->MainSource()->SetDataSet(&T);
    }
    void Set(const char *Field, const char *Value) { T.FieldByName(QString::fromLatin1(Field))->SetAsString(QString::fromLatin1(Value)); }
    QString Get(const char *Field) { return T.FieldByName(QString::fromLatin1(Field))->AsString(); }
};

// Each data-aware control records with its kind, its associated label (or its own caption) and the
// value it shows: the text of an edit and a memo, the field's own code for a combo box of coded
// items and for a radio group, the tick of a check box.
TEST_F(Recorder, DataAwareControlsRecordTheirLabelsAndFieldValues)
{
    auto F = MakeForm();
    DataRecord R(F.get());
    F->Show();
    ASSERT_EQ(F->DMoneda->Text(), QStringLiteral("Euro"));
    H.OnModal([](TCustomForm *Form) { Editor(Form)->BStart->Click(); });
    F->PressKey(VK_F7);
    ASSERT_TRUE(F->VL_RecordMODE);
    const struct {
        TWinControl *C;
        recType Kind;
        const char *Label, *Value;
    } Cases[] = {
        {F->DPartener, recEdit, "&Partener", "Delta SRL"},
        {F->DObs, recEdit, "Observatii", "livrare"},
        {F->DMoneda, recCombobox, "Moneda", "EUR"},
        {F->DTip, recRadio, "Tip partener", "Firma"},
        {F->DActiv, recCheckbox, "Activ (D/N)", "0"},
    };
    for (const auto &c : Cases) {
        F->SetActiveControl(c.C);
        ChooseFromList(2);   // "Valoare implicita"
        F->PressKey(VK_F8);
    }
    const QList<TRecordObj *> &Steps = F->AccelObj()->AccelColl;
    ASSERT_EQ(Steps.size(), std::size(Cases));
    for (int I = 0; I < Steps.size(); ++I) {
        const auto &c = Cases[I];
        SCOPED_TRACE(c.C->Name().toStdString());
        EXPECT_EQ(Steps[I]->CtrlName, c.C->Name());
        EXPECT_EQ(Steps[I]->CtrlType, c.Kind);
        EXPECT_EQ(Steps[I]->sLabel, QString::fromUtf8(c.Label));
        EXPECT_EQ(Steps[I]->Value, QString::fromUtf8(c.Value));
        EXPECT_TRUE(Steps[I]->IsValueDefault);
        EXPECT_FALSE(Steps[I]->IsValueModify);
    }
    H.OnModal([](TCustomForm *Form) { Form->SetModalResult(mrCancel); });
    F->RestoreCaption();
    F->Hide();
}

// Played back, each recorded value goes through its data-aware control into the field: the edit's
// own update runs on the text, the check box stores its own "D" for a recorded tick, the combo box
// and the group take the stored code; a value the field refuses leaves the field as it was and the
// playback goes on.
TEST_F(Recorder, PlaybackPutsRecordedValuesThroughTheDataAwareControls)
{
    ForceDirectories(Folder());
    const QString Edit = QString::number(recEdit);
    WriteTemplate(Folder() + QStringLiteral("Default.FDS"),
                  {{"DPartener", Edit, "Partener", "omega srl", "1", "0"},
                   {"DObs", Edit, "", "refuzat", "1", "0"},
                   {"DMoneda", QString::number(recCombobox), "", "RON", "1", "0"},
                   {"DTip", QString::number(recRadio), "", "Persoana", "1", "0"},
                   {"DActiv", QString::number(recCheckbox), "", "1", "1", "0"}});
    auto F = MakeForm();
    DataRecord R(F.get());
    F->DPartener->OnBeforeUpdateData = [](TObject *, QString &S) { S = S.toUpper(); };
    R.T.FieldByName(QStringLiteral("obs"))->OnValidate = [](TField *Fld) {
        if (Fld->AsString() == QStringLiteral("refuzat"))
            throw Exception(QStringLiteral("Observatie refuzata"));
    };
    F->Show();
    R.T.Edit();   // the form's own source does not start an edit by itself
    QStringList Seen;
    for (int I = 0; I < 5; ++I)
        H.OnModal([&](TCustomForm *Form) {
            auto *P = dynamic_cast<TVelmAccelPanelFrm *>(Form);
            ASSERT_NE(P, nullptr);
            Seen << P->RecObj->CtrlName + u'=' + R.Get(P->RecObj->CtrlName == u"DPartener" ? "partener"
                                                        : P->RecObj->CtrlName == u"DObs"    ? "obs"
                                                        : P->RecObj->CtrlName == u"DMoneda" ? "moneda"
                                                        : P->RecObj->CtrlName == u"DTip"    ? "tip"
                                                                                            : "activ");
            if (P->RecObj->CtrlName == u"DTip")
                SaveShot(P, "accelpanel_dataaware_step.png");
            P->BNext->Click();
        });
    F->PressKey(VK_F8);
    EXPECT_EQ(Seen, (QStringList{"DPartener=OMEGA SRL", "DObs=livrare", "DMoneda=RON", "DTip=Persoana", "DActiv=D"}))
        << "each value is in its field while its step shows";
    EXPECT_EQ(R.T.State(), dsEdit);
    EXPECT_EQ(F->DPartener->Text(), QStringLiteral("OMEGA SRL"));
    EXPECT_EQ(F->DObs->Text(), QStringLiteral("livrare")) << "the refused text does not stay in the memo";
    EXPECT_EQ(F->DMoneda->Text(), QStringLiteral("Lei"));
    EXPECT_EQ(F->DTip->ItemIndex(), 0);
    EXPECT_TRUE(F->DActiv->Checked());
    EXPECT_FALSE(F->VL_PlayMODE);
    F->Hide();
}

}  // namespace

namespace {

// A grid step borrows the grid into the panel at its own size; the panel's resize spreads the grid's
// dynamic columns over that width.
TEST_F(Recorder, AGridStepSpreadsTheGridsColumns)
{
    auto F = MakeForm();
    auto *G = new TVelmDBGrid(F.get());
    G->SetName(QStringLiteral("GLinii"));
    G->SetParent(F->PagGeneral);
    G->SetBounds(0, 0, 300, 120);
    for (const char *Name : {"Cod", "Denumire"}) {
        auto *C = static_cast<TVelmDBColumn *>(G->Columns()->Add());
        C->SetFieldName(QString::fromLatin1(Name));
        C->SetWidth(40);
    }
    G->VelmColumn(1)->SetDynamicWidth(true);
    G->InitForLoaded();
    F->Show();
    const int Before = ColumnsSpan(G);
    TRecordObj Step;
    Step.Ctrl = G;
    Step.CtrlName = G->Name();
    Step.CtrlType = recGrid;
    Step.sLabel = QStringLiteral("Linii");
    int Spread = 0;
    H.OnModal([&](TCustomForm *Form) {
        ASSERT_NE(dynamic_cast<TVelmAccelPanelFrm *>(Form), nullptr);
        Form->SetWidth(Form->Width() + 40);
        Spread = ColumnsSpan(G);
        Form->SetModalResult(mrOk);
    });
    TVelmAccelPanelFrm::Execute(&Step);
    EXPECT_EQ(G->Width(), 300) << "the step keeps the grid's size";
    EXPECT_GT(Spread, Before + 150) << "the dynamic column takes the free width";
    EXPECT_LE(Spread, 300);
}

} // namespace

namespace {

// One record behind the form's own source with the partner's code 42, the lookup bound to it.
struct LookupRecord {
    TFDMemTable T;
    explicit LookupRecord(TTestEditForm *F)
    {
        T.FieldDefs()->Add(QStringLiteral("codpart"), ftInteger);
        T.CreateDataSet();
        T.Append();
        T.FieldByName(QStringLiteral("codpart"))->SetAsInteger(42);
        T.Post();
        F->AddLookup(QStringLiteral("codpart"));
        F->MainSource()->SetDataSet(&T);
    }
    int Code() { return T.FieldByName(QStringLiteral("codpart"))->AsInteger(); }
};

// The step ends without the test closing it (a posted click or close); a panel left open fails the
// test instead of hanging it.
void ExpectClosesByItself(TCustomForm *P)
{
    TTestHarness::WaitFor([P] { return P->ModalResult() != mrNone; }, 2000);
    if (P->ModalResult() == mrNone) {
        ADD_FAILURE() << "the step did not end by itself";
        P->SetModalResult(mrAbort);
    }
}

// A lookup records as a lookup, not as the button it also is, with its own choices; its label is its
// caption whatever its hint, and a default records its code.
TEST_F(Recorder, ALookupRecordsItsCaptionAndItsCode)
{
    auto F = MakeForm();
    LookupRecord R(F.get());
    F->LCodPart->SetHint(QStringLiteral("Alege partenerul"));
    F->Show();
    ASSERT_EQ(F->LCodPart->KeyValue(), 42);
    H.OnModal([](TCustomForm *Form) { Editor(Form)->BStart->Click(); });
    F->PressKey(VK_F7);
    ASSERT_TRUE(F->VL_RecordMODE);
    const struct {
        int K;
        bool Modify, Default;
        const char *Value;
    } Cases[] = {
        {1, true, false, ""},      // "Alegere"
        {2, false, true, "42"},    // "Cod implicit"
        {3, true, true, "42"},     // "Cod implicit; Urmeaza alegere"
    };
    QStringList Offered;
    for (const auto &c : Cases) {
        F->SetActiveControl(F->LCodPart);
        H.OnModal([&Offered, K = c.K](TCustomForm *Form) {
            auto *L = dynamic_cast<TVelmListDialogFrm *>(Form);
            ASSERT_NE(L, nullptr) << Form->ClassName().toStdString();
            Offered.clear();
            for (int I = 0; I < L->Dlg->Count(); ++I)
                Offered << L->Dlg->GetItem(I)->Display;
            L->Grid->SetRow(K);
            L->ChooseCurrentRow();
        });
        F->PressKey(VK_F8);
        EXPECT_EQ(Offered, (QStringList{"...cancel...", "Alegere", "Cod implicit", "Cod implicit; Urmeaza alegere"}));
    }
    const QList<TRecordObj *> &Steps = F->AccelObj()->AccelColl;
    ASSERT_EQ(Steps.size(), std::size(Cases));
    for (int I = 0; I < Steps.size(); ++I) {
        const auto &c = Cases[I];
        SCOPED_TRACE(c.K);
        EXPECT_EQ(Steps[I]->CtrlType, recLookup);
        EXPECT_EQ(Steps[I]->CtrlName, QStringLiteral("LCodPart"));
        EXPECT_EQ(Steps[I]->sLabel, QStringLiteral("Partener"));
        EXPECT_EQ(Steps[I]->IsValueModify, c.Modify);
        EXPECT_EQ(Steps[I]->IsValueDefault, c.Default);
        EXPECT_EQ(Steps[I]->Value, QString::fromLatin1(c.Value));
    }
    H.OnModal([](TCustomForm *Form) { Form->SetModalResult(mrCancel); });
    F->RestoreCaption();
    F->Hide();
}

// Played back, a lookup step with a default puts the code into the lookup's field and moves on by
// itself without opening the lookup (a code of 0 or no number at all leaves the panel pending); a
// step that asks for a choice clicks the lookup as the panel activates, and the lookup coming back
// from its choice closes the panel after its own OnComeback ran. The lookup has its own OnComeback
// back after each step.
TEST_F(Recorder, PlaybackOfALookupStep)
{
    const struct {
        const char *Label, *Value;
        bool Default, Modify;
        int Code;
        TColor Color;
        const char *Shown;
    } Cases[] = {
        {"Partenerul facturii", "57", true, false, 57, TVelmAccelPanelFrm::FilledColor, "Partenerul facturii"},
        {"", "0", true, false, 0, TVelmAccelPanelFrm::PendingColor, "Partener"},
        {"", "x12", true, false, 0, TVelmAccelPanelFrm::PendingColor, "Partener"},
        {"Alege", "", false, true, 42, TVelmAccelPanelFrm::PendingColor, "Alege"},
    };
    for (const auto &c : Cases) {
        SCOPED_TRACE(c.Value);
        auto F = MakeForm();   // a panel of its own: it activates on its first show
        LookupRecord R(F.get());
        F->Show();
        R.T.Edit();
        int Clicks = 0, OwnComebacks = 0;
        F->LCodPart->OnClick = [&](TObject *) { ++Clicks; };
        const auto Own = [&](TObject *) { ++OwnComebacks; };
        F->LCodPart->OnComeback = Own;
        TWinControl *const Home = F->LCodPart->Parent();
        TVelmAccelPanelFrm *P = F->AccelPanel();
        // what the step shows, taken when it ends by a click on "Continua " or by the lookup's choice
        QString Seen;
        auto Look = [&] {
            Seen = QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(F->LCodPart->Parent() == P->PData)
                       .arg(R.Code())
                       .arg(F->LCodPart->KeyValue())
                       .arg(P->PData->Color())
                       .arg(P->BLabel->Caption());
        };
        bool MovedOn = false;
        P->BNext->OnClick = [&](TObject *) {
            MovedOn = true;
            Look();
        };
        TRecordObj Step;
        ASSERT_EQ(Step.InitForPlay(F.get(), QStringLiteral("LCodPart"), QString::fromLatin1(c.Label),
                                   QString::fromLatin1(c.Value), recLookup, c.Default, c.Modify),
                  recLookup);
        H.OnModal([&](TCustomForm *Form) {
            ASSERT_EQ(Form, P);
            if (!P->Visible())
                return;   // the step already moved on by itself
            if (!P->Active())
                P->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
            if (c.Modify) {
                EXPECT_EQ(Clicks, 1) << "the lookup is clicked as the panel activates";
                Look();
                SaveShot(P, "accelpanel_lookup_step.png");
                F->LCodPart->OnComeback(F->LCodPart);   // as the lookup does once its choose form closes
            }
            ExpectClosesByItself(P);
        });
        EXPECT_EQ(TVelmAccelPanelFrm::Execute(&Step), 1);
        EXPECT_EQ(Seen, QStringLiteral("1|%1|%1|%2|%3").arg(c.Code).arg(c.Color).arg(QString::fromLatin1(c.Shown)));
        EXPECT_EQ(MovedOn, !c.Modify);
        EXPECT_EQ(Clicks, c.Modify ? 1 : 0);
        EXPECT_EQ(OwnComebacks, c.Modify ? 1 : 0);
        EXPECT_EQ(F->LCodPart->Parent(), Home);
        EXPECT_NE(F->LCodPart->OnComeback.target<decltype(Own)>(), nullptr) << "the lookup's own OnComeback is back";
        F->Hide();
    }
}

// An error while the lookup's step is up (here the panel cannot be shown) still puts the lookup back
// on its form and gives it its own OnComeback back.
TEST_F(Recorder, ALookupStepGivesEverythingBackOnAnError)
{
    auto F = MakeForm();
    LookupRecord R(F.get());
    F->Show();
    int OwnComebacks = 0;
    const auto Own = [&](TObject *) { ++OwnComebacks; };
    F->LCodPart->OnComeback = Own;
    const QRect Place = F->LCodPart->BoundsRect();
    TWinControl *const Home = F->LCodPart->Parent();
    TRecordObj Step;
    Step.InitForPlay(F.get(), QStringLiteral("LCodPart"), QString(), QString(), recLookup, false, true);
    F->AccelPanel()->Show();
    EXPECT_THROW(TVelmAccelPanelFrm::Execute(&Step), Exception);
    F->AccelPanel()->Hide();
    EXPECT_EQ(F->LCodPart->Parent(), Home);
    EXPECT_EQ(F->LCodPart->BoundsRect(), Place);
    EXPECT_TRUE(F->LCodPart->Visible());
    EXPECT_NE(F->LCodPart->OnComeback.target<decltype(Own)>(), nullptr) << "the lookup's own OnComeback is back";
    EXPECT_EQ(OwnComebacks, 0);
    F->Hide();
}

// A single lookup step on a panel of its own: the step's label, no way back or stop, no value put in,
// and the lookup's choice ends it as in a playback.
TEST_F(Recorder, ASingleLookupStep)
{
    auto F = MakeForm();
    LookupRecord R(F.get());
    F->Show();
    int Clicks = 0, OwnComebacks = 0;
    F->LCodPart->OnClick = [&](TObject *) { ++Clicks; };
    const auto Own = [&](TObject *) { ++OwnComebacks; };
    F->LCodPart->OnComeback = Own;
    TWinControl *const Home = F->LCodPart->Parent();
    TRecordObj Step;
    Step.InitForPlay(F.get(), QStringLiteral("LCodPart"), QStringLiteral("Alege partenerul"), QStringLiteral("57"),
                     recLookup, true, true);
    TControl *Before = nullptr;
    H.OnModal([&](TCustomForm *Form) {
        auto *P = dynamic_cast<TVelmAccelPanelFrm *>(Form);
        ASSERT_NE(P, nullptr);
        EXPECT_NE(P, F->AccelPanel()) << "not the form's own panel";
        EXPECT_EQ(F->LCodPart->Parent(), P->PData);
        EXPECT_EQ(P->BLabel->Caption(), QStringLiteral("Alege partenerul"));
        EXPECT_FALSE(P->BBack->Visible());
        EXPECT_FALSE(P->BStop->Visible());
        EXPECT_EQ(R.Code(), 42) << "no value is put in";
        if (!P->Active())
            P->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
        EXPECT_EQ(Clicks, 1);
        F->LCodPart->OnComeback(F->LCodPart);
        ExpectClosesByItself(P);
    });
    EXPECT_EQ(TVelmAccelPanelFrm::ExecuteSingle(&Step, [&](TControl *C) { Before = C; }), 1);
    EXPECT_EQ(Before, F->LCodPart);
    EXPECT_EQ(OwnComebacks, 1);
    EXPECT_EQ(F->LCodPart->Parent(), Home);
    EXPECT_NE(F->LCodPart->OnComeback.target<decltype(Own)>(), nullptr) << "the lookup's own OnComeback is back";
    F->Hide();
}

}  // namespace
