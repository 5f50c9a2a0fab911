// The colour arithmetic, the colour names, the kind table, the image repository's shared pictures,
// the label markup, and a gallery of every button look written as screenshots.
#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "controls/VelmColors.h"
#include "controls/VelmImageSource.h"
#include "controls/VelmImageSource1.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/TypInfo.h"
#include "forms/VelmForms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "tests/common/testenv.h"
#include "tests/common/units.h"

#include "platform/vcl/ImgList.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QEvent>
#include <QImage>
#include <gtest/gtest.h>

namespace {

struct ShadeCase {
    const char *name;
    // Both shading functions share this signature, so one table can drive them.
    TColor (*fn)(TColor, int);
    TColor In;
    int Factor;
    TColor Expected;
};
void PrintTo(const ShadeCase &c, std::ostream *os) { *os << c.name; }
// The lightened values fit c + (c + 255) / f, capped at 255: for 0x64 with factor 4, 100 + 355 / 4
// gives 188, or 0xBC. The darkened ones fit c * (f - 1) / f, cut to a whole number: 0xCC with
// factor 5 gives 204 * 4 / 5 = 163, or 0xA3. Factors of 0 and below return the colour unchanged,
// which also keeps a zero out of the division.
const ShadeCase kShades[] = {
    {"Lighten4", LightenColor, 0xC89664, 4, 0xFFFBBC}, {"Darken4", DarkenColor, 0xC89664, 4, 0x96704B},
    {"DarkenGrey", DarkenColor, 0x414141, 5, 0x343434}, {"DarkenLight", DarkenColor, 0xCCCCCC, 5, 0xA3A3A3},
    {"WhiteStays", LightenColor, 0xFFFFFF, 4, 0xFFFFFF}, {"BlackStays", DarkenColor, 0, 4, 0},
    {"LightenFactor1IsWhite", LightenColor, 0x123456, 1, 0xFFFFFF}, {"DarkenFactor1IsBlack", DarkenColor, 0x123456, 1, 0},
    {"Factor0Unchanged", LightenColor, 0x123456, 0, 0x123456}, {"NegativeFactorUnchanged", DarkenColor, 0x808080, -1, 0x808080},
    {"SystemColourResolved", LightenColor, clWindow, 4, 0xFFFFFF},
};
class ShadeTest : public ::testing::TestWithParam<ShadeCase> {};
TEST_P(ShadeTest, Channels) { EXPECT_EQ(GetParam().fn(GetParam().In, GetParam().Factor), GetParam().Expected); }
INSTANTIATE_TEST_SUITE_P(Colours, ShadeTest, ::testing::ValuesIn(kShades),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(Colours, ShadeAndContrastSplitAtHalfTheSum)
{
    // The channels of 0x808080 add up to 384, just above half of 765, so the first factor
    // lightens: 128 + 383 / 20 = 147, or 0x93. 0x7F7F7F adds up to 381, so the second factor
    // darkens: 127 / 2 = 63, or 0x3F.
    EXPECT_EQ(ShadeColor(0x808080, 20, 2), 0x939393);
    EXPECT_EQ(ShadeColor(0x7F7F7F, 20, 2), 0x3F3F3F);
    // ShadeColor hands a system colour back as it is, unlike LightenColor, which resolves clWindow
    // to white in the table above.
    EXPECT_EQ(ShadeColor(clBtnFace, 20, 2), clBtnFace);
    EXPECT_EQ(ContrastTextColorRGB(0x808080), 0);
    EXPECT_EQ(ContrastTextColorRGB(0x7F7F7F), 0xFFFFFF);
    EXPECT_EQ(ContrastTextColorRGB(clBtnFace), 0);
}

TEST(Colours, ReplaceTransparentColourRepaintsTheCornerColourOnly)
{
    TBitmap B(4, 2);
    B.Canvas()->Brush()->SetColor(clFuchsia);
    B.Canvas()->FillRect(QRect(0, 0, 4, 2));
    // The blue pixel is not in a corner. All four corners are fuchsia, so the test does not settle
    // which of them supplies the colour to replace.
    B.Canvas()->SetPixel(2, 1, clBlue);
    ReplaceTransparentColor(&B, clGreen);
    EXPECT_EQ(B.Canvas()->Pixel(0, 0), clGreen);
    EXPECT_EQ(B.Canvas()->Pixel(3, 1), clGreen);
    EXPECT_EQ(B.Canvas()->Pixel(2, 1), clBlue);
}

struct NameCase {
    const char *name;
    const char *Text;
    TColor Expected;
};
void PrintTo(const NameCase &c, std::ostream *os) { *os << c.name; }
// A text starting with $ is read as a hexadecimal TColor, blue first: $00C6FF is 50943. System
// names keep their system value and are not resolved to a shade. An unknown name gives white
// instead of raising, so a misspelt name shows only as a white area.
const NameCase kNames[] = {
    {"Own", "clEdit", 15724527}, {"AnyCase", "CLEDIT", 15724527}, {"LastRow", "clImplicitT", 10790052},
    {"System", "clBtnFace", TColor(0xFF00000F)}, {"Unknown", "clUnknownName", 0xFFFFFF}, {"Hex", "$FF", 255},
    {"HexSix", "$00C6FF", 50943}, {"Web", "clWebGold", 0x00D7FF},
};
class NameToColorTest : public ::testing::TestWithParam<NameCase> {};
TEST_P(NameToColorTest, Reads) { EXPECT_EQ(NameToColor(GetParam().Text), GetParam().Expected); }
INSTANTIATE_TEST_SUITE_P(ColourNames, NameToColorTest, ::testing::ValuesIn(kNames),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(ColourNames, EmptyAndBadNamesRaise)
{
    // Unlike an unknown name, an empty text and bad hexadecimal digits do raise, each with its own
    // exception class. Callers that read names from users or files have to expect both.
    EXPECT_THROW(NameToColor(QString()), ERangeError);
    EXPECT_THROW(NameToColor(QStringLiteral("$xyz")), EConvertError);
}

TEST(ColourNames, StreamingWritesTheFirstRowsNameAndReadsEveryName)
{
    QString Ident;
    qint64 Value = 0;
    // Writing goes from value to name and must settle on one name when several share a value.
    // clGray and clDkGray are both 8421504: the value is written as clGray, yet both names can be
    // read back, so forms that hold either one still load.
    ASSERT_TRUE(IntToIdent(QStringLiteral("TColor"), clPaper, Ident));
    EXPECT_EQ(Ident, "clPaper");
    ASSERT_TRUE(IntToIdent(QStringLiteral("TColor"), clSystemColor, Ident));
    EXPECT_EQ(Ident, "clSystemColor");
    ASSERT_TRUE(IntToIdent(QStringLiteral("TColor"), 8421504, Ident));
    EXPECT_EQ(Ident, "clGray");
    ASSERT_TRUE(IdentToInt(QStringLiteral("TColor"), QStringLiteral("clDkGray"), Value));
    EXPECT_EQ(Value, 8421504);
    // Reading ignores case.
    ASSERT_TRUE(IdentToInt(QStringLiteral("TColor"), QStringLiteral("clpaper"), Value));
    EXPECT_EQ(Value, 11974326);
    // These positions are part of the label markup: "@9" and "@42" in an active label pick rows 9
    // and 42 of this table. A row inserted above them would shift the colours of existing
    // captions.
    EXPECT_EQ(VelmColorNames[9].Name, "clActiveTitleBar");
    EXPECT_EQ(VelmColorNames[42].Value, clBlack);
    EXPECT_EQ(VelmColorNames[194].Name, "clWebSteelBlue");
}

TEST(ColourNames, CancelledDialogGivesBackWhatItWasGiven)
{
    TTestHarness H;
    // One system colour and one plain colour: a cancelled dialog must return the system value
    // itself and not the shade it stands for on screen.
    for (TColor c : {clBtnFace, TColor(255)}) {
        // The handler is registered before the call because the dialog has to be closed from
        // inside it.
        H.OnDialog([](QDialog *D) { D->reject(); });
        EXPECT_EQ(ExecuteColorDialog(c), c);
    }
}

TEST(ColourNames, CustomColoursComeFromMyColorsAndGoBackThere)
{
    TTestHarness H;
    QTemporaryDir Dir;
    // Points the program directory at a temporary one, so MyColors.dat is read and written there
    // and the real file is left alone.
    OverrideExeDir(Dir.path());
    const QString File = Dir.filePath("MyColors.dat");
    // no file: a cancelled dialog writes none
    H.OnDialog([](QDialog *D) { D->reject(); });
    EXPECT_EQ(ExecuteColorDialog(0x123456), 0x123456);
    EXPECT_FALSE(QFile::exists(File));
    {
        // The inner block closes the file before the dialog reads it.
        QFile F(File);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write("ColorA=0000FF\nColorB=00FF00\n");
    }
    QColor First;
    H.OnDialog([&First](QDialog *D) {
        // The custom colour is read while the dialog is open, which is when the file must already
        // have been loaded. "0000FF" arrives as red because the file holds TColor order, blue
        // first.
        First = QColorDialog::customColor(0);
        static_cast<QColorDialog *>(D)->setCurrentColor(QColor(0x10, 0x20, 0x30));
        D->accept();
    });
    // Red 0x10, green 0x20 and blue 0x30 come back as 0x302010, with the bytes in TColor order.
    EXPECT_EQ(ExecuteColorDialog(clBtnFace), 0x302010);
    EXPECT_EQ(First, QColor(Qt::red));
    TStringList Saved;
    Saved.LoadFromFile(File);
    // An accepted dialog writes all sixteen custom colours, not just the two that were in the
    // file, and those two keep their values.
    EXPECT_EQ(Saved.Count(), 16);
    EXPECT_EQ(Saved.Values("ColorA"), "0000FF");
    EXPECT_EQ(Saved.Values("ColorB"), "00FF00");
    // The directory override outlives the test, so it is taken back here for the tests that
    // follow.
    OverrideExeDir({});
}

// ---- the kind table -------------------------------------------------------------------------------------

struct KindCase {
    TVelmButtonKind Kind;
    const char *Caption;
    // Modal is 0 for kinds that do not close a dialog. Width is the starting width a button gets
    // from its kind.
    int Modal, Width;
    const char *Name;
};
void PrintTo(const KindCase &c, std::ostream *os) { *os << ButtonKindName(c.Kind).toStdString(); }
// Rows are matched by kind and not by position, so their order here is free. The last kind with a
// row is mkX1. The kinds after it, such as mkPrint1, have pictures but no caption or modal result,
// and so do not appear.
std::vector<KindCase> AllKinds()
{
    // Every row of the table, written out, so that a changed row shows here.
    return {
        {mkFirst, "f", 0, 42, "BFirst"}, {mkPrev, "&p", 0, 42, "BPrior"}, {mkNext, "&u", 0, 42, "BNext"},
            {mkLast, "", 0, 42, "BLast"}, {mkAdd, "&Adaug", 0, 70, "BAdd"}, {mkDelete, "&Sterg", 0, 70, "BDelete"},
            {mkRecord, "&Jurnal", 0, 70, "BRecord"}, {mkView, "&w", 0, 70, "BView"},
            {mkPrint, "&Listare", 0, 70, "BPrint"}, {mkOK, "O&K", 1, 70, "BOk"},
            {mkCancel, "&Renunt", 2, 70, "BCancel"}, {mkHelp, "S&faturi", 0, 70, "BHelp"},
            {mkCustom, "", 0, 90, "BCustom"}, {mkYes, "&Da", 6, 90, "BYes"}, {mkNo, "&Nu", 7, 90, "BNo"},
            {mkClose, "I&esire", 2, 90, "BExit"}, {mkAbort, "&Abandon", 3, 90, "BAbandon"},
            {mkRetry, "&Retry", 4, 90, "BRetry"}, {mkIgnore, "&Ignora", 5, 90, "BIgnore"},
            {mkAll, "&Toate", 12, 90, "BAll"}, {mkEdit, "&Modific", 0, 90, "BEdit"},
            {mkAnalitic, "Analiti&c", 0, 90, "BAnalitic"}, {mkDetalii, "&Detalii", 0, 90, "BDetalii"},
            {mkVelmora, "Velm&ora", 0, 90, "BVelmora"}, {mkSave, "Salve&z", 0, 90, "BSave"},
            {mkPlus, "", 0, 42, "BPlus"}, {mkUnelte, "", 0, 45, "BUnelte"}, {mkConfig, "", 0, 45, "BConfig"},
            {mkStoc, "", 0, 45, "BStoc"}, {mkSold, "", 0, 45, "BSold"}, {mkIntr, "", 0, 45, "BIntr"},
            {mkTransf, "", 0, 45, "BTransf"}, {mkIes, "", 0, 45, "BIes"}, {mkBani, "", 0, 45, "BBani"},
            {mkMail, "E&Mail", 0, 45, "BMail"}, {mkBigExit, "", 0, 45, "BBigExit"}, {mkPlusAdd, "", 0, 45, "BPlusAdd"},
            {mkMinusDel, "", 0, 45, "BMinusDel"}, {mkFirstPag, "", 0, 45, "BFirstPag"},
            {mkLastPag, "", 0, 45, "BLastPag"}, {mkPrevPag, "", 0, 45, "BNextPag"}, {mkNextPag, "", 0, 45, "BPrevPag"},
            {mknPrev, "", 0, 45, "BnPrev"}, {mknNext, "", 0, 45, "BnNext"}, {mkFind, "", 0, 45, "BFind"},
            {mkFindNext, "", 0, 45, "BFindNext"}, {mkGrafic, "", 0, 45, "BGrafic"}, {mkSaveAs, "", 0, 45, "BsaveAs"},
            {mkAddMic, "", 0, 45, "BAddMic"}, {mkDetaliiMic, "", 0, 45, "BDetaliiMic"},
            {mkDeleteMic, "", 0, 45, "BDeleteMic"}, {mkFoaie, "", 0, 45, "BFoaie"}, {mkSplit, "", 0, 45, "BSplit"},
            {mkCeas, "", 0, 45, "BCeas"}, {mkBlueClose, "", 0, 45, "BBlueClose"},
            {mkBlueSearch, "", 0, 45, "BBlueSearch"}, {mkBlueAdd, "", 0, 45, "BBlueAdd"},
            {mkBlueDetalii, "", 0, 45, "BBlueDetalii"}, {mkBlueEkiv, "", 0, 45, "BBlueEkiv"},
            {mkBlueInfo, "", 0, 45, "BBlueInfo"}, {mkYesToAll, "Toate=DA", 14, 90, "BAllYes"},
            {mkNoToAll, "Toate=NU", 13, 90, "BAllNo"}, {mkSagLeft, "", 0, 45, "BSagLeft"},
            {mkSagRight, "", 0, 45, "BSagRight"}, {mkSagDown, "", 0, 45, "BSagDown"}, {mkSagUp, "", 0, 45, "BSagUp"},
            {mkCodBare, "", 0, 45, "BCodBare"}, {mkBalanta, "", 0, 45, "BBalanta"}, {mkGuys, "", 0, 45, "BGuys"},
            {mkSemafor, "", 0, 45, "BSemafor"}, {mkLupa, "", 0, 45, "BLupa"}, {mkDiskIn, "", 0, 45, "BDiskIn"},
            {mkDiskOut, "", 0, 45, "BDiskOut"}, {mkDocStar, "", 0, 45, "BDocStar"}, {mkCertif, "", 0, 45, "BCertif"},
            {mkContract, "", 0, 45, "BContract"}, {mkDocIn, "", 0, 45, "BDocIn"}, {mkSuport, "", 0, 45, "BSuport"},
            {mkSubunit, "", 0, 45, "BSubunit"}, {mkFileIn, "", 0, 45, "BFileIn"}, {mkFileOut, "", 0, 45, "BFileOut"},
            {mkClasif, "", 0, 45, "Clasif"}, {mkFilesBlue, "", 0, 45, "FilesBlue"}, {mkTools, "", 0, 45, "Tools"},
            {mkAngrenaj, "", 0, 45, "Angrenaj"}, {mkBlocaj, "", 0, 45, "Blocaj"}, {mkKeie, "", 0, 45, "Keie"},
            {mkSteag, "", 0, 45, "Steag"}, {mkBlitz, "", 0, 45, "Blitz"}, {mkClock, "", 0, 45, "Clock"},
            {mkDosare, "", 0, 45, "Dosare"}, {mkExpert, "", 0, 45, "Expert"}, {mkRubic, "", 0, 45, "Rubic"},
            {mkBluePlay, "", 0, 24, "BluePlay"}, {mkBlueRec, "", 0, 24, "BlueRec"},
            {mkConstante, "", 0, 24, "BConstante"}, {mkMainExit, "", 0, 24, "BMainExit"},
            {mkExit, "", 0, 24, "BExitMic"}, {mkWord, "", 0, 24, "BWord"}, {mkExcel, "", 0, 24, "BExcel"},
            {mkPivot, "", 0, 24, "Pivot"}, {mkSuplim, "", 0, 24, "Suplim"}, {mkColor1, "", 0, 24, "Color1"},
            {mkColor2, "", 0, 24, "Color2"}, {mkLupa1, "", 0, 24, "Lupa1"}, {mkEtaj, "", 0, 24, "Etaj"},
            {mkPie, "", 0, 24, "Pie"}, {mkX1, "", 0, 24, "X1"}};
}
class KindTableTest : public ::testing::TestWithParam<KindCase> {};
TEST_P(KindTableTest, Row)
{
    const KindCase &c = GetParam();
    // The table is indexed directly by the kind, so its rows must stay in the order of the
    // enumeration. A row put in the wrong place makes this case and its neighbours fail.
    const TVelmBtnInfo &r = BtnInfoTable[c.Kind];
    EXPECT_EQ(r.Caption, QString::fromUtf8(c.Caption));
    EXPECT_EQ(r.ModalResult, c.Modal);
    EXPECT_EQ(r.Width, c.Width);
    EXPECT_EQ(r.Name, QString::fromUtf8(c.Name));
}
// Tests are named after the kind, so a failure names the row. Two entries for one kind would give
// a duplicate name, which googletest refuses.
INSTANTIATE_TEST_SUITE_P(Buttons, KindTableTest, ::testing::ValuesIn(AllKinds()),
                         [](const auto &i) { return ButtonKindName(i.param.Kind).toStdString(); });

// Also the base of the two markup test classes further down, which need the same form and started
// image source.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Units.Start("VelmImageSource");
        Form = CreateNew<TForm>(Application);
        Form->SetBounds(0, 0, 400, 300);
    }
    void TearDown() override { delete Form; }
    vltest::TUnits Units;
    TTestHarness H;
    TForm *Form = nullptr;
};

TEST_F(ButtonTest, KindGivesCaptionAndResultUnlessAssigned)
{
    TVelmNiceButton B(Form);
    EXPECT_EQ(B.Kind(), mkCustom);
    EXPECT_EQ(B.Width(), 120);
    EXPECT_TRUE(B.Font()->Style().Contains(fsBold));
    // Nothing was assigned, so both the caption and the modal result come from the table row of
    // mkCancel.
    B.SetKind(mkCancel);
    EXPECT_EQ(B.Caption(), "&Renunt");
    EXPECT_EQ(B.ModalResult(), mrCancel);
    TVelmNiceButton C(Form);
    C.SetCaption("Gata");
    // Values set before the kind count as assigned and win over the table.
    C.SetModalResult(mrYes);
    C.SetKind(mkCancel);
    EXPECT_EQ(C.Caption(), "Gata");
    EXPECT_EQ(C.ModalResult(), mrYes);
    TVelmNiceButton D(Form, mkOK);   // the constructor takes only the caption
    EXPECT_EQ(D.Caption(), "O&K");
    EXPECT_EQ(D.ModalResult(), mrNone);
}

TEST_F(ButtonTest, PictureOnlyKindNeedsCaptionAndResultAssigned)
{
    TVelmNiceButton B(Form);
    EXPECT_THROW(B.SetKind(mkPrint1), ERangeError);
    EXPECT_EQ(B.Kind(), mkCustom);
    B.SetCaption("x");
    // A caption alone is not enough: the modal result would still have to come from the table, so
    // SetKind raises again. After mrNone is assigned the lookup is no longer needed, which shows
    // that "assigned" is remembered separately from the value.
    EXPECT_THROW(B.SetKind(mkPrint1), ERangeError);
    B.SetModalResult(mrNone);
    B.SetKind(mkPrint1);
    EXPECT_EQ(B.Kind(), mkPrint1);
    EXPECT_THROW(TVelmNiceButton(Form, mkPrint1), ERangeError);
}

TEST_F(ButtonTest, OneButtonIsLightedAtATime)
{
    TVelmNiceButton A(Form), B(Form);
    A.SetParent(Form);
    B.SetParent(Form);
    A.SetLighted(true);
    B.SetLighted(true);
    EXPECT_FALSE(A.Lighted());
    EXPECT_TRUE(B.Lighted());
    // LastLightedButton is one global for all buttons. Lighting B has to unlight the button it
    // pointed to before. Disabling B must clear it, otherwise it would go on naming a button that
    // is no longer lit.
    EXPECT_EQ(LastLightedButton, &B);
    B.SetEnabled(false);
    EXPECT_EQ(LastLightedButton, nullptr);
}

TEST_F(ButtonTest, MouseLightsOnlyTheDrawnFace)
{
    // The face band is 28 high, centred in the 60-pixel button: above it the mouse passes through.
    auto *A = new TVelmNiceButton(Form);
    A->SetParent(Form);
    A->SetCaption("Alfa");
    A->SetBounds(10, 10, 120, 60);
    auto *B = new TVelmNiceButton(Form);
    B->SetParent(Form);
    B->SetCaption("Beta");
    B->SetBounds(10, 80, 120, 60);
    Form->Show();
    // The band runs from y = (60 - 28) / 2 = 16 to 43. The points at 30 and 40 are on it, and the
    // one at 3 is above it.
    TTestHarness::Hover(A, QPoint(60, 30));
    EXPECT_TRUE(A->Lighted());
    TTestHarness::Hover(A, QPoint(60, 3));
    EXPECT_FALSE(A->Lighted());
    TTestHarness::Hover(A, QPoint(60, 40));
    // The pointer goes straight from one face to the other, so A must lose its light through B
    // being lit, with no stop on empty ground.
    TTestHarness::Hover(B, QPoint(60, 30));
    EXPECT_FALSE(A->Lighted());
    EXPECT_TRUE(B->Lighted());
    EXPECT_EQ(LastLightedButton, B);
}

TEST_F(ButtonTest, ALightChangeRepaintsTheTwoButtonsAndNothingBehindThem)
{
    struct TPaints : QObject {
        QStringList Painted;
        // Sees the events of the whole application once installed. It returns false so that events
        // still reach their targets and painting goes on as usual.
        bool eventFilter(QObject *O, QEvent *E) override
        {
            if (E->type() == QEvent::Paint)
                Painted << O->objectName();
            return false;
        }
    } Paints;
    std::vector<TVelmNiceButton *> Bs;
    for (int i = 0; i < 4; ++i) {
        // Glass and nice buttons alternate, so the light passes from a nice button to a glass one
        // and both ways of painting are covered.
        TVelmNiceButton *B = i % 2 ? new TVelmNiceButton(Form) : new TVelmGlassButton(Form);
        B->SetName(QStringLiteral("B%1").arg(i));
        // The filter identifies what was painted by its Qt object name, so the widget needs one.
        // Anything else repainted shows up under its own name or as an empty string, and fails the
        // comparison.
        B->Widget()->setObjectName(B->Name());
        B->SetParent(Form);
        B->SetBounds(10 + 100 * i, 10, 90, 30);
        Bs.push_back(B);
    }
    Form->Show();
    // Paints left over from showing the form are worked off before recording starts, and so are
    // those of the first hover below. Otherwise they would be counted against the light change.
    TTestHarness::ProcessEvents();
    TTestHarness::Hover(Bs[1], QPoint(45, 15));
    TTestHarness::ProcessEvents();
    ASSERT_TRUE(Bs[1]->Lighted());
    ASSERT_FALSE(Bs[0]->Lighted());
    qApp->installEventFilter(&Paints);
    TTestHarness::Hover(Bs[2], QPoint(45, 15));
    TTestHarness::ProcessEvents();
    qApp->removeEventFilter(&Paints);
    // The order of the two paints does not matter, but their number does: sorting keeps
    // duplicates, so a button painted twice fails the test.
    Paints.Painted.sort();
    EXPECT_EQ(Paints.Painted, QStringList({"B1", "B2"}));
}

TEST_F(ButtonTest, KeyboardClickPulsesMouseClickDoesNot)
{
    auto *B = new TVelmNiceButton(Form);
    B->SetParent(Form);
    Form->Show();
    // Click() called from code takes the keyboard path, which shows the button pressed for a
    // moment and releases it later by itself.
    B->Click();
    EXPECT_TRUE(B->ForcedDown());
    // The first pulse has to end before the mouse click. If it were still running, the last check
    // would see it and blame the mouse.
    EXPECT_TRUE(TTestHarness::WaitFor([B] { return !B->ForcedDown(); }, 2000));
    TTestHarness::Click(B);
    EXPECT_FALSE(B->ForcedDown());
}

TEST_F(ButtonTest, TouchIconLookTakesTheKindsColumnAndNoneBeyondTheTable)
{
    EXPECT_EQ(KindIconIndex[mkRetry], 27);
    // -1 marks a kind without an icon.
    EXPECT_EQ(KindIconIndex[mkOK], -1);
    auto *T = new TVelmTouchButton(Form);
    T->SetParent(Form);
    T->SetBounds(0, 0, 60, 60);
    T->SetCaption("x");
    // The caption and the modal result are assigned first, since mkPrint1 has no table row and
    // would raise otherwise.
    T->SetModalResult(mrNone);
    T->SetKind(mkPrint1);
    T->SetNumGlyphs(2);
    T->SetTipBulina(5);
    T->SetCaptionVisible(false);
    // Face and light colour are the same grey, so any pixel of another colour must come from an
    // icon. With three equal channels the byte order does not matter, and the mask just drops the
    // alpha.
    T->SetColor(0xC0C0C0);
    T->LightColor = 0xC0C0C0;
    const QImage img = TTestHarness::Grab(T);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ASSERT_EQ(img.pixel(x, y) & 0xFFFFFF, 0xC0C0C0u) << x << "," << y;   // no icon painted
}

// ---- the repository ------------------------------------------------------------------------------------

TEST_F(ButtonTest, ProvidersShareTheRepositorysPictures)
{
    TVelmBtnImageProvider *Btn = ImageSource->BtnImg();
    // Pointers are compared, not pixels: kinds that look alike must share one bitmap. Anyone
    // drawing into such a bitmap changes it for every button that shows it.
    EXPECT_EQ(Btn->BtnGetImage(mkOK), Btn->BtnGetImage(mkYes));
    EXPECT_EQ(Btn->BtnGetImage(mkOK), Btn->BtnGetImage(mkYesToAll));
    EXPECT_EQ(Btn->BtnGetImage(mkOK), ImageSource->PictureOf("OK")->Bitmap());
    // 108 is the first kind after mkX1 and 275 is the last one, mkColorPicker. Both get the
    // picture of mkVelmora, which serves as the fallback.
    for (int k : {108, 275})
        EXPECT_EQ(Btn->BtnGetImage(TVelmButtonKind(k)), Btn->BtnGetImage(mkVelmora)) << k << " has no name in the first form";
    EXPECT_NE(Btn->BtnGetImage(mkCustom), Btn->BtnGetImage(mkVelmora));
    // mkCustom is not a fallback case here: it has a bitmap of its own that is deliberately empty.
    // The graphic provider below treats it differently and gives the fallback picture.
    EXPECT_TRUE(Btn->BtnGetImage(mkCustom)->Empty());
    TVelmBtnGrafProvider *Graf = ImageSource->BtnGraf();
    EXPECT_EQ(Graf->BtnGetGraphic(mkCustom), Graf->BtnGetGraphic(mkVelmora)) << "an image without a picture";
    EXPECT_EQ(Graf->BtnGetGraphic(mkClock), ImageSource->GrafSource()->PictureOf("Ceas")->Graphic());
    EXPECT_NE(Graf->BtnGetGraphic(mkPrint1), Graf->BtnGetGraphic(mkVelmora));
    TVelmFacesImageProvider *Faces = ImageSource->FacesImg();
    EXPECT_EQ(Faces->FacesGetImage(faceButton), ImageSource->GrafSource()->PictureOf("ButtonFace")->Bitmap());
    EXPECT_EQ(Faces->FacesGetImage(faceTabCtrl), Faces->FacesGetImage(faceMenuTabCtrl));
    // Indexes without a strip, such as 7 and -2, fall back to strip 1. -1 is a real index with a
    // strip of its own.
    EXPECT_EQ(ImageSource->IconsImg(7), ImageSource->IconsImg(1));
    EXPECT_EQ(ImageSource->IconsImg(-2), ImageSource->IconsImg(1));
    EXPECT_NE(ImageSource->IconsImg(-1), ImageSource->IconsImg(1));
    EXPECT_EQ(ImageSource->IconsImg(1)->Width(), 1632);
    EXPECT_NE(ImageSource->AnimatedImg()->AnimatedGetImage(animBuline), nullptr);
    EXPECT_EQ(ImageSource->AnimatedImg()->AnimatedGetImage(animLeftHand)->Count(), 5);
    EXPECT_EQ(ImageSource->DlgImg()->DlgGetImage(mtCustom)->Width(), 24);
    EXPECT_EQ(TVelmImageSource1::KindOfImage("DiscIn1"), "mkCustom");
    EXPECT_EQ(TVelmImageSource1::KindOfImage("SAVE"), "mkSave");
}

// Every kind the name tables give a picture finds its own, in both forms: the names that fall back to
// the logo are listed.
TEST_F(ButtonTest, NoKindFallsBackToTheLogo)
{
    // Failing names are collected instead of stopping at the first, so one run lists every picture
    // that is missing.
    QStringList First, Second;
    for (int k = 0; k <= mkColorPicker; ++k) {
        const auto Kind = TVelmButtonKind(k);
        const QString Name = BtnImageNames[k];
        if (k <= mkX1) {
            TPicture *P = ImageSource->PictureOf(Name);
            // Three things count as a failure: no picture by that name, a provider that returns
            // another bitmap, and an empty bitmap. The last is allowed for EmptyBitmap alone.
            if (!P || ImageSource->BtnImg()->BtnGetImage(Kind) != P->Bitmap() || (Name != "EmptyBitmap" && P->Bitmap()->Empty()))
                First << Name;
        } else {
            EXPECT_EQ(Name, "?") << k;
        }
        // the second form's EmptyBitmap has no picture; mkClock shows Ceas whatever its name
        const QString Graf = GrafImageNames[k];
        if (Graf == "EmptyBitmap" || Kind == mkClock)
            continue;
        TPicture *G = ImageSource->GrafSource()->PictureOf(Graf);
        // A kind that falls back to the logo returns a graphic different from the one its name
        // finds, and so ends up in the list.
        if (!G || !G->Graphic() || ImageSource->BtnGraf()->BtnGetGraphic(Kind) != G->Graphic())
            Second << Graf;
    }
    EXPECT_TRUE(First.isEmpty()) << First.join(' ').toStdString();
    EXPECT_TRUE(Second.isEmpty()) << Second.join(' ').toStdString();
}

TEST_F(ButtonTest, FacesAreTintedAtCreation)
{
    TBitmap *Tab = ImageSource->PictureOf("TabCtrlFace")->Bitmap();
    // Sample points on row 15 and the colours they must have once the face has been tinted. The
    // values are in TColor order, blue first.
    const std::pair<QPoint, TColor> ramp[] = {{{1, 15}, 0xBFDFBF}, {{2, 15}, 0x7FBF7F}, {{3, 15}, 0x3F9F3F},
                                              {{67, 15}, 0x007300}, {{71, 15}, 0x006000}, {{68, 15}, 0x004000},
                                              {{69, 15}, 0x000100}};
    for (const auto &[p, c] : ramp)
        EXPECT_EQ(Tab->Canvas()->Pixel(p.x(), p.y()), c) << p.x();
    // The colour found in EscapeImg must not be left anywhere in LookupFace, so the loop below
    // goes over every pixel of it.
    const TColor esc = ImageSource->PictureOf("EscapeImg")->Bitmap()->Canvas()->Pixel(2, 2);
    TBitmap *Lookup = ImageSource->PictureOf("LookupFace")->Bitmap();
    EXPECT_EQ(Lookup->Canvas()->Pixel(8, 30), 0xD6D6D6);
    for (int x = 0; x < Lookup->Width(); ++x)
        for (int y = 0; y < Lookup->Height(); ++y)
            ASSERT_NE(Lookup->Canvas()->Pixel(x, y), esc);
}

TEST_F(ButtonTest, ChangeFaceBmpLoadsIntoTheSharedFaceAndRestores)
{
    TVelmFacesImageProvider *Faces = ImageSource->FacesImg();
    // Main is the face's own picture. Comparing later results with this pointer tells whether the
    // provider shows that picture or the built-in XImageDate.
    TBitmap *Main = Faces->FacesGetImage(faceMain);
    ASSERT_NE(Main, ImageSource->PictureOf("XImageDate")->Bitmap());
    // the face as found, put back at the end: the image source lives as long as the test program
    const QString Found = vltest::outputDir("controls") + "/face-found.bmp";
    Main->SaveToFile(Found);
    const QString File = vltest::outputDir("controls") + "/face.bmp";
    TBitmap Red(20, 20);
    Red.Canvas()->Brush()->SetColor(clRed);
    Red.Canvas()->FillRect(QRect(0, 0, 20, 20));
    Red.SaveToFile(File);
    Faces->ChangeFaceBmp(faceMain, File);
    EXPECT_EQ(Faces->FacesGetImage(faceMain), Main);
    EXPECT_EQ(Main->Canvas()->Pixel(5, 5), clRed);
    // "?" switches the face to the built-in picture without writing into Main, so from here on the
    // provider returns another pointer.
    Faces->ChangeFaceBmp(faceMain, "?");
    EXPECT_EQ(Faces->FacesGetImage(faceMain), ImageSource->PictureOf("XImageDate")->Bitmap());
    EXPECT_NE(Faces->FacesGetImage(faceMain)->Canvas()->Pixel(5, 5), clRed);
    Faces->ChangeFaceBmp(faceMain, "/nowhere/x.bmp");   // nothing
    EXPECT_EQ(Faces->FacesGetImage(faceMain), ImageSource->PictureOf("XImageDate")->Bitmap());

    // a file after "?" goes into the face's own picture, not into the built-in one it showed
    const TColor BuiltIn = ImageSource->PictureOf("XImageDate")->Bitmap()->Canvas()->Pixel(5, 5);
    Faces->ChangeFaceBmp(faceMain, File);
    EXPECT_EQ(Faces->FacesGetImage(faceMain), Main);
    EXPECT_EQ(Main->Canvas()->Pixel(5, 5), clRed);
    EXPECT_EQ(ImageSource->PictureOf("XImageDate")->Bitmap()->Canvas()->Pixel(5, 5), BuiltIn);
    Faces->ChangeFaceBmp(faceMain, "?");
    EXPECT_EQ(Faces->FacesGetImage(faceMain)->Canvas()->Pixel(5, 5), BuiltIn) << "the built-in picture comes back";

    Faces->ChangeFaceBmp(faceMain, Found);
    EXPECT_EQ(Faces->FacesGetImage(faceMain), Main);
}

// ---- labels ------------------------------------------------------------------------------------------

struct MarkupCase {
    const char *name;
    const char *Caption;
    // Compared as one flat list, so the number of rows is checked along with the words.
    QStringList Segments;   // row by row, "|" between rows
};
void PrintTo(const MarkupCase &c, std::ostream *os) { *os << c.name; }
// The marks are read one character at a time. "$5x" swallows the digit although 5 sets no style,
// and "^x" loses the mark and keeps the x. A mark at the very end, as in "100%", stays as text,
// while a trailing backslash is dropped. A second row that starts with an accelerator gets a " "
// segment before it, which the ShortcutColumn check further down depends on.
const MarkupCase kMarkup[] = {
    {"Styles", "$1Bold$0 normal", {"Bold", " normal"}}, {"StyleConsumesDigit", "$5x", {"x"}},
    {"LastMarkupIsText", "100%", {"100%"}}, {"Escaped", "\\%", {"%"}}, {"TrailingBackslash", "ab\\", {"ab"}},
    {"Rows", "abc\r&Def", {"abc", "|", " ", "Def"}}, {"SizeWithoutDigitIsText", "^x", {"x"}},
};
// Combines the fixture with WithParamInterface, because TestWithParam would bring in a second
// ::testing::Test base.
class MarkupTest : public ButtonTest, public ::testing::WithParamInterface<MarkupCase> {};
TEST_P(MarkupTest, Segments)
{
    TVelmActiveLabel L(Form);
    L.SetIsFormated(true);
    L.SetCaption(QString::fromUtf8(GetParam().Caption));
    // Lays the text out directly, so the label needs neither a parent nor a paint.
    L.LayoutText();
    QStringList got;
    for (int r = 0; r < L.Layout()->Count(); ++r) {
        if (r > 0)
            got << "|";
        for (int s = 0; s < L.Layout()->GetRow(r)->Count(); ++s)
            got << L.Layout()->GetRow(r)->GetWord(s)->Word();
    }
    EXPECT_EQ(got, GetParam().Segments);
}
INSTANTIATE_TEST_SUITE_P(Labels, MarkupTest, ::testing::ValuesIn(kMarkup),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(ButtonTest, MarkupColoursSizesAndAccelerator)
{
    TVelmActiveLabel L(Form);
    L.SetIsFormated(true);
    // Each call lays the label out again, so the returned word is used at once and not kept across
    // calls.
    auto first = [&L](const QString &C) {
        L.SetCaption(C);
        L.LayoutText();
        return L.Layout()->GetRow(0)->GetWord(0);
    };
    EXPECT_EQ(first("@9Red")->Font()->Color(), clActiveTitleBar);
    EXPECT_EQ(first("@42x")->Font()->Color(), clBlack);
    // 49 does not select a colour and leaves the label's own, while a bare "@" without digits
    // gives clMenuTracking.
    EXPECT_EQ(first("@49x")->Font()->Color(), L.Font()->Color());
    EXPECT_EQ(first("@x")->Font()->Color(), clMenuTracking);
    EXPECT_EQ(first("^12Big")->Font()->Size(), 12);
    EXPECT_TRUE(first("$1Bold")->Font()->Style().Contains(fsBold));
    first("abc\r&Def");
    EXPECT_EQ(L.ShortcutLine(), 1);
    // Line and column both count from 0. The accelerator is in the second row, and its word is the
    // second segment there, after the " " in front of it.
    EXPECT_EQ(L.ShortcutColumn(), 1);
}

TEST_F(ButtonTest, LabelGrowsToItsRowsAndNeverShrinks)
{
    auto *L = new TVelmActiveLabel(Form);
    L->SetParent(Form);
    L->SetBounds(0, 0, 5, 5);
    L->SetIsFormated(true);
    L->SetCaption("Primul rand\rAl doilea rand mai lung");
    // The size is adjusted while painting, so the form is grabbed before the label is measured.
    TTestHarness::Grab(Form);
    EXPECT_EQ(L->Height(), L->Layout()->Height());
    EXPECT_EQ(L->Width(), L->Layout()->Width());
    L->SetBounds(0, 0, 500, 100);
    TTestHarness::Grab(Form);
    // The text needs far less than 500, yet the width stays: growth goes one way, and a size set
    // by hand survives the paint.
    EXPECT_EQ(L->Width(), 500);
}

TEST_F(ButtonTest, BlinkingHidesThenShows)
{
    TVelmActiveLabel L(Form);
    L.SetParent(Form);
    L.SetIsFormated(true);
    L.SetCaption("~Sfarsit !");
    TTestHarness::Grab(Form);
    // The timer handler is called directly, so the test does not wait for real time. Each call
    // flips between hidden and shown.
    L.BlinkTimer(nullptr);
    EXPECT_TRUE(L.BlinkingHidden());
    L.BlinkTimer(nullptr);
    EXPECT_FALSE(L.BlinkingHidden());
}

TEST_F(ButtonTest, InformationLabelIgnoresColoursBeyondItsTable)
{
    auto *L = new TVelmFmtLabel(Form);
    L->SetParent(Form);
    L->SetBounds(0, 0, 10, 10);
    L->SetCaption("@99Text\r@9Rosu");   // read past the 37 colours, a sanitized run would report it
    TTestHarness::Grab(Form);
    EXPECT_GT(L->Width(), 10);
    EXPECT_GT(L->Height(), 10);
    L->SetAlign(alMRight);
    Form->SetClientWidth(300);
    TTestHarness::Grab(Form);
    // alMRight keeps the label at the right edge of the client area with a gap of 2 pixels, and
    // must place it again after the form's width has changed.
    EXPECT_EQ(L->Left(), 300 - L->Width() - 2);
}

struct FmtCase {
    const char *name;
    const char *Caption;
    // This label has its own markup, not that of the active label: $1 is italic and $2 bold, &
    // sets the size and is no accelerator, and a backslash escapes a mark but otherwise stays in
    // the text. Thus "Salvare & Iesire" loses the & and keeps both spaces, and "C:\Temp\" comes
    // through whole. The colour numbers also use another table: 9 is red here, and 36 is the last
    // valid one.
    QStringList Segments;   // the segments with text: "text" and its marks, "|" between lines
};
void PrintTo(const FmtCase &c, std::ostream *os) { *os << c.name; }
// Marks: b bold, i italic, s shadow, @ and the colour, ^ and the size, where they differ from the label's font.
const FmtCase kFmt[] = {
    {"Colour", "@9Error", {"Error @255"}}, {"Size", "&10Big", {"Big ^10"}}, {"Bold", "$2Bold", {"Bold b"}},
    {"Italic", "$1Italic", {"Italic i"}}, {"BoldItalic", "$3x", {"x bi"}}, {"UnknownStyle", "$7x", {"x"}},
    {"Shadow", "%Shadow%Plain", {"Shadow s", "Plain"}}, {"EscapedPercent", "50\\%", {"50%"}},
    {"BackslashesStay", "C:\\Temp\\", {"C:\\Temp\\"}}, {"CommandAtTheEnd", "Total@1", {"Total"}},
    {"AmpersandIsASizeCommand", "Salvare & Iesire", {"Salvare  Iesire"}}, {"EscapedAmpersand", "\\&", {"&"}},
    {"ColourBeyondTheTable", "@37a@99b", {"ab"}}, {"LastColour", "@36a", {"a @-16777196"}},
    {"Lines", "unu\r$2doi", {"unu", "|", "doi b"}},
};
class FmtMarkupTest : public ButtonTest, public ::testing::WithParamInterface<FmtCase> {};
TEST_P(FmtMarkupTest, Segments)
{
    // Size 8 and white are the values to differ from: a mark is written only where a segment
    // departs from them, so "x" alone means that no command took effect.
    TFont Base;
    Base.SetSize(8);
    Base.SetColor(clWhite);
    const TVelmFmtLines Lines = TVelmFmtLabel::ParseCaption(QString::fromUtf8(GetParam().Caption), &Base);
    QStringList got;
    for (size_t l = 0; l < Lines.size(); ++l) {
        if (l > 0)
            got << "|";
        for (const TVelmFmtSegment &seg : Lines[l]) {
            // Empty segments are skipped, so a case states just what is visible and does not
            // depend on how the parser splits the text around commands.
            if (seg.Text.isEmpty())
                continue;
            QString marks;
            if (seg.Font->Style().Contains(fsBold))
                marks += 'b';
            if (seg.Font->Style().Contains(fsItalic))
                marks += 'i';
            if (seg.Shadow)
                marks += 's';
            if (seg.Font->Color() != clWhite)
                marks += QStringLiteral("@%1").arg(seg.Font->Color());
            // For "&10Big" only the size differs from the base font, so the result is "Big ^10".
            // For "$3x" both style letters are added without a gap, which gives "x bi".
            if (seg.Font->Size() != 8)
                marks += QStringLiteral("^%1").arg(seg.Font->Size());
            got << (marks.isEmpty() ? seg.Text : seg.Text + ' ' + marks);
        }
    }
    EXPECT_EQ(got, GetParam().Segments);
}
INSTANTIATE_TEST_SUITE_P(Labels, FmtMarkupTest, ::testing::ValuesIn(kFmt),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(Labels, LoadedFontSizes)
{
    struct Case { double Ratio; int In, Out; };
    // At a ratio of 1.0 the sizes 9 and 10 become 8, and 7, 8 and 11 stay. At 1.25 the sizes 6 and
    // 7 are raised to 8 and 9 stays, so the result depends on the screen scale and not on the size
    // alone.
    const Case Cases[] = {{1.0, 9, 8}, {1.0, 10, 8}, {1.0, 8, 8}, {1.0, 11, 11}, {1.0, 7, 7},
                          {1.25, 6, 8}, {1.25, 7, 8}, {1.25, 9, 9}};
    // PpiScale is global. The loop uses EXPECT and not ASSERT, so a failing case does not skip the
    // line that puts the old value back.
    const double Saved = PpiScale;
    for (const Case &c : Cases) {
        PpiScale = c.Ratio;
        TFont F;
        F.SetSize(c.In);
        NormalizeLabelFont(&F);
        EXPECT_EQ(F.Size(), c.Out) << c.Ratio << " " << c.In;
    }
    PpiScale = Saved;
}

TEST_F(ButtonTest, LabelAcceleratorAndClickFocusItsControl)
{
    auto *Edit = new TEdit(Form);
    Edit->SetParent(Form);
    auto *Other = new TEdit(Form);
    Other->SetParent(Form);
    Other->SetTop(40);
    auto *L = new TVelmActiveLabel(Form);
    L->SetParent(Form);
    L->SetCaption("&Fisier");
    L->SetFocusControl(Edit);
    Form->Show();
    TTestHarness::ProcessEvents();
    // The focus is put on the other edit first, otherwise a label that does nothing could pass.
    Other->SetFocus();
    // The return value tells the sender whether the key was taken: 0 lets the search for another
    // control go on, 1 ends it. The match ignores case, as 'f' finds "&Fisier".
    EXPECT_EQ(L->Perform(CM_DIALOGCHAR, 'x'), 0);
    EXPECT_FALSE(Edit->Focused());
    L->SetEnabled(false);
    EXPECT_EQ(L->Perform(CM_DIALOGCHAR, 'f'), 0) << "a disabled label answers nothing";
    L->SetEnabled(true);
    EXPECT_EQ(L->Perform(CM_DIALOGCHAR, 'f'), 1);
    EXPECT_TRUE(Edit->Focused());
    // Moves the focus away again, so the click has to bring it back by itself.
    Other->SetFocus();
    TTestHarness::Click(L);
    EXPECT_TRUE(Edit->Focused());
}

// ---- the gallery -----------------------------------------------------------------------------------

// Every look of the three buttons, and the labels, in one picture; then the same with one button lighted.
TEST_F(ButtonTest, Gallery)
{
    Form->SetBounds(0, 0, 900, 780);
    Form->SetColor(0x5A4A3F);
    int x = 8, y = 8;
    // Places buttons from left to right and starts a new line when the next one would pass x =
    // 890. The line step uses the height of the button being placed, so it fits as long as the
    // buttons of a line are equally high.
    auto place = [&](TVelmNiceButton *B, int w, int h) {
        B->SetParent(Form);
        if (x + w > 890)
            x = 8, y += h + 6;
        B->SetBounds(x, y, w, h);
        x += w + 6;
    };
    auto newRow = [&](int h) { x = 8, y += h + 10; };
    for (TVelmButtonKind k : {mkOK, mkCancel, mkYes, mkNo, mkHelp, mkSave, mkAbort}) {
        auto *B = new TVelmNiceButton(Form, k);
        // The constructor took only the caption from k. Going through mkCustom makes the second
        // SetKind a real change of kind.
        B->SetKind(mkCustom);
        B->SetKind(k);
        B->SetEnabled(k != mkAbort);
        place(B, 118, 30);
    }
    newRow(30);
    // the icon look: every kind that has an icon, in the seven strips and the disabled one
    int n = 0;
    for (int k = 0; k < BtnInfoCount; ++k) {
        if (KindIconIndex[k] < 0)
            continue;
        auto *T = new TVelmTouchButton(Form);
        // mid(2) cuts the "mk" from the kind name, which leaves a readable caption.
        T->SetCaption(ButtonKindName(TVelmButtonKind(k)).mid(2));
        T->SetModalResult(mrNone);
        T->SetKind(TVelmButtonKind(k));
        T->SetNumGlyphs(2);
        // n counts just the kinds that have an icon, so the seven strips follow each other without
        // gaps. The disabled buttons are numbers 3, 14, 25 and so on.
        T->SetTipBulina(n % 7);
        T->SetButtonLayout(blGlyphTop);
        T->SetColor(0x6F5B4D);
        T->Font()->SetColor(clWhite);
        T->SetEnabled(n % 11 != 3);
        place(T, 78, 58);
        ++n;
    }
    newRow(58);
    // the badge look: the eight badges, with and without a border
    for (int b = 1; b <= 8; ++b) {
        auto *T = new TVelmTouchButton(Form);
        T->SetKind(b % 2 ? mkSave : mkEdit);
        T->SetCaption(QStringLiteral("Insigna %1").arg(b));
        T->SetTipBulina(b);
        T->SetColor(0x6F5B4D);
        T->Font()->SetColor(clWhite);
        T->SetUseBorderColor(b % 2);
        T->SetButtonLayout(blGlyphTop);
        place(T, b == 4 ? 128 : 104, b == 5 ? 128 : 66);
    }
    newRow(128);
    // the glass faces 1 to 19
    for (int f = 1; f <= 19; ++f) {
        auto *G = new TVelmGlassButton(Form);
        G->SetCaption(QStringLiteral("Fata#%1").arg(f));
        // Every third face uses mkPrint1, which raises unless the caption and the modal result
        // were assigned before the kind.
        G->SetModalResult(mrNone);
        G->SetKind(f % 3 ? mkSave : mkPrint1);
        G->SetTipBulina(f);
        place(G, 86, 40);
    }
    newRow(40);
    auto *Lab = new TVelmActiveLabel(Form);
    Lab->SetParent(Form);
    Lab->SetBounds(8, y, 420, 40);
    Lab->SetIsFormated(true);
    Lab->SetTransparent(true);
    Lab->Font()->SetColor(clWhite);
    // The caption runs through the active label's marks: style, colour, shadow, size, a second row
    // with an accelerator, and blinking. The label below does the same for its own markup, where &
    // sets the size.
    Lab->SetCaption("$1Activ$0 @1galben %umbra% ^12mare\r&Accelerator ~clipeste~ final");
    auto *Fmt = new TVelmFmtLabel(Form);
    Fmt->SetParent(Form);
    Fmt->SetBounds(440, y, 300, 40);
    Fmt->SetTransparent(true);
    Fmt->SetShadowColor(clBlack);
    Fmt->SetCaption("@15$2Informatii @11%umbra%\r&10@10marime 10");
    Form->Show();
    ASSERT_TRUE(TTestHarness::SaveToPng(Form, vltest::outputDir("controls") + "/gallery.png"));
    // Controls(0) is the first button that was given the form as parent, the mkOK one. Only its
    // light changes between the two pictures, so they can be compared side by side.
    auto *L1 = dynamic_cast<TVelmNiceButton *>(Form->Controls(0));
    L1->SetLighted(true);
    ASSERT_TRUE(TTestHarness::SaveToPng(Form, vltest::outputDir("controls") + "/gallery_lighted.png"));
}

// Every kind's picture: the glyphs of the first 108 kinds on nice buttons, and the graphics of all 276
// on glass buttons (the kinds without one show the product's logo).
TEST_F(ButtonTest, GalleryOfKinds)
{
    Form->SetBounds(0, 0, 1000, 760);
    Form->SetColor(0xE0DCD8);
    for (int k = 0; k < BtnInfoCount; ++k) {
        auto *B = new TVelmNiceButton(Form);
        B->SetParent(Form);
        B->SetCaptionVisible(false);
        B->SetKind(TVelmButtonKind(k));
        // 27 buttons to a row in cells of 37 x 36: kind 30 stands at x = 4 + 3 * 37 = 115, y = 40.
        // The 108 kinds fill four rows that end at y = 146, above the glass buttons, which start
        // at 160.
        B->SetBounds(4 + k % 27 * 37, 4 + k / 27 * 36, 36, 34);
    }
    for (int k = 0; k <= mkColorPicker; ++k) {
        auto *G = new TVelmGlassButton(Form);
        G->SetParent(Form);
        // Here even an empty caption counts as assigned. Together with the mrNone below it keeps
        // SetKind from needing a table row, which most of these kinds do not have.
        G->SetCaption(QString());
        G->SetModalResult(mrNone);
        G->SetKind(TVelmButtonKind(k));
        G->SetTipBulina(1);
        // 24 to a row in cells of 41 x 41. The 276 kinds take twelve rows, and the last ends at
        // 160 + 11 * 41 + 40 = 651, within the form's height of 760.
        G->SetBounds(4 + k % 24 * 41, 160 + k / 24 * 41, 40, 40);
    }
    Form->Show();
    ASSERT_TRUE(TTestHarness::SaveToPng(Form, vltest::outputDir("controls") + "/gallery_kinds.png"));
}

}  // namespace
