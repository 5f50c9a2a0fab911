// Grid layout files cut, changed and crafted. The settings store reads an input whole or refuses
// it; a grid reading what was read keeps its three columns, every width within what a layout may
// give, and shares its free width and paints without overflow. An input whose checksum was left
// as the change made it gives the original layout or is refused.
#include "tests/grid/gridfixture.h"

#include "core/VelmPersistent.h"
#include "tests/common/fuzz.h"
#include "tests/db/memfiles.h"

#include <QImage>
#include <QTemporaryDir>

namespace {

class LayoutFuzz : public GridFixture {
protected:
    // The columns as field, width and visibility, in order.
    QStringList Layout() const
    {
        QStringList L;
        for (int i = 0; i < Grid->Columns()->Count(); ++i) {
            TVelmDBColumn *c = Grid->VelmColumn(i);
            L << QStringLiteral("%1 %2 %3 %4").arg(c->FieldName()).arg(c->Width()).arg(c->Visible()).arg(c->Title()->Caption());
        }
        return L;
    }
    // A grid of three columns of 80, as the fixture makes it, without data: a layout is read before
    // the data comes.
    void Fresh()
    {
        delete Grid;
        delete Source;
        Build(0);
        Grid->SetDataSource(nullptr);
    }
    void Read(vlfuzz::TFuzz &Fuzz, const QByteArray &Input)
    {
        const QString File = vlfuzz::WriteInput(Dir, Input);
        TVelmXMLControlReader Reader;
        Reader.SetFileName(File);   // raises for a file the store cannot read
        Fresh();
        Grid->ReadObj(&Reader);
        ASSERT_EQ(Grid->Columns()->Count(), 3);
        for (int i = 0; i < 3; ++i) {
            TVelmDBColumn *c = Grid->VelmColumn(i);
            const int Width = c->Visible() ? c->Width() : c->InvisibleWidth();
            EXPECT_GE(Width, c->Visible() ? 10 : 0) << c->FieldName().toStdString();
            EXPECT_LE(Width, 32767) << c->FieldName().toStdString();
        }
        const vlfuzz::TFuzz::TInput Kind = Fuzz.Current();
        if (Kind == vlfuzz::TFuzz::inCut || Kind == vlfuzz::TFuzz::inChanged) {
            EXPECT_EQ(Layout(), Expected) << "another layout read past the checksum";
        }
        Grid->ExpandToGridWidth();
        Grid->ShowHideSeparatorCol();
        if (Painted++ < 30)
            TTestHarness::Grab(Grid);
    }

    QTemporaryDir Dir{vlfuzz::ScratchTemplate()};
    QStringList Expected;
    int Painted = 0;
};

TEST_F(LayoutFuzz, EveryLayoutReadsWithinRangeOrIsRefused)
{
    Fresh();
    Grid->VelmColumn(0)->SetWidth(120);
    Grid->VelmColumn(1)->SetTitlu(QStringLiteral("Nume client"));
    Grid->VelmColumn(1)->SetColBold(1);
    Grid->VelmColumn(2)->SetColor(clYellow);
    Grid->VelmColumn(2)->SetWidth(33);
    Grid->MoveColumnTo(2, 0);
    const QString Valid = Dir.filePath(QStringLiteral("valid"));
    {
        TVelmXMLControlWriter Writer;
        Writer.SetFileName(Valid);
        Grid->WriteObj(&Writer);
    }
    QFile F(Valid);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    const QByteArray Bytes = F.readAll();
    {
        TVelmXMLControlReader Reader;
        Reader.SetFileName(Valid);
        Fresh();
        Grid->ReadObj(&Reader);
        Expected = Layout();
    }

    vlfuzz::TFuzz Fuzz("grid layout", 38301);
    const auto reader = [&](const QByteArray &In) { Read(Fuzz, In); };
    Fuzz.Cuts(Bytes, 300, 40, reader);
    Fuzz.Changed(Bytes, 250, reader, FixBinaryChecksum, QByteArray("0123456789-"));

    // one property of the Amount column given each value, in a store of its own
    const char *Props[] = {"Width", "Index", "Color", "TitleColor", "TitluBold", "ColBold", "SortedWay", "Visible",
                           "OldVisible", "IsSecondary", "IsTertiary"};
    const char *Values[] = {"2147483647", "2147483648", "99999999999", "-2147483648", "-2147483649", "-1",
                            "32768", "1e400", " 7", "0x10", "True", "9223372036854775808"};
    for (const char *Prop : Props)
        for (const char *Value : Values) {
            TClientDataSet T;
            T.FieldDefs()->Add(QStringLiteral("Key"), ftString, 200);
            T.FieldDefs()->Add(QStringLiteral("Property"), ftString, 50);
            T.FieldDefs()->Add(QStringLiteral("Value"), ftString, 250);
            T.CreateDataSet();
            T.Append();
            T.Fields()->Fields(0)->SetAsString(QStringLiteral("GRID@GRID@AMOUNT"));
            T.Fields()->Fields(1)->SetAsString(QString::fromLatin1(Prop).toUpper());
            T.Fields()->Fields(2)->SetAsString(QString::fromLatin1(Value));
            T.Post();
            const QString File = Dir.filePath(QStringLiteral("crafted"));
            T.SaveToFile(File);
            QFile C(File);
            ASSERT_TRUE(C.open(QIODevice::ReadOnly));
            Fuzz.Crafted(C.readAll(), std::string(Prop) + "=" + Value, reader);
        }
}

}  // namespace
