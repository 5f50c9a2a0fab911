#include "core/VelmPersistent.h"

#include "platform/db/FDMemTable.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/common/qtprinters.h"
#include "tests/common/units.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Units.Start("VelmPersistent");
    }
    void TearDown() override
    {
        Units.Stop();
        // no store for the forms of the next test, as when the program started
        TVelmPersistenceConfig::SetReaderClass(nullptr);
        TVelmPersistenceConfig::SetWriterClass(nullptr);
    }

    QString File(const QString &Name) const { return Dir.filePath(Name); }

    // Writes the pairs into Name through the configured writer, flushed and released.
    void Store(const QString &Name, const QList<QStringList> &Rows)
    {
        TVelmPersistenceConfig::SetPersistencePath(File(Name));
        IVelmWriter *W = TVelmPersistenceConfig::GetWriter();
        for (const QStringList &R : Rows)
            W->WriteProperty(R[0], R[1], R[2]);
        W->Flush();
        TVelmPersistenceConfig::ReleaseWriter();
    }
    QString Read(const QString &Name, const QString &Key, const QString &Prop)
    {
        TVelmPersistenceConfig::SetPersistencePath(File(Name));
        QString Value = QStringLiteral("not read");
        TVelmPersistenceConfig::GetReader()->ReadProperty(Key, Prop, Value);
        TVelmPersistenceConfig::ReleaseReader();
        return Value;
    }
    static int Rows(IVelmWriter *W) { return static_cast<TVelmXMLControlWriter *>(W)->Output()->RecordCount(); }

    QTemporaryDir Dir;
    vltest::TUnits Units;
};

struct FormatCase {
    const char *name;
    QString File;
    bool Xml;
};
void PrintTo(const FormatCase &C, std::ostream *Os) { *Os << C.name; }

class SettingsFormat : public SettingsStore, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SettingsFormat, RoundTripKeepsEveryRowInItsFormat)
{
    const QString Long(300, u'v');
    Store(GetParam().File, {{"form1", "Width", "300"},
                            {"Form1", "Caption", QStringLiteral("Fereastră <&> \"x\"\r\nrând")},
                            {"grid.Coloana", "Visible", "True"},
                            {"long", "Value", Long}});
    QFile F(File(GetParam().File));
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    EXPECT_EQ(F.peek(1) == "<", GetParam().Xml);

    EXPECT_EQ(Read(GetParam().File, "FORM1", "width"), "300");
    EXPECT_EQ(Read(GetParam().File, "form1", "CAPTION"), QStringLiteral("Fereastră <&> \"x\"\r\nrând"));
    EXPECT_EQ(Read(GetParam().File, "GRID.coloana", "visible"), "True");
    EXPECT_EQ(Read(GetParam().File, "long", "Value"), Long.left(250)) << "the value field is 250 wide";
    EXPECT_EQ(Read(GetParam().File, "form1", "Height"), "");
    EXPECT_EQ(Read(GetParam().File, "form2", "Width"), "");

    // Keys and properties are kept upper-cased in the file.
    TClientDataSet T;
    T.LoadFromFile(File(GetParam().File));
    EXPECT_EQ(T.RecordCount(), 4);
    EXPECT_TRUE(T.Locate("Key;Property", QVariantList{"FORM1", "WIDTH"}));
}

const FormatCase kFormats[] = {
    {"Binary", "Layout.cfg", false},
    {"XmlLowerCase", "Layout.xml", true},
    {"XmlUpperCase", "LAYOUT.XML", true},
    {"XmlOnlyAsExtension", "Layout.xml.dat", false},
};
INSTANTIATE_TEST_SUITE_P(Core, SettingsFormat, ::testing::ValuesIn(kFormats),
                         [](const auto &Info) { return std::string(Info.param.name); });

TEST_F(SettingsStore, OneRowPerPairAndAnEmptyValueRemovesIt)
{
    TVelmPersistenceConfig::SetPersistencePath(File("f.dat"));
    IVelmWriter *W = TVelmPersistenceConfig::GetWriter();
    W->WriteProperty("k", "p", "1");
    W->WriteProperty("K", "P", "2");
    EXPECT_EQ(Rows(W), 1);
    W->WriteProperty("absent", "p", "");
    EXPECT_EQ(Rows(W), 1);
    W->WriteProperty("k", "p", "");
    EXPECT_EQ(Rows(W), 0);
    W->WriteProperty("k", "p", "3");
    W->WriteProperty("k", 7, "ignored");
    EXPECT_EQ(Rows(W), 1);
    W->Flush();
    TVelmPersistenceConfig::ReleaseWriter();
    EXPECT_EQ(Read("f.dat", "k", "p"), "3");
}

TEST_F(SettingsStore, PublishedPropertiesAsText)
{
    TLabel L(nullptr);
    L.Tag = 321;
    L.SetCaption("Eticheta");
    TVelmPersistenceConfig::SetPersistencePath(File("f.dat"));
    IVelmWriter *W = TVelmPersistenceConfig::GetWriter();
    W->WriteProperty("L", &L, "Tag");
    W->WriteProperty("L", &L, "Caption");
    EXPECT_THROW(W->WriteProperty("L", &L, "NoSuchProperty"), EPropertyError);
    W->Flush();
    TVelmPersistenceConfig::ReleaseWriter();
    EXPECT_EQ(Read("f.dat", "L", "Tag"), "321");
    EXPECT_EQ(Read("f.dat", "L", "Caption"), "Eticheta");

    TVelmPersistenceConfig::SetPersistencePath(File("f.dat"));
    IVelmReader *R = TVelmPersistenceConfig::GetReader();
    EXPECT_EQ(R->ReadValue("L", 1, "default"), "default");
    L.Tag = 5;
    R->ReadProperty("L", &L, "Tag");
    EXPECT_EQ(L.Tag, 5) << "reading into an object does nothing";
}

TEST_F(SettingsStore, CachedWriterAndReaderFollowThePath)
{
    Store("a.dat", {{"k", "p", "on disk"}});
    TVelmPersistenceConfig::SetPersistencePath(File("a.dat"));
    TVelmPersistenceConfig::GetWriter()->WriteProperty("k", "p", "unsaved");
    QString V;
    IVelmReader *R = TVelmPersistenceConfig::GetReader();
    R->ReadProperty("k", "p", V);
    EXPECT_EQ(V, "on disk");

    // The same path keeps both objects: the writer its unsaved row, the reader its rows.
    TVelmPersistenceConfig::SetPersistencePath(File("a.dat"));
    TVelmPersistenceConfig::GetWriter()->Flush();
    EXPECT_EQ(TVelmPersistenceConfig::GetReader(), R);
    R->ReadProperty("k", "p", V);
    EXPECT_EQ(V, "on disk") << "a cached reader sees a flush only once fetched again";
    TVelmPersistenceConfig::ReleaseReader();
    EXPECT_EQ(Read("a.dat", "k", "p"), "unsaved");

    // Another path discards the writer with its unsaved rows; releasing never flushes.
    TVelmPersistenceConfig::SetPersistencePath(File("a.dat"));
    TVelmPersistenceConfig::GetWriter()->WriteProperty("k", "p", "lost");
    TVelmPersistenceConfig::SetPersistencePath(File("b.dat"));
    TVelmPersistenceConfig::GetWriter()->WriteProperty("k", "p", "also lost");
    TVelmPersistenceConfig::ReleaseWriter();
    EXPECT_EQ(Read("a.dat", "k", "p"), "unsaved");
    EXPECT_FALSE(FileExists(File("b.dat")));
}

TEST_F(SettingsStore, ClassesOfAnotherKindAreRefused)
{
    struct TPlainWriter : IVelmWriter {
        void WriteProperty(const QString &, int, const QString &) override {}
        void WriteProperty(const QString &, TObject *, const QString &) override {}
        void WriteProperty(const QString &, const QString &, const QString &) override {}
        void Flush() override {}
    };
    TVelmPersistenceConfig::SetWriterClass(VelmWriterClass<TPlainWriter>);
    TVelmPersistenceConfig::SetPersistencePath(File("f.dat"));
    try {
        TVelmPersistenceConfig::GetWriter();
        FAIL() << "no error";
    } catch (const Exception &E) {
        EXPECT_EQ(E.Message, "Unknown persistence class!");
    }
    TVelmPersistenceConfig::SetWriterClass(VelmWriterClass<TVelmXMLControlWriter>);
    EXPECT_NE(TVelmPersistenceConfig::GetWriter(), nullptr);
}

struct DamageCase {
    const char *name;
    std::function<QByteArray(QByteArray)> Damage;
};
void PrintTo(const DamageCase &C, std::ostream *Os) { *Os << C.name; }

class SettingsDamaged : public SettingsStore, public ::testing::WithParamInterface<DamageCase> {};

// A damaged file is refused by both sides with the dataset's error, and the writer leaves it on
// disk as it was; neither keeps anything of it, so the next try reads the file afresh.
TEST_P(SettingsDamaged, IsRefusedAndLeftAsItWas)
{
    for (const QString Name : {"s.dat", "s.xml"}) {
        SCOPED_TRACE(Name.toStdString());
        Store(Name, {{"k", "p", "v"}, {"k2", "p", "v2"}});
        QFile F(File(Name));
        ASSERT_TRUE(F.open(QIODevice::ReadWrite));
        const QByteArray Damaged = GetParam().Damage(F.readAll());
        F.resize(0);
        F.write(Damaged);
        F.close();

        TVelmPersistenceConfig::SetPersistencePath(File(Name));
        EXPECT_THROW(TVelmPersistenceConfig::GetReader(), Exception);
        EXPECT_THROW(TVelmPersistenceConfig::GetWriter(), Exception);
        ASSERT_TRUE(F.open(QIODevice::ReadOnly));
        EXPECT_EQ(F.readAll(), Damaged);
        F.close();

        EXPECT_THROW(TVelmPersistenceConfig::GetReader(), Exception);
        ASSERT_TRUE(QFile::remove(File(Name)));
        EXPECT_EQ(Read(Name, "k", "p"), "");
        Store(Name, {{"k", "p", "new"}});
        EXPECT_EQ(Read(Name, "k", "p"), "new");
        TVelmPersistenceConfig::SetPersistencePath({});
    }
}

const DamageCase kDamages[] = {
    {"Empty", [](QByteArray) { return QByteArray(); }},
    {"Truncated", [](QByteArray B) { return B.left(B.size() - 7); }},
    {"ByteChanged", [](QByteArray B) { B[B.size() - 5] = char(B[B.size() - 5] ^ 0x21); return B; }},
    {"NotATable", [](QByteArray) { return QByteArray("[VLE]\nLANG=RO\n"); }},
};
INSTANTIATE_TEST_SUITE_P(Core, SettingsDamaged, ::testing::ValuesIn(kDamages),
                         [](const auto &Info) { return std::string(Info.param.name); });

TEST_F(SettingsStore, ATableOfOtherFieldsIsRefused)
{
    TFDMemTable Other;
    Other.FieldDefs()->Add("Obj", ftString, 10);
    Other.CreateDataSet();
    Other.SaveToFile(File("other.dat"));
    TVelmPersistenceConfig::SetPersistencePath(File("other.dat"));
    EXPECT_THROW(TVelmPersistenceConfig::GetReader(), Exception);
    EXPECT_THROW(TVelmPersistenceConfig::GetWriter(), Exception);
}

TEST_F(SettingsStore, MissingFileReadsEmptyAndSavingWhereNoFolderIsAnError)
{
    EXPECT_EQ(Read("absent.dat", "k", "p"), "");
    TVelmPersistenceConfig::SetPersistencePath(File("no/such/folder/f.dat"));
    IVelmWriter *W = TVelmPersistenceConfig::GetWriter();
    W->WriteProperty("k", "p", "v");
    EXPECT_THROW(W->Flush(), Exception);
}

}  // namespace
