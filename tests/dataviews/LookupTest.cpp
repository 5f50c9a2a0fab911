// The lookup button on a view of the document model: the decoded text of a code (every display
// field, however long the list), the keys that open the search form, and what a choice writes into
// the edited field.
#include "dataviews/VelmDBLookup.h"

#include "controls/VelmImageSource.h"
#include "dataviews/VelmDBDataConnection.h"
#include "dataviews/VelmDBSearchBaseForm.h"
#include "core/VelmDBDataModule.h"
#include "tests/dataviews/viewfixture.h"
#include "tests/common/units.h"

#include "platform/db/FDMemTable.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/TestHarness.h"

#include <gmock/gmock.h>

namespace {

// Puts the button between two datasets: the view it decodes codes from (V, through Source) and a
// one-record memory table it writes to (Edited, through EditedSource). SetUp prepares the form and
// the edited record, but the button exists only after Make, so a test calls Make before it touches
// B or V.
class Lookup : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // Without a server only the base fixture is set up and Form, B and V stay null, which is
        // why each test here starts with VL_REQUIRE_PG.
        if (!vltest::havePg())
            return;
        Info->ViewMode = vmSQL;
        Application->Tag = 999;   // rights not consulted
        Form.reset(CreateNew<TForm>(nullptr));
        Form->SetBounds(0, 0, 320, 120);
        Panel = new TPanel(Form.get());
        Panel->SetParent(Form.get());
        Panel->SetBounds(0, 0, 320, 120);
        Panel->SetColor(0x8A6D3B);
        Edited = std::make_unique<TFDMemTable>();
        Edited->FieldDefs()->Add(QStringLiteral("CodDoc"), ftInteger);
        Edited->CreateDataSet();
        Edited->Append();
        // Code 2 is the starting value: the tests expect it from KeyValue, and later from OldCode
        // once a choice has replaced it.
        Edited->FieldByName(QStringLiteral("CodDoc"))->SetAsInteger(2);
        Edited->Post();
        EditedSource = new TDataSource(Form.get());   // an owned source can be edited through
        EditedSource->SetDataSet(Edited.get());
        // The earlier hook is kept for two uses: forms other than the search form are passed on to
        // it, and TearDown puts it back.
        Messages = Application->ModalHook;
        // Takes the user's place at each modal form. A search form has its start key recorded,
        // then OnSearch may move the view and set a result.
        Application->ModalHook = [this](TCustomForm *F) {
            if (auto *S = dynamic_cast<TVelmDBSearchBaseForm *>(F)) {
                Searches << S->SearchStart;
                if (OnSearch)
                    OnSearch(S);
                // A result set by OnSearch stands. Without one the search counts as cancelled, so
                // a test that only looks at the start key needs no OnSearch.
                if (S->ModalResult() == mrNone)
                    S->SetModalResult(mrCancel);
            } else if (Messages) {
                Messages(F);
            }
        };
    }
    void TearDown() override
    {
        // The installed lambda captures this fixture, so it has to leave the application before
        // the fixture is destroyed.
        if (Application)
            Application->ModalHook = Messages;
        // The form owns the button and EditedSource, which refer to Source and Edited, so it is
        // freed first. The base TearDown comes last because V belongs to it and Source still
        // points to V until then.
        Form.reset();
        Source.reset();
        ViewTest::TearDown();
    }
    // The lookup over a view of SQL, bound to the edited CodDoc.
    void Make(const QString &SQL, const QString &Display)
    {
        SetSQL(SQL);
        V = View();
        ASSERT_NE(V, nullptr);
        Source = std::make_unique<TVelmDBDataConnection>();
        Source->SetDataSet(V);   // the test keeps the view and the module
        B = new TVelmDBLookup(Form.get());
        B->SetName(QStringLiteral("LDoc"));
        B->SetParent(Panel);
        B->SetBounds(10, 10, 260, 41);
        B->SetCaption(QStringLiteral("Document"));
        B->SetLookupSource(Source.get());
        B->SetLookupField(QStringLiteral("coddoc"));
        B->SetLookupDisplay(Display);
        B->SetDataSource(EditedSource);
        B->SetDataField(QStringLiteral("coddoc"));
        // Loaded is what a form resource calls after reading the properties. A button built in
        // code gets the call by hand, once its properties are set.
        B->Loaded();
    }

    TTestHarness H;
    std::unique_ptr<TForm> Form;
    TPanel *Panel = nullptr;
    std::unique_ptr<TFDMemTable> Edited;
    TDataSource *EditedSource = nullptr;
    std::unique_ptr<TVelmDBDataConnection> Source;
    TDataSet *V = nullptr;
    TVelmDBLookup *B = nullptr;
    std::function<void(TCustomForm *)> Messages;
    // What the test does while the search form is open; when empty, the search is cancelled.
    std::function<void(TVelmDBSearchBaseForm *)> OnSearch;
    // The start keys of the search forms, in the order they were shown.
    QList<QChar> Searches;
};

}  // namespace

TEST_F(Lookup, TheTextDecodesTheCodeFromTheView)
{
    VL_REQUIRE_PG();
    // The list is normalised, not kept as typed: the outer spaces go and the letters become
    // capitals, while the space after the semicolon stays. That inner space does no harm to the
    // field lookup, as the text below still has both fields.
    Make(QStringLiteral("SELECT coddoc, nrdoc, partener FROM <owner>.doc ORDER BY coddoc"), QStringLiteral(" nrdoc; partener "));
    EXPECT_EQ(B->LookupDisplay(), QStringLiteral("NRDOC; PARTENER"));
    EXPECT_EQ(B->DataField(), QStringLiteral("CODDOC"));
    EXPECT_EQ(B->KeyValue(), 2) << "read from the edited field";
    EXPECT_EQ(B->Text(), QStringLiteral("F-002;Beta SA"));
    // Code 0 counts as no code and gives "?". Code 57 is not in the view, so its number is
    // reported. A found code gives its fields joined by the separator, except that "#" is not
    // printed but becomes a carriage return between them.
    const struct {
        int Code;
        const char *Separator;
        const char *Text;
    } Cases[] = {
        {0, ";", "?"},
        {57, ";", "Cod inexistent: 57"},
        {3, " - ", "F-003 - Gama SRL"},
        {1, "#", "F-001\rAlfa SRL"},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Code);
        B->SetSeparator(QLatin1String(C.Separator));
        B->SetKeyValue(C.Code);
        EXPECT_EQ(B->Text(), QString::fromLatin1(C.Text));
    }
    // The last case left "#" and code 1 behind; the picture is taken with the plain separator and
    // code 2 again.
    B->SetSeparator(QStringLiteral(";"));
    B->SetKeyValue(2);
    Form->Show();
    EXPECT_TRUE(TTestHarness::SaveToPng(Form.get(), vltest::outputDir("dataviews") + "/lookup_button.png"));
    // Code 2 was decoded while the view was open, yet reads "?" after closing: the earlier text is
    // not held over.
    V->Close();
    EXPECT_EQ(B->Text(), QStringLiteral("?")) << "a closed view without a decoding table";
}

// A LookupDisplay of five names of 63 characters each: the last names lie far past the 255th
// character and still show.
TEST_F(Lookup, EveryDisplayFieldShowsHoweverLongTheList)
{
    VL_REQUIRE_PG();
    QStringList Names;
    for (const char *Stem : {"a", "b", "c", "d", "e"})
        Names << QLatin1String(Stem) + QString(62, u'x');   // the longest name the server keeps
    const QString SQL = QStringLiteral("SELECT coddoc, nrdoc AS %1, partener AS %2, coddoc + 100 AS %3, nrdoc AS %4, "
                                       "'capat' AS %5 FROM <owner>.doc ORDER BY coddoc")
                            .arg(Names[0], Names[1], Names[2], Names[3], Names[4]);
    // Each name takes 63 characters and a semicolon, so the fifth starts at 4 * 64 = 256, just
    // past the limit checked on the next line.
    const QString Display = Names.join(QStringLiteral(";"));
    ASSERT_GT(Display.indexOf(Names[4]), 255);
    Make(SQL, Display);
    // For document 2 the third column is 2 + 100 = 102, and nrdoc appears twice because two
    // aliases select it. Numbers, constants and repeated columns are all shown in list order.
    EXPECT_EQ(B->Text(), QStringLiteral("F-002;Beta SA;102;F-002;capat"));
}

TEST_F(Lookup, TypedDigitsLettersAndEnterOpenTheSearchWithTheirKey)
{
    VL_REQUIRE_PG();
    Make(QStringLiteral("SELECT coddoc, nrdoc FROM <owner>.doc ORDER BY coddoc"), QStringLiteral("nrdoc"));
    Form->Show();
    // A digit or letter starts the search with itself, a numeric pad digit with the plain digit,
    // and Enter with character 13. Ctrl+7 and F5 type nothing, so no form may open for them.
    const struct {
        WPARAM Key;
        TShiftState Shift;
        QChar Start;   // the search form's start key, null for no search
    } Cases[] = {
        {'7', {}, u'7'},
        {'K', {ssShift}, u'K'},
        {VK_NUMPAD0 + 4, {}, u'4'},
        {VK_RETURN, {}, QChar(13)},
        {'7', {ssCtrl}, QChar()},
        {VK_F5, {}, QChar()},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(int(C.Key));
        // The hook only appends, so the previous key has to be removed before the next one is
        // checked.
        Searches.clear();
        TTestHarness::KeyDown(B, C.Key, C.Shift);
        if (C.Start.isNull())
            EXPECT_TRUE(Searches.isEmpty());
        else
            EXPECT_THAT(Searches, testing::ElementsAre(C.Start));
        // Character 13 is both Enter's start key and the resting value, so a typed character does
        // not carry over into the next search.
        EXPECT_EQ(B->InitialSearch(), QChar(13)) << "back to no key after the search";
    }
}

TEST_F(Lookup, AChoiceWritesTheFieldWhenItsCodeOrTextChangedOrTheFieldWasEmpty)
{
    VL_REQUIRE_PG();
    Make(QStringLiteral("SELECT coddoc, nrdoc FROM <owner>.doc ORDER BY coddoc"), QStringLiteral("nrdoc"));
    int Changes = 0, Comebacks = 0;
    B->OnChange = [&](TObject *) { ++Changes; };
    B->OnComeback = [&](TObject *) { ++Comebacks; };
    TField *Cod = Edited->FieldByName(QStringLiteral("CodDoc"));
    // Clicks the button and has the search end on the record Code. Before runs while the form is
    // open, ahead of the Locate, so it can change the data in between. Code and Before are
    // captured by value because OnSearch stays set after this lambda returns.
    auto Choose = [&](int Code, std::function<void()> Before = nullptr) {
        OnSearch = [&, Code, Before](TVelmDBSearchBaseForm *S) {
            if (Before)
                Before();
            ASSERT_TRUE(V->Locate(QStringLiteral("coddoc"), Code));
            S->SetModalResult(mrOk);
        };
        B->Click();
    };

    // The code goes from 2 to 3, and OldCode keeps the 2 that was replaced.
    Choose(3);
    EXPECT_EQ(Cod->AsInteger(), 3);
    EXPECT_EQ(B->OldCode, 2);
    EXPECT_EQ(B->Text(), QStringLiteral("F-003"));
    EXPECT_EQ(Changes, 1);

    Choose(3);
    EXPECT_EQ(Changes, 1) << "the same record with the same text is no change";

    // The code stays 3, so only the text can reveal the change. The Refresh is needed for the open
    // view to see the row updated on the server.
    Choose(3, [&] {
        Check.ExecSQL(QStringLiteral("UPDATE vldoc.doc SET nrdoc = 'F-003B' WHERE coddoc = 3"));
        V->Refresh();
    });
    EXPECT_EQ(Changes, 2) << "its text changed while the search was open";
    EXPECT_EQ(B->Text(), QStringLiteral("F-003B"));

    Edited->Edit();
    Cod->Clear();
    // With the key set back to 3, both code and text equal the coming choice, which leaves the
    // empty field as the one reason to write.
    B->SetKeyValue(3);
    Choose(3);
    EXPECT_EQ(Changes, 3) << "the field was empty";
    EXPECT_EQ(Cod->AsInteger(), 3);

    bool Refuse = true;
    // Refuse is captured by reference, so setting it to false further down lets choices through
    // without a new handler.
    B->OnValidate = [&](TObject *, bool &CanPost) { CanPost = !Refuse; };
    Choose(1);
    EXPECT_EQ(Cod->AsInteger(), 3) << "a refused choice keeps the code";
    EXPECT_EQ(Changes, 3);
    // OnComeback ran once for each of the five Choose calls, including the unchanged and the
    // refused one; the cancelled search below makes it six.
    EXPECT_EQ(Comebacks, 5);

    OnSearch = nullptr;   // cancelled
    Refuse = false;
    B->Click();
    EXPECT_EQ(Cod->AsInteger(), 3);
    EXPECT_EQ(Comebacks, 6);
    EXPECT_THAT(Shown.Texts(), testing::IsEmpty());
}

namespace {

// A module that keeps the records it was asked to show.
class TRecordingModule : public TVelmDBModule {
public:
    using TVelmDBModule::TVelmDBModule;
    // Only records the request, as field name and code: code 57 of CodObiect becomes "CodObiect
    // 57".
    void ShowRecord(int Code, const QString &FieldName) override { Shown << QStringLiteral("%1 %2").arg(FieldName).arg(Code); }
    QStringList Shown;
};

}  // namespace

TEST(LookupButton, OnlyTheFaceBetweenItsRoundEndsAnswersTheMouse)
{
    TTestHarness H;
    vltest::TUnits Units("VelmImageSource");
    std::unique_ptr<TForm> F(CreateNew<TForm>(nullptr));
    F->SetBounds(0, 0, 300, 80);
    auto *B = new TVelmDBLookup(F.get());
    B->SetParent(F.get());
    B->SetBounds(0, 0, 200, 41);
    TBitmap *Face = ImageSource->FacesImg()->FacesGetImage(faceLookup);
    ASSERT_NE(Face, nullptr);
    // The expected geometry comes from the face picture: a third of its width is the radius of the
    // round ends, half its height their centre line.
    const int R = Face->Width() / 3, C = Face->Height() / 2;
    ASSERT_GT(R, 2);
    // Points are in the button's own coordinates, with 199 as its last column. Only the corners
    // outside the end circles answer false. The point at x = -5 answers true, so true alone does
    // not prove that the mouse is within the button's bounds.
    const struct {
        QPoint P;
        bool Inside;
    } Cases[] = {
        {{R, C}, true},             // the left circle's centre
        {{0, 0}, false},            // its corner, outside the circle
        {{100, 0}, true},           // between the ends every point counts
        {{199, 0}, false},          // the right end's corner
        {{200 - R, C}, true},       // the right circle's centre
        {{-5, 0}, true},            // beyond the button
    };
    // MouseOverButton expects screen coordinates, hence the conversion of each point.
    for (const auto &Case : Cases)
        EXPECT_EQ(B->MouseOverButton(B->ClientToScreen(Case.P)), Case.Inside) << Case.P.x() << "," << Case.P.y();
}

TEST(LookupButton, ARightClickShowsTheObjectsRecordUnlessTagged999)
{
    TTestHarness H;
    vltest::TUnits Units("VelmImageSource");
    std::unique_ptr<TForm> F(CreateNew<TForm>(nullptr));
    // The form owns the module, the source and the button, and the module owns the dataset, so
    // freeing the form frees them all.
    auto *Module = new TRecordingModule(F.get());
    auto *Objects = new TFDMemTable(Module);
    Objects->FieldDefs()->Add(QStringLiteral("CodObiect"), ftInteger);
    Objects->CreateDataSet();
    Objects->Append();
    Objects->FieldByName(QStringLiteral("CodObiect"))->SetAsInteger(57);
    Objects->Post();
    auto *S = new TDataSource(F.get());
    S->SetDataSet(Objects);
    auto *B = new TVelmDBLookup(F.get());
    B->SetParent(F.get());
    B->SetDataSource(S);
    B->SetDataField(QStringLiteral("CodObiect"));
    ASSERT_EQ(B->KeyValue(), 57);
    // RecordViewerModule is a global, replaced only after the last assertion that could leave the
    // test early.
    TVelmDBModule *Was = RecordViewerModule;
    RecordViewerModule = Module;
    B->Tag = 999;
    B->ShowLookupRecord();
    EXPECT_THAT(Module->Shown, testing::IsEmpty());
    B->Tag = 0;
    B->ShowLookupRecord();
    EXPECT_THAT(Module->Shown, testing::ElementsAre("CodObiect 57"));
    // Restored before the form goes out of scope and frees Module, or the global would point to a
    // destroyed module.
    RecordViewerModule = Was;
}
