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

} // namespace
