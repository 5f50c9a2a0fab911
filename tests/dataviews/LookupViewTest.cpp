// A grid column whose lookup goes through a data connection to a view on the server: the texts of
// 64-bit keys found in the view or decoded by the server, the column's cache, and the lookup
// button that opens the view's search form (or, in the dialog style, the pick list) and writes the
// chosen key into the field.
#include "dataviews/VelmDBDataConnection.h"
#include "dataviews/VelmDBGrids.h"
#include "dataviews/VelmDBSearchBaseForm.h"
#include "dataviews/VelmListDlg.h"
#include "tests/dataviews/viewfixture.h"

#include "platform/db/FDMemTable.h"
#include "platform/vcl/Forms.h"

namespace {

// The value is 4294967297. Anything that narrows a key to 32 bits would take it for document 1 and
// show Alfa SRL instead of Mare SA. The cast comes before the shift because shifting a 32-bit int
// by 32 is undefined.
constexpr int64_t Big = (int64_t(1) << 32) + 1;   // its low 32 bits are the key 1

// Joins two datasets through one grid column: Rows holds the keys shown in the grid, and the view
// behind Conn holds the documents they name. The tests move either dataset, read texts from Col,
// or press its button with Col->Edit.
class LookupView : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        if (!vltest::havePg())
            return;
        // Inserted before the view is opened below, so the open view already holds the document
        // with the large key.
        Check.ExecSQL(QStringLiteral("INSERT INTO vldoc.doc VALUES (%1, 'F-BIG', NULL, 'Mare SA', 1, NULL)").arg(Big));
        SetSQL(QStringLiteral("SELECT coddoc, nrdoc, partener FROM <owner>.doc ORDER BY coddoc"));
        Application->Tag = 999;   // the developers' rights: the search form may open
        Conn = new TVelmDBDataConnection(nullptr);
        Conn->SetConnectionDataSet(Info->GetView(1));
        Conn->DataSet()->Open();
        // the grid's own records: keys into the view
        Rows = std::make_unique<TFDMemTable>();
        Rows->FieldDefs()->Add(QStringLiteral("CODDOC"), ftLargeint);
        Rows->CreateDataSet();
        // Key 1 stands on the first and the last record with Big between them, which lets the
        // cache test come back to a key on another row.
        for (int64_t K : {int64_t(1), Big, int64_t(1)}) {
            Rows->Append();
            Rows->FieldByName(QStringLiteral("CODDOC"))->SetAsLargeInt(K);
            Rows->Post();
        }
        Rows->First();
        Form.reset(CreateNew<TForm>(nullptr));
        Source = new TDataSource(Form.get());
        Source->SetDataSet(Rows.get());
        Grid = new TVelmDBGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 300, 150);
        // The cast relies on the grid's column collection creating TVelmDBColumn items.
        Col = static_cast<TVelmDBColumn *>(Grid->Columns()->Add());
        Col->SetFieldName(QStringLiteral("CODDOC"));
        Grid->SetDataSource(Source);
        Col->SetButtonStyle(cbsLookupOnly);
        Col->SetLookupStyle(lcsView);
        Col->SetLookupField(QStringLiteral("coddoc"));
        Col->SetLookupDisplay(QStringLiteral("nrdoc;partener"));
        Col->SetSeparator(QStringLiteral(" - "));
        Col->SetLookupSource(Conn);
    }
    void TearDown() override
    {
        if (Application)
            Application->ModalHook = SavedHook;
        // The form owns the grid and Source, which refer to Rows and Conn, so it is freed before
        // both.
        Form.reset();
        Rows.reset();
        // Conn has no owner and must be deleted here; it is null when SetUp stopped for lack of a
        // server.
        if (Conn) {
            // the connection frees the view and releases the module with it
            delete Conn;
            Conn = nullptr;
            // Module is inherited, and would otherwise still point to the released module when the
            // base TearDown runs.
            Module = nullptr;
        }
        ViewTest::TearDown();
    }
    TVelmDBDataViewProps *Props() const { return Conn->Props(); }
    TDataSet *ViewSet() const { return Conn->DataSet(); }
    // The next search form shown runs Choose (the view at the record the user picks) and ends with Result.
    void AnswerSearch(std::function<void()> Choose, int Result)
    {
        SavedHook = Application->ModalHook;
        // Choose and Result are captured by value, since the hook is called long after
        // AnswerSearch has returned.
        Application->ModalHook = [this, Choose, Result](TCustomForm *F) {
            if (!dynamic_cast<TVelmDBSearchBaseForm *>(F)) {
                if (SavedHook)
                    SavedHook(F);
                return;
            }
            ++SearchShown;
            // Runs before the result is set, so the view already stands on the picked record when
            // the form ends and the column reads the key.
            Choose();
            F->SetModalResult(Result);
        };
    }
    // A running count kept on the server. Tests compare it with an earlier reading, so calls made
    // before do not matter.
    int Decodes() { return Ask(QStringLiteral("SELECT n FROM vldoc.decode_calls")).toInt(); }

    TVelmDBDataConnection *Conn = nullptr;
    std::unique_ptr<TFDMemTable> Rows;
    std::unique_ptr<TForm> Form;
    TDataSource *Source = nullptr;
    TVelmDBGrid *Grid = nullptr;
    TVelmDBColumn *Col = nullptr;
    std::function<void(TCustomForm *)> SavedHook;
    int SearchShown = 0;
};

TEST_F(LookupView, TextsOf64BitKeysFromTheView)
{
    VL_REQUIRE_PG();
    ASSERT_TRUE(Col->IsLookupBtn());
    // A key in the view gives its display fields joined by the separator, a missing one is
    // reported with its whole 64-bit number, and 0 counts as no key.
    const struct {
        int64_t key;
        const char *text;
    } cases[] = {
        {1, "F-001 - Alfa SRL"},
        {Big, "F-BIG - Mare SA"},
        {3, "F-003 - Gama SRL"},
        {Big + 1, "Cod inexistent: 4294967298"},   // not the document 2
        {9, "Cod inexistent: 9"},
        {0, "?"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.key);
        Col->SetKeyValue(k.key);
        EXPECT_EQ(Col->LookupText(), QString::fromUtf8(k.text));
    }
    // The character "#" is not printed: a carriage return takes its place between the fields.
    Col->SetSeparator(QStringLiteral("#"));
    EXPECT_EQ(Col->GetLookupText(2), "F-002\rBeta SA") << "two lines";
    // Asking for a text must not reopen the view. With no decoding table to turn to, the column
    // settles for "?".
    ViewSet()->Close();
    EXPECT_EQ(Col->GetLookupText(2), "?") << "a closed view that decodes nothing";
    EXPECT_FALSE(ViewSet()->Active());
}

TEST_F(LookupView, ServerDecodesTheKeyWhenTheViewIsClosedOrSaysSo)
{
    VL_REQUIRE_PG();
    // A text remembered from an earlier test could answer without a server call, and the count
    // below would not rise.
    ClearLookupTextCache();
    Info->InfoDecodeTable = QStringLiteral("doc");
    ViewSet()->Close();
    const int Before = Decodes();
    // The semicolon shows where the text came from: a text decoded by the server brings its own
    // separator, while one read from the view uses the column's " - ".
    EXPECT_EQ(Col->GetLookupText(Big), "F-BIG;Mare SA");
    EXPECT_EQ(Decodes(), Before + 1);
    EXPECT_FALSE(ViewSet()->Active()) << "the view is not opened for it";
    ViewSet()->Open();
    // With this flag the server is asked even though the view is open, so the count rises a second
    // time.
    Info->DecodeFromServerObj = true;
    EXPECT_EQ(Col->GetLookupText(2), "F-002;Beta SA");
    EXPECT_EQ(Decodes(), Before + 2);
    Info->DecodeFromServerObj = false;
    EXPECT_EQ(Col->GetLookupText(3), "F-003 - Gama SRL") << "an open view answers itself";
    EXPECT_EQ(Decodes(), Before + 2);
}

TEST_F(LookupView, CellsOfTheSameKeyLookItUpOnce)
{
    VL_REQUIRE_PG();
    TField *F = Rows->FieldByName(QStringLiteral("CODDOC"));
    Rows->First();
    EXPECT_EQ(Col->GetFieldLookupText(F), "F-001 - Alfa SRL");
    // Parks the view on Big, the last record in coddoc order. A fresh lookup of key 1 would have
    // to find document 1 in it, so a view still standing on Big shows that none was made.
    ViewSet()->Last();
    Rows->Last();   // the same key again
    EXPECT_EQ(Col->GetFieldLookupText(F), "F-001 - Alfa SRL");
    EXPECT_EQ(ViewSet()->FieldByName(QStringLiteral("CODDOC"))->AsLargeInt(), Big) << "the cache answered";
    EXPECT_EQ(Col->LookupCacheCount(), 1);
    // The middle record has the other key and adds a second entry: the cache grows with distinct
    // keys, not with cells.
    Rows->First();
    Rows->Next();
    EXPECT_EQ(Col->GetFieldLookupText(F), "F-BIG - Mare SA");
    EXPECT_EQ(Col->LookupCacheCount(), 2);
    // CODDOC2 is no column of this view, but no lookup is needed: setting the name is enough to
    // drop the cached texts.
    Col->SetLookupField(QStringLiteral("CODDOC2"));
    EXPECT_EQ(Col->LookupCacheCount(), 0) << "a new lookup field empties the cache";
}

TEST_F(LookupView, ButtonWritesTheKeyChosenInTheSearchForm)
{
    VL_REQUIRE_PG();
    TField *F = Rows->FieldByName(QStringLiteral("CODDOC"));
    Rows->First();
    // Puts one text into the cache, so that its emptying after the choice can be seen.
    Col->GetFieldLookupText(F);
    ASSERT_EQ(Col->LookupCacheCount(), 1);
    QString FilterSeen;
    AnswerSearch(
        [&] {
            // The filter is read while the form is open, as this is the moment when it decides
            // which records the user is offered.
            FilterSeen = Props()->SQLFilterText();
            ASSERT_TRUE(ViewSet()->Locate(QStringLiteral("CODDOC"), QVariant::fromValue<qint64>(Big)));
            // Raised here on behalf of the search form; once the form has ended, Edit answers it
            // by emptying the column's cache.
            Props()->MustResetCache = true;
        },
        1);
    // The current row has key 1, which the view holds, so the form opens unfiltered. Accepting it
    // replaces 1 with Big, two keys that differ only above the low 32 bits.
    Col->Edit();
    EXPECT_EQ(SearchShown, 1);
    EXPECT_EQ(F->AsLargeInt(), Big) << "the whole 64-bit key";
    EXPECT_EQ(Col->KeyValue(), Big);
    EXPECT_EQ(Col->LookupText(), "F-BIG - Mare SA");
    EXPECT_EQ(Col->LookupCacheCount(), 0) << "the search form asked for a new cache";
    EXPECT_EQ(FilterSeen, QString()) << "the key was in the view";

    // a key the view does not hold filters the view on it; a cancelled form writes nothing
    Rows->Edit();
    F->SetAsLargeInt(999);
    Rows->Post();
    AnswerSearch([&] { FilterSeen = Props()->SQLFilterText(); }, mrCancel);
    Col->Edit();
    EXPECT_EQ(SearchShown, 2);
    EXPECT_EQ(FilterSeen, "coddoc=999") << "the first field's name as the server gives it";
    EXPECT_EQ(F->AsLargeInt(), 999);
}

TEST_F(LookupView, MultiSelectViewChoosesThroughItsAfterChooseAndGetsItsHandlerBack)
{
    VL_REQUIRE_PG();
    TField *F = Rows->FieldByName(QStringLiteral("CODDOC"));
    // In a multi-select view the choice arrives through AfterChoose and not through the form's
    // result: the form below ends with mrCancel and the key is still written.
    Props()->MultiSelect = true;
    QList<TDataSet *> Own;
    // The view's own handler, set before the button is pressed. During the search the column puts
    // its handler in this place, and has to run this one after the choice and then restore it.
    Props()->AfterChoose = [&](TObject *, TDataSet *D) { Own << D; };
    AnswerSearch(
        [&] {
            ViewSet()->Locate(QStringLiteral("CODDOC"), QVariant::fromValue<qint64>(3));
            // the search form's choice of a multi-select view
            Props()->AfterChoose(nullptr, ViewSet());
        },
        mrCancel);
    Col->Edit();
    EXPECT_EQ(F->AsLargeInt(), 3);
    ASSERT_EQ(Own.size(), 1) << "the view's own handler ran after the choice";
    EXPECT_EQ(Own[0], ViewSet());
    // With no search open the call reaches the view's handler directly, so Own grows from one to
    // two.
    Props()->AfterChoose(nullptr, ViewSet());
    EXPECT_EQ(Own.size(), 2) << "and is the view's handler again";
}

TEST_F(LookupView, DialogStylePickListWritesA64BitCode)
{
    VL_REQUIRE_PG();
    auto Codes = std::make_unique<TFDMemTable>();
    Codes->FieldDefs()->Add(QStringLiteral("COD"), ftLargeint);
    Codes->FieldDefs()->Add(QStringLiteral("DEN"), ftString, 20);
    Codes->CreateDataSet();
    for (const auto &[K, D] : {std::pair{int64_t(1), "Unu"}, std::pair{Big, "Mare"}}) {
        Codes->Append();
        Codes->FieldByName(QStringLiteral("COD"))->SetAsLargeInt(K);
        Codes->FieldByName(QStringLiteral("DEN"))->SetAsString(QString::fromLatin1(D));
        Codes->Post();
    }
    auto *CodeSource = new TDataSource(Form.get());
    CodeSource->SetDataSet(Codes.get());
    Col->SetLookupStyle(lcsDialog);
    Col->SetLookupSource(CodeSource);
    Col->SetLookupField(QStringLiteral("cod"));
    Col->SetLookupDisplay(QStringLiteral("den"));
    TField *F = Rows->FieldByName(QStringLiteral("CODDOC"));
    Rows->First();
    QStringList Offered;
    // Kept in SavedHook so that TearDown restores it; the lambda below refers to locals of this
    // test and must not be called after it.
    SavedHook = Application->ModalHook;
    Application->ModalHook = [&](TCustomForm *Frm) {
        auto *L = dynamic_cast<TVelmListDialogFrm *>(Frm);
        ASSERT_NE(L, nullptr);
        // Column 1 holds the shown text. The rows come in the order of the texts, "Mare" before
        // "Unu", although the codes were added the other way round.
        for (int I = 0; I < L->Grid->RowCount(); ++I)
            Offered << L->Grid->Cells(1, I);
        // Offered was filled from row 0 without gaps, so an index in it is also the grid's row
        // number.
        L->Grid->SetRow(Offered.indexOf("Mare"));
        L->ChooseCurrentRow();
    };
    Col->Edit();
    EXPECT_EQ(Offered, QStringList({"Mare", "Unu"}));
    EXPECT_EQ(F->AsLargeInt(), Big) << "never the record of key 1";
    EXPECT_EQ(Col->LookupText(), "Mare");
    // Codes is freed when this test returns, while the grid lives until TearDown. The column
    // therefore lets go of the source before source and table disappear.
    Col->SetLookupSource(nullptr);
    delete CodeSource;
}

}  // namespace
