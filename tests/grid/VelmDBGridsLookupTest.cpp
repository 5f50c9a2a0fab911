// A column's lookup text: the display fields of the record its 64-bit key points to, in a memory
// table (with a cache) or in the dataset of its lookup source.
#include "tests/grid/gridfixture.h"

namespace {

struct Lookup : GridFixture {
    std::unique_ptr<TFDMemTable> Codes;
    void SetUp() override
    {
        Build(3);
        Codes = std::make_unique<TFDMemTable>();
        Codes->FieldDefs()->Add(QStringLiteral("COD"), ftLargeint);
        Codes->FieldDefs()->Add(QStringLiteral("DEN"), ftString, 20);
        Codes->FieldDefs()->Add(QStringLiteral("ORAS"), ftString, 20);
        Codes->CreateDataSet();
        for (const auto &[k, d] : {std::pair{int64_t(5), "Cinci"}, std::pair{(int64_t(1) << 32) + 5, "Mare"},
                                   std::pair{int64_t(2), "Doi"}}) {
            Codes->Append();
            Codes->FieldByName(QStringLiteral("COD"))->SetAsLargeInt(k);
            Codes->FieldByName(QStringLiteral("DEN"))->SetAsString(QString::fromLatin1(d));
            Codes->FieldByName(QStringLiteral("ORAS"))->SetAsString(QStringLiteral("Iasi"));
            Codes->Post();
        }
    }
    TVelmDBColumn *Col()
    {
        TVelmDBColumn *c = Column(0);
        c->SetButtonStyle(cbsLookupOnly);
        c->SetLookupField(QStringLiteral("cod"));
        c->SetLookupDisplay(QStringLiteral("den"));
        return c;
    }
};

TEST_F(Lookup, MemoryTableTextsByKey)
{
    TVelmDBColumn *c = Col();
    c->ExternalMemTable = Codes.get();
    ASSERT_TRUE(c->IsLookupBtn());
    const struct { int64_t key; const char *text; } cases[] = {
        {5, "Cinci"},
        {(int64_t(1) << 32) + 5, "Mare"},   // not the record of key 5
        {7, "Cod inexistent: 7"},
        {0, "?"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(c->GetLookupText(k.key), QString::fromLatin1(k.text));
        c->SetKeyValue(k.key);
        EXPECT_EQ(c->KeyValue(), k.key);
        EXPECT_EQ(c->LookupText(), QString::fromLatin1(k.text));
    }
    c->SetLookupDisplay(QStringLiteral("DEN;ORAS"));
    c->SetSeparator(QStringLiteral("#"));
    EXPECT_EQ(c->GetLookupText(2), QStringLiteral("Doi\rIasi"));
    c->SetSeparator(QStringLiteral(" - "));
    EXPECT_EQ(c->GetLookupText(2), QStringLiteral("Doi - Iasi"));
    Codes->Close();
    EXPECT_EQ(c->GetLookupText(2), QStringLiteral("?"));
}

TEST_F(Lookup, FoundKeysAreCachedPerColumn)
{
    TVelmDBColumn *c = Col();
    c->ExternalMemTable = Codes.get();
    Table->First();
    TField *id = Table->FieldByName(QStringLiteral("Id"));
    Table->Edit();
    id->SetAsInteger(5);
    Table->Post();
    EXPECT_EQ(c->GetFieldLookupText(id), QStringLiteral("Cinci"));
    EXPECT_EQ(c->LookupCacheCount(), 1);
    // the cache answers even when the table changed behind it, until it is cleared
    Codes->First();
    Codes->Edit();
    Codes->FieldByName(QStringLiteral("DEN"))->SetAsString(QStringLiteral("Altul"));
    Codes->Post();
    EXPECT_EQ(c->GetFieldLookupText(id), QStringLiteral("Cinci"));
    c->ClearLookupCache();
    EXPECT_EQ(c->GetFieldLookupText(id), QStringLiteral("Altul"));
    // a key not found is not remembered
    Table->Edit();
    id->SetAsInteger(9);
    Table->Post();
    EXPECT_EQ(c->GetFieldLookupText(id), QStringLiteral("Cod inexistent: 9"));
    EXPECT_EQ(c->LookupCacheCount(), 1);
}

TEST_F(Lookup, DialogStyleReadsTheLookupSource)
{
    TVelmDBColumn *c = Col();
    auto *source = new TDataSource(Form.get());
    source->SetDataSet(Codes.get());
    c->SetLookupStyle(lcsDialog);
    c->SetLookupSource(source);
    ASSERT_TRUE(c->IsLookupBtn());
    EXPECT_EQ(c->GetLookupText((int64_t(1) << 32) + 5), QStringLiteral("Mare"));
    EXPECT_EQ(c->GetLookupText(8), QStringLiteral("Cod inexistent: 8"));
    EXPECT_EQ(c->GetLookupText(0), QString());
    c->SetLookupField(QString());
    EXPECT_FALSE(c->IsLookupBtn());
    EXPECT_EQ(c->GetLookupText(5), QStringLiteral("?"));
}

// A lookup button follows the grid's record through its field link: the key is read as the record
// changes (its text waits for a cell or the button), and a dialog-style lookup dataset opens and
// closes with the grid's dataset.
TEST_F(Lookup, FieldLinkFollowsTheGridsRecordAndDataset)
{
    TVelmDBColumn *c = Col();
    auto *source = new TDataSource(Form.get());
    source->SetDataSet(Codes.get());
    c->SetLookupStyle(lcsDialog);
    c->SetLookupSource(source);
    ASSERT_NE(c->FieldLink(), nullptr);
    EXPECT_EQ(c->FieldLink()->FieldName(), "Id") << "bound by the lookup source";
    Table->First();
    Table->Next();
    EXPECT_EQ(c->KeyValue(), 2);
    EXPECT_EQ(c->LookupText(), QString()) << "the text is not looked up on the move";
    Table->Close();
    EXPECT_FALSE(Codes->Active()) << "closed with the grid's dataset";
    Table->Open();
    EXPECT_TRUE(Codes->Active());
    // a freed source is forgotten, not kept dangling
    delete source;
    EXPECT_EQ(c->LookupSource(), nullptr);
    EXPECT_FALSE(c->IsLookupBtn());
}

// The button of a lookup column: nothing but the record's edit without a lookup to open; the key
// written only when the record can be edited.
TEST_F(Lookup, ButtonWithoutALookupOnlyEditsAndAReadOnlyRecordStaysAsItIs)
{
    TVelmDBColumn *c = Column(0);
    c->SetButtonStyle(cbsLookupOnly);
    ASSERT_FALSE(c->IsLookupBtn());
    Table->First();
    c->Edit();
    EXPECT_EQ(Table->State(), dsEdit) << "the record is put into edit";
    Table->Cancel();

    c = Col();
    auto *source = new TDataSource(Form.get());
    source->SetDataSet(Codes.get());
    c->SetLookupStyle(lcsDialog);
    c->SetLookupSource(source);
    Table->ReadOnly = true;
    int shown = 0;
    H.OnModal([&](TCustomForm *F) {
        ++shown;
        F->SetModalResult(mrCancel);
    });
    c->Edit();
    EXPECT_EQ(shown, 0) << "no pick list for a record that cannot be edited";
    EXPECT_EQ(Table->FieldByName(QStringLiteral("Id"))->AsInteger(), 1);
    H.UnexpectedModal.clear();
}

} // namespace
