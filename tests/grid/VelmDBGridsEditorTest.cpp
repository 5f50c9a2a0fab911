// The grid's cell editor per button style (read-only, button width, painting), pick lists of codes
// and texts, sums in number cells, date completion, the lookup cell's keys and the touch keypad.
#include "tests/grid/gridfixture.h"
#include "forms/VelmAlphaKeys.h"
#include "core/VelmDBDataModule.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/Menus.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WinApi.h"

#include <QImage>

namespace {

// Rows with every kind the editor treats apart: a number, a text, a sum, a date, a pick-list code.
std::unique_ptr<TFDMemTable> MakeEditRows()
{
    auto t = std::make_unique<TFDMemTable>();
    t->SetName(QStringLiteral("E"));
    t->FieldDefs()->Add(QStringLiteral("Id"), ftInteger);
    t->FieldDefs()->Add(QStringLiteral("Name"), ftString, 40);
    t->FieldDefs()->Add(QStringLiteral("Amount"), ftFloat);
    t->FieldDefs()->Add(QStringLiteral("Day"), ftDateTime);
    t->FieldDefs()->Add(QStringLiteral("Kind"), ftInteger);
    t->FieldDefs()->Add(QStringLiteral("Due"), ftDateTime);
    t->CreateDataSet();
    const char *names[] = {"Alfa", "Beta", "Gama"};
    for (int i = 1; i <= 3; ++i) {
        t->Append();
        t->FieldByName(QStringLiteral("Id"))->SetAsInteger(i);
        t->FieldByName(QStringLiteral("Name"))->SetAsString(QString::fromLatin1(names[i - 1]));
        t->FieldByName(QStringLiteral("Amount"))->SetAsFloat(i * 1.5);
        t->FieldByName(QStringLiteral("Day"))->SetAsDateTime(EncodeDate(2021, 3, i));
        t->FieldByName(QStringLiteral("Kind"))->SetAsInteger(i);
        t->FieldByName(QStringLiteral("Due"))->SetAsDateTime(EncodeDate(2022, 1, i));
        t->Post();
    }
    t->First();
    return t;
}

struct EditorFixture : GridFixture {
    void SetUp() override
    {
        Form->SetBounds(0, 0, 520, 240);
        Table = MakeEditRows();
        Source = new TDataSource(Form.get());
        Source->SetDataSet(Table.get());
        Grid = new TTestGrid(Form.get());
        Grid->SetName(QStringLiteral("Grid"));
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 500, 200);
        for (const char *f : {"Id", "Name", "Amount", "Day", "Kind"}) {
            auto *c = static_cast<TVelmDBColumn *>(Grid->Columns()->Add());
            c->SetFieldName(QString::fromLatin1(f));
            c->SetWidth(90);
        }
        Grid->SetDataSource(Source);
        Grid->SetDBOptions(Grid->Options() + TDBGridOptions{dgEditing, dgAlwaysShowEditor});
        for (const char *item : {"1==Unu", "2==Doi", "3==Trei", "4==Patru", "5==Cinci", "6==Sase", "7==Seven"})
            Column(4)->PickList()->Add(QString::fromLatin1(item));
        Form->Show();
    }
    void TearDown() override
    {
        RecorderActive = false;
        TouchScreenMode = false;
    }
    // The editor open on data column Index of the current record.
    TVelmDBGridInplaceEdit *OpenEditor(int Index)
    {
        Grid->SetSelectedIndex(Index);
        Grid->ShowEditor();
        auto *e = dynamic_cast<TVelmDBGridInplaceEdit *>(Grid->InplaceEditor());
        EXPECT_NE(e, nullptr);
        EXPECT_TRUE(e && e->Visible());
        return e;
    }
    TField *F(const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); }
};

using GridEditor = EditorFixture;

// Per button style: whether the editor can be typed into, the button's width (the whole cell for
// a lookup cell, also after the cell is resized) and the editor's own face.
TEST_F(GridEditor, ButtonStylesTable)
{
    struct Case {
        TVelmDBColumnButtonStyle Style;
        int Column;
        bool ReadOnly;
        bool WholeCellButton;
        TEditStyle EditStyle;
        const char *Shot;
    } cases[] = {
        {cbsNone, 1, false, false, esSimple, "editor_none.png"},
        {cbsComboOnly, 4, true, false, esPickList, "editor_combo_only.png"},
        {cbsComboEdit, 4, false, false, esPickList, "editor_combo_edit.png"},
        {cbsLookupOnly, 1, true, true, esEllipsis, "editor_lookup_only.png"},
        {cbsLookupEdit, 1, false, false, esEllipsis, "editor_lookup_edit.png"},
    };
    Column(4)->SetTranslateValue(true);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.Shot);
        Grid->HideEditor();
        Column(k.Column)->SetButtonStyle(k.Style);
        TVelmDBGridInplaceEdit *e = OpenEditor(k.Column);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->ReadOnly(), k.ReadOnly);
        EXPECT_EQ(e->EditStyle(), k.EditStyle);
        EXPECT_EQ(e->ButtonWidth(), k.WholeCellButton ? Column(k.Column)->Width() : GetSystemMetrics(SM_CXVSCROLL));
        TTestHarness::ProcessEvents();
        EXPECT_TRUE(TTestHarness::SaveToPng(Form.get(), vltest::outputDir(QStringLiteral("grid")) + u'/' +
                                                             QString::fromLatin1(k.Shot)));
        if (k.WholeCellButton) {
            e->SetBounds(e->Left(), e->Top(), e->Width() + 30, e->Height());
            EXPECT_EQ(e->ButtonWidth(), e->Width());
            e->SelectAll();
            EXPECT_EQ(e->SelLength(), 0);   // the text of a lookup cell is never selected
        }
        Column(k.Column)->SetButtonStyle(cbsNone);
    }
}

// The button's own face: a black arrow on a pick list's button, three black dots on a lookup
// button that can be typed beside.
TEST_F(GridEditor, ButtonsDrawTheirArrowAndDots)
{
    Column(4)->SetButtonStyle(cbsComboEdit);
    TVelmDBGridInplaceEdit *e = OpenEditor(4);
    ASSERT_NE(e, nullptr);
    TTestHarness::ProcessEvents();
    QImage img = TTestHarness::Grab(e);
    const QRect b = e->ButtonRect();
    const int w = (b.width() - 8) & ~1, y = b.top() + b.height() / 2 - 1;
    // the arrow's middle, just under its top edge
    EXPECT_EQ(img.pixelColor(b.left() + 4 + w / 2, y - w / 4 + 1), QColor(Qt::black));

    Grid->HideEditor();
    Column(4)->SetButtonStyle(cbsNone);
    Column(1)->SetButtonStyle(cbsLookupEdit);
    e = OpenEditor(1);
    TTestHarness::ProcessEvents();
    img = TTestHarness::Grab(e);
    const QRect d = e->ButtonRect();
    const int x = d.left() + d.width() / 2 - 1, dy = d.top() + d.height() / 2 - 1;
    for (int dx : {-4, 0, 4})
        EXPECT_EQ(img.pixelColor(x + dx, dy), QColor(Qt::black)) << dx;
    EXPECT_NE(img.pixelColor(x + 2, dy), QColor(Qt::black));
}

// A pick list of "code==text" items shows the texts; the chosen one is stored through the value
// translation (its code) or, without it, as the field's text; while recording, the choice is
// written as the keys that make it.
TEST_F(GridEditor, PickListOfCodesAndTexts)
{
    Column(4)->SetButtonStyle(cbsComboOnly);
    Column(4)->SetTranslateValue(true);
    TVelmDBGridInplaceEdit *e = OpenEditor(4);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Text(), QStringLiteral("Unu"));
    e->DropDown();
    ASSERT_TRUE(e->ListVisible());
    EXPECT_EQ(e->PickList()->Strings(6), QStringLiteral("Seven"));
    EXPECT_EQ(e->PickList()->Count(), 7);
    RecorderActive = true;
    Grid->KeysBuffer.clear();
    e->SetListItemIndex(3);
    e->CloseUp(true);
    EXPECT_FALSE(e->ListVisible());
    EXPECT_EQ(Grid->KeysBuffer, QStringLiteral("[Home][Down][Down][Down][Enter]"));
    EXPECT_EQ(F("Kind")->AsInteger(), 4);
    EXPECT_EQ(e->LookupSource()->DataSet(), nullptr);

    // cancelled: nothing stored
    e->DropDown();
    e->SetListItemIndex(6);
    e->CloseUp(false);
    EXPECT_EQ(F("Kind")->AsInteger(), 4);

    // a text column without translation takes the text itself
    Grid->HideEditor();
    Column(1)->PickList()->Add(QStringLiteral("X==Ics"));
    Column(1)->PickList()->Add(QStringLiteral("Zeta"));
    Column(1)->SetButtonStyle(cbsComboEdit);
    e = OpenEditor(1);
    e->DropDown();
    e->SetListItemIndex(0);
    e->CloseUp(true);
    EXPECT_EQ(F("Name")->AsString(), QStringLiteral("Ics"));
}

// Alt+Down drops down nothing in a column without a pick list.
TEST_F(GridEditor, NoPickListNoDropDown)
{
    Column(1)->SetButtonStyle(cbsComboEdit);
    TVelmDBGridInplaceEdit *e = OpenEditor(1);
    ASSERT_NE(e, nullptr);
    TTestHarness::PressKey(e, VK_DOWN, {ssAlt});
    EXPECT_FALSE(e->ListVisible());
}

// Sums in a number cell: "." is the decimal comma, "=" works the sum out and never enters the
// text, Enter writes the worked-out value, and a sum not finished stays as typed.
TEST_F(GridEditor, NumberCellsWorkOutTheirSums)
{
    const int savedDecimals = EditDecimals;
    EditDecimals = 2;
    TVelmDBGridInplaceEdit *e = OpenEditor(2);
    ASSERT_NE(e, nullptr);
    struct Case {
        const char *Typed;
        const char *Shown;
    } cases[] = {{"2.5", "2,5"}, {"1+2=", "3"}, {"10/4=", "2,5"}, {"7*", "7*"}};
    for (const Case &k : cases) {
        e->SetText(QString());
        TTestHarness::TypeText(e, QString::fromLatin1(k.Typed));
        EXPECT_EQ(e->Text(), QString::fromLatin1(k.Shown)) << k.Typed;
    }
    e->SetText(QString());
    TTestHarness::TypeText(e, QStringLiteral("3*4"));
    TTestHarness::PressKey(e, VK_RETURN);
    EXPECT_EQ(e->Text(), QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(F("Amount")->AsFloat(), 12.0);

    e->SetText(QString());
    TTestHarness::TypeText(e, QStringLiteral("2*"));
    TTestHarness::PressKey(e, VK_RETURN);
    EXPECT_EQ(e->Text(), QStringLiteral("2*"));
    EXPECT_EQ(e->SelStart(), 2);
    EXPECT_DOUBLE_EQ(F("Amount")->AsFloat(), 12.0);
    EditDecimals = savedDecimals;
}

// A date of the working period: a bare day typed into the mask is completed with the working
// month and year (and a blank time with midnight); a typed month is left alone; with the month and
// year read-only only the day can be typed; the written text is completed the same way.
TEST_F(GridEditor, DatesCompleteTheWorkingPeriod)
{
    const int savedMonth = WorkingMonth, savedYear = WorkingYear;
    WorkingMonth = 3;
    WorkingYear = 2021;
    Column(3)->SetDefaultMonthYear(true);
    // the texts as a date mask with blanks shows them
    struct Case {
        const char *Before;
        const char *After;
    } cases[] = {
        {"12.  .    ", "12.03.2021"},
        {"12.  .      :  ", "12.03.2021 00:00"},
        {"12.  .     10:30", "12.03.2021 10:30"},
        {"12.05.    ", "12.05.    "},
        {"12.  .", "12.  ."},
    };
    auto *link = static_cast<TVelmDBGridDataLink *>(Grid->DataLink());
    const auto forget = [&] {
        link->FModified_ = false;
        Table->Cancel();
    };
    TVelmDBGridInplaceEdit *e = OpenEditor(3);
    ASSERT_NE(e, nullptr);
    for (const Case &k : cases) {
        e->SetText(QString::fromLatin1(k.Before));
        e->SetSelStart(2);
        e->Perform(WM_CHAR, 27, 0);   // any key: Escape, which types nothing itself
        EXPECT_EQ(e->Text(), QString::fromLatin1(k.After)) << k.Before;
        EXPECT_EQ(e->SelStart(), 2);
    }
    forget();

    Column(3)->SetDefaultMonthYear(false);
    Column(3)->SetMonthYearReadOnly(true);
    e->SetText(QStringLiteral("01.03.2021"));
    e->SetSelStart(3);
    e->Perform(WM_CHAR, '7', 0);
    EXPECT_EQ(e->Text(), QStringLiteral("01.03.2021"));
    e->SetSelStart(0);
    e->Perform(WM_CHAR, '2', 0);
    EXPECT_EQ(e->Text(), QStringLiteral("201.03.2021"));
    forget();

    // the written text: "9" becomes the 9th of the working month
    Column(3)->SetMonthYearReadOnly(false);
    Column(3)->SetDefaultMonthYear(true);
    Table->Edit();
    link->Modified();
    Grid->SetEditTextPublic(QStringLiteral("9"));
    link->UpdateDataNow();
    EXPECT_EQ(F("Day")->AsDateTime(), EncodeDate(2021, 3, 9));
    WorkingMonth = savedMonth;
    WorkingYear = savedYear;
}

// A lookup-only cell: Enter runs the lookup button once and gives no character; the combo-only
// cell's Enter drops its list down; Ctrl+C copies the translated text and Shift+C nothing; F4 and
// the arrows leave the cell to the grid.
TEST_F(GridEditor, LookupAndComboCellKeys)
{
    int buttonClicks = 0;
    Grid->OnEditButtonClick = [&](TObject *) { ++buttonClicks; };
    Column(1)->SetButtonStyle(cbsLookupOnly);
    TVelmDBGridInplaceEdit *e = OpenEditor(1);
    ASSERT_NE(e, nullptr);
    int chars = 0;
    e->OnKeyPress = [&](TObject *, QChar &) { ++chars; };
    TTestHarness::PressKey(e, VK_RETURN);
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(chars, 0);
    TTestHarness::PressKey(e, VK_RIGHT);
    EXPECT_EQ(Grid->SelectedIndex(), 2);

    Grid->HideEditor();
    Column(1)->SetButtonStyle(cbsNone);
    Column(4)->SetButtonStyle(cbsComboOnly);
    Column(4)->SetTranslateValue(true);
    e = OpenEditor(4);
    Clipboard()->SetAsText(QStringLiteral("-"));
    TTestHarness::PressKey(e, 'C', {ssShift});
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("-"));
    TTestHarness::PressKey(e, 'C', {ssCtrl});
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("Unu"));
    TTestHarness::PressKey(e, VK_RETURN);
    EXPECT_TRUE(e->ListVisible());
    e->CloseUp(false);
}

// A key the editor handled itself takes its character out of the queue; nothing else is lost.
TEST_F(GridEditor, AHandledKeyTakesItsCharacterAlong)
{
    auto *edit = new TEdit(Form.get());
    edit->SetParent(Form.get());
    edit->SetBounds(10, 205, 100, 20);
    QString seen;
    edit->OnKeyDown = [&](TObject *, uint16_t &Key, TShiftState) {
        if (Key == 'A') {
            EXPECT_TRUE(PeekRemoveMessage(edit->Handle(), WM_CHAR));
        }
    };
    edit->OnKeyPress = [&](TObject *, QChar &Key) { seen += Key; };
    TTestHarness::TypeText(edit, QStringLiteral("bab"));
    EXPECT_EQ(seen, QStringLiteral("bb"));
    EXPECT_EQ(edit->Text(), QStringLiteral("bb"));
    EXPECT_FALSE(PeekRemoveMessage(edit->Handle(), WM_CHAR));   // none pending now
    PostMessage(edit->Handle(), WM_CHAR, 'q', 0);
    EXPECT_TRUE(PeekRemoveMessage(edit->Handle(), WM_CHAR));
    TTestHarness::ProcessEvents();
    EXPECT_EQ(seen, QStringLiteral("bb"));
}

// In touch-screen mode a click in a cell opens the keypad over a grid coloured for it; its text
// goes to the field on OK; the grid's colour comes back.
TEST_F(GridEditor, TouchScreenClickOpensTheKeypad)
{
    TouchScreenMode = true;
    TVelmDBGridInplaceEdit *e = OpenEditor(1);
    ASSERT_NE(e, nullptr);
    const TColor gridColor = Grid->Color();
    TColor colorWhileOpen = 0;
    H.OnModal([&](TCustomForm *Form) {
        colorWhileOpen = Grid->Color();
        auto *pad = static_cast<TFrmAlphaKeys *>(Form);
        EXPECT_EQ(Table->State(), dsEdit);
        ASSERT_NE(pad->AlignControl, nullptr);
        pad->AlignControl->SetText(QStringLiteral("Tastat"));
        pad->SetModalResult(mrOk);
    });
    TTestHarness::Click(e);
    EXPECT_EQ(colorWhileOpen, TColor(8438396));
    EXPECT_EQ(Grid->Color(), gridColor);
    EXPECT_EQ(F("Name")->AsString(), QStringLiteral("Tastat"));
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());

    // a column kept from the pads opens none
    Grid->HideEditor();
    Column(2)->NotTouchMode = true;
    e = OpenEditor(2);
    TTestHarness::Click(e);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

// The painting hook sees the editor's canvas and its whole area.
TEST_F(GridEditor, PaintingHookGetsTheWholeEditor)
{
    QRect painted;
    Grid->SetOnPaintInplaceEdit([&](TObject *, TCanvas *Canvas, const QRect &R) {
        painted = R;
        Canvas->Brush()->SetColor(clRed);
        Canvas->FillRect(QRect(0, 0, 3, 3));
    });
    for (TVelmDBColumnButtonStyle style : {cbsNone, cbsLookupOnly}) {
        Grid->HideEditor();
        painted = QRect();
        Column(1)->SetButtonStyle(style);
        TVelmDBGridInplaceEdit *e = OpenEditor(1);
        ASSERT_NE(e, nullptr);
        const QImage img = TTestHarness::Grab(e);
        EXPECT_EQ(painted, QRect(0, 0, e->Width(), e->Height())) << int(style);
        EXPECT_EQ(img.pixelColor(1, 1), QColor(Qt::red)) << int(style);
    }
}

// The date keypad for one field edits another: the grid is coloured while it shows, and the first
// field takes the second's value afterwards; a read-only grid opens no pad.
TEST_F(GridEditor, DateKeypadForAFieldOfTheRecord)
{
    TouchScreenMode = true;
    const TColor gridColor = Grid->Color();
    TColor colorWhileOpen = 0;
    H.OnModal([&](TCustomForm *Pad) {
        colorWhileOpen = Grid->Color();
        Pad->SetModalResult(mrCancel);
    });
    Grid->GetTouchScreen_DateTime(QStringLiteral("Day"), QStringLiteral("Due"), false);
    EXPECT_EQ(colorWhileOpen, TColor(8438396));
    EXPECT_EQ(Grid->Color(), gridColor);
    EXPECT_EQ(F("Day")->AsDateTime(), EncodeDate(2022, 1, 1));
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());

    Table->Cancel();
    Grid->SetReadOnly(true);
    Grid->GetTouchScreen_DateTime(QStringLiteral("Day"), QStringLiteral("Due"), false);
    EXPECT_EQ(F("Day")->AsDateTime(), EncodeDate(2021, 3, 1));
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

// A right click on the button of an object-name lookup cell opens the object's record instead of
// the grid's menu; the menu is the grid's again afterwards.
TEST_F(GridEditor, RightClickOnAnObjectNameOpensItsRecord)
{
    TViewerModule module(nullptr), viewer(nullptr);
    auto *t = new TFDMemTable(&module);
    t->FieldDefs()->Add(QStringLiteral("CodObiect"), ftInteger);
    t->FieldDefs()->Add(QStringLiteral("DenObiect"), ftString, 30);
    t->CreateDataSet();
    for (int i = 1; i <= 2; ++i) {
        t->Append();
        t->FieldByName(QStringLiteral("CodObiect"))->SetAsInteger(40 + i);
        t->FieldByName(QStringLiteral("DenObiect"))->SetAsString(QStringLiteral("Obiect %1").arg(i));
        t->Post();
    }
    t->First();
    Grid->SetDataSource(nullptr);
    Grid->Columns()->Clear();
    Grid->Columns()->Add()->SetFieldName(QStringLiteral("CodObiect"));
    Grid->Columns()->Add()->SetFieldName(QStringLiteral("DenObiect"));
    Column(1)->SetButtonStyle(cbsLookupOnly);
    Source->SetDataSet(t);
    Grid->SetDataSource(Source);
    auto *popup = new TPopupMenu(Form.get());
    Grid->SetPopupMenu(popup);
    RecordViewerModule = &viewer;
    TVelmDBGridInplaceEdit *e = OpenEditor(1);
    ASSERT_NE(e, nullptr);
    TTestHarness::RightClick(e, QPoint(e->Width() / 2, e->Height() / 2));
    EXPECT_EQ(viewer.Shown, QStringList{QStringLiteral("41 CodObiect")});
    EXPECT_EQ(Grid->PopupMenu(), popup);
    EXPECT_FALSE(H.UnexpectedModal.contains(QStringLiteral("QMenu")));
    RecordViewerModule = nullptr;
    Grid->SetDataSource(nullptr);
}

// The editor's own recorder line: written once from its key text, which is emptied, and only
// while recording on a form.
TEST_F(GridEditor, EditorRecorderLine)
{
    Form->SetName(QStringLiteral("FrmTest"));
    TVelmDBGridInplaceEdit *e = OpenEditor(1);
    ASSERT_NE(e, nullptr);
    e->SetHint(QStringLiteral("&Nume#client"));
    TStringList memo;
    ScriptMemo = &memo;
    e->EKeysBuffer = QStringLiteral("[Down]");
    e->AddWiz();   // not recording: dropped
    EXPECT_EQ(memo.Count(), 0);
    EXPECT_TRUE(e->EKeysBuffer.isEmpty());
    RecorderActive = true;
    e->EKeysBuffer = QStringLiteral("ab[Enter]");
    e->AddWiz();
    ASSERT_EQ(memo.Count(), 1);
    EXPECT_TRUE(memo.Strings(0).endsWith(QStringLiteral("Inplace_Grid', 'ab[Enter]', 'Numeclient');")))
        << memo.Strings(0).toStdString();
    EXPECT_TRUE(e->EKeysBuffer.isEmpty());
    e->AddWiz();   // nothing pending: nothing written
    EXPECT_EQ(memo.Count(), 1);
    ScriptMemo = nullptr;
}

}  // namespace
