// The ActiveBoard's inspector and collection editor, and the board kept on the server: saved in one
// transaction, read back through the user's board routine, the file taking over when the server fails.
#include "tests/toolforms/boardfixture.h"

#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "core/VelmDBSQLTable.h"
#include "core/VelmRights.h"
#include "core/VelmSQLConnection.h"
#include "platform/vcl/ExtCtrls.h"
#include "tests/db/pgfixture.h"
#include "toolforms/ActiveBrd.h"
#include "toolforms/VelmABOEdit.h"

#include <QFile>
#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// Drives a board, its inspector and its collection editor through simulated clicks and texts, then
// checks the icons, files and database rows that result. An edit travels from a form field to the
// icon, while a selection or a new action travels from the icon back to the open form. The editor
// and message boxes are modal, so their handlers are registered before the call that shows them
// and do their work inside that call. The server tests create a PostgreSQL database for each test
// and read the rows over a second connection, apart from the one the board uses.
class InspectorTest : public BoardTest {
protected:
    // The board in edit mode with its inspector open on the current icon.
    TFrmActiveBrd *Open(TVelmGraph *Current)
    {
        // Level 0 counts as edit mode, so a board already there is not switched again.
        if (Board->EditLevel() != 0)
            Board->EditLevelDEXECUTE();
        // RunInspector takes no icon, so the current one has to be set before it.
        Board->SetLastIcon(Current);
        Board->RunInspector();
        return Board->FrmActiveBrd;
    }
};

TEST_F(InspectorTest, NumberEditsApplyWholeNumbersOnlyAndTheArrowsStepByTen)
{
    Make();
    // Only 127 tells truncating from rounding: it must show as 120, where rounding to the nearest
    // ten would give 130.
    TVelmGraph *I = Icon({127, 33, 251, 64});
    TFrmActiveBrd *F = Open(I);
    ASSERT_NE(F, nullptr);
    EXPECT_TRUE(F->Visible());
    EXPECT_EQ(F->eLeft->Text(), "120") << "shown truncated to tens";
    EXPECT_EQ(F->eTop->Text(), "30");
    EXPECT_EQ(F->eWidth->Text(), "250");
    EXPECT_EQ(F->eHeight->Text(), "60");
    // Filling a field must not act like typing into it, or merely opening the inspector would move
    // the icon from 127 to 120.
    EXPECT_EQ(I->Left(), 127) << "filling the fields writes nothing back";

    // A step ends on a full ten: the icon goes from 127 to 110, not to 117, and the width below
    // goes from 251 to 260, not to 261.
    TTestHarness::Click(F->VelmButton1);
    EXPECT_EQ(F->eLeft->Text(), "110");
    EXPECT_EQ(I->Left(), 110);
    TTestHarness::Click(F->VelmButton8);
    EXPECT_EQ(I->Width(), 260);

    // retyping passes through texts that are no number yet: no error, the icon keeps its value
    for (const char *Partial : {"", " ", "12x", "-", "99999999999"}) {
        // The last text is all digits but exceeds a 32-bit int, so it has to be turned down as
        // quietly as "12x".
        F->eLeft->SetText(QString::fromLatin1(Partial));
        EXPECT_EQ(I->Left(), 110) << Partial;
    }
    EXPECT_TRUE(H.Exceptions.isEmpty()) << H.Exceptions.join(u'\n').toStdString();
    // A typed 5 is taken as it is, since truncation to tens belongs to filling the field. One step
    // down from 5 would be -5, which is held at 0.
    F->eLeft->SetText(QStringLiteral("5"));
    EXPECT_EQ(I->Left(), 5);
    TTestHarness::Click(F->VelmButton1);
    EXPECT_EQ(F->eLeft->Text(), "0") << "never below nought";
    EXPECT_EQ(I->Left(), 0);

    // only digits, backspace and Enter reach the edit
    F->eTop->SetText(QString());
    // TypeText sends single keys, so the key filter sees them, whereas SetText above puts a whole
    // text in at once. "a" and "-" are dropped, and the two digits left are applied like any other
    // edit.
    TTestHarness::TypeText(F->eTop, QStringLiteral("4a-7"));
    EXPECT_EQ(F->eTop->Text(), "47");
    EXPECT_EQ(I->Top(), 47);
}

TEST_F(InspectorTest, EqualSpacingPlacesTheIconsInTheOrderOfTheirEdges)
{
    Make();
    // listed 0, 200, 100: the middle one by position is the last in the list
    TVelmGraph *A = Icon({0, 0, 50, 40}), *B = Icon({200, 60, 50, 40}), *C = Icon({100, 120, 30, 40});
    TFrmActiveBrd *F = Open(A);
    TTestHarness::Click(F->beo);
    EXPECT_EQ(B->Left(), 200) << "not in multi mode: nothing moves";
    for (TVelmGraph *I : {A, B, C})
        I->SetSelectat(true);
    EXPECT_TRUE(F->BMulti->Down()) << "a selection switches the inspector to multi mode";
    EXPECT_TRUE(F->PAll->Visible());
    EXPECT_FALSE(F->PPos->Visible());
    EXPECT_EQ(F->PCount->Caption(), "3 (obiecte selectate)");
    F->Init(A, &Board->IconsColl);
    // gap = ((200 - 0) - (130 - 50)) div 2 = 60: 0 stays, the icon at 100 goes to 110, the one at 200 stays
    TTestHarness::Click(F->beo);
    EXPECT_EQ(A->Left(), 0);
    // The 80 taken off is the width of all icons but the rightmost: 50 + 50 + 30 less 50. C lands
    // at 0 + 50 + 60 = 110; its right edge 140 plus the gap of 60 gives 200, where B already
    // stands. Going by list order would have put B second.
    EXPECT_EQ(C->Left(), 110);
    EXPECT_EQ(B->Left(), 200) << "the rightmost icon is never sent beyond itself";

    // vertically the same by the top edges: 0, 60, 120 with heights 40 -> gap 20, unchanged
    TTestHarness::Click(F->bev);
    // By top edge the order is A, B, C, while by left edge it was A, C, B, so each direction has
    // to sort by its own edge.
    EXPECT_THAT((QList<int>{A->Top(), B->Top(), C->Top()}), ElementsAre(0, 60, 120));
    // listed A, B, C at tops 0, 150, 30: gap ((150 - 0) - (120 - 40)) div 2 = 35, C next to A, B stays
    B->SetTop(150);
    C->SetTop(30);
    TTestHarness::Click(F->bev);
    // From the top: 0 + 40 + 35 = 75 for C, then 75 + 40 + 35 = 150, which is B's own place.
    EXPECT_THAT((QList<int>{A->Top(), C->Top(), B->Top()}), ElementsAre(0, 75, 150));

    // fewer than three icons on the board: nothing
    Board->IconsColl.removeOne(B);
    // B leaves the list before it is freed, so the list holds no pointer to a dead icon when the
    // next click uses it.
    B->Free();
    A->SetLeft(0);
    C->SetLeft(300);
    TTestHarness::Click(F->beo);
    EXPECT_EQ(C->Left(), 300);
}

TEST_F(InspectorTest, GroupAlignmentFollowsTheFirstSelected)
{
    Make();
    TVelmGraph *R = Icon({100, 100, 80, 40}), *O = Icon({300, 250, 40, 20});
    TFrmActiveBrd *F = Open(R);
    R->SetSelectat(true);
    O->SetSelectat(true);
    F->Init(R, &Board->IconsColl);
    // Each case names its button by pointer to member and gives the corner expected for O; one
    // coordinate stays at 300 or 250. Right edges: 100 + 80 - 40 = 140. Horizontal centres: 100 +
    // (80 - 40) / 2 = 120. Bottom edges: 100 + 40 - 20 = 120. Vertical centres: 100 + (40 - 20) /
    // 2 = 110.
    const struct {
        TVelmTouchButton *TFrmActiveBrd::*Button;
        QPoint Other;
    } Cases[] = {
        {&TFrmActiveBrd::BSt, {100, 250}},   {&TFrmActiveBrd::BDr, {140, 250}},
        {&TFrmActiveBrd::BCo, {120, 250}},   {&TFrmActiveBrd::bsus, {300, 100}},
        {&TFrmActiveBrd::VelmTouchButton12, {300, 120}}, {&TFrmActiveBrd::VelmTouchButton13, {300, 110}},
    };
    for (const auto &C : Cases) {
        // O goes back to its start for every case; otherwise the coordinate a button leaves alone
        // would still carry the result of the previous one.
        O->SetBounds(300, 250, 40, 20);
        TTestHarness::Click(F->*C.Button);
        EXPECT_EQ(QPoint(O->Left(), O->Top()), C.Other) << (F->*C.Button)->Name().toStdString();
        EXPECT_EQ(R->BoundsRect(), QRect(100, 100, 80, 40));
    }
}

TEST_F(InspectorTest, ShapeCommandTextAndAction)
{
    Make();
    TAction *Plati = W->AddAction("ActPlati", "Plati", 40);
    TVelmGraph *I = Icon({10, 10, 200, 60}, "Vechi");
    I->is3D = true;
    TFrmActiveBrd *F = Open(I);
    F->eShape->SetItemIndex(1);
    // The handler is called by hand after the index is set from code, while eAlign below responds
    // to the index alone.
    F->ValueChanged(F->eShape);
    EXPECT_EQ(I->Shape(), tsRoundRect);
    EXPECT_TRUE(I->is3D) << "a rounded rectangle keeps its 3D look";
    // This has to follow the rounded rectangle, which left is3D true: only then does the false
    // below show that choosing a line cleared it.
    F->eShape->SetItemIndex(3);
    F->ValueChanged(F->eShape);
    EXPECT_EQ(I->Shape(), tsLineNS);
    EXPECT_FALSE(I->is3D) << "a line has none";
    F->eShape->SetItemIndex(12);
    F->ValueChanged(F->eShape);
    EXPECT_EQ(I->Shape(), tsNoShape);

    I->SetAction(Plati);
    // The caption is derived from the command by dropping the folder and the extension. Both slash
    // styles count as separators, a doubled ".txt.txt" goes entirely, and a command with neither
    // part is kept whole.
    for (const auto &[Command, Text] : {std::pair{"C:\\Docs\\Plan.pdf", "Plan"}, {"/srv/Note.txt.txt", "Note"}, {"Raport", "Raport"}}) {
        F->eComanda->SetText(QString::fromLatin1(Command));
        EXPECT_EQ(I->Command(), Command);
        EXPECT_EQ(I->Text(), Text) << Command;
        EXPECT_EQ(I->Action(), nullptr) << "a command clears the action";
    }
    F->eText->SetText(QStringLiteral("Doua#randuri"));
    EXPECT_EQ(I->Text(), "Doua#randuri");
    F->eAlign->SetItemIndex(0);
    EXPECT_TRUE(I->FIsTxtTop);
    F->eAlign->SetItemIndex(2);
    // The two flags exclude each other: choosing the bottom must also clear the top flag set just
    // before.
    EXPECT_TRUE(I->FIsTxtBottom && !I->FIsTxtTop);
    // The swatch is found by component name. A name that does not exist gives null, and the
    // assertion then ends the test before the click would use it.
    auto *Swatch = dynamic_cast<TControl *>(F->FindComponent(QStringLiteral("VelmTouchButton25")));
    ASSERT_NE(Swatch, nullptr);
    TTestHarness::Click(Swatch);
    EXPECT_EQ(I->EnabledColor(), 10975534) << "the sixth swatch is clOther";
    EXPECT_EQ(I->Color(), 10975534);
    EXPECT_EQ(F->eColor->Color(), 10975534);

    I->SetAction(Plati);
    EXPECT_EQ(F->eActiune->Text(), I->Text()) << "the icon's binding reaches the open inspector";
    TTestHarness::Click(F->BDel);
    EXPECT_EQ(I->Action(), nullptr);
    EXPECT_EQ(I->Command(), "");
    EXPECT_EQ(F->eActiune->Text(), "");
}

TEST_F(InspectorTest, PicturesOfBothModes)
{
    Make();
    TVelmGraph *A = Icon({10, 10, 200, 60}, "Facturi#emise"), *B = Icon({300, 10, 200, 60}, "Plati");
    // Setting the command on the icon itself leaves its text alone, as the two memo lines further
    // down show; the caption is derived when the command is edited in the inspector.
    A->SetCommand(QStringLiteral("Facturi.pdf"));
    A->is3D = true;
    A->FIsShadow = true;
    TFrmActiveBrd *F = Open(A);
    EXPECT_TRUE(F->BUnic->Down());
    EXPECT_TRUE(F->PPos->Visible());
    EXPECT_EQ(F->eShape->ItemIndex(), 0);
    EXPECT_TRUE(F->eIs3D->Checked());
    EXPECT_TRUE(F->eUmbra->Checked());
    EXPECT_EQ(F->eText->Lines()->Count(), 2) << "\"#\" becomes a line break in the memo";
    EXPECT_EQ(F->eAlign->ItemIndex(), 1);
    ASSERT_TRUE(TTestHarness::SaveToPng(F, vltest::outputDir("toolforms") + QStringLiteral("/inspector_single.png")));
    A->SetSelectat(true);
    B->SetSelectat(true);
    EXPECT_TRUE(F->BMulti->Down());
    ASSERT_TRUE(TTestHarness::SaveToPng(F, vltest::outputDir("toolforms") + QStringLiteral("/inspector_multi.png")));
    // a double click on an icon refills the open inspector; closing hides it and keeps it
    TTestHarness::Click(F->BClose);
    EXPECT_FALSE(F->Visible());
    EXPECT_EQ(Board->FrmActiveBrd, F);
    // F points to a freed form after this call, so only the board's pointer may be looked at from
    // here on.
    Board->LoadFile(Path("Nou.ABO"));
    EXPECT_EQ(Board->FrmActiveBrd, nullptr) << "a board file of its own frees the inspector";
    EXPECT_EQ(Board->CfgName(), Path("Nou.ABO"));
}

// ---- the collection editor ---------------------------------------------------------------------

TEST_F(BoardTest, CollectionEditorEditsTheBoardAsATable)
{
    TABO_Obj *B = Make();
    TVelmGraph *A = Icon({10, 10, 200, 60}, "Primul", 3);
    Icon({300, 10, 120, 60}, "Al doilea", 8);
    // A false flag is expected in the editor as an empty field, not as 0, which is why the
    // column's button starts from null.
    A->is3D = false;
    B->EditLevelDEXECUTE();
    int Rows = -1;
    // An ASSERT in here leaves only the lambda, not the test. Rows therefore starts at -1, so the
    // check after the call also fails if the handler never ran or stopped early.
    H.OnModal([&](TCustomForm *Form) {
        auto *E = dynamic_cast<TVelmABOEditFrm *>(Form);
        ASSERT_NE(E, nullptr) << Form->ClassName().toStdString();
        Rows = E->CD->RecordCount();
        EXPECT_TRUE(TTestHarness::SaveToPng(E, vltest::outputDir("toolforms") + QStringLiteral("/collection_editor.png")));
        // scrolling marks the record's icon on the board
        E->CD->First();
        E->CD->Next();
        EXPECT_EQ(B->LastIcon()->IndexLocal, 8);
        EXPECT_TRUE(B->LastIcon()->Selectat());
        E->CD->First();
        EXPECT_EQ(B->LastIcon(), A);
        // the "3D" column's button: empty -> 1 -> 0
        TField *D3 = E->CD->FieldByName(QStringLiteral("Is3D"));
        EXPECT_TRUE(D3->IsNull());
        // The button handler works on the selected column, so the column is looked up by field
        // name, whatever its position or letter case.
        for (int i = 0; i < E->Grid->Columns()->Count(); ++i)
            if (E->Grid->Columns()->Items(i)->FieldName().compare(QStringLiteral("is3d"), Qt::CaseInsensitive) == 0)
                E->Grid->SetSelectedIndex(i);
        ASSERT_EQ(E->Grid->SelectedField(), D3);
        E->GridEditButtonClick(E->Grid);
        EXPECT_EQ(D3->AsInteger(), 1);
        E->GridEditButtonClick(E->Grid);
        EXPECT_EQ(D3->AsInteger(), 0);
        // The third click takes the value from 0 back to 1, which the is3D check on the rebuilt
        // icon relies on. The cursor is still on the first record, so Left changes on the same
        // icon, the one with index 3.
        E->GridEditButtonClick(E->Grid);
        E->CD->Edit();
        E->CD->FieldByName(QStringLiteral("Left"))->SetAsInteger(40);
        E->CD->Post();
        TTestHarness::Click(E->BOk);
    });
    B->ShowCollExecute();
    EXPECT_EQ(Rows, 2);
    ASSERT_EQ(B->IconsColl.size(), 2);
    // The icon is fetched anew because the rebuild replaces the icons; A must not be used past
    // ShowCollExecute.
    TVelmGraph *R = B->IconsColl.first();
    EXPECT_EQ(R->IndexLocal, 3);
    EXPECT_EQ(R->Left(), 40) << "the board is rebuilt from the edited file";
    EXPECT_TRUE(R->is3D);
    EXPECT_EQ(B->EditLevel(), -1);

    // without an exchange file nothing is shown
    QFile::remove(B->LocalName);
    // The result 0 differs from the mrCancel that closing the form gives.
    EXPECT_EQ(TVelmABOEditFrm::Execute(B, B->LocalName), 0);
}

TEST_F(BoardTest, CollectionEditorAsksBeforeDroppingChanges)
{
    TABO_Obj *B = Make();
    Icon({10, 10, 200, 60}, "Unu");
    B->SaveIcons(aboLocal, B->LocalName, true);
    QFile F(B->LocalName);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    const QByteArray Before = F.readAll();
    // Closed here because the same QFile is opened again at the end, which fails on a file that is
    // still open.
    F.close();
    QString Asked;
    H.OnModal([&](TCustomForm *Form) {
        auto *E = dynamic_cast<TVelmABOEditFrm *>(Form);
        ASSERT_NE(E, nullptr);
        E->CD->Edit();
        E->CD->FieldByName(QStringLiteral("Text"))->SetAsString(QStringLiteral("Schimbat"));
        E->CD->Post();
        // The question appears from within the click on BClose, so its handler must be in place
        // before that click.
        H.OnModal([&Asked](TCustomForm *M) {
            auto *Msg = dynamic_cast<TMessageForm *>(M);
            ASSERT_NE(Msg, nullptr);
            Asked = Msg->MsgLAbel->Caption();
            // The question is whether to give the changes up, so Yes discards them and the editor
            // itself ends with mrCancel.
            M->SetModalResult(mrYes);
        });
        TTestHarness::Click(E->BClose);
    });
    EXPECT_EQ(TVelmABOEditFrm::Execute(B, B->LocalName), mrCancel);
    EXPECT_EQ(Asked, "Obiectul a fost modificat !\rRenunti la modificarile facute ?");
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    EXPECT_EQ(F.readAll(), Before) << "cancelled: the file stays as it was";
}

// ---- the board on the server ----------------------------------------------------------------------

class BoardServerTest : public BoardTest {
protected:
    // The order is fixed: Admin creates the database, Check loads the schema into it, and only
    // then is Velm opened and made the main connection.
    void SetUp() override
    {
        BoardTest::SetUp();
        VL_REQUIRE_PG();
        SetPgParams(Admin);
        Admin.Open();
        static int Made = 0;
        // The process id keeps parallel runs apart and the counter keeps the tests of one run
        // apart.
        Database = QStringLiteral("vl_abo_%1_%2").arg(QCoreApplication::applicationPid()).arg(++Made);
        Admin.ExecSQL("DROP DATABASE IF EXISTS " + Database + " WITH (FORCE)");
        // Sent as a statement of its own, since PostgreSQL refuses CREATE DATABASE inside a
        // transaction block.
        Admin.ExecSQL("CREATE DATABASE " + Database);
        SetPgParams(Check);
        Check.Params()->SetValues(QStringLiteral("DataBase"), Database);
        Check.Open();
        Check.ExecSQL(ReadTextFile(vltest::fixturesDir() + QStringLiteral("/activeboard.sql")));
        IsPostgres = true;
        SetPgParams(Velm);
        Velm.Params()->SetValues(QStringLiteral("DataBase"), Database);
        Velm.SkipGetDateSkema = true;
        Velm.Open();
        MainConnection = &Velm;
    }
    void TearDown() override
    {
        // These globals outlive the fixture, and MainConnection points at its member Velm, so they
        // are reset before the next test can meet them.
        MainConnection = nullptr;
        IsPostgres = false;
        CurrentUserId = 0;
        Board.reset();
        Velm.Close();
        Check.Close();
        // GoogleTest calls TearDown even when SetUp stopped early, so Admin may never have been
        // opened.
        if (Admin.Connected())
            Admin.ExecSQL("DROP DATABASE IF EXISTS " + Database + " WITH (FORCE)");
        BoardTest::TearDown();
    }
    // Reads over Check, which sees only what Velm has committed. Rows come by id, the order of
    // insertion, and NULL is spelled out to keep it apart from 0 and from an empty text;
    // actionname alone has its NULL folded into an empty last cell.
    QStringList Rows(const QString &Where = QStringLiteral("true"))
    {
        TFDQuery Q;
        Q.SetConnection(&Check);
        Q.SetSQL("SELECT codgrup, modul, indexlocal, text, \"left\", top, width, height, is3d, txtshadow, shape, coalesce(actionname, '')"
                 " FROM zurizoriv.activeboard WHERE " + Where + " ORDER BY id");
        Q.Open();
        QStringList L;
        for (; !Q.Eof(); Q.Next()) {
            QStringList Cells;
            for (TField *F : Q.Fields()->List())
                Cells << (F->IsNull() ? QStringLiteral("NULL") : F->AsString());
            L << Cells.join(u'|');
        }
        return L;
    }
    TFDConnection Admin, Check;
    TVelmSQLConnection Velm;
    QString Database;
};

TEST_F(BoardServerTest, BoardIsSavedToAndReadFromTheServer)
{
    Check.ExecSQL("INSERT INTO zurizoriv.activeboard (codgrup, modul, indexlocal, text) VALUES (0, 5, 1, 'alt modul'),"
                  " (0, 0, 1, 'vechi')");
    // The seeded row of module 0 is not loaded at this point; the later Make that passes true as
    // its third argument does load while constructing.
    TABO_Obj *B = Make(mDate, false);
    EXPECT_EQ(B->IconsColl.size(), 0);
    // Index 4 is created before index 2 on purpose: the rows keep the order of creation, while
    // loading returns 2 first.
    TVelmGraph *A = Icon({10, 20, 200, 60}, "Facturi", 4);
    A->is3D = true;
    Icon({300, 20, 120, 60}, "Plati", 2)->FIsShadow = true;
    B->Changes = 4;
    const QString File = Path("Server.ABO");
    // aboOracle selects the server, which here is PostgreSQL.
    B->SaveIcons(aboOracle, File, true);
    EXPECT_EQ(B->Changes, 0);
    EXPECT_THAT(Rows(), ElementsAre("0|5|1|alt modul|NULL|NULL|NULL|NULL|NULL|NULL|NULL|",
                                    "0|0|4|Facturi|10|20|200|60|1|0|0|", "0|0|2|Plati|300|20|120|60|0|1|0|"))
        << "the board's old rows replaced, another module's kept, null flags written as 0";
    EXPECT_TRUE(QFile::exists(File)) << "the file is written after the server";

    // With the file and the icons gone, whatever is loaded next can only come from the server, as
    // a load may otherwise fall back to the file.
    QFile::remove(File);
    B->ClearIcons();
    B->LoadIcons(aboOracle, File, true);
    ASSERT_EQ(B->IconsColl.size(), 2);
    EXPECT_EQ(B->IconsColl.at(0)->Text(), "Plati") << "ascending IndexLocal";
    EXPECT_EQ(B->IconsColl.at(1)->BoundsRect(), QRect(10, 20, 200, 60));
    EXPECT_TRUE(B->IconsColl.at(1)->is3D);
    EXPECT_TRUE(B->IconsColl.at(0)->FIsShadow);

    // the user's group and the module number choose the board
    Check.ExecSQL("INSERT INTO zurizoriv.grupuser VALUES (7, 3); INSERT INTO zurizoriv.activeboard (codgrup, modul,"
                  " indexlocal, text, width, height) VALUES (3, 17, 1, 'grup 3', 80, 40)");
    // The board chooses its rows while it is constructed, so the old one goes before the user and
    // the module number change.
    Board.reset();
    W->SetName(QStringLiteral("Vechi"));
    std::exchange(W, nullptr)->Free();
    CurrentUserId = 7;
    ModuleNumber = 2;
    B = Make(mListe, false, true);
    // 17 is what mListe gives with module number 2, and it matches the modul of the row inserted
    // for group 3, the group of user 7.
    EXPECT_EQ(B->ModuleCode(), 17);
    ASSERT_EQ(B->IconsColl.size(), 1) << "loaded at construction";
    EXPECT_EQ(B->IconsColl.first()->Text(), "grup 3");
}

TEST_F(BoardServerTest, FailedSaveKeepsEveryRowAndTheChanges)
{
    Check.ExecSQL("INSERT INTO zurizoriv.activeboard (codgrup, modul, indexlocal, text) VALUES (0, 0, 1, 'vechi')");
    // The trigger refuses only the second of three icons, so "Bun" has already been inserted when
    // the error comes and the save has something to undo.
    Check.ExecSQL("CREATE FUNCTION zurizoriv.refuza() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                  " IF NEW.text = 'Refuzat' THEN RAISE EXCEPTION 'Text refuzat de server'; END IF; RETURN NEW; END $$;"
                  " CREATE TRIGGER refuza BEFORE INSERT ON zurizoriv.activeboard FOR EACH ROW EXECUTE FUNCTION zurizoriv.refuza()");
    TABO_Obj *B = Make(mDate, false);
    Icon({10, 20, 200, 60}, "Bun", 1);
    Icon({10, 100, 200, 60}, "Refuzat", 2);
    Icon({10, 180, 200, 60}, "Tot bun", 3);
    B->Changes = 3;
    const QString File = Path("Server.ABO");
    QString Shown;
    CatchMessage(&Shown);
    B->SaveIcons(aboOracle, File, true);
    EXPECT_TRUE(Shown.contains("Text refuzat de server")) << Shown.toStdString();
    EXPECT_THAT(Rows(), ElementsAre("0|0|1|vechi|NULL|NULL|NULL|NULL|NULL|NULL|NULL|")) << "all rows or none";
    EXPECT_EQ(B->Changes, 3) << "the changes are still to be saved";
    EXPECT_FALSE(QFile::exists(File));
    // PostgreSQL rejects further statements in a failed transaction until it is rolled back, so
    // one left open would spoil the repeated save below.
    EXPECT_FALSE(Velm.InTransaction());

    // once the server takes them, the same call saves the whole board
    Check.ExecSQL("DROP TRIGGER refuza ON zurizoriv.activeboard");
    B->SaveIcons(aboOracle, File, true);
    // Three rows and not four: "vechi" is replaced this time.
    EXPECT_EQ(Rows().size(), 3);
    EXPECT_EQ(B->Changes, 0);
}

TEST_F(BoardServerTest, TheFileTakesOverWhenTheServerFails)
{
    TABO_Obj *B = Make(mDate, false);
    Icon({10, 20, 200, 60}, "Din fisier", 1);
    const QString File = Path("Local.ABO");
    B->SaveIcons(aboLocal, File, true);
    // Only the routine that reads the board is dropped. The connection stays up, so it is the
    // failing query that has to send the load to the file.
    Check.ExecSQL("DROP FUNCTION zurizoriv.pkg_userfirme_get_abo_user(numeric, numeric)");
    B->ClearIcons();
    B->LoadIcons(aboOracle, File, true);
    ASSERT_EQ(B->IconsColl.size(), 1);
    EXPECT_EQ(B->IconsColl.first()->Text(), "Din fisier");
    EXPECT_EQ(B->Changes, 0);
}

}  // namespace
