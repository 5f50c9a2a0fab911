// The on-screen keypads driven by their keys: the alphanumeric pad on a hidden edit and on a docked
// control, Caps and Shift, the key layout, the numeric pad's size, the hour and minute setters, the
// date pad on a dataset's date field with the working month, the search strip and the data-aware
// search style, the pad chosen by the field's type, the shadows option, and screenshots of each pad.
#include "controls/VelmActives.h"
#include "controls/VelmDBActives.h"
#include "dataviews/VelmDBAlphaKeys.h"
#include "core/OptiuniVizualizare.h"
#include "core/TexteCtrl32.h"
#include "core/uCustomStrings.h"
#include "core/VelmGlobals.h"
#include "forms/VelmForms.h"
#include "forms/VelmMessage.h"
#include "platform/db/DataSource.h"
#include "platform/db/FDMemTable.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/common/testenv.h"
#include "tests/common/units.h"
#include "tests/controls/keypadfixture.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>

namespace {

class KeypadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Units.Start("TexteCtrl32");
        InteractiveMode = true;   // messages show as dialogs
        Form = CreateNew<TVelmForm>(Application);
        Form->SetName("FTest");
        Form->SetBounds(100, 100, 420, 300);
    }
    void TearDown() override
    {
        delete Form;
        Table.reset();
        TouchScreenMode = InteractiveMode = false;
        WorkingYear = WorkingMonth = 0;
        Units.Stop();
    }
    // A memory table with one field of each type the pads tell apart, in edit state.
    TDataSource *Fields()
    {
        Table = std::make_unique<TFDMemTable>();
        const std::pair<const char *, TFieldType> Defs[] = {
            {"S", ftSmallint}, {"I", ftInteger}, {"L", ftLargeint}, {"F", ftFloat}, {"C", ftCurrency},
            {"B", ftBCD}, {"M", ftFMTBcd}, {"D", ftDate}, {"DT", ftDateTime}, {"TS", ftTimeStamp}, {"T", ftWideString}};
        for (const auto &[N, T] : Defs)
            Table->FieldDefs()->Add(N, T, T == ftWideString ? 20 : 0);
        Table->CreateDataSet();
        Table->Append();
        Table->FieldByName("DT")->SetAsDateTime(EncodeDate(2024, 3, 5) + 0.5);
        Table->Post();
        auto *DS = new TDataSource(Form);
        DS->SetDataSet(Table.get());
        return DS;
    }
    TVelmDBActiveEdit *EditOf(TDataSource *DS, const QString &Field)
    {
        auto *E = new TVelmDBActiveEdit(Form);
        E->SetParent(Form);
        E->SetBounds(10, 10, 200, 22);
        E->SetDataSource(DS);
        E->SetDataField(Field);
        return E;
    }
    // The next message dialogs: their texts kept, answered with OK.
    void AnswerMessages(int Count)
    {
        for (int i = 0; i < Count; ++i)
            H.OnModal([this](TCustomForm *F) {
                auto *M = dynamic_cast<TMessageForm *>(F);
                ASSERT_NE(M, nullptr);
                Messages << M->CurrentMess;
                F->SetModalResult(mrOk);
            });
    }
    vltest::TUnits Units;
    TTestHarness H;
    TVelmForm *Form = nullptr;
    std::unique_ptr<TFDMemTable> Table;
    QStringList Messages;
};

// Without a control the pad types into a hidden edit, centred on the screen, and hands its text back
// on Enter only; Shift gives one capital (or sign), Back deletes, Space types a blank.
TEST_F(KeypadsTest, AlphaPadTypesIntoItsHiddenEdit)
{
    QString Text = "x";
    TVelmActiveEdit *Seen = nullptr;
    H.OnModal([&](TCustomForm *F) {
        auto *Pad = dynamic_cast<TFrmAlphaKeys *>(F);
        ASSERT_NE(Pad, nullptr);
        Seen = AlphaKeysHiddenEdit;
        EXPECT_EQ(Pad->AlignControl, AlphaKeysHiddenEdit);
        EXPECT_TRUE(Pad->Clona);
        EXPECT_TRUE(Pad->Centrat);
        EXPECT_EQ(Pad->Caption(), "Titlu");
        EXPECT_TRUE(Pad->PBuffer->Visible());
        EXPECT_EQ(Pad->Left(), (Screen->Width() - Pad->Width()) / 2);
        EXPECT_EQ(Pad->Height(), int(std::nearbyint(Pad->Width() / 2.3)));
        for (const char *K : {"Shift", "A", "b", "Space", "1", "Shift", "!", "Back", "2"})
            PressPadKey(Pad, K);
        EXPECT_EQ(PadKey(Pad, "q") != nullptr, true);   // Shift flipped the letters back
        PressPadKey(Pad, "Enter");
    });
    EXPECT_EQ(TFrmAlphaKeys::Execute("Titlu", false, false, nullptr, nullptr, Text, nullptr, QString()), mrOk);
    EXPECT_EQ(Text, "xAb 12");
    EXPECT_NE(Seen, nullptr);
    EXPECT_EQ(AlphaKeysHiddenEdit, nullptr);

    PadSeen Pad;
    AnswerPad(H, Pad, "zz", false);
    EXPECT_EQ(TFrmAlphaKeys::Execute("Titlu", false, false, nullptr, nullptr, Text, nullptr, QString()), mrCancel);
    EXPECT_EQ(Text, "xAb 12");
}

// Caps turns the letters and signs to their other case until pressed again; with Caps on, Shift gives
// one small letter and leaves Caps off. Esc on a docked control first delivers character 27.
TEST_F(KeypadsTest, CapsShiftAndEscOnADockedEdit)
{
    auto *E = new TVelmActiveEdit(Form);
    E->SetParent(Form);
    E->SetBounds(10, 10, 150, 22);
    int Escapes = 0;
    E->OnKeyPress = [&](TObject *, QChar &K) { Escapes += K == QChar(27); };
    Form->Show();
    QString Unused;
    H.OnModal([&](TCustomForm *F) {
        auto *Pad = static_cast<TFrmAlphaKeys *>(F);
        EXPECT_EQ(E->Parent(), Pad->PBuffer);
        EXPECT_EQ(E->Font()->Size(), 19);
        PressPadKey(Pad, "Caps");
        EXPECT_TRUE(Pad->CapsOn);
        EXPECT_EQ(Pad->BCaps->Font()->Color(), TColor(0x0000FF));
        for (const char *K : {"Q", "!", "Shift", "w", "e"})
            PressPadKey(Pad, K);
        EXPECT_FALSE(Pad->CapsOn);
        EXPECT_EQ(E->Text(), "Q!we");
        PressPadKey(Pad, "Esc");
    });
    EXPECT_EQ(TFrmAlphaKeys::Execute("", false, false, E, nullptr, Unused, nullptr, QString()), mrCancel);
    EXPECT_EQ(Escapes, 1);
    EXPECT_EQ(E->Parent(), Form);
}

// The keys' places follow the panel's size: the numeric pad's 4 x 4 grid with a two-row Enter, the
// alpha pad's rows with Enter, Home and Space stretched; a second layout at the same size changes
// nothing.
TEST_F(KeypadsTest, KeyLayout)
{
    QString Text;
    const auto Numeric = [&]() { H.OnModal([&](TCustomForm *F) {
        auto *Pad = static_cast<TFrmAlphaKeys *>(F);
        const int PW = Pad->PNumPad->Width(), PH = Pad->PNumPad->Height();
        const int W = (PW - 4 * 3 - 2 * 10) / 4, H = (PH - 4 * 3 - 10) / 4;
        struct Case {
            const char *Key;
            int Row, Col;
        };
        for (const Case &C : {Case{"b7x", 1, 1}, Case{"bdelx", 1, 4}, Case{"b5x", 2, 2}, Case{"bentery", 3, 4},
                              Case{"b0x", 4, 1}, Case{"bminusx", 4, 3}}) {
            auto *K = static_cast<TControl *>(Pad->FindComponent(C.Key));
            EXPECT_EQ(K->Left(), 10 + C.Col * 3 + (C.Col - 1) * W) << C.Key;
            EXPECT_EQ(K->Top(), C.Row * 3 + (C.Row - 1) * H) << C.Key;
            EXPECT_EQ(K->Width(), W) << C.Key;
        }
        EXPECT_EQ(static_cast<TControl *>(Pad->FindComponent("bentery"))->Height(), 2 * H + 3);
        EXPECT_EQ(Pad->bpctx->Caption(), QString(FormatSettings.DecimalSeparator));
        EXPECT_EQ(Pad->Width(), int(std::nearbyint(Pad->Height() * 0.7)));
        PressPadKey(Pad, "Esc");
    }); };
    PadSeen First;
    AnswerPad(H, First, "", false);   // the numeric pad made and shown once
    TFrmAlphaKeys::Execute("", false, true, nullptr, nullptr, Text, nullptr, QString());
    FrmNumPad->SetWidth(800);   // as a remembered layout may leave it
    Numeric();
    TFrmAlphaKeys::Execute("", false, true, nullptr, nullptr, Text, nullptr, QString());
    EXPECT_LE(FrmNumPad->Width(), 500);

    H.OnModal([&](TCustomForm *F) {
        auto *Pad = static_cast<TFrmAlphaKeys *>(F);
        const auto K = [Pad](const char *N) { return static_cast<TControl *>(Pad->FindComponent(N)); };
        const int W = (Pad->PAlphaPad->Width() - 15 * 3 - 20) / 15;
        EXPECT_EQ(K("Bdel")->Left(), 13);
        EXPECT_EQ(K("BCancelMic")->Left(), 10 + 15 * 3 + 14 * W);
        EXPECT_EQ(K("bq")->Left(), K("b1")->Left() + W / 4 + 3 + 3);
        EXPECT_EQ(K("bTab")->Width(), K("bq")->Left() - 3 - K("Bdel")->Left());
        const int Right = K("BCancelMic")->Left() + W;
        EXPECT_EQ(K("benter")->Left() + K("benter")->Width(), Right);
        EXPECT_EQ(K("benter")->Height(), 2 * K("bq")->Height() + 3);
        EXPECT_EQ(K("bhome")->Left() + K("bhome")->Width(), Right);
        EXPECT_EQ(K("bleft")->Left(), K("bpct")->Left());
        EXPECT_EQ(K("bspace")->Left(), K("bz")->Left());
        EXPECT_EQ(K("bspace")->Left() + K("bspace")->Width(), K("bvirg")->Left() + W);
        // the same size again: nothing moves
        K("bq")->SetLeft(1);
        Pad->VelmTitleFormResize(Pad);
        EXPECT_EQ(K("bq")->Left(), 1);
        Pad->LastW = 0;
        Pad->VelmTitleFormResize(Pad);
        EXPECT_NE(K("bq")->Left(), 1);
        PressPadKey(Pad, "Esc");
    });
    TFrmAlphaKeys::Execute("", false, false, nullptr, nullptr, Text, nullptr, QString());
}

// Hours are 0-23 and minutes 0-59 whether typed or stepped; a typed value beyond them or no number is
// 0, and a setter's pad closed without Enter keeps the value shown.
TEST_F(KeypadsTest, HourAndMinuteLimits)
{
    TDataSource *DS = Fields();
    Table->Edit();
    PadSeen Seen;
    AnswerPad(H, Seen, "", false);   // makes the date pad
    QString Text;
    TFrmDBAlphaKeys::ExecuteDB(false, -1, EditOf(DS, "DT"), nullptr, DS, "DT", Text, nullptr, true, "");
    TFrmDBAlphaKeys *Pad = FrmDBDateKeys;
    ASSERT_NE(Pad, nullptr);
    struct Case {
        const char *Typed;
        bool Ok;
        int Hour, Minute;
    };
    for (const Case &C : {Case{"0", true, 0, 0}, Case{"23", true, 23, 23}, Case{"24", true, 0, 24},
                          Case{"25", true, 0, 25}, Case{"59", true, 0, 59}, Case{"60", true, 0, 0},
                          Case{"", true, 0, 0}, Case{"7", false, 5, 5}, Case{"-", true, 0, 0}}) {
        Pad->Ora = Pad->Minut = 5;
        AnswerPad(H, Seen, C.Typed, C.Ok);
        Pad->POraxClick(nullptr);
        EXPECT_EQ(Pad->Ora, C.Hour) << C.Typed;
        EXPECT_EQ(Pad->POrax->Caption(), QString::number(C.Hour));
        EXPECT_EQ(Seen.Caption, "Ora");
        EXPECT_EQ(Seen.Tag, 1);
        AnswerPad(H, Seen, C.Typed, C.Ok);
        Pad->PMinxClick(nullptr);
        EXPECT_EQ(Pad->Minut, C.Minute) << C.Typed;
        EXPECT_FALSE(TouchScreenMode);
    }
    struct Step {
        void (TFrmAlphaKeys::*Press)(TObject *);
        int From, To;
        bool Hour;
    };
    for (const Step &S : {Step{&TFrmAlphaKeys::BCOClick, 22, 23, true}, Step{&TFrmAlphaKeys::BCOClick, 23, 23, true},
                          Step{&TFrmAlphaKeys::BSOClick, 0, 0, true}, Step{&TFrmAlphaKeys::BSOClick, 9, 8, true},
                          Step{&TFrmAlphaKeys::BCMClick, 7, 15, false}, Step{&TFrmAlphaKeys::BSMClick, 7, 0, false},
                          Step{&TFrmAlphaKeys::BCMClick, 45, 45, false}, Step{&TFrmAlphaKeys::BSMClick, 30, 15, false}}) {
        (S.Hour ? Pad->Ora : Pad->Minut) = S.From;
        (Pad->*S.Press)(nullptr);
        EXPECT_EQ(S.Hour ? Pad->Ora : Pad->Minut, S.To) << S.From;
    }
}

// The date pad writes the day (and, when asked, the time from the setters in touch-screen mode or
// from the time picker otherwise) into the field; a day the field refuses is said and the pad stays.
TEST_F(KeypadsTest, DatePadWritesTheField)
{
    TDataSource *DS = Fields();
    Table->Edit();
    TVelmDBActiveEdit *E = EditOf(DS, "DT");
    QString Text;
    H.OnModal([&](TCustomForm *F) {
        auto *Pad = static_cast<TFrmAlphaKeys *>(F);
        EXPECT_EQ(Pad->Tag, 2);
        EXPECT_TRUE(Pad->PDatePick->Visible());
        EXPECT_FALSE(Pad->PTop->Visible());
        EXPECT_EQ(Pad->DatePad->Date(), EncodeDate(2024, 3, 5));   // the field's day
        Pad->DatePad->SetDate(EncodeDate(2024, 3, 9));
        PressPadKey(Pad, "Enter");
    });
    EXPECT_EQ(TFrmDBAlphaKeys::ExecuteDB(false, -1, E, nullptr, DS, "DT", Text, nullptr, false, ""), mrOk);
    EXPECT_EQ(Table->FieldByName("DT")->AsDateTime(), EncodeDate(2024, 3, 9));

    TouchScreenMode = true;
    H.OnModal([&](TCustomForm *F) {
        auto *Pad = static_cast<TFrmAlphaKeys *>(F);
        EXPECT_TRUE(Pad->PTime->Visible());
        EXPECT_FALSE(Pad->XT->Enabled());
        Pad->Ora = 10;
        Pad->Minut = 30;
        PressPadKey(Pad, "Enter");
    });
    TFrmDBAlphaKeys::ExecuteDB(false, -1, E, nullptr, DS, "DT", Text, nullptr, true, "");
    EXPECT_NEAR(Table->FieldByName("DT")->AsDateTime(), EncodeDate(2024, 3, 9) + 10.5 / 24, 1e-6);
    EXPECT_TRUE(TouchScreenMode);

    TouchScreenMode = false;
    H.OnModal([&](TCustomForm *F) {
        auto *Pad = static_cast<TFrmAlphaKeys *>(F);
        EXPECT_FALSE(Pad->PTime->Visible());
        EXPECT_TRUE(Pad->XT->Enabled());
        Pad->XD->SetDate(EncodeDate(2024, 4, 2));
        Pad->XT->SetTime(0.25);
        PressPadKey(Pad, "Enter");
    });
    TFrmDBAlphaKeys::ExecuteDB(false, -1, E, nullptr, DS, "DT", Text, nullptr, true, "");
    EXPECT_NEAR(Table->FieldByName("DT")->AsDateTime(), EncodeDate(2024, 4, 2) + 0.25, 1e-6);

    // a field that refuses the day: said, the pad stays for Esc
    Table->FieldByName("D")->ReadOnly = true;
    H.OnModal([&](TCustomForm *F) {
        auto *Pad = static_cast<TFrmAlphaKeys *>(F);
        AnswerMessages(1);
        PressPadKey(Pad, "Enter");
        EXPECT_EQ(Pad->ModalResult(), mrNone);
        PressPadKey(Pad, "Esc");
    });
    EXPECT_EQ(TFrmDBAlphaKeys::ExecuteDB(false, -1, EditOf(DS, "D"), nullptr, DS, "D", Text, nullptr, false, ""),
              mrCancel);
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Table->FieldByName("D")->IsNull());
}

// An edit that keeps to the working month offers only that month; a day outside it is refused with
// the message and the pad stays open, never reported as done. A working month that is no date is said
// and no pad shows.
TEST_F(KeypadsTest, DatePadKeepsToTheWorkingMonth)
{
    TDataSource *DS = Fields();
    Table->Edit();
    TVelmDBActiveEdit *E = EditOf(DS, "D");
    E->SetMonthYearReadOnly(true);
    WorkingYear = 2024;
    WorkingMonth = 2;
    QString Text;
    H.OnModal([&](TCustomForm *F) {
        auto *Pad = static_cast<TFrmAlphaKeys *>(F);
        EXPECT_EQ(Pad->DatePad->MinDate(), EncodeDate(2024, 2, 1));
        EXPECT_EQ(Pad->DatePad->MaxDate(), EncodeDate(2024, 2, 29));
        EXPECT_THROW(Pad->DatePad->SetDate(EncodeDate(2024, 3, 1)), EConvertError);
        // past the calendar's limits (as a day kept from before would be): refused at Enter
        Pad->DatePad->SetMaxDate(EncodeDate(2024, 12, 31));
        Pad->DatePad->SetDate(EncodeDate(2024, 3, 1));
        H.OnModal([&](TCustomForm *M) {
            Messages << static_cast<TMessageForm *>(M)->CurrentMess;
            M->SetModalResult(mrOk);
        });
        PressPadKey(Pad, "Enter");
        EXPECT_EQ(Pad->ModalResult(), mrNone);
        Pad->DatePad->SetDate(EncodeDate(2024, 2, 10));
        PressPadKey(Pad, "Enter");
    });
    EXPECT_EQ(TFrmDBAlphaKeys::ExecuteDB(false, -1, E, nullptr, DS, "D", Text, nullptr, false, ""), mrOk);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], MLCtrl32->mlNuPotiSetaODataCeNuApartineLuniiDeLucru->Text());
    EXPECT_EQ(Table->FieldByName("D")->AsDateTime(), EncodeDate(2024, 2, 10));

    WorkingMonth = 13;
    AnswerMessages(1);
    EXPECT_EQ(TFrmDBAlphaKeys::ExecuteDB(false, -1, E, nullptr, DS, "D", Text, nullptr, false, ""), 0);
    EXPECT_EQ(Messages.size(), 2);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

// The pad follows the field's type; a dataset that is not being edited gets no pad and 0.
TEST_F(KeypadsTest, PadChosenByFieldType)
{
    TDataSource *DS = Fields();
    QString Text;
    EXPECT_EQ(TFrmDBAlphaKeys::ExecuteDB(false, -1, EditOf(DS, "I"), nullptr, DS, "I", Text, nullptr, false, ""), 0);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
    Table->Edit();
    const std::pair<const char *, int> Cases[] = {{"S", 0}, {"I", 1}, {"L", 0}, {"F", 1}, {"C", 0}, {"B", 1},
                                                  {"M", 1}, {"D", 2}, {"DT", 2}, {"TS", 2}, {"T", 0}};
    for (const auto &[Field, Tag] : Cases) {
        PadSeen Seen;
        AnswerPad(H, Seen, "", false);
        EXPECT_EQ(TFrmDBAlphaKeys::ExecuteDB(false, -1, EditOf(DS, Field), nullptr, DS, Field, Text, nullptr, false, ""),
                  mrCancel);
        EXPECT_EQ(Seen.Tag, Tag) << Field;
        EXPECT_EQ(Seen.Caption, Field);   // no caption, no hint: the field's name
        EXPECT_TRUE(Seen.Clona);
    }
}

// "%SEARCH%" gives the strip of arrows, Enter and Esc that moves the control's selection.
TEST_F(KeypadsTest, SearchStripMovesTheSelection)
{
    auto *L = new TListBox(Form);
    L->SetParent(Form);
    L->SetBounds(10, 10, 150, 100);
    for (const char *S : {"unu", "doi", "trei"})
        L->Items()->Add(S);
    L->SetItemIndex(0);
    Form->Show();
    QString Text = "%SEARCH%";
    H.OnModal([&](TCustomForm *F) {
        auto *Pad = static_cast<TFrmAlphaKeys *>(F);
        EXPECT_EQ(Pad->Tag, 3);
        EXPECT_TRUE(Pad->PButt->Visible());
        for (TControl *C : {(TControl *)Pad->BFiltru, (TControl *)Pad->BGrila, (TControl *)Pad->BSort,
                            (TControl *)Pad->BAdaug, (TControl *)Pad->BEdit, (TControl *)Pad->PAlphaPad})
            EXPECT_FALSE(C->Visible()) << C->Name().toStdString();
        EXPECT_EQ(Pad->Width(), (68 - 2 * 3) * 6 + 20);   // the keys' height six times, shown again too
        // and as high as the strip: the title bar, the strip and the form's border
        EXPECT_EQ(Pad->PTop->Height(), 68);
        EXPECT_EQ(Pad->PTop->Top() + 68, Pad->ClientHeight());
        EXPECT_EQ(Pad->bCancel->Height(), 68 - 2 * 3);
        EXPECT_EQ(L->Parent(), Form);   // the list is not docked
        PressPadKey(Pad, "V");
        PressPadKey(Pad, "V");
        PressPadKey(Pad, "^");
        EXPECT_EQ(L->ItemIndex(), 1);
        PressPadKey(Pad, "Enter");
    });
    EXPECT_EQ(TFrmAlphaKeys::Execute("", false, false, L, nullptr, Text, Form, QString()), mrOk);
    EXPECT_EQ(Text, "%SEARCH%");
    H.OnModal([](TCustomForm *F) { F->SetModalResult(mrCancel); });
    TFrmAlphaKeys::Execute("", false, false, L, nullptr, Text, Form, QString());
    EXPECT_EQ(FrmSearchPad->Width(), (68 - 2 * 3) * 6 + 20);
    EXPECT_EQ(FrmSearchPad->PTop->Height(), 68);
}

// The data-aware search style: the first output is highlighted and gets the keys; Enter in the filter
// goes to it and hands the keys back to the grid; Grila and Filtru switch; the colours come back.
TEST_F(KeypadsTest, SearchStyleSwitchesBetweenGridAndFilter)
{
    TDataSource *DS = Fields();
    Table->Edit();
    auto *Grid = new TEdit(Form);
    Grid->SetParent(Form);
    Grid->SetColor(clWhite);
    auto *Filter = new TEdit(Form);
    Filter->SetParent(Form);
    Filter->SetTop(40);
    Filter->SetColor(clYellow);
    int FilterEnters = 0;
    Filter->OnKeyPress = [&](TObject *, QChar &K) { FilterEnters += K == QChar(13); };
    Form->Show();
    QString Rights = "AD";
    H.OnModal([&](TCustomForm *F) {
        auto *Pad = static_cast<TFrmAlphaKeys *>(F);
        EXPECT_TRUE(Pad->BAdaug->Enabled());
        EXPECT_TRUE(Pad->BEdit->Enabled());
        EXPECT_EQ(Filter->Color(), AlphaKeysHighlight);
        EXPECT_EQ(Pad->OutPutControl, Filter);
        PressPadKey(Pad, "a");
        EXPECT_EQ(Filter->Text(), "a");
        TTestHarness::Click(static_cast<TControl *>(Pad->FindComponent("benterx")));
        EXPECT_EQ(FilterEnters, 1);
        EXPECT_EQ(Pad->ModalResult(), mrNone);
        EXPECT_EQ(Pad->OutPutControl, Grid);
        EXPECT_EQ(Grid->Color(), AlphaKeysHighlight);
        EXPECT_EQ(Filter->Color(), clYellow);
        Pad->BFiltruClick(nullptr);
        EXPECT_EQ(Pad->OutPutControl, Filter);
        EXPECT_EQ(Grid->Color(), clWhite);
        Pad->BGrilaClick(nullptr);
        PressPadKey(Pad, "b");
        EXPECT_EQ(Grid->Text(), "b");
        TTestHarness::Click(static_cast<TControl *>(Pad->FindComponent("benterx")));
    });
    EXPECT_EQ(TFrmDBAlphaKeys::ExecuteDB(false, 1, Grid, Filter, DS, "T", Rights, Form, false, ""), mrOk);
    EXPECT_EQ(Grid->Color(), clWhite);
    EXPECT_EQ(Filter->Color(), clYellow);

    Rights.clear();
    H.OnModal([&](TCustomForm *F) {
        auto *Pad = static_cast<TFrmAlphaKeys *>(F);
        EXPECT_FALSE(Pad->BAdaug->Enabled());
        EXPECT_FALSE(Pad->BEdit->Enabled());
        EXPECT_EQ(Grid->Color(), AlphaKeysHighlight);
        TTestHarness::Click(Pad->BAdaug);   // disabled: nothing
        TTestHarness::Click(Pad->bCancel);
    });
    EXPECT_EQ(TFrmDBAlphaKeys::ExecuteDB(false, 0, Grid, Filter, DS, "T", Rights, Form, false, ""), mrCancel);
}

// The shadows option is off while a pad shows, nested pads included, and back when each closes.
TEST_F(KeypadsTest, ShadowsComeBackWhenEachPadCloses)
{
    std::unique_ptr<TOptObj> Own;
    if (!OptObj) {
        Own = std::make_unique<TOptObj>();
        OptObj = Own.get();
    }
    OptObj->Shadows = true;
    TDataSource *DS = Fields();
    Table->Edit();
    QString Text;
    TouchScreenMode = true;
    H.OnModal([&](TCustomForm *F) {
        auto *Pad = static_cast<TFrmAlphaKeys *>(F);
        EXPECT_FALSE(OptObj->Shadows);
        H.OnModal([&](TCustomForm *Inner) {
            EXPECT_FALSE(OptObj->Shadows);
            PressPadKey(static_cast<TFrmAlphaKeys *>(Inner), "Esc");
        });
        Pad->POraxClick(nullptr);
        EXPECT_FALSE(OptObj->Shadows);
        PressPadKey(Pad, "Esc");
    });
    TFrmDBAlphaKeys::ExecuteDB(false, -1, EditOf(DS, "DT"), nullptr, DS, "DT", Text, nullptr, true, "");
    EXPECT_TRUE(OptObj->Shadows);

    // a pad freed later (as the application frees them at exit, after the options object) leaves the
    // option alone
    std::unique_ptr<TFrmAlphaKeys> Pad(New<TFrmAlphaKeys>(nullptr));
    H.OnModal([](TCustomForm *F) { F->SetModalResult(mrCancel); });
    Pad->ShowModal();
    OptObj->Shadows = false;
    Pad.reset();
    EXPECT_FALSE(OptObj->Shadows);
    if (Own)
        OptObj = nullptr;
}

// The pixels of Text drawn whole in Font and its colour, counted where they have exactly that colour: a
// key that cuts its caption shows fewer of them.
int WholeTextPixels(const TFont &Font, const QString &Text)
{
    const QFont F = ToQFont(Font);
    const QFontMetrics M(F);
    QImage Img(M.horizontalAdvance(Text) + 20, M.height() + 20, QImage::Format_RGB32);
    Img.fill(QColor(255, 0, 255));
    {
        QPainter P(&Img);
        P.setFont(F);
        P.setPen(ToQColor(Font.Color()));
        P.drawText(10, 10 + M.ascent(), Text);
    }
    int N = 0;
    for (int y = 0; y < Img.height(); ++y)
        for (int x = 0; x < Img.width(); ++x)
            N += (Img.pixel(x, y) & 0xFFFFFF) == (ToQColor(Font.Color()).rgb() & 0xFFFFFF);
    return N;
}

int PixelsOf(const QImage &Img, TColor C)
{
    int N = 0;
    for (int y = 0; y < Img.height(); ++y)
        for (int x = 0; x < Img.width(); ++x)
            N += (Img.pixel(x, y) & 0xFFFFFF) == (ToQColor(C).rgb() & 0xFFFFFF);
    return N;
}

// Every key of every pad shows its whole caption, beside its glyph where it has one; a key too narrow
// for any caption shows its glyph alone.
TEST_F(KeypadsTest, EveryKeyShowsItsWholeCaption)
{
    TDataSource *DS = Fields();
    Table->Edit();
    int Checked = 0;
    const auto Check = [&](const QString &Pad) {
        H.OnModal([&, Pad](TCustomForm *F) {
            TTestHarness::Grab(F);
            for (int i = 0; i < F->ComponentCount(); ++i) {
                auto *K = dynamic_cast<TVelmGlassButton *>(F->Components(i));
                if (!K || !K->Showing() || !K->Enabled() || K->Lighted())
                    continue;
                QString Text = K->Caption();
                Text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
                if (Text.trimmed().isEmpty())
                    continue;
                if (!K->CaptionVisible()) {
                    EXPECT_NE(K->Kind(), mkCustom) << Pad.toStdString() << " " << K->Name().toStdString()
                                                   << ": a key without a glyph must show its caption";
                    continue;
                }
                const int Whole = WholeTextPixels(*K->Font(), Text);
                const int Shown = PixelsOf(TTestHarness::Grab(K), K->Font()->Color());
                EXPECT_GE(Shown, Whole) << Pad.toStdString() << " " << K->Name().toStdString() << " \""
                                                   << Text.toStdString() << "\" " << K->Width() << " wide";
                ++Checked;
            }
            F->SetModalResult(mrCancel);
        });
    };
    QString Text = "text";
    Check("alpha");
    TFrmAlphaKeys::Execute("Tastatura", false, false, nullptr, nullptr, Text, nullptr, QString());
    Check("numeric");
    TFrmAlphaKeys::Execute("Numar", false, true, nullptr, nullptr, Text, nullptr, QString());
    Text = "%SEARCH%";
    Check("search");
    TFrmAlphaKeys::Execute("Cauta", false, false, Form, nullptr, Text, nullptr, QString());
    TouchScreenMode = true;
    Check("date");
    TFrmDBAlphaKeys::ExecuteDB(false, -1, EditOf(DS, "DT"), nullptr, DS, "DT", Text, nullptr, true, "Data");
    EXPECT_GT(Checked, 60);
}

// Screenshots of each pad as it shows.
TEST_F(KeypadsTest, Screenshots)
{
    TDataSource *DS = Fields();
    Table->Edit();
    const auto Shoot = [this](const QString &Name) {
        H.OnModal([Name](TCustomForm *F) {
            EXPECT_TRUE(TTestHarness::SaveToPng(F, vltest::outputDir("controls") + "/keypad-" + Name + ".png"));
            F->SetModalResult(mrCancel);
        });
    };
    QString Text = "text";
    Shoot("alpha");
    TFrmAlphaKeys::Execute("Tastatura", false, false, nullptr, nullptr, Text, nullptr, QString());
    Shoot("numeric");
    TFrmAlphaKeys::Execute("Numar", false, true, nullptr, nullptr, Text, nullptr, QString());
    Text = "%SEARCH%";
    Shoot("search");
    TFrmAlphaKeys::Execute("Cauta", false, false, Form, nullptr, Text, nullptr, QString());
    TouchScreenMode = true;
    Shoot("date");
    TFrmDBAlphaKeys::ExecuteDB(false, -1, EditOf(DS, "DT"), nullptr, DS, "DT", Text, nullptr, true, "Data");
}

}  // namespace
