// The colour picker: pasted colour text, the search of the opening colour, the palette's shades,
// the colour files kept beside the program and the right-button picker of the controls.
#include "controls/SelColorPick.h"
#include "toolforms/SelColor.h"

#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "controls/VelmColors.h"
#include "controls/VelmImageSource.h"
#include "core/VelmGlobals.h"
#include "forms/VelmMessage.h"
#include "platform/db/DBClasses.h"
#include "platform/db/FDMemTable.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "platform/vcl/WinApi.h"
#include "tests/common/formtools.h"
#include "tests/common/testenv.h"
#include "tests/common/units.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

class ColorPicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        OverrideExeDir(Dir.path());
        ConfigFolder = Dir.path() + u'/';
        Units.Start("VelmPersistent");
        InteractiveMode = true;
    }
    void TearDown() override
    {
        InteractiveMode = false;
        RightClickMode = true;
        Units.Stop();
        ConfigFolder.clear();
        OverrideExeDir({});
        EXPECT_TRUE(H.UnexpectedModal.isEmpty()) << H.UnexpectedModal.join(u',').toStdString();
    }
    QString Path(const QString &Name) const { return Dir.path() + u'/' + Name; }
    // A picker as SelectColor makes it, not shown; freeing it writes the files.
    static TESelColor *Make() { return New<TESelColor>(Application); }
    static TColor Cell(TFDMemTable *T, int Cod, int Column)
    {
        T->Locate("Cod", Cod);
        return TColor(T->FieldByName("C" + QString::number(Column + 1))->AsInteger());
    }
    vltest::TUnits Units;
    QTemporaryDir Dir;
    TTestHarness H;
};

TEST(PastedColor, ReadsHtmlDecimalAndHexadecimalLines)
{
    const struct {
        const char *Line;
        TColor Value;
    } Cases[] = {
        {"#FF0000", 0x0000FF},     // red: HTML's red first becomes the low byte
        {"#F00", 0x000F00},        // filled to 000F00 first, not read as #FF0000
        {"#00FF80", 0x80FF00},
        {"#1234567890", 0x563412}, // only the first six characters count
        {"  255 ", 255},
        {"$FF8000", 0xFF8000},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(PastedColor(QString::fromLatin1(C.Line)), C.Value) << C.Line;
    for (const char *Bad : {"rosu", "#GG0000", ""})
        EXPECT_THROW(PastedColor(QString::fromLatin1(Bad)), EConvertError) << Bad;
}

// Opened on black the built-in table selects its one cell holding 1 (row 10, column C19), and OK
// hands back 0; the colour table and the palette are written beside the program when it closes.
TEST_F(ColorPicker, BlackIsFoundAsOneAndConfirmedAsZero)
{
    int Row = -1, Column = -1;
    H.OnModal([&](TCustomForm *F) {
        auto *P = dynamic_cast<TESelColor *>(F);
        ASSERT_NE(P, nullptr);
        EXPECT_EQ(P, ESelColor);
        Row = P->Culori()->FieldByName("Cod")->AsInteger();
        Column = P->GCulori->SelectedIndex();
        EXPECT_EQ(P->Color(), TColor(1));
        EXPECT_EQ(P->Caption(), "Negru - Alege culoare din paleta cu dublu click de mouse:");
        ExpectColumnsFollowTheWidth(P, P->GCulori);
        ExpectColumnsFollowTheWidth(P, P->gPaleta);
        TTestHarness::Click(P->BColor);
    });
    EXPECT_EQ(SelectColor(0, "Negru"), TColor(0));
    EXPECT_EQ(Row, 10);
    EXPECT_EQ(Column, 18);
    EXPECT_EQ(ESelColor, nullptr);
    EXPECT_TRUE(QFile::exists(Path("Colors.dat")));
    EXPECT_TRUE(QFile::exists(Path("Palette.dat")));
    EXPECT_FALSE(QFile::exists(Path("Colors.dat$$"))) << "no previous file, no backup";
}

TEST_F(ColorPicker, ClosingWithoutOkKeepsTheColourAndAMissingOneEndsOnTheLastRow)
{
    for (int Result : {mrClose, mrCancel}) {
        H.OnModal([&](TCustomForm *F) {
            auto *P = static_cast<TESelColor *>(F);
            EXPECT_EQ(P->Culori()->FieldByName("Cod")->AsInteger(), 11);
            EXPECT_EQ(P->GCulori->SelectedIndex(), 0);
            TTestHarness::Click(P->GCulori);   // another cell shown does not change the answer
            F->SetModalResult(Result);
        });
        EXPECT_EQ(SelectColor(0x123457, {}), TColor(0x123457));
    }
    H.OnModal([&](TCustomForm *F) { TTestHarness::PressKey(static_cast<TWinControl *>(F), VK_ESCAPE); });
    EXPECT_EQ(SelectColor(0x123457, {}), TColor(0x123457));
}

// Each opening starts from what the previous one saved; the previous file becomes the "$$" backup.
TEST_F(ColorPicker, ColoursAreSavedWithABackupAndReadBack)
{
    {
        std::unique_ptr<TESelColor> P(Make());
        P->Culori()->Locate("Cod", 3);
        P->GCulori->SetSelectedIndex(4);
        Clipboard()->SetAsText("#102030");
        P->Paste1Click(nullptr);
    }
    QByteArray First;
    {
        QFile F(Path("Colors.dat"));
        ASSERT_TRUE(F.open(QIODevice::ReadOnly));
        First = F.readAll();
    }
    {
        std::unique_ptr<TESelColor> P(Make());
        EXPECT_EQ(Cell(P->Culori(), 3, 4), TColor(0x302010));
        EXPECT_EQ(Cell(P->Culori(), 3, 5), DefaultPickerColor(3, 5));
        P->Culori()->Locate("Cod", 0);
        P->GCulori->SetSelectedIndex(0);
        Clipboard()->SetAsText("0");   // black is stored as it comes, and read back as 1
        P->Paste1Click(nullptr);
        EXPECT_EQ(Cell(P->Culori(), 0, 0), TColor(0));
    }
    QFile B(Path("Colors.dat$$"));
    ASSERT_TRUE(B.open(QIODevice::ReadOnly));
    EXPECT_EQ(B.readAll(), First) << "the backup is the file as the previous picker left it";
    std::unique_ptr<TESelColor> P(Make());
    EXPECT_EQ(Cell(P->Culori(), 0, 0), TColor(1));
    EXPECT_EQ(Cell(P->Culori(), 3, 4), TColor(0x302010));
}

// A damaged or foreign colour file gives way to the built-in colours without a word, and stays as
// the backup; a deleted palette is rebuilt while the colours are kept.
TEST_F(ColorPicker, DamagedOrMissingFilesFallBackToTheBuiltInTables)
{
    {
        QFile F(Path("Colors.dat"));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write("VLMT\x01garbage");
    }
    {
        std::unique_ptr<TESelColor> P(Make());
        EXPECT_EQ(P->Culori()->RecordCount(), 12);
        EXPECT_EQ(Cell(P->Culori(), 5, 7), DefaultPickerColor(5, 7));
        P->Culori()->Locate("Cod", 5);
        P->GCulori->SetSelectedIndex(7);
        Clipboard()->SetAsText("77");
        P->Paste1Click(nullptr);
    }
    QFile B(Path("Colors.dat$$"));
    ASSERT_TRUE(B.open(QIODevice::ReadOnly));
    EXPECT_EQ(B.readAll(), QByteArray("VLMT\x01garbage"));
    ASSERT_TRUE(QFile::remove(Path("Palette.dat")));
    // a table file without the row number is no colour table either
    {
        TFDMemTable T;
        T.FieldDefs()->Add("C1", ftInteger);
        T.CreateDataSet();
        T.SaveToFile(Path("Palette.dat"));
    }
    std::unique_ptr<TESelColor> P(Make());
    EXPECT_EQ(Cell(P->Culori(), 5, 7), TColor(77));
    // every shade is the one above lightened by 30: the grey column from 5C5C5C down to EBEBEB
    const TColor Grey[] = {0x5C5C5C, 0x676767, 0x727272, 0x7E7E7E};
    for (int R = 0; R < 4; ++R)
        EXPECT_EQ(Cell(P->Paleta(), R, 0), Grey[R]) << R;
    EXPECT_EQ(Cell(P->Paleta(), 11, 0), TColor(0xEBEBEB));
    for (int C = 0; C < 20; ++C) {
        EXPECT_EQ(Cell(P->Paleta(), 0, C), DefaultPaletteColor(C)) << C;
        for (int R = 1; R < 12; ++R)
            ASSERT_EQ(Cell(P->Paleta(), R, C), LightenColor(Cell(P->Paleta(), R - 1, C), 30)) << R << "," << C;
    }
}

// Pasted lines fill the current column downwards and go on at the top of the next one; what is no
// number is skipped, and nothing goes past the twentieth column.
TEST_F(ColorPicker, PastedLinesFillColumnsDownwards)
{
    std::unique_ptr<TESelColor> P(Make());
    P->Culori()->Locate("Cod", 10);
    P->GCulori->SetSelectedIndex(2);
    Clipboard()->SetAsText("1\r\n\r\nnu\n2\n#0000FF\n4");
    P->Paste1Click(nullptr);
    EXPECT_EQ(P->Culori()->FieldByName("Cod")->AsInteger(), 2) << "the table moved past the last line";
    EXPECT_EQ(P->GCulori->SelectedIndex(), 3);
    EXPECT_EQ(P->LastCuloare, DefaultPickerColor(1, 3));
    P->Undo1Click(nullptr);   // the remembered colour goes into the current cell
    EXPECT_EQ(Cell(P->Culori(), 2, 3), DefaultPickerColor(1, 3));
    EXPECT_EQ(Cell(P->Culori(), 10, 2), TColor(1));
    EXPECT_EQ(Cell(P->Culori(), 11, 2), TColor(2));
    EXPECT_EQ(Cell(P->Culori(), 0, 3), TColor(0xFF0000));
    EXPECT_EQ(Cell(P->Culori(), 1, 3), TColor(4));

    QStringList Lines;
    for (int I = 1; I <= 13; ++I)
        Lines << QString::number(100 + I);
    P->Culori()->First();
    P->GCulori->SetSelectedIndex(19);
    Clipboard()->SetAsText(Lines.join("\n"));
    P->Paste1Click(nullptr);
    for (int R = 0; R < 12; ++R)
        EXPECT_EQ(Cell(P->Culori(), R, 19), TColor(101 + R)) << R;
    EXPECT_EQ(Cell(P->Culori(), 0, 0), DefaultPickerColor(0, 0)) << "the 13th line goes nowhere";
    EXPECT_EQ(P->GCulori->SelectedIndex(), 19);
}

// Reset writes the colours as they were to "LastColors.dat" and Undo reset reads them back; a damaged
// "LastColors.dat" is said and changes nothing.
TEST_F(ColorPicker, ResetAndUndoResetGoThroughLastColors)
{
    std::unique_ptr<TESelColor> P(Make());
    P->Culori()->First();
    P->GCulori->SetSelectedIndex(0);
    Clipboard()->SetAsText("4242");
    P->Paste1Click(nullptr);
    AnswerMessage(H, mrNo);
    P->BResetClick(nullptr);
    EXPECT_EQ(Cell(P->Culori(), 0, 0), TColor(4242));
    EXPECT_FALSE(QFile::exists(Path("LastColors.dat")));
    QString Asked;
    AnswerMessage(H, mrYes, &Asked);
    P->BResetClick(nullptr);
    EXPECT_EQ(Asked, "Resetez paleta?");
    EXPECT_EQ(Cell(P->Culori(), 0, 0), DefaultPickerColor(0, 0));
    P->Undoreset1Click(nullptr);
    EXPECT_EQ(Cell(P->Culori(), 0, 0), TColor(4242));

    {
        QFile F(Path("LastColors.dat"));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write("VLMT");
    }
    QString Said;
    AnswerMessage(H, mrOk, &Said);
    P->Culori()->First();
    P->GCulori->SetSelectedIndex(0);
    Clipboard()->SetAsText("7");
    P->Paste1Click(nullptr);
    P->Undoreset1Click(nullptr);
    EXPECT_TRUE(Said.contains("LastColors.dat")) << Said.toStdString();
    EXPECT_EQ(Cell(P->Culori(), 0, 0), TColor(7));

    // the palette's own reset, paste and undo work on a whole column
    P->gPaleta->SetSelectedIndex(5);
    Clipboard()->SetAsText("#FF0000");
    P->IPaste1Click(nullptr);
    EXPECT_EQ(Cell(P->Paleta(), 0, 5), TColor(0x0000FF));
    EXPECT_EQ(Cell(P->Paleta(), 1, 5), LightenColor(0x0000FF, 30));
    P->IUndo1Click(nullptr);
    EXPECT_EQ(Cell(P->Paleta(), 0, 5), DefaultPaletteColor(5));
    P->gPaleta->SetSelectedIndex(6);
    P->IPaste1Click(nullptr);
    AnswerMessage(H, mrYes, &Asked);
    P->Resetculori1Click(nullptr);
    EXPECT_EQ(Asked, "Resetez nuantele?");
    EXPECT_EQ(Cell(P->Paleta(), 0, 6), DefaultPaletteColor(6));
}

// Undo reset puts every saved row on the first row of its Cod in the table's order, a later saved row
// of the same Cod over an earlier one; a Cod the table lacks is passed over.
TEST_F(ColorPicker, UndoResetPutsEachSavedRowOnTheFirstRowOfItsCod)
{
    auto write = [&](const char *Name, const QList<QPair<int, int>> &Rows) {   // Cod, C1
        TFDMemTable T;
        for (int C = 1; C <= 20; ++C)
            T.FieldDefs()->Add("C" + QString::number(C), ftInteger);
        T.FieldDefs()->Add("Cod", ftInteger);
        T.CreateDataSet();
        for (const auto &[Cod, C1] : Rows) {
            T.Append();
            for (int C = 1; C <= 20; ++C)
                T.FieldByName("C" + QString::number(C))->SetAsInteger(C == 1 ? C1 : 5);
            T.FieldByName("Cod")->SetAsInteger(Cod);
            T.Post();
        }
        T.SaveToFile(Path(Name));
    };
    write("Colors.dat", {{99, 10}, {3, 20}, {7, 30}, {3, 40}});
    write("LastColors.dat", {{3, 1001}, {50, 5}, {99, 1099}, {3, 1002}});
    std::unique_ptr<TESelColor> P(Make());
    P->Undoreset1Click(nullptr);
    TFDMemTable *T = P->Culori();
    EXPECT_EQ(T->RecNo(), 1);
    QStringList Rows;
    for (T->First(); !T->Eof(); T->Next())
        Rows << T->FieldByName("Cod")->AsString() + u':' + T->FieldByName("C1")->AsString() + u':' + T->FieldByName("C2")->AsString();
    EXPECT_EQ(Rows.join(u','), "3:1002:5,3:40:5,7:30:5,99:1099:5");
}

// A palette cell double-clicked goes into the current colour cell; the hexadecimal field writes the
// current cell and ignores what is no number.
TEST_F(ColorPicker, PaletteCellsAndHexTextGoIntoTheColourCell)
{
    std::unique_ptr<TESelColor> P(Make());
    P->Culori()->Locate("Cod", 4);
    P->GCulori->SetSelectedIndex(9);
    P->Paleta()->Locate("Cod", 2);
    P->gPaletaDataDblClick(P->gPaleta, 3, 0);
    EXPECT_EQ(Cell(P->Culori(), 4, 9), Cell(P->Paleta(), 2, 3));
    EXPECT_EQ(P->LastCuloare, DefaultPickerColor(4, 9));
    P->gPaletaDataDblClick(P->gPaleta, -1, 0);   // outside the columns: nothing

    P->Culori()->Locate("Cod", 4);
    P->Hex->SetText("00FF00");
    EXPECT_EQ(Cell(P->Culori(), 4, 9), TColor(0x00FF00));
    P->Culori()->Locate("Cod", 4);
    P->Hex->SetText("zz");
    EXPECT_EQ(Cell(P->Culori(), 4, 9), TColor(0x00FF00));

    P->PButtDblClick(nullptr);
    QFile F(Path("DefaultColors.dat"));
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    const QList<QByteArray> Lines = F.readAll().split('\n');
    ASSERT_EQ(Lines.size(), 25);   // 12 rows, each followed by a blank line, and the end
    EXPECT_TRUE(Lines[0].startsWith(QByteArray::number(0x282C28) + ',' + QByteArray::number(0x2B2B2F) + ','));
    EXPECT_TRUE(Lines[0].endsWith(QByteArray::number(0x716D62) + ",\r"));
    EXPECT_EQ(Lines[1], "\r");
    EXPECT_EQ(Lines[8].split(',')[9], QByteArray::number(0x00FF00));
}

// While RightClickMode is set the right button answers dialogs and picks nothing; otherwise it opens
// the picker, and the mode is cleared afterwards, also when the picker fails.
TEST_F(ColorPicker, PickControlColorIsInertInRightClickMode)
{
    RightClickMode = true;
    EXPECT_EQ(PickControlColor(0x445566), TColor(0x445566));
    EXPECT_TRUE(RightClickMode);

    RightClickMode = false;
    QString Shot;
    H.OnModal([&](TCustomForm *F) {
        auto *P = static_cast<TESelColor *>(F);
        P->Culori()->Locate("Cod", 2);
        P->GCulori->SetSelectedIndex(3);
        P->GCuloriEnter(P->GCulori);
        EXPECT_EQ(P->Color(), DefaultPickerColor(2, 3));
        EXPECT_EQ(P->Hex->Text(), QString("%1").arg(DefaultPickerColor(2, 3), 6, 16, QChar('0')).toUpper());
        Shot = vltest::outputDir("editors") + "/color_picker.png";
        EXPECT_TRUE(TTestHarness::SaveToPng(F, Shot));
        TTestHarness::Click(P->BColor);
    });
    EXPECT_EQ(PickControlColor(0x445566), DefaultPickerColor(2, 3));
    EXPECT_FALSE(RightClickMode);
}

}  // namespace
