// The data-entry form: its data events shared with its own source, the layout it remembers, the
// colour reset, the hidden controls and the recorder's keys.
#include "tests/forms/recorderfixture.h"
#include "dataviews/VelmListDlg.h"

#include "controls/VelmTitle.h"

#include <QFile>

#include <functional>
#include <vector>

namespace {

using EditForm = RecorderTest;

// The same handler storage is reached from both ends: one event is set through the source and
// checked on the form, the other is set on the form and fired by the source's data set. MainSource
// is cast first because SetOnRecordChanged and SetDataSet are called on the derived type here.
TEST_F(EditForm, HandlersSetOnTheFormOrOnItsSourceAreTheSame)
{
    auto F = MakeForm();
    auto *Src = dynamic_cast<TVelmDBDataSource *>(F->MainSource());
    ASSERT_NE(Src, nullptr);
    EXPECT_EQ(Src->Name(), QStringLiteral("BaseDS"));
    EXPECT_FALSE(Src->AutoEdit);
    EXPECT_EQ(F->EventProxy()->Name(), QStringLiteral("TMP_EventProxy"));
    TFDMemTable T;
    T.FieldDefs()->Add(QStringLiteral("Id"), ftInteger);
    T.CreateDataSet();
    for (int I = 1; I <= 3; ++I) {
        T.Append();
        T.Fields()->Fields(0)->SetAsInteger(I);
        T.Post();
    }
    int ViaSource = 0, ViaForm = 0;
    Src->SetOnRecordChanged([&](TObject *) { ++ViaSource; });
    EXPECT_TRUE(bool(F->FOnRecordChanged)) << "the source's setter stores the handler in the form";
    Src->SetDataSet(&T);
    T.First();
    // Attaching the table and moving to its first row may fire the event as well, so the counter
    // is zeroed here and the single Next from row 1 to row 2 must account for exactly one call.
    ViaSource = 0;
    T.Next();
    EXPECT_EQ(ViaSource, 1);
    F->SetOnStateChange([&](TObject *) { ++ViaForm; });
    T.Edit();
    T.Cancel();
    EXPECT_GT(ViaForm, 0) << "a handler set on the form fires through the source";
    // T is declared after F and so is destroyed before it. Detaching here leaves the source
    // without a pointer to a dead table, while the counters captured by reference in the handlers
    // are still alive.
    Src->SetDataSet(nullptr);
}

// The layout of a sizeable form with a remembered size, place and colours comes back at the next
// show; what was not changed leaves no row.
TEST_F(EditForm, LayoutRoundTrips)
{
    TForm Main(nullptr);
    Main.SetBounds(0, 0, 1200, 900);
    // The harness keeps a pointer to a local form, so it is set back to null at the end, before
    // Main goes out of scope.
    TTestHarness::SetMainForm(&Main);
    {
        // The first form lives in its own block and is gone before the second is made, so the
        // size, place and colours found later have to come from the file and not from a live form.
        auto F = MakeForm();
        F->Show();
        EXPECT_EQ(F->SaveName, QStringLiteral("FrmClient_0"));
        EXPECT_EQ(F->KeySaveName, QStringLiteral("Form@FrmClient_0"));
        F->SetBounds(150, 60, 610, 370);
        F->SetColor(0x00AA00);
        F->BSalveaza->SetColor(0x0000BB);
        F->Tabs->SetMiddleColor(0x123456);
        TCloseAction A = caHide;
        F->DoClose(A);
        F->Hide();
    }
    ASSERT_TRUE(QFile::exists(ConfigFolder + QStringLiteral("FrmClient_0")));
    {
        // Path and reader are static state of the persistence class: the path has to be set before
        // GetReader, and the reader is released before the next form opens the same layout.
        TVelmPersistenceConfig::SetPersistencePath(ConfigFolder + QStringLiteral("FrmClient_0"));
        IVelmReader *R = TVelmPersistenceConfig::GetReader();
        // V starts empty, so a property without a row reads as an empty string. The check on the
        // unchanged mask colour relies on this.
        auto Read = [&](const char *Prop) {
            QString V;
            R->ReadProperty(QStringLiteral("Form@FrmClient_0"), QString::fromLatin1(Prop), V);
            return V;
        };
        EXPECT_EQ(Read("Width"), QStringLiteral("610"));
        EXPECT_EQ(Read("Left"), QStringLiteral("150"));
        // Colours are stored as decimal text, not hexadecimal: 0x00AA00 is expected as "43520" and
        // 0x0000BB as "187".
        EXPECT_EQ(Read("Color"), QString::number(0x00AA00));
        EXPECT_EQ(Read("BSalveaza_Color"), QString::number(0x0000BB));
        EXPECT_EQ(Read("BSalveaza_MaskColor"), QString()) << "an unchanged colour leaves no row";
        EXPECT_EQ(Read("Tabs_MiddleCol"), QString::number(0x123456));
        TVelmPersistenceConfig::ReleaseReader();
    }
    auto G = MakeForm();
    G->Show();
    EXPECT_EQ(G->Width(), 610);
    EXPECT_EQ(G->Height(), 370);
    EXPECT_EQ(G->Left(), 150);
    EXPECT_EQ(G->Top(), 60);
    EXPECT_TRUE(G->FixedPosition);
    EXPECT_EQ(G->Color(), 0x00AA00);
    EXPECT_EQ(G->BSalveaza->Color(), 0x0000BB);
    EXPECT_EQ(G->Tabs->MiddleColor(), 0x123456);
    SaveShot(G.get(), "dbeditform.png");
    G->Hide();
    TTestHarness::SetMainForm(nullptr);
}

// Unreadable layouts must neither throw out of Show nor change the form: with both kinds of junk
// it opens at its designed 520 by 330 and in its designed colour. A layout that can be read but
// holds one bad value is a separate case, handled after the loop.
TEST_F(EditForm, ADamagedLayoutOpensTheDesignedForm)
{
    TForm Main(nullptr);
    Main.SetBounds(0, 0, 1200, 900);
    TTestHarness::SetMainForm(&Main);
    const QString File = ConfigFolder + QStringLiteral("FrmClient_0");
    // The first text needs an explicit length because it begins with a zero byte, which would
    // otherwise end the array at once. The 11 covers its ten bytes and the literal's closing zero.
    // The second is XML cut off in the middle of a tag.
    for (const QByteArray &Junk : {QByteArray("\x00\x01garbage\xff", 11), QByteArray("<?xml version=\"1.0\"?><Velm><")}) {
        QFile Out(File);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
        Out.write(Junk);
        Out.close();
        auto F = MakeForm();
        EXPECT_NO_THROW(F->Show());
        EXPECT_EQ(F->Width(), 520);
        EXPECT_EQ(F->Height(), 330);
        EXPECT_EQ(F->Color(), 0xC8D0D4);
        F->Hide();
    }
    // a stored size that is no number: the values read before it stay, the rest keep their design
    QFile::remove(File);
    TVelmPersistenceConfig::SetPersistencePath(File);
    IVelmWriter *W = TVelmPersistenceConfig::GetWriter();
    W->WriteProperty(QStringLiteral("Form@FrmClient_0"), QStringLiteral("Width"), QStringLiteral("640"));
    W->WriteProperty(QStringLiteral("Form@FrmClient_0"), QStringLiteral("Height"), QStringLiteral("lat"));
    W->WriteProperty(QStringLiteral("Form@FrmClient_0"), QStringLiteral("Color"), QStringLiteral("255"));
    // The rows must be in the file and the writer released before the next form is shown, because
    // Show reads that same file.
    W->Flush();
    TVelmPersistenceConfig::ReleaseWriter();
    auto F = MakeForm();
    F->Show();
    EXPECT_EQ(F->Width(), 640);
    EXPECT_EQ(F->Height(), 330);
    // The stored 255 is a valid colour, yet it is not applied: reading stops at the height "lat",
    // after the width 640 was taken and before the colour is reached.
    EXPECT_EQ(F->Color(), 0xC8D0D4);
    F->Hide();
    TTestHarness::SetMainForm(nullptr);
}

// A value equal to its default is skipped (5 against 5) and a different one is written (6 against
// 5), but -1 is written even when the default is -1 too. SaveBoolean takes no default and stores
// true as -1.
TEST_F(EditForm, SaveIntegerWritesOnlyWhatDiffersFromItsDefault)
{
    auto F = MakeForm();
    F->Show();
    // A writer that keeps rows in memory as Key|Prop=Value. The two other overloads and Flush are
    // empty because the interface needs them; a row sent through those overloads would be missing
    // from the list and fail the comparison.
    struct Writer : IVelmWriter {
        QStringList Rows;
        void WriteProperty(const QString &, int, const QString &) override {}
        void WriteProperty(const QString &, TObject *, const QString &) override {}
        void WriteProperty(const QString &Key, const QString &Prop, const QString &Value) override
        {
            Rows << Key + u'|' + Prop + u'=' + Value;
        }
        void Flush() override {}
    } W;
    F->SetWriter(&W);
    F->SaveInteger(QStringLiteral("Same"), 5, 5);
    F->SaveInteger(QStringLiteral("Diff"), 6, 5);
    F->SaveInteger(QStringLiteral("Always"), -1, -1);
    F->SaveBoolean(QStringLiteral("B"), true);
    // W is declared after F and is destroyed first, so the form has to let go of it here, before
    // Hide and its own destruction.
    F->SetWriter(nullptr);
    EXPECT_EQ(W.Rows, (QStringList{"Form@FrmClient_0|Diff=6", "Form@FrmClient_0|Always=-1", "Form@FrmClient_0|B=-1"}));
    F->Hide();
}

// A reset gives every colour its remembered (designed) value back and keeps that memory, so resets
// repeat without drifting; the next close writes the restored colours over the stored ones.
TEST_F(EditForm, ResetColorsRestoresWithoutDrift)
{
    TColor DesignButton = 0;
    {
        auto F = MakeForm();
        F->Show();
        // The designed colour is read from the running form before anything changes it, so the
        // test does not depend on the button's default.
        DesignButton = F->BSalveaza->Color();
        F->SetColor(0x112233);
        F->BSalveaza->SetColor(0x445566);
        TCloseAction A = caHide;
        F->DoClose(A);
        F->Hide();
    }
    auto F = MakeForm();
    F->Show();
    // These are assertions because without the stored colours the resets below would prove
    // nothing: the form would already show its designed colours and each pass would succeed
    // without doing any work.
    ASSERT_EQ(F->Color(), 0x112233);
    ASSERT_EQ(F->BSalveaza->Color(), 0x445566);
    // One pass would not show a reset that spoils the memory it restores from. Checking both the
    // colour and the memory after three passes does, since a wrong memory would come back as the
    // colour of the next pass.
    for (int Pass = 0; Pass < 3; ++Pass) {
        F->ResetColors();
        EXPECT_EQ(F->Color(), 0xC8D0D4) << Pass;
        EXPECT_EQ(F->OldFrmColor(), 0xC8D0D4) << Pass;
        EXPECT_EQ(F->BSalveaza->Color(), DesignButton) << Pass;
        EXPECT_EQ(F->BSalveaza->OldColor, DesignButton) << Pass;
    }
    EXPECT_EQ(FormsPalette[0][0], BuiltInFormsPalette[0][0]);
    TCloseAction A = caHide;
    F->DoClose(A);
    F->Hide();
    F.reset();
    auto G = MakeForm();
    G->Show();
    EXPECT_EQ(G->Color(), 0xC8D0D4) << "the restored colour was written over the stored one";
    EXPECT_EQ(G->BSalveaza->Color(), DesignButton);
    G->Hide();
}

// Every kind of control whose colours the layout keeps, beside the form's own colour and its tab
// control: a grid, a tree, a glyph button and a plain button, in designed colours.
struct TColourKinds {
    // The pointers do not own anything. Each control is created with the form as its owner, so
    // they are valid as long as that form lives. The glyph button is the form's own BSalveaza and
    // is reached through the form.
    TVelmDBGrid *Grid;
    TVelmTreeView *Tree;
    TVelmButton *Plain;
};
// Call this before Show. The memory of a colour is what the control had before the layout was
// read, so colours set here become the designed ones; set after Show they would count as changes
// by the user. The names given here are also the prefixes of the layout rows, as in
// GrdLinii_Color.
TColourKinds AddColourKinds(TTestEditForm *F)
{
    auto *Grid = new TVelmDBGrid(F);
    Grid->SetName(QStringLiteral("GrdLinii"));
    Grid->SetParent(F->PagDetalii);
    Grid->SetBounds(220, 10, 250, 120);
    Grid->SetColor(0xFAFAFA);
    Grid->SetFixedColor(0xD0D0D0);
    auto *Tree = new TVelmTreeView(F);
    Tree->SetName(QStringLiteral("TvConturi"));
    Tree->SetParent(F->PagGeneral);
    Tree->SetBounds(220, 10, 250, 150);
    Tree->SetColor(0xF0F8FF);
    auto *Plain = new TVelmButton(F, mkCancel);
    Plain->SetName(QStringLiteral("BRenunt"));
    Plain->SetParent(F);
    Plain->SetBounds(290, 240, 100, 34);
    Plain->SetColor(0xC0C0C0);
    F->BSalveaza->SetColor(0xB0C4DE);
    F->BSalveaza->SetGlyph_MaskColor(0x808080);
    return {Grid, Tree, Plain};
}

// One colour of the layout: the control's colour, its memory, its row's value name and the colour
// stored in the layout file of tests/forms/resources/layouts, written before the kinds were one table.
struct TKeptColourCase {
    const char *Row;
    TColor Designed, Stored;
    // These are functions and not stored values, so one table can be checked again after a reset
    // and gives the colours of that moment.
    std::function<TColor()> Colour;
    std::function<TColor()> Memory;
};
// The lambdas hold the raw form pointer and a copy of the control pointers, so the table must not
// be used after the form is destroyed. The row suffix depends on the kind of control: a tree uses
// _TColor, the tab control _MiddleCol and a grid's fixed cells _FixColor, while the form's own
// colour has no prefix at all.
std::vector<TKeptColourCase> KeptColourCases(TTestEditForm *F, const TColourKinds &K)
{
    auto *B = F->BSalveaza;
    return {
        {"Color", 0xC8D0D4, 0x00AA00, [F] { return F->Color(); }, [F] { return F->OldFrmColor(); }},
        {"GrdLinii_Color", 0xFAFAFA, 0x0A0B0C, [K] { return K.Grid->Color(); }, [K] { return K.Grid->OldGridColor; }},
        {"GrdLinii_FixColor", 0xD0D0D0, 0x1A1B1C, [K] { return K.Grid->FixedColor(); }, [K] { return K.Grid->OldFixedColor; }},
        {"TvConturi_TColor", 0xF0F8FF, 0x2A2B2C, [K] { return K.Tree->Color(); }, [K] { return K.Tree->OldColor; }},
        {"Tabs_MiddleCol", 0xE0E0E0, 0x3A3B3C, [F] { return F->Tabs->MiddleColor(); }, [F] { return F->Tabs->OldColor; }},
        {"BSalveaza_Color", 0xB0C4DE, 0x4A4B4C, [B] { return B->Color(); }, [B] { return B->OldColor; }},
        {"BSalveaza_MaskColor", 0x808080, 0x5A5B5C, [B] { return B->Glyph_MaskColor(); }, [B] { return B->OldMaskColor; }},
        {"BRenunt_Color", 0xC0C0C0, 0x6A6B6C, [K] { return K.Plain->Color(); }, [K] { return K.Plain->OldColor; }},
    };
}

// The layout of every colour kind is written in the rows and order it always was, read back into
// each control with the designed colour as its memory, and reset to the designed colours, which
// the next close writes over the stored ones.
TEST_F(EditForm, EveryColourKindKeepsItsRowsInTheLayout)
{
    TForm Main(nullptr);
    Main.SetBounds(0, 0, 1200, 900);
    TTestHarness::SetMainForm(&Main);
    const QString File = ConfigFolder + QStringLiteral("FrmClient_0");
    {
        auto F = MakeForm();
        const TColourKinds K = AddColourKinds(F.get());
        F->Show();
        // Size and place are stored in the same file. Fixed values are needed here, or the
        // comparison of the whole file would depend on where the form happened to open.
        F->SetBounds(150, 60, 610, 370);
        for (const TKeptColourCase &C : KeptColourCases(F.get(), K)) {
            SCOPED_TRACE(C.Row);
            EXPECT_EQ(C.Colour(), C.Designed);
        }
        // These values repeat the Stored column of the case table and must stay equal to it: the
        // file written from them is compared with the kept one, which is later loaded and checked
        // against that column.
        F->SetColor(0x00AA00);
        K.Grid->SetColor(0x0A0B0C);
        K.Grid->SetFixedColor(0x1A1B1C);
        K.Tree->SetColor(0x2A2B2C);
        F->Tabs->SetMiddleColor(0x3A3B3C);
        F->BSalveaza->SetColor(0x4A4B4C);
        F->BSalveaza->SetGlyph_MaskColor(0x5A5B5C);
        K.Plain->SetColor(0x6A6B6C);
        TCloseAction A = caHide;
        F->DoClose(A);
        F->Hide();
    }
    // The kept layout is a Qt resource. Both files are compared byte for byte, so a changed order,
    // name or number format fails even when every value could still be read back.
    QFile Written(File), Before(QStringLiteral(":/resources/layouts/FrmClient_0"));
    ASSERT_TRUE(Written.open(QIODevice::ReadOnly));
    ASSERT_TRUE(Before.open(QIODevice::ReadOnly));
    EXPECT_EQ(Written.readAll(), Before.readAll()) << "the rows and their order are those of the file written before";
    Written.close();

    // QFile::copy does not overwrite, so the file just written is removed first. It was closed
    // above because some platforms refuse to delete an open file.
    ASSERT_TRUE(QFile::remove(File));
    ASSERT_TRUE(QFile::copy(Before.fileName(), File));
    // A file copied out of Qt resources is read-only. Without write permission the later close
    // could not store the reset colours over it.
    ASSERT_TRUE(QFile::setPermissions(File, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    auto F = MakeForm();
    const TColourKinds K = AddColourKinds(F.get());
    F->Show();
    const std::vector<TKeptColourCase> Cases = KeptColourCases(F.get(), K);
    for (const TKeptColourCase &C : Cases) {
        SCOPED_TRACE(C.Row);
        EXPECT_EQ(C.Colour(), C.Stored);
        EXPECT_EQ(C.Memory(), C.Designed) << "the memory is the colour before the layout was read";
    }
    // Resetting copies the memory into the colour and leaves the memory alone, so afterwards both
    // equal the designed value. For the grid that means 0x0A0B0C goes back to 0xFAFAFA.
    F->ResetColors();
    for (const TKeptColourCase &C : Cases) {
        SCOPED_TRACE(C.Row);
        EXPECT_EQ(C.Colour(), C.Designed);
        EXPECT_EQ(C.Memory(), C.Designed);
    }
    TCloseAction A = caHide;
    F->DoClose(A);
    F->Hide();
    // The check goes to the file and not to the form, which proves that the close replaced the
    // stored rows. A colour back at its designed value still needs its row: leaving it out as
    // unchanged would give an empty string here instead of "16448250" for the grid.
    TVelmPersistenceConfig::SetPersistencePath(File);
    IVelmReader *R = TVelmPersistenceConfig::GetReader();
    for (const TKeptColourCase &C : Cases) {
        QString V;
        R->ReadProperty(QStringLiteral("Form@FrmClient_0"), QString::fromLatin1(C.Row), V);
        EXPECT_EQ(V, QString::number(C.Designed)) << C.Row << ": the reset colour is written over the stored one";
    }
    TVelmPersistenceConfig::ReleaseReader();
    TTestHarness::SetMainForm(nullptr);
}

// The form's hidden-list file, one control name a line.
void WriteHiddenList(const QStringList &Names)
{
    TStringList L;
    for (const QString &N : Names)
        L.Add(N);
    // The name is that of the layout file with _Hidden added. The list is applied when the form is
    // shown, so it has to be written before Show.
    L.SaveToFile(ConfigFolder + QStringLiteral("FrmClient_0_Hidden"));
}

TEST_F(EditForm, TheHiddenListHidesListedControlsAndHideModeEditsIt)
{
    // The entries cover different cases: ENume and PInfo are hidden, Nimic names no control but is
    // kept, Tabs is of a class the list does not hide and is dropped, and Ascuns is dropped
    // because it is already invisible before the form is shown.
    WriteHiddenList({"ENume", "Nimic", "Tabs", "PInfo", "Ascuns"});
    auto F = MakeForm();
    auto *Hidden = new TVelmActiveLabel(F.get());
    Hidden->SetName(QStringLiteral("Ascuns"));
    Hidden->SetParent(F.get());
    Hidden->SetVisible(false);
    F->Show();
    EXPECT_FALSE(F->ENume->Visible());
    EXPECT_FALSE(F->PInfo->Visible());
    EXPECT_TRUE(F->Tabs->Visible()) << "a class the list leaves alone stays and leaves the list";
    QStringList Names;
    for (int I = 0; I < F->Ascunse->Count(); ++I)
        Names << F->Ascunse->Strings(I);
    EXPECT_EQ(Names, (QStringList{"ENume", "Nimic", "PInfo"}));
    // Taken after Show but before hide mode recolours the panel, so it is the colour the right
    // click has to bring back.
    const TColor PanelColor = F->PInfo->Color();

    CurrentEditForm = F.get();
    F->SwitchHideMode();   // in: listed controls shown in the hide colour
    EXPECT_TRUE(HideModeActive);
    EXPECT_EQ(HideModeForm, F.get());
    EXPECT_TRUE(F->PInfo->Visible());
    EXPECT_EQ(F->PInfo->Color(), 8158460);
    F->PanelMouseDown(F->PInfo, mbRight, {}, 1, 1);   // a right click takes the panel off the list
    EXPECT_EQ(F->PInfo->Color(), PanelColor);
    F->PressKey(VK_F7);   // F7 ends hide mode and saves the list
    EXPECT_FALSE(HideModeActive);
    EXPECT_EQ(HideModeForm, nullptr);
    EXPECT_TRUE(F->PInfo->Visible());
    EXPECT_FALSE(F->ENume->Visible());
    EXPECT_FALSE(F->VL_RecordMODE) << "F7 in hide mode does not start recording";
    // The saved list is read from disk to show that leaving hide mode wrote it. ENume and the
    // unknown name Nimic remain, which makes two; PInfo went with the right click.
    TStringList Saved;
    Saved.LoadFromFile(ConfigFolder + QStringLiteral("FrmClient_0_Hidden"));
    EXPECT_EQ(Saved.Count(), 2);
    EXPECT_EQ(Saved.IndexOf(QStringLiteral("PInfo")), -1);
    F->Hide();
}

// The data-aware edit, check box, combo box and radio group are hidden by the list and shown in the
// hide colour while it is edited, then get their own colours back; the data-aware memo is not one of
// the list's classes: it stays shown and leaves the list.
TEST_F(EditForm, TheHiddenListTakesTheDataAwareControls)
{
    WriteHiddenList({"DPartener", "DObs", "DMoneda", "DActiv", "DTip"});
    auto F = MakeForm();
    // The controls have to exist before Show, because that is when the listed names are looked up
    // and hidden.
    F->AddDataControls({});
    const TColor EditColor = 0xF0FFF0;
    // A colour of the test's own makes the restore visible: going back to some default colour
    // instead of the remembered one would fail.
    F->DPartener->SetColor(EditColor);
    // A radio group is marked through the font of its buttons and not through its background, so
    // the font colour of one button is remembered and compared.
    const TColor TipFont = F->DTip->Buttons().at(1)->Font()->Color();
    F->Show();
    TControl *const Listed[] = {F->DPartener, F->DMoneda, F->DActiv, F->DTip};
    for (TControl *C : Listed)
        EXPECT_FALSE(C->Visible()) << C->Name().toStdString();
    EXPECT_TRUE(F->DObs->Visible());
    QStringList Names;
    for (int I = 0; I < F->Ascunse->Count(); ++I)
        Names << F->Ascunse->Strings(I);
    EXPECT_EQ(Names, (QStringList{"DPartener", "DMoneda", "DActiv", "DTip"}));

    CurrentEditForm = F.get();
    F->SwitchHideMode();
    for (TControl *C : Listed)
        EXPECT_TRUE(C->Visible()) << C->Name().toStdString();
    EXPECT_EQ(F->DPartener->Color(), 8158460);
    EXPECT_EQ(F->DMoneda->Color(), 8158460);
    EXPECT_EQ(F->DActiv->Color(), 8158460);
    EXPECT_EQ(F->DTip->Buttons().at(1)->Font()->Color(), 8158460);
    SaveShot(F.get(), "dbeditform_hidemode_dataaware.png");
    F->PressKey(VK_F7);
    for (TControl *C : Listed)
        EXPECT_FALSE(C->Visible()) << C->Name().toStdString();
    EXPECT_EQ(F->DPartener->Color(), EditColor);
    EXPECT_EQ(F->DTip->Buttons().at(1)->Font()->Color(), TipFont);
    F->Hide();
}

TEST_F(EditForm, TheRecordersOwnFormsIgnoreTheMacroKeys)
{
    auto F = MakeForm();
    // This tag value marks a form as one of the recorder's own. By VCL convention a handler that
    // consumes a key sets it to zero, so the unchanged Key after each call shows that neither F7
    // nor F8 was taken.
    F->Tag = -999999;
    uint16_t Key = VK_F7;
    F->KeyDown(Key, {});
    EXPECT_EQ(Key, VK_F7);
    Key = VK_F8;
    F->KeyDown(Key, {});
    EXPECT_EQ(Key, VK_F8);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty()) << "no template editor was asked for";
}

TEST_F(EditForm, TheRecorderFolderKeepsOnlyTheCaptionsLetters)
{
    auto F = MakeForm();
    F->SetName(QStringLiteral("FrmX"));
    EXPECT_EQ(TAccellObj::RecorderFolder(F.get()), Dir.path() + QStringLiteral("/Accel/FrmX_Facturnrtest/"));
    // The prefix is put directly before the form's name with no separator, giving ionFrmX. It is a
    // global, so it is cleared again before the test ends.
    RecorderUserPrefix = QStringLiteral("ion");
    EXPECT_EQ(TAccellObj::RecorderFolder(F.get()), Dir.path() + QStringLiteral("/Accel/ionFrmX_Facturnrtest/"));
    RecorderUserPrefix.clear();
    EXPECT_EQ(F->AccelObj()->TableName, QStringLiteral("Default"));
}

TEST_F(EditForm, PlayModeSetBeforeTheFirstActivationPlaysOnceAndEnds)
{
    // a template of one page switch, written as the editor writes templates
    ForceDirectories(Folder());
    TFDMemTable T;
    DefineTemplateTable(&T, false);
    // One step: the control's name, its kind and the page to switch to. The file is called
    // Default.FDS because Default is the table name a form starts with, and it has to exist before
    // the form is activated in play mode.
    T.Append();
    T.Fields()->Fields(0)->SetAsInteger(10);
    T.Fields()->Fields(1)->SetAsString(QStringLiteral("Tabs"));
    T.Fields()->Fields(2)->SetAsInteger(recTab);
    T.Fields()->Fields(4)->SetAsString(QStringLiteral("PagDetalii"));
    T.Fields()->Fields(5)->SetAsInteger(0);
    T.Fields()->Fields(6)->SetAsInteger(0);
    T.Post();
    T.SaveToFile(Folder() + QStringLiteral("Default.FDS"));
    auto F = MakeForm();
    F->VL_PlayMODE = true;
    F->Show();
    TTestHarness::WaitFor([&] { return F->Activated; }, 2000);
    // Some test environments never activate a window. The activation message is then sent by hand,
    // so that playing, which starts with the first activation, still happens.
    if (!F->Activated)
        F->Perform(WM_ACTIVATE, 1, 0);
    EXPECT_EQ(F->Tabs->ActivePage(), F->PagDetalii);
    EXPECT_FALSE(F->VL_PlayMODE) << "play mode ends with the template";
    F->Hide();
}

}  // namespace

namespace {

using EditForm = RecorderTest;

// A right press while recording records the control under the point: a radio button stands for its
// group, a toolbar for its button under the point, and a disabled control is never taken.
TEST_F(EditForm, ARightPressRecordsTheControlUnderThePoint)
{
    auto F = MakeForm();
    auto *Bar = new TVelmDBDefNavigatorToolbar(F.get());
    Bar->SetParent(F.get());
    Bar->SetBounds(10, 280, 400, 40);
    F->Show();
    F->Tabs->SetActivePage(F->PagDetalii);
    // Recording is set up by hand, with a table and the mode flag, instead of through F7 and the
    // editor it opens. This keeps the test to what a press records.
    F->AccelObj()->Table = new TFDMemTable(nullptr);
    DefineTemplateTable(F->AccelObj()->Table, true);
    F->VL_RecordMODE = true;
    // The message carries screen coordinates, so the point is converted from the control's own.
    // Perform handles the message before it returns, including the modal list, which is why the
    // answer to that list has to be registered before the press.
    auto Press = [&](TControl *C, QPoint At) {
        const QPoint P = C->ClientToScreen(At);
        F->Perform(RecordAtPointMessage, WPARAM(P.x()), LPARAM(P.y()));
    };
    ASSERT_FALSE(F->RTip->Buttons().isEmpty());
    QStringList Offered;
    H.OnModal([&](TCustomForm *L) {
        auto *List = dynamic_cast<TVelmListDialogFrm *>(L);
        ASSERT_NE(List, nullptr);
        for (int I = 0; I < List->Dlg->Count(); ++I)
            Offered << List->Dlg->GetItem(I)->Display;
        List->Grid->SetRow(1);
        List->ChooseCurrentRow();
    });
    Press(F->RTip->Buttons().first(), QPoint(3, 3));
    EXPECT_EQ(F->AccelObj()->AccelColl.size(), 1);
    EXPECT_EQ(F->AccelObj()->AccelColl.value(0)->Ctrl, F->RTip);
    EXPECT_EQ(F->AccelObj()->AccelColl.value(0)->CtrlType, recRadio);
    EXPECT_EQ(Offered, (QStringList{"...cancel...", "Editare", "Valoare implicita", "Valoare implicita; Urmeaza editare"}));
    Offered.clear();
    // No answer is registered for this press, because a disabled control must not even bring up
    // the list of choices.
    F->BSalveaza->SetEnabled(false);
    Press(F->BSalveaza, QPoint(5, 5));
    EXPECT_EQ(F->AccelObj()->AccelColl.size(), 1) << "a disabled control is not recorded";
    ChooseFromList(1);
    Press(Bar->BtnSave(), QPoint(3, 3));
    // This has to be an assertion: a shorter collection would give a null entry for index 1, and
    // the following checks would dereference it.
    ASSERT_EQ(F->AccelObj()->AccelColl.size(), 2);
    // the toolbar stands for its button under the point (the last one there)
    EXPECT_EQ(F->AccelObj()->AccelColl.value(1)->Ctrl->Owner(), Bar);
    EXPECT_EQ(F->AccelObj()->AccelColl.value(1)->CtrlType, recButton);
    // Recording is switched off before Hide, since hiding a form that still records discards the
    // recording.
    F->VL_RecordMODE = false;
    F->Hide();
}

TEST_F(EditForm, HidingDiscardsARecordingAndDestroyingSavesIt)
{
    auto F = MakeForm();
    F->Show();
    H.OnModal([](TCustomForm *Form) { dynamic_cast<TVelmMemoEditFrm *>(Form)->BStart->Click(); });
    F->PressKey(VK_F7);
    ASSERT_TRUE(F->VL_RecordMODE);
    F->Hide();
    EXPECT_FALSE(F->VL_RecordMODE) << "no editor was shown: the recording is dropped";
    F->Show();
    H.OnModal([](TCustomForm *Form) { dynamic_cast<TVelmMemoEditFrm *>(Form)->BStart->Click(); });
    F->PressKey(VK_F7);
    ASSERT_TRUE(F->VL_RecordMODE);
    bool EditorShown = false;
    // Registered before the form is destroyed, because the editor opens from within its
    // destruction. A form of another class is cancelled, so its modal loop ends and the test fails
    // on EditorShown instead of hanging.
    H.OnModal([&](TCustomForm *Form) {
        auto *E = dynamic_cast<TVelmMemoEditFrm *>(Form);
        EditorShown = E != nullptr;
        if (E)
            E->BSave->Click();
        else
            Form->SetModalResult(mrCancel);
    });
    F.reset();
    EXPECT_TRUE(EditorShown) << "a form destroyed while it records shows the steps to save";
}

TEST_F(EditForm, TheTestRunDumpsControlsUnlessTheFormHasANavigator)
{
    TStringList Memo;
    ScriptMemo = &Memo;
    TestareMode = GenerareMode = true;
    // These globals outlive a single test. They are reset so that forms or lines kept from an
    // earlier run cannot affect what is dumped here.
    TestScriptForms.reset();
    TestScriptLines.reset();
    {
        auto F = MakeForm();
        F->Show();
        EXPECT_TRUE(F->Caption().endsWith(QStringLiteral("**ReadyToGo")));
        const int Proc = Memo.IndexOf(QStringLiteral("Procedure FrmClient(ObjName, Valoare, Obs : String);"));
        // The procedure must not be on the very first line, because the next check reads the line
        // before it.
        ASSERT_GE(Proc, 1);
        EXPECT_EQ(Memo.Strings(Proc - 1), QStringLiteral(" "));
        EXPECT_EQ(Memo.Strings(Proc + 1), QStringLiteral("Var Obj: OBjects;"));
        // A control becomes one case line: its name in upper case as the label, then its path
        // through the form, tab control and page, and its class in the trailing comment.
        EXPECT_GE(Memo.IndexOf(QStringLiteral("      'ENUME' :\t Obj := Aliases.VLE.FrmClient.Tabs.PagGeneral.ENume;   // TVelmActiveEdit")), 0);
        EXPECT_EQ(Memo.Strings(Memo.Count() - 1), QStringLiteral("end; "));
        F->Hide();
        F->Show();
        int Dumps = 0;
        for (int I = 0; I < Memo.Count(); ++I)
            Dumps += Memo.Strings(I).startsWith(QStringLiteral("Procedure FrmClient("));
        EXPECT_EQ(Dumps, 1) << "a form is dumped once";
        F->Hide();
    }
    Memo.Clear();
    auto G = MakeForm();
    // The new name matters: a second FrmClient would be left out because that form was already
    // dumped. With a fresh name, the navigator toolbar is what keeps the form from being dumped.
    G->SetName(QStringLiteral("FrmDoc"));
    auto *Bar = new TVelmDBDefNavigatorToolbar(G.get());
    Bar->SetParent(G.get());
    G->Show();
    EXPECT_FALSE(G->Caption().endsWith(QStringLiteral("**ReadyToGo")));
    EXPECT_EQ(Memo.IndexOf(QStringLiteral("Procedure FrmDoc(ObjName, Valoare, Obs : String);")), -1);
    TestareMode = GenerareMode = false;
    // ScriptMemo points at a local list, so it is cleared before that list goes out of scope. The
    // mode flags are global too and are put back for the tests that follow.
    ScriptMemo = nullptr;
    G->Hide();
    // With AutoClosing set, EnableBtnIesire finds the toolbar's exit button and enables it again,
    // even though it was disabled just before.
    AutoClosing = true;
    Bar->BtnIesire()->SetEnabled(false);
    G->EnableBtnIesire();
    EXPECT_TRUE(Bar->BtnIesire()->Enabled());
    AutoClosing = false;
}

}  // namespace
