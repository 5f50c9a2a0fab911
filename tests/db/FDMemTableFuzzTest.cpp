// Memory-table files of both forms cut, changed and crafted. A file whose checksum was left as
// the change made it either loads as the original table or is refused; one whose checksum was
// made right again may load other values, but every row then has every field, and every cell
// can be read and shown. A refused load leaves the table loaded before it as it was.
#include "platform/db/FDMemTable.h"
#include "tests/common/fuzz.h"
#include "tests/db/memfiles.h"
#include "tests/db/memfixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TFDMemTable> sample()
{
    auto t = allTypes();
    for (int i = 0; i < 12; ++i) {
        t->Append();
        t->FieldByName("I")->SetAsInteger(i * 1000 - 6000);
        t->FieldByName("L")->SetAsLargeInt(qint64(i) << 40);
        t->FieldByName("S")->SetAsString(QStringLiteral("rând %1 ăîșț").arg(i));
        t->FieldByName("F")->SetAsFloat(i / 3.0);
        t->FieldByName("B")->SetAsBCD(QStringLiteral("%1.%2").arg(i * 7).arg(i));
        t->FieldByName("Y")->SetAsBoolean(i % 2);
        t->FieldByName("D")->SetAsDateTime(45000 + i * 31.25);
        if (i % 3)
            t->FieldByName("M")->SetAsString(QString(i * 5, u'm'));
        t->FieldByName("X")->SetAsBytes(QByteArray(i, char(i * 17)));
        t->Post();
    }
    return t;
}

// Every cell of every row, read as text and as shown.
QString readAll(TDataSet *t)
{
    QString all = dump(t);
    for (t->First(); !t->Eof(); t->Next())
        for (TField *f : t->Fields()->List())
            all += f->DisplayText();
    return all;
}

class MemTableFuzz : public ::testing::TestWithParam<const char *> {
protected:
    // Saves sample() once per test and keeps both forms of it: Expected is the text a load must
    // give back, Valid the bytes that the cuts and changes start from.
    void SetUp() override
    {
        auto t = sample();
        Expected = dump(t.get());
        const QString file = Dir.filePath(QStringLiteral("valid") + QLatin1String(GetParam()));
        t->SaveToFile(file);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        Valid = f.readAll();
        Previous = makeTable({{1, "before", 2.5}});
    }

    // Loads one input over Previous, whose single row is named "before" at that point. A refusal
    // is checked and thrown on, so the caller still learns of it; a load is compared, read in full
    // and then undone by making Previous anew.
    void Read(vlfuzz::TFuzz &Fuzz, const QByteArray &Bytes)
    {
        const QString file = vlfuzz::WriteInput(Dir, Bytes, QLatin1String(GetParam()));
        try {
            Previous->LoadFromFile(file);
        } catch (const Exception &) {
            EXPECT_EQ(column(Previous.get(), "Name"), "before") << "the table loaded before was changed";
            throw;
        }
        const QString read = dump(Previous.get());
        // Only these two kinds may carry a checksum that fits altered data, so under any other
        // kind a load that succeeds must give exactly the sample's text.
        if (Fuzz.Current() != vlfuzz::TFuzz::inConsistent && Fuzz.Current() != vlfuzz::TFuzz::inCrafted) {
            EXPECT_EQ(read, Expected) << "other data read past the checksum";
        }
        readAll(Previous.get());
        Previous = makeTable({{1, "before", 2.5}});
    }

    QTemporaryDir Dir{vlfuzz::ScratchTemplate()};
    QByteArray Valid;
    QString Expected;
    std::unique_ptr<TFDMemTable> Previous;
};

TEST_P(MemTableFuzz, EveryInputLoadsWholeOrIsRefused)
{
    const bool xml = QLatin1String(GetParam()) == QLatin1String(".xml");
    vlfuzz::TFuzz Fuzz(xml ? "memory table, XML" : "memory table, binary", xml ? 29031 : 29032);
    const auto reader = [&](const QByteArray &In) { Read(Fuzz, In); };
    const vlfuzz::Fixer fix = xml ? vlfuzz::Fixer(FixXmlChecksum) : vlfuzz::Fixer(FixBinaryChecksum);
    Fuzz.Cuts(Valid, 4096, 100, reader);
    // For XML the call also passes the characters that tags, attributes and numbers are made of.
    Fuzz.Changed(Valid, 600, reader, fix, xml ? QByteArray("<>/=\" 0123456789-.eE") : QByteArray());

    if (xml) {
        const QByteArray f = R"(<FIELDS><FIELD Name="I" Type="3" Size="0" Precision="0" Required="0"/></FIELDS>)";
        Fuzz.Crafted(XmlFile(f + "<ROWDATA><ROW><C>1</C><C>2</C></ROW></ROWDATA>"), "more cells than fields", reader);
        Fuzz.Crafted(XmlFile(f + "<ROWDATA><ROW><C>99999999999999999999</C></ROW></ROWDATA>"), "an integer past 64 bits", reader);
        Fuzz.Crafted(XmlFile(R"(<FIELDS><FIELD Name="S" Type="24"/></FIELDS><ROWDATA><ROW><C Enc="base64">!!!</C></ROW></ROWDATA>)"),
                     "text that is not base64", reader);
        // "A" and "a" count as one name here, since field names are compared without regard to
        // case.
        Fuzz.Crafted(XmlFile(R"(<FIELDS><FIELD Name="A" Type="3"/><FIELD Name="a" Type="24"/></FIELDS>)"
                             "<ROWDATA><ROW><C>1</C><C>x</C></ROW></ROWDATA>"),
                     "two fields of one name", reader);
        // None of the 20,000 tags is closed here; a reader that called itself for each level would
        // need as many stack frames.
        QByteArray deep = f + "<ROWDATA><ROW><C>";
        for (int i = 0; i < 20000; ++i)
            deep += "<C>";
        Fuzz.Crafted(XmlFile(deep), "cells nested 20,000 deep", reader);
        // Entity a is ten characters and each of b to j is ten references to the one before it, so
        // b is 100 characters, c is 1,000 and j is 10^10, all from less than a kilobyte of input.
        QByteArray entities = "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\">";
        for (char c = 'b'; c <= 'j'; ++c)
            entities += QByteArray("<!ENTITY ") + c + " \"" + QByteArray(10, '&').replace("&", QByteArray("&") + char(c - 1) + ";") + "\">";
        // The DOCTYPE has to stand before the root element, so the whole document is put together
        // here; FixXmlChecksum then replaces the zeros with the checksum that fits.
        entities += "]><DATAPACKET Version=\"1\" CRC=\"00000000\">" + f + "<ROWDATA><ROW><C>&j;</C></ROW></ROWDATA></DATAPACKET>";
        FixXmlChecksum(entities);
        Fuzz.Crafted(entities, "entities that expand to ten billion characters", reader);
    } else {
        // A payload holds the number of fields, the fields, the number of rows and then the cells;
        // a cell with a value is a byte 0 followed by that value.
        const auto one = [] { return MemPayload().Num<quint32>(1).Field("I", ftInteger); };
        Fuzz.Crafted(BinaryFile(MemPayload().Num<quint32>(0xFFFFFFFFu)), "4,294,967,295 fields", reader);
        Fuzz.Crafted(BinaryFile(MemPayload().Num<quint32>(1).Num<quint32>(0xFFFFFFF0u)), "a field name of 4 GiB", reader);
        Fuzz.Crafted(BinaryFile(one().Num<quint32>(0xFFFFFFFFu).Num<quint8>(1)), "4,294,967,295 rows of one field", reader);
        Fuzz.Crafted(BinaryFile(MemPayload().Num<quint32>(1).Field("S", ftWideString).Num<quint32>(1).Num<quint8>(0).Num<quint32>(0x7FFFFFFF)),
                     "a text of 2 GiB", reader);
        Fuzz.Crafted(BinaryFile(MemPayload().Num<quint32>(1).Field("", ftInteger).Num<quint32>(0)), "a field without a name", reader);
        Fuzz.Crafted(BinaryFile(MemPayload().Num<quint32>(1).Field("Y", ftBoolean).Num<quint32>(1).Num<quint8>(0).Num<quint8>(7)),
                     "a boolean of 7", reader);
        Fuzz.Crafted(BinaryFile(MemPayload().Num<quint32>(2).Field("A", ftInteger).Field("a", ftDate).Num<quint32>(1)
                                    .Num<quint8>(0).Num<qint64>(1).Num<quint8>(0).Num<double>(45000)),
                     "two fields of one name", reader);
        QByteArray other = BinaryFile(one().Num<quint32>(0));
        other[4] = 2;
        Fuzz.Crafted(other, "format version 2", reader);
        QByteArray longer = BinaryFile(one().Num<quint32>(0));
        longer.append('\0');
        // With the checksum made again over the longer file, the reader has to judge the extra
        // byte itself and not a mismatch.
        FixBinaryChecksum(longer);
        Fuzz.Crafted(longer, "a byte after the payload", reader);
    }
}

// Adding 1 to the parameter skips the dot, giving "fds" and "xml": GoogleTest accepts only
// letters, digits and underscores in these names.
INSTANTIATE_TEST_SUITE_P(MemFiles, MemTableFuzz, ::testing::Values(".fds", ".xml"),
                         [](const auto &info) { return std::string(info.param + 1); });

}  // namespace
