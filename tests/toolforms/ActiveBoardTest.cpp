// The ActiveBoard: its design menu and edit levels, new icons on the grid, selection, deletion,
// the ".ABO" file at 96 and 144 dpi with its fallbacks and damaged files, pasting, actions bound by
// tag and by name, the icon's shades, zones and drags, and a picture of every shape.
#include "tests/toolforms/boardfixture.h"
#include "controls/VelmImageSource.h"

#include "platform/rtl/TypInfo.h"
#include "platform/vcl/WinApi.h"

#include <QFile>
#include <QImage>
#include <QWidget>
#include <gmock/gmock.h>

using ::testing::ElementsAre;

VL_BEGIN_CLASS(TBoardWnd, TVelmMainWnd)
VL_END_CLASS

namespace {

const QStringList kGeometry = {"IndexLocal", "Left", "Top", "Width", "Height"};

TEST_F(BoardTest, DesignMenuFollowsTheEditLevel)
{
    auto *Status = new TPanel(nullptr);
    ExtraStatusControl = Status;
    TABO_Obj *B = Make();
    EXPECT_THAT(Captions(Menu), ElementsAre("Editare ActiveBoard", "-", "Host item")) << "locked: the toggle only";
    EXPECT_EQ(B->EditLevel(), -1);
    TVelmGraph *I = Icon({10, 10, 100, 40});

    // commands that need edit mode do nothing while locked
    B->ADDNODEXECUTE();
    B->Selecteazatoate();
    B->SelectItems(0, 0, 500, 500);
    B->ModifyValue(tvLeft, 30);
    EXPECT_EQ(B->IconsColl.size(), 1);
    EXPECT_EQ(B->SelectedCount(), 0);
    EXPECT_EQ(I->Left(), 10);

    B->EditLevelDEXECUTE();
    EXPECT_EQ(B->EditLevel(), 0);
    EXPECT_THAT(Captions(Menu),
                ElementsAre("Blocare ActiveBoard", "-", "Inspector ActiveBoard", "Obiect nou", "-",
                            "Selecteaza toate obiectele", "-", "Colectia ActiveBoard", "Salveaza ActiveBoard", "-",
                            "Sterge obiecte selectate", "-", "Host item"));
    EXPECT_TRUE(I->AllowResize());
    EXPECT_FALSE(Status->Visible()) << "the status controls hide while the board is edited";
    B->SetLastIcon(I);
    B->ModifyValue(tvLeft, 30);
    EXPECT_EQ(I->Left(), 40) << "without a selection the current icon moves";

    I->SetSelectat(true);
    B->EditLevelDEXECUTE();
    EXPECT_FALSE(I->Selectat()) << "leaving edit mode unselects";
    EXPECT_FALSE(I->AllowResize());
    EXPECT_TRUE(Status->Visible());
    EXPECT_THAT(Captions(Menu), ElementsAre("Editare ActiveBoard", "-", "Host item"));
    ExtraStatusControl = nullptr;
    delete Status;
}

TEST_F(BoardTest, OwnerTakesTheSuitesMainFormName)
{
    const struct {
        int Id;
        const char *Name, *Becomes;
    } Cases[] = {
        {1, "Fereastra", "MainFormA"}, {1, "ListFormA", "ListFormA"}, {1, "ServiceFormA", "ServiceFormA"},
        {2, "ListFormB", "MainFormB"}, {4, "ListFormD", "ListFormD"}, {4, "ListFormE", "MainFormD"},
        {6, "ListFormF", "ListFormF"}, {8, "X", "MainFormH"},         {9, "Fereastra", "Fereastra"},
    };
    for (const auto &C : Cases) {
        ApplicationId = C.Id;
        auto *F = CreateNew<TForm>(Application);
        F->SetName(QString::fromLatin1(C.Name));
        {
            TABO_Obj B(F);
            EXPECT_EQ(F->Name(), C.Becomes) << C.Id << " " << C.Name;
            EXPECT_EQ(B.CfgName(), Dir.path() + "/VLE_" + C.Becomes + ".ABO") << "the default file follows the name";
            EXPECT_EQ(B.LocalName, Dir.path() + u'/' + C.Becomes + ".ABO_");
            EXPECT_FALSE(B.ActionByTag) << "a plain form binds no actions";
        }
        F->Free();
    }
}

TEST_F(BoardTest, NewIconsSnapToTheGridAtTheMouse)
{
    TABO_Obj *B = Make();
    B->EditLevelDEXECUTE();
    const struct {
        QPoint Mouse, Place;
    } Cases[] = {{{123, 57}, {120, 50}}, {{-15, 7}, {-10, 0}}, {{0, 0}, {0, 0}}};
    for (const auto &C : Cases) {
        const QPoint S = W->ClientToScreen(C.Mouse);
        SetCursorPos(S.x(), S.y());
        ASSERT_EQ(W->ScreenToClient(GetCursorPos()), C.Mouse);
        B->ADDNODEXECUTE();
        TVelmGraph *I = B->IconsColl.last();
        EXPECT_EQ(QPoint(I->Left(), I->Top()), C.Place) << C.Mouse.x() << "," << C.Mouse.y();
        EXPECT_EQ(QSize(I->Width(), I->Height()), QSize(250, 60));
        EXPECT_EQ(B->LastIcon(), I);
        EXPECT_EQ(I->EnabledColor(), 9743717);
        EXPECT_EQ(I->Shape(), tsRoundRect);
        EXPECT_TRUE(I->is3D && I->FIsShadow && I->AllowResize());
        EXPECT_EQ(I->IndexLocal, B->MaxActionIndex);
    }
    EXPECT_EQ(B->MaxActionIndex, 3);
    EXPECT_GE(B->Changes, 3);
}

TEST_F(BoardTest, SelectAllDeleteAndTheRubberBand)
{
    TABO_Obj *B = Make();
    TVelmGraph *A = Icon({10, 10, 50, 30}, "A"), *Bi = Icon({100, 10, 50, 30}, "B"), *C = Icon({200, 10, 50, 30}, "C"),
               *D = Icon({300, 10, 50, 30}, "D");
    B->EditLevelDEXECUTE();

    B->Selecteazatoate();
    EXPECT_EQ(B->SelectedCount(), 4);
    EXPECT_EQ(B->SelectItem->Caption(), "Deselecteaza toate obiectele");
    EXPECT_EQ(B->LastIcon(), A) << "walked from the last to the first";
    B->Selecteazatoate();
    EXPECT_EQ(B->SelectedCount(), 0);
    EXPECT_EQ(B->SelectItem->Caption(), "Selecteaza toate obiectele");

    // the band: edges included, crossing not, either direction the same
    B->SelectItems(10, 10, 140, 30);
    EXPECT_TRUE(A->Selectat() && Bi->Selectat());
    EXPECT_FALSE(C->Selectat());
    B->SelectItems(150, 40, -140, -30);
    EXPECT_TRUE(A->Selectat() && Bi->Selectat());
    B->SelectItems(11, 10, 139, 30);
    EXPECT_FALSE(A->Selectat()) << "crossing the band's edge";
    B->SelectItems(0, 0, 0, 0);
    EXPECT_EQ(B->SelectedCount(), 0);

    // without a selection only the current icon goes
    B->SetLastIcon(C);
    B->DelNodExecute();
    ASSERT_EQ(B->IconsColl.size(), 3);
    EXPECT_EQ(B->LastIcon(), nullptr);
    // a selection goes whole and the others keep their order
    A->SetSelectat(true);
    B->SelectItems(0, 0, 160, 40);
    ASSERT_EQ(B->SelectedCount(), 2);
    B->Changes = 0;
    B->DelNodExecute();
    ASSERT_EQ(B->IconsColl.size(), 1);
    EXPECT_EQ(B->IconsColl.first(), D);
    EXPECT_EQ(B->SelectedCount(), 0);
    EXPECT_GE(B->Changes, 1);
}

class BoardFileTest : public BoardTest, public ::testing::WithParamInterface<int> {};

TEST_P(BoardFileTest, RoundTripsAtTheScreensScale)
{
    const int Ppi = GetParam();
    Screen->SetPixelsPerInch(Ppi);
    TABO_Obj *B = Make();
    TVelmGraph *A = Icon({150, 151, 300, 75}, "Plan#vanzari", 5);
    TVelmGraph *Bi = Icon({151, 30, 45, 45}, "Doi", 2);
    TVelmGraph *C = Icon({200, 160, 90, 45}, "Trei", 9);
    A->Font()->SetName(QStringLiteral("MS Sans Serif"));
    A->Font()->SetStyle({fsItalic, fsUnderline});
    A->Font()->SetSize(11);
    A->Font()->SetColor(0x123456);
    A->is3D = true;
    A->FIsShadow = true;
    A->FIsTxtBottom = true;
    A->SetShape(tsCircular);
    A->SetCommand(QStringLiteral("Plan.pdf"));
    Bi->SetShape(tsNoShape);
    Bi->FIsTxtTop = true;
    C->SetShape(tsLinkVE);
    B->Changes = 5;
    const QString File = Path("Board.ABO");
    B->SaveIcons(aboLocal, File, true);
    EXPECT_EQ(B->Changes, 0);

    const QStringList Rows = FileRows(File, kGeometry + QStringList{"FONTNAME", "FONTSTYLE", "FONTSIZE", "FONTCOLOR", "Is3D",
                                                                      "Shape", "TxtShadow", "IsTxtBottom", "IsTxtTop", "Text",
                                                                      "Command", "Color"});
    if (Ppi == 96) {
        EXPECT_THAT(Rows, ElementsAre("5|150|151|300|75|Tahoma|6|11|1193046|1|2|1|1|NULL|Plan#vanzari|Plan.pdf|9743717",
                                      "2|151|30|45|45|Tahoma|1|9|0|NULL|12|NULL|NULL|1|Doi||9743717",
                                      "9|200|160|90|45|Tahoma|1|9|0|NULL|11|NULL|NULL|NULL|Trei||9743717"));
    } else {
        // stored at 96 dpi, halves to even: 151 / 1.5 = 100.67 -> 101, 75 / 1.5 = 50, 45 / 1.5 = 30
        EXPECT_THAT(Rows, ElementsAre("5|100|101|200|50|Tahoma|6|11|1193046|1|2|1|1|NULL|Plan#vanzari|Plan.pdf|9743717",
                                      "2|101|20|30|30|Tahoma|1|9|0|NULL|12|NULL|NULL|1|Doi||9743717",
                                      "9|133|107|60|30|Tahoma|1|9|0|NULL|11|NULL|NULL|NULL|Trei||9743717"));
    }
    EXPECT_EQ(A->Font()->Name(), "Tahoma") << "the icon takes the font the file names";

    B->LoadIcons(aboLocal, File, true);
    ASSERT_EQ(B->IconsColl.size(), 3);
    QStringList Built;
    for (TVelmGraph *I : B->IconsColl)
        Built << QStringLiteral("%1 %2,%3 %4x%5").arg(I->IndexLocal).arg(I->Left()).arg(I->Top()).arg(I->Width()).arg(I->Height());
    if (Ppi == 96)
        EXPECT_THAT(Built, ElementsAre("2 151,30 45x45", "5 150,151 300x75", "9 200,160 90x45")) << "ascending IndexLocal";
    else   // 1.5 x 101 = 151.5 -> 152, 1.5 x 133 = 199.5 -> 200, 1.5 x 107 = 160.5 -> 160
        EXPECT_THAT(Built, ElementsAre("2 152,30 45x45", "5 150,152 300x75", "9 200,160 90x45"));
    TVelmGraph *R = B->IconsColl.at(1);
    EXPECT_EQ(R->Text(), "Plan#vanzari");
    EXPECT_EQ(R->Command(), "Plan.pdf");
    EXPECT_EQ(R->Shape(), tsCircular);
    EXPECT_TRUE(R->is3D && R->FIsShadow && R->FIsTxtBottom);
    EXPECT_FALSE(R->FIsTxtTop);
    EXPECT_EQ(R->Font()->Name(), "Tahoma");
    EXPECT_EQ(R->Font()->Size(), 11);
    EXPECT_EQ(R->Font()->Color(), 0x123456);
    EXPECT_TRUE(R->Font()->Style().Contains(fsItalic) && R->Font()->Style().Contains(fsUnderline));
    EXPECT_FALSE(B->IconsColl.at(0)->is3D) << "a null flag reads as off";
    EXPECT_EQ(B->IconsColl.at(0)->Shape(), tsNoShape);
    EXPECT_FALSE(R->AllowResize());
    EXPECT_EQ(B->MaxActionIndex, 9);
    EXPECT_EQ(B->EditLevel(), -1);
    EXPECT_EQ(W->ControlAtPos(QPoint(210, 170)), B->IconsColl.at(2)) << "the highest IndexLocal ends on top";
    EXPECT_EQ(B->Changes, 0);
}

INSTANTIATE_TEST_SUITE_P(Dpi, BoardFileTest, ::testing::Values(96, 144),
                         [](const auto &Info) { return QStringLiteral("At%1").arg(Info.param).toStdString(); });

TEST_F(BoardTest, FileWritesAreWholeAndEmptyBoardsDeleteTheFile)
{
    TABO_Obj *B = Make();
    Icon({10, 10, 60, 30}, "A");
    const QString File = Path("Gol.ABO");
    B->SaveIcons(aboLocal, File, false);
    EXPECT_FALSE(QFile::exists(File)) << "an empty selection writes no file";
    B->SaveIcons(aboLocal, File, true);
    ASSERT_TRUE(QFile::exists(File));
    B->SaveIcons(aboLocal, File, false);
    EXPECT_FALSE(QFile::exists(File)) << "and deletes the old one";
    B->Changes = 3;
    for (const QString &Name : {QString(), QStringLiteral("?"), Path("lipsa/x.ABO")}) {
        B->SaveIcons(aboLocal, Name, true);
        EXPECT_EQ(B->Changes, 3) << "nothing done for " << Name.toStdString();
    }
    EXPECT_FALSE(QFile::exists(Path("lipsa")));
}

TEST_F(BoardTest, DamagedFilesAreRefusedAndTheBoardKept)
{
    TABO_Obj *B = Make();
    Icon({10, 10, 60, 30}, "A");
    Icon({100, 10, 60, 30}, "B");
    const QString File = Path("Board.ABO");
    B->SaveIcons(aboLocal, File, true);
    QFile F(File);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    const QByteArray Good = F.readAll();
    F.close();
    const QByteArray Flipped = QByteArray(Good).replace(Good.size() - 3, 1, "\x7f");
    for (const QByteArray &Bad : {Good.left(Good.size() / 2), Flipped, QByteArray("not a board")}) {
        ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
        F.write(Bad);
        F.close();
        QString Shown;
        CatchMessage(&Shown);
        B->LoadIcons(aboLocal, File, true);
        EXPECT_TRUE(Shown.contains("Board.ABO")) << Shown.toStdString();
        EXPECT_EQ(B->IconsColl.size(), 2) << "the board keeps its icons";
    }
    // a missing file and the name "?" leave the board as it is, silently
    B->LoadIcons(aboLocal, Path("lipsa.ABO"), true);
    B->LoadIcons(aboLocal, QStringLiteral("?"), true);
    EXPECT_EQ(B->IconsColl.size(), 2);
}

// A file of two good icons and a third row in which one field is missing, of another type, or holds
// a value out of its range. A file the board cannot take whole is refused with its name: not one
// icon of it stays (neither on the board nor on its window), and the board keeps what it had, for a
// full load as for a paste. Values at the edges of their ranges are read.
TEST_F(BoardTest, FilesWithAWrongFieldOrValueAreRefusedWhole)
{
    struct Case {
        const char *What;
        const char *Field;
        TFieldType Type;   // ftUnknown: the field is left out
        QVariant Value;
        bool Read;
    };
    const Case Cases[] = {
        {"no Shape field", "Shape", ftUnknown, {}, false},
        {"no IsTxtTop field", "IsTxtTop", ftUnknown, {}, false},
        {"Left as text", "Left", ftString, QStringLiteral("10"), false},
        {"Text as a number", "Text", ftInteger, 5, false},
        {"FONTSIZE as a real", "FONTSIZE", ftFloat, 9.0, false},
        {"Shape 13", "Shape", ftInteger, 13, false},
        {"Shape -1", "Shape", ftInteger, -1, false},
        {"Left near 2^31", "Left", ftInteger, 2147483600, false},
        {"Top -2^31", "Top", ftInteger, INT_MIN, false},
        {"Width 2^31 - 1", "Width", ftInteger, INT_MAX, false},
        {"Height -5", "Height", ftInteger, -5, false},
        {"FONTSIZE -2^31", "FONTSIZE", ftInteger, INT_MIN, false},
        {"FONTSIZE 2^31 - 1", "FONTSIZE", ftInteger, INT_MAX, false},
        {"IndexLocal 2^31 - 1", "IndexLocal", ftInteger, INT_MAX, false},
        {"Shape 12, no shape", "Shape", ftInteger, 12, true},
        {"Left -32767", "Left", ftInteger, -32767, true},
        {"Width 32767", "Width", ftInteger, 32767, true},
        {"FONTSIZE 750", "FONTSIZE", ftInteger, 750, true},
    };
    TABO_Obj *B = Make();
    TVelmGraph *First = Icon({10, 10, 60, 30}, "A");
    TVelmGraph *Second = Icon({100, 10, 60, 30}, "B");
    const auto iconsOnWindow = [this] {
        int N = 0;
        for (int i = 0; i < W->ComponentCount(); ++i)
            N += dynamic_cast<TVelmGraph *>(W->Components(i)) != nullptr;
        return N;
    };
    const QString File = Path("Stricat.ABO");
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.What);
        std::unique_ptr<TClientDataSet> Good = B->CreateAboStruct();
        TClientDataSet T;
        for (int i = 0; i < Good->FieldDefs()->Count(); ++i) {
            const TFieldDef *D = Good->FieldDefs()->Items(i);
            if (D->Name != QLatin1String(C.Field))
                T.FieldDefs()->Add(D->Name, D->DataType, D->Size);
            else if (C.Type != ftUnknown)
                T.FieldDefs()->Add(D->Name, C.Type, C.Type == ftString ? 20 : 0);
        }
        T.CreateDataSet();
        for (int Row = 0; Row < 3; ++Row) {
            T.Append();
            // a field of another kind holds the case's value in every row, a value out of range
            // only in the last one
            const bool Retyped = C.Type != Good->FieldDefs()->Find(QString::fromLatin1(C.Field))->DataType;
            const auto set = [&](const char *F, const QVariant &V) {
                if (TField *Fd = T.FindField(QString::fromLatin1(F)))
                    Fd->SetValue(qstrcmp(F, C.Field) == 0 && (Retyped || Row == 2) ? C.Value : V);
            };
            set("IndexLocal", Row + 1);
            set("Text", QStringLiteral("R%1").arg(Row));
            set("Left", 20 + 100 * Row);
            set("Top", 200);
            set("Width", 80);
            set("Height", 40);
            set("FONTNAME", QStringLiteral("Tahoma"));
            set("FONTSIZE", 9);
            set("Shape", 1);
            T.Post();
        }
        T.SaveToFile(File);
        for (const bool Full : {true, false}) {
            SCOPED_TRACE(Full ? "full load" : "paste");
            QString Shown;
            if (!C.Read)
                CatchMessage(&Shown);
            B->LoadIcons(aboLocal, File, Full);
            if (C.Read) {
                EXPECT_EQ(B->IconsColl.size(), Full ? 3 : 6);
            } else {
                EXPECT_TRUE(Shown.contains("Stricat.ABO")) << Shown.toStdString();
                ASSERT_EQ(B->IconsColl.size(), 2);
                EXPECT_EQ(B->IconsColl.at(0), First);
                EXPECT_EQ(B->IconsColl.at(1), Second);
                EXPECT_EQ(iconsOnWindow(), 2) << "an icon of the refused file is left on the window";
                EXPECT_EQ(B->SelectedCount(), 0);
            }
            TTestHarness::ProcessEvents();
        }
        if (C.Read) {   // the board as it was, for the next case
            B->ClearIcons();
            First = Icon({10, 10, 60, 30}, "A");
            Second = Icon({100, 10, 60, 30}, "B");
        }
    }
}

TEST_F(BoardTest, MemoryTableFilesAreReadBySeatNotByName)
{
    TABO_Obj *B = Make();
    // the collection editor's encoding, with its own field names in the record's order
    TFDMemTable M;
    const char *Names[18] = {"Nr", "Act", "Txt", "Cmd", "X", "Col", "Y", "W", "H", "FN", "FS", "FZ", "FC", "D3", "Sh", "Sd", "Bo", "To"};
    for (int i = 0; i < 18; ++i)
        M.FieldDefs()->Add(QString::fromLatin1(Names[i]), i >= 1 && i <= 3 ? ftString : i == 9 ? ftString : ftInteger, i >= 1 && i <= 3 ? 150 : i == 9 ? 150 : 0);
    M.CreateDataSet();
    const QVariantList Row = {7, QString(), QStringLiteral("Memorie"), QStringLiteral("x.txt"), 40, 255, 50, 120, 60,
                              QStringLiteral("MS Sans Serif"), 1, 10, 0, 1, 1, QVariant(), QVariant(), 1};
    M.Append();
    for (int i = 0; i < 18; ++i)
        M.Fields()->Fields(i)->SetValue(Row[i]);
    M.Post();
    const QString File = Path("Mem.ABO");
    M.SaveToFile(File, sfXML);
    B->LoadIcons(aboLocal, File, true);
    ASSERT_EQ(B->IconsColl.size(), 1);
    TVelmGraph *I = B->IconsColl.first();
    EXPECT_EQ(I->Text(), "Memorie");
    EXPECT_EQ(I->BoundsRect(), QRect(40, 50, 120, 60));
    EXPECT_EQ(I->EnabledColor(), 255);
    EXPECT_EQ(I->Font()->Name(), "Tahoma") << "never the old system font";
    EXPECT_TRUE(I->is3D && I->FIsTxtTop);
    EXPECT_EQ(I->IndexLocal, 7);
}

TEST_F(BoardTest, PasteAddsTheExchangeFilesIconsSelectedAndNumberedAfterTheBoard)
{
    TABO_Obj *B = Make();
    for (int i = 0; i < 3; ++i)
        Icon({10 + 100 * i, 20, 60, 30}, QStringLiteral("I%1").arg(i), 4 + i);
    B->EditLevelDEXECUTE();
    B->Selecteazatoate();
    B->CopyIcons();
    ASSERT_TRUE(QFile::exists(B->LocalName));
    B->PasteIcons();
    ASSERT_EQ(B->IconsColl.size(), 6);
    EXPECT_EQ(B->EditLevel(), -1) << "loading locks the board";
    QStringList Added;
    for (int i = 3; i < 6; ++i) {
        TVelmGraph *I = B->IconsColl.at(i);
        Added << QStringLiteral("%1 %2,%3").arg(I->IndexLocal).arg(I->Left()).arg(I->Top());
        EXPECT_TRUE(I->Selectat() && I->AllowResize());
    }
    EXPECT_THAT(Added, ElementsAre("7 20,30", "8 120,30", "9 220,30"));
    EXPECT_EQ(B->SelectedCount(), 3);
    EXPECT_EQ(B->Changes, 1);

    // without a selection, paste makes one new icon at the mouse instead
    B->EditLevelDEXECUTE();
    const QPoint S = W->ClientToScreen(QPoint(405, 305));
    SetCursorPos(S.x(), S.y());
    B->PasteIcons();
    ASSERT_EQ(B->IconsColl.size(), 7);
    EXPECT_EQ(B->IconsColl.last()->BoundsRect(), QRect(400, 300, 250, 60));
}

TEST_F(BoardTest, BoardBeyondTheFreeAreaIsShiftedBackAsAWhole)
{
    TABO_Obj *B = Make();
    const int SW = Screen->Width(), SH = Screen->Height();
    TVelmGraph *A = Icon({SW - 100 + 45, 10, 100, 40});   // ends 45 beyond the screen
    Icon({SW - 300, 10, 100, 40});
    const QString File = Path("Lat.ABO");
    B->SaveIcons(aboLocal, File, true);
    B->LoadIcons(aboLocal, File, true);
    ASSERT_EQ(B->IconsColl.size(), 2);
    EXPECT_EQ(B->IconsColl.at(0)->Left(), SW - 100 + 45 - 40) << "shifted left by the overhang less 5";
    EXPECT_EQ(B->IconsColl.at(1)->Left(), SW - 300 - 40) << "with the rest of the board";
    EXPECT_EQ(B->IconsColl.at(0)->Top(), 10);
    (void)A;
    // a board that fits stays where it is
    B->IconsColl.at(0)->SetBounds(SW - 200, SH - 100, 100, 40);
    B->SaveIcons(aboLocal, File, true);
    B->LoadIcons(aboLocal, File, true);
    EXPECT_EQ(B->IconsColl.at(0)->BoundsRect(), QRect(SW - 200, SH - 100, 100, 40));
}

TEST_F(BoardTest, ActionsBoundByTagOnListWindowsAndByNameOnOthers)
{
    struct Case {
        const char *Name;
        int Tag;
        const char *Action;   // nullptr: the window's null action
    };
    {
        TABO_Obj *B = Make(mListe);
        ASSERT_TRUE(B->ActionByTag);
        W->AddAction("ActZero", "Zero", 0);
        W->AddAction("ActFacturi", "Facturi", 12);
        for (const Case &C : {Case{"12", 12, "ActFacturi"}, Case{"?", 0, "ActZero"}, Case{"", 0, "ActZero"},
                              Case{"abc", 0, "ActZero"}, Case{"77", 77, nullptr}}) {
            int Tag = -5;
            TAction *A = B->GetActionByText(Tag, QString::fromLatin1(C.Name));
            EXPECT_EQ(Tag, C.Tag) << C.Name;
            EXPECT_EQ(A, C.Action ? W->FindComponent(QString::fromLatin1(C.Action)) : W->NullAction) << C.Name;
        }
        // an icon bound by tag keeps the tag in the file and takes the list's name as its text
        TVelmGraph *I = Icon({10, 10, 80, 40});
        I->Tag = 12;
        I->SetAction(W->GetActionByTag(12));
        EXPECT_EQ(I->Text(), "Lista 12");
        B->SaveIcons(aboLocal, Path("T.ABO"), true);
        EXPECT_THAT(FileRows(Path("T.ABO"), {"ActionName"}), ElementsAre("12"));
        B->LoadIcons(aboLocal, Path("T.ABO"), true);
        TVelmGraph *R = B->IconsColl.first();
        EXPECT_EQ(R->Action(), W->FindComponent("ActFacturi"));
        EXPECT_EQ(R->Tag, 12);
        Board.reset();
        W->SetName(QStringLiteral("Lista"));   // freed later: its name goes to the next window
        std::exchange(W, nullptr)->Free();
    }
    TABO_Obj *B = Make(mDate);
    EXPECT_FALSE(B->ActionByTag);
    TAction *Plati = W->AddAction("ActPlati", "Plati", 40);
    int Tag = -5;
    EXPECT_EQ(B->GetActionByText(Tag, "ActPlati"), Plati);
    EXPECT_EQ(Tag, 0);
    TVelmGraph *I = Icon({10, 10, 80, 40});
    I->SetAction(Plati);
    EXPECT_EQ(I->Text(), "Plati");
    B->SaveIcons(aboLocal, Path("N.ABO"), true);
    EXPECT_THAT(FileRows(Path("N.ABO"), {"ActionName"}), ElementsAre("ActPlati"));

    // a plain form binds nothing and leaves the tag alone
    auto *F = CreateNew<TForm>(Application);
    F->SetName(QStringLiteral("ListFormA"));
    {
        TABO_Obj P(F);
        Tag = -5;
        EXPECT_EQ(P.GetActionByText(Tag, "ActPlati"), nullptr);
        EXPECT_EQ(Tag, -5);
    }
    F->Free();
}

TEST_F(BoardTest, ClickRunsTheActionOnlyWhileLockedAndGivesTheTagBack)
{
    TABO_Obj *B = Make(mListe);
    TAction *A = W->AddAction("ActFacturi", "Facturi", 12);
    TVelmGraph *I = Icon({10, 10, 80, 40});
    I->Tag = 12;
    I->SetAction(A);
    A->Tag = 12;
    TTestHarness::Click(I);
    EXPECT_THAT(W->Ran, ElementsAre("ActFacturi#12"));
    EXPECT_EQ(A->Tag, 12);

    B->Disabled = true;
    TTestHarness::Click(I);
    B->Disabled = false;
    B->SetEnabled(false);
    TTestHarness::Click(I);
    B->SetEnabled(true);
    B->EditLevelDEXECUTE();
    TTestHarness::Click(I);
    EXPECT_EQ(W->Ran.size(), 1) << "disabled, not enabled or editable: nothing runs";
    B->EditLevelDEXECUTE();

    // the action's tag comes back also when the action fails
    A->OnExecute = [](TObject *) { throw Exception("actiune esuata"); };
    A->Tag = 3;
    EXPECT_THROW(B->OnClickItem(I), Exception);
    EXPECT_EQ(A->Tag, 3);
    H.Exceptions.clear();
}

TEST(BoardIcon, ShadesOfTheFace)
{
    TVelmGraph I(nullptr);
    for (TColor C : {TColor(9743717), TColor(0x2040FF)}) {
        I.SetColor(C);
        EXPECT_EQ(I.DarkColor(), DarkenColor(C, 15));
        EXPECT_EQ(I.LightColor(), LightenColor(C, 15));
        EXPECT_EQ(I.ExtraDarkColor(), DarkenColor(C, 5));
        EXPECT_EQ(I.ExtraLightColor(), LightenColor(C, 5));
        EXPECT_NE(I.DarkColor(), I.ExtraDarkColor());
    }
    for (TColor C : {TColor(0), TColor(0xFFFFFF)}) {
        I.SetColor(C);
        EXPECT_EQ(I.LightColor(), 12632256);
        EXPECT_EQ(I.DarkColor(), 8421504);
        EXPECT_EQ(I.ExtraDarkColor(), 0);
        EXPECT_EQ(I.ExtraLightColor(), 16777215);
    }
    I.SetEnabledColor(0x00FF00);
    I.SetEnabledFontColor(0x0000FF);
    I.SetStare(stSelected);
    EXPECT_TRUE(I.Font()->Style().Contains(fsUnderline));
    I.SetStare(stDisabled);
    EXPECT_EQ(I.Color(), 9743717);
    EXPECT_EQ(I.Font()->Color(), 8421504);
    I.SetStare(stEnabled);
    EXPECT_EQ(I.Color(), 0x00FF00);
    EXPECT_EQ(I.Font()->Color(), 0x0000FF);
    EXPECT_FALSE(I.Font()->Style().Contains(fsUnderline));
}

TEST_F(BoardTest, EdgeZonesMoveAndSizeWithinLimits)
{
    TABO_Obj *B = Make();
    TVelmGraph *I = Icon({100, 100, 100, 100});
    B->EditLevelDEXECUTE();
    // zones in the icon's coordinates: the bottom band away from the corners sizes the height only;
    // a left or top edge jumps to the mouse at the first move
    const struct {
        QPoint Press, To;
        TResizeMode Mode;
        QRect After;
    } Cases[] = {
        {{50, 95}, {50, 115}, trsBottom, {100, 100, 100, 120}},
        {{95, 95}, {115, 105}, trsRightBottom, {100, 100, 120, 110}},
        {{50, 50}, {60, 40}, trsMove, {110, 90, 100, 100}},
        {{2, 50}, {12, 50}, trsLeft, {114, 100, 88, 100}},
        {{50, 2}, {50, -8}, trsTop, {100, 94, 100, 108}},
    };
    for (const auto &C : Cases) {
        I->SetBounds(100, 100, 100, 100);
        TTestHarness::MouseDown(I, mbLeft, C.Press);
        TTestHarness::MouseMove(I, C.Press, {ssLeft});
        EXPECT_EQ(I->ResizeMode(), C.Mode) << C.Press.x() << "," << C.Press.y();
        TTestHarness::MouseMove(I, C.To, {ssLeft});
        EXPECT_EQ(I->BoundsRect(), C.After) << C.Press.x() << "," << C.Press.y();
        TTestHarness::MouseUp(I, mbLeft, C.To);
        EXPECT_EQ(I->ResizeMode(), trsNone);
        EXPECT_FALSE(I->inResize);
    }
    // the corner dragged by (-85, -85) would leave 15 pixels: refused until the mouse comes back
    I->SetBounds(100, 100, 100, 100);
    TTestHarness::MouseDown(I, mbLeft, {95, 95});
    TTestHarness::MouseMove(I, {95, 95}, {ssLeft});
    TTestHarness::MouseMove(I, {10, 10}, {ssLeft});
    EXPECT_EQ(I->BoundsRect(), QRect(100, 100, 100, 100));
    TTestHarness::MouseMove(I, {30, 40}, {ssLeft});
    EXPECT_EQ(I->BoundsRect(), QRect(100, 100, 35, 45)) << "the movement adds up from the press";
    TTestHarness::MouseUp(I, mbLeft, {30, 40});

    // Shift + press inverts the selection and starts no drag
    TTestHarness::MouseDown(I, mbLeft, {20, 20}, {ssShift});
    EXPECT_TRUE(I->Selectat());
    EXPECT_FALSE(I->Down());
    TTestHarness::MouseUp(I, mbLeft, {20, 20}, {ssShift});
    TTestHarness::MouseDown(I, mbLeft, {20, 20}, {ssShift});
    EXPECT_FALSE(I->Selectat());
    TTestHarness::MouseUp(I, mbLeft, {20, 20}, {ssShift});
}

TEST_F(BoardTest, SelectedIconsFollowADrag)
{
    TABO_Obj *B = Make();
    TVelmGraph *A = Icon({100, 100, 100, 50}), *C = Icon({300, 100, 100, 50}), *Other = Icon({500, 100, 100, 50});
    B->EditLevelDEXECUTE();
    A->SetSelectat(true);
    C->SetSelectat(true);
    TTestHarness::MouseDown(A, mbLeft, {50, 25});
    TTestHarness::MouseMove(A, {50, 25}, {ssLeft});
    TTestHarness::MouseMove(A, {80, 45}, {ssLeft});
    EXPECT_TRUE(C->inResize) << "a follower paints its frame only while the drag goes on";
    TTestHarness::MouseUp(A, mbLeft, {80, 45});
    EXPECT_EQ(C->BoundsRect(), QRect(330, 120, 100, 50));
    EXPECT_FALSE(C->inResize);
    EXPECT_EQ(Other->BoundsRect(), QRect(500, 100, 100, 50));
}

TEST_F(BoardTest, IconMenuCopiesAndPastesTheFormatAndRestacks)
{
    TABO_Obj *B = Make();
    TVelmGraph *A = Icon({150, 10, 120, 50}), *C = Icon({200, 10, 80, 40});
    A->SetEnabledColor(0x3366CC);
    A->SetShape(tsCircular);
    A->is3D = false;
    B->EditLevelDEXECUTE();
    auto choose = [&](TVelmGraph *I, const char *Caption) {
        H.OnMenu([Caption](QMenu *M) { TTestHarness::ChooseMenuItem(M, QString::fromLatin1(Caption)); });
        TTestHarness::RightClick(I, {5, 5});
    };
    choose(A, "Copy proprietati");
    EXPECT_EQ(B->LastShape, tsCircular);
    EXPECT_EQ(B->Width, 120);
    choose(C, "Paste proprietati");
    EXPECT_EQ(C->BoundsRect(), QRect(200, 10, 120, 50));
    EXPECT_EQ(C->EnabledColor(), 0x3366CC);
    EXPECT_EQ(C->Shape(), tsCircular);
    choose(A, "Obiect ToBack");
    EXPECT_EQ(A->IndexLocal, -1);
    choose(A, "Obiect ToFront");
    EXPECT_EQ(A->IndexLocal, B->MaxActionIndex);
    EXPECT_EQ(W->ControlAtPos(QPoint(210, 20)), A);

    // locked, a right press shows nothing
    B->EditLevelDEXECUTE();
    TTestHarness::RightClick(A, {5, 5});
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

TEST_F(BoardTest, PictureOfABoardWithEveryShape)
{
    TABO_Obj *B = Make();
    W->SetColor(0xF0F0F0);
    const char *Names[13] = {"Dreptunghi", "Rotunjit", "Circular", "Linie N-S", "Linie E-V", "NV-SE", "NE-SV",
                             "Chenar", "Leg. N-S", "Leg. S-N", "Leg. E-V", "Leg. V-E", "Fara forma"};
    for (int s = 0; s <= 12; ++s)
        for (int Raised = 0; Raised < 2; ++Raised) {
            TVelmGraph *I = Icon({20 + (s % 5) * 190, 20 + (s / 5) * 200 + Raised * 90, 170, 70},
                                 QString::fromLatin1(Names[s]) + (Raised ? "#3D" : ""));
            I->SetShape(TGrShape(s));
            I->is3D = Raised;
            I->SetEnabledColor(s % 2 ? 0x5A9BD5 : 0x94AD65);
            I->SetColor(I->EnabledColor());
            I->Font()->SetColor(s == 2 ? clWhite : clBlack);
            I->FIsShadow = true;
            I->SetCommand(QStringLiteral("x.txt"));
        }
    B->IconsColl.at(4)->Activ = true;
    B->IconsColl.at(6)->SetSelectat(true);
    B->IconsColl.at(8)->FIsTxtTop = true;
    B->IconsColl.at(10)->FIsTxtBottom = true;
    W->Repaint();
    const QString Shot = vltest::outputDir("toolforms") + QStringLiteral("/activeboard_shapes.png");
    ASSERT_TRUE(TTestHarness::SaveToPng(W, Shot));
    const QImage Img(Shot);
    const QPoint Org = W->ClientOrigin() - W->Widget()->mapToGlobal(QPoint(0, 0));
    // a flat rectangle's face, a 3D one's dark edge at its bottom right
    EXPECT_EQ(Img.pixelColor(Org + QPoint(20 + 10, 20 + 35)).rgb() & 0xFFFFFF, 0x65AD94u);
    EXPECT_EQ(Img.pixelColor(Org + QPoint(20 + 169, 110 + 69)).rgb() & 0xFFFFFF,
              QColor(DarkenColor(0x94AD65, 15) & 0xFF, (DarkenColor(0x94AD65, 15) >> 8) & 0xFF, DarkenColor(0x94AD65, 15) >> 16).rgb() & 0xFFFFFF);
}

}  // namespace

namespace {

// The recent actions of the user's options become the action menu an icon is bound through.
TEST_F(BoardTest, ActionMenuOffersTheRecentActions)
{
    TOptObj *Saved = OptObj;
    auto Options = std::make_unique<TOptObj>();
    OptObj = Options.get();
    {
        TABO_Obj *B = Make(mListe);
        W->AddAction("ActFacturi", "Facturi", 12);
        W->AddAction("ActNir", "&Receptii", -7);
        const int Recent[10] = {12, 0, 179, 44, -7, 0, 0, 0, 0, 0};   // 44 has no action: left out
        for (int i = 0; i < 10; ++i)
            OptObj->vectRecentActionL[i] = Recent[i];
        TVelmGraph *I = Icon({10, 10, 120, 50});
        B->SetLastIcon(I);
        QStringList Offered;
        H.OnMenu([&](QMenu *M) {
            Offered = TTestHarness::MenuCaptions(M);
            TTestHarness::ChooseMenuItem(M, QStringLiteral("Lista 12"));
        });
        I->OnSetAction(I);
        EXPECT_THAT(Offered, ElementsAre("...nedefinit...", "Lista 12", "&Receptii"));
        EXPECT_EQ(I->Action(), W->FindComponent("ActFacturi"));
        EXPECT_EQ(I->Tag, 12);
        EXPECT_EQ(I->Text(), "Lista 12");
        EXPECT_EQ(B->Optiune(0), "12");
        EXPECT_EQ(B->Optiune(2), "?") << "179 is no recent action";

        H.OnMenu([](QMenu *M) { TTestHarness::ChooseMenuItem(M, QStringLiteral("...nedefinit...")); });
        I->OnSetAction(I);
        EXPECT_EQ(I->Action(), nullptr);
        EXPECT_EQ(I->Text(), "");

        // an icon left with the null action finds its action again by its tag
        I->Tag = 12;
        I->SetAction(W->NullAction);
        B->ReloadActions();
        EXPECT_EQ(I->Action(), W->FindComponent("ActFacturi"));
        Board.reset();
        W->SetName(QStringLiteral("Lista"));
        std::exchange(W, nullptr)->Free();
    }
    // by name: the recent names themselves, "&" dropped when the action is looked up
    TABO_Obj *B = Make(mDate);
    TAction *Plati = W->AddAction("Plati", "Plati", 3);
    for (int i = 0; i < 11; ++i)
        OptObj->vectRecentActionD[i] = i == 1 ? QStringLiteral("&Plati") : QStringLiteral("?");
    TVelmGraph *I = Icon({10, 10, 120, 50});
    B->SetLastIcon(I);
    QStringList Offered;
    H.OnMenu([&](QMenu *M) {
        Offered = TTestHarness::MenuCaptions(M);
        TTestHarness::ChooseMenuItem(M, QStringLiteral("Plati"));
    });
    I->OnSetAction(I);
    EXPECT_THAT(Offered, ElementsAre("...nedefinit...", "&Plati"));
    EXPECT_EQ(I->Action(), Plati);
    OptObj = Saved;
}

TEST_F(BoardTest, SaveAsAndOpenRememberTheFileUnderTheWindowsName)
{
    TABO_Obj *B = Make();
    Icon({10, 10, 120, 50}, "Salvat");
    const QString File = Path("Alt.ABO");
    H.OnDialog([&](QDialog *D) { TTestHarness::AcceptFileDialog(D, File); });
    B->SaveActiveBoardExecute();
    EXPECT_TRUE(QFile::exists(File));
    EXPECT_EQ(B->CfgName(), File);
    EXPECT_EQ(ReadIniStringDef("VLE_ACTION", "MainFormA", "?", "Design.ini"), File);

    B->ClearIcons();
    H.OnDialog([&](QDialog *D) { TTestHarness::AcceptFileDialog(D, File); });
    B->LoadActiveBoardExecute();
    ASSERT_EQ(B->IconsColl.size(), 1);
    EXPECT_EQ(B->IconsColl.first()->Text(), "Salvat");

    // a new board on the same window starts from the remembered file
    Board.reset();
    Board = std::make_unique<TABO_Obj>(W, Menu, true, true);
    EXPECT_EQ(Board->CfgName(), File);
    EXPECT_EQ(Board->IconsColl.size(), 1);
}

}  // namespace
