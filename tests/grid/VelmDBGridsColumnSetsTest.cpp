// Column sets right of the selector column, F3's cycle over them, hiding and showing columns, the
// saved order, and the free width shared among dynamic-width columns.
#include "tests/grid/gridfixture.h"

namespace {

struct ColumnSets : GridFixture {
    // The grid once, without columns and off its data (the sets need none).
    void Fresh()
    {
        if (!Grid)
            Build(3);
        Grid->SetDataSource(nullptr);
        Grid->Columns()->Clear();
        Grid->SeparatorMode = smsNone;
    }
    // A grid of: two fixed columns, the selector, then columns of the sets given ('p', 's', 't').
    void Make(const char *Sets)
    {
        Fresh();
        const auto add = [this](bool sec, bool ter, bool sel) {
            auto *c = static_cast<TVelmDBColumn *>(Grid->Columns()->Add());
            c->SetFieldName(QStringLiteral("Name"));
            c->SetWidth(30);
            c->SetIsSecondary(sec);
            c->SetIsTertiary(ter);
            c->SetIsSelector(sel);
            c->SetOldVisible(true);
        };
        add(false, false, false);
        add(false, false, false);
        add(false, false, true);
        for (const char *p = Sets; *p; ++p)
            add(*p == 's', *p == 't', false);
        Grid->InitForLoaded();
        Grid->ResetVisibleColls();
    }
    // The sets of the visible columns right of the selector.
    QString Shown()
    {
        QString r;
        for (int i = 3; i < Grid->Columns()->Count(); ++i)
            if (Column(i)->Visible())
                r += Column(i)->IsSecondary() ? u's' : Column(i)->IsTertiary() ? u't' : u'p';
        return r;
    }
    QString Cycle(int Steps)
    {
        QStringList seen{Shown()};
        for (int i = 0; i < Steps; ++i) {
            Grid->ShowHideSecundaryColls(nullptr);
            seen << Shown();
        }
        return seen.join(u',');
    }
};

TEST_F(ColumnSets, F3CyclesOverTheNonEmptySets)
{
    const struct { const char *sets, *cycle; } cases[] = {
        {"pppppsss", "ppppp,sss,ppppp,sss"},
        {"sstt", "ss,tt,ss,tt"},
        {"pstt", "p,s,tt,p"},
        {"ttt", "ttt,ttt,ttt,ttt"},
        {"pp", "pp,pp,pp,pp"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sets);
        Make(c.sets);
        EXPECT_EQ(Grid->SeparatorColumn(), 2);
        EXPECT_EQ(Column(2)->Width(), 14);
        EXPECT_TRUE(Column(2)->ReadOnly());
        EXPECT_EQ(Cycle(3), QString::fromLatin1(c.cycle));
    }
}

TEST_F(ColumnSets, HintNamesTheNextSet)
{
    Make("psst");
    Grid->ShowHideSecundaryColls(nullptr);
    EXPECT_EQ(Shown(), QStringLiteral("ss"));
    EXPECT_EQ(Grid->SeparatorHint, QStringLiteral("Coloane#TERTIARE#<F3>"));
    Grid->ShowHideSecundaryColls(nullptr);
    EXPECT_EQ(Grid->SeparatorHint, QStringLiteral("Coloane#PRINCIPALE#<F3>"));
    Grid->HideSecondaryColls();
    EXPECT_EQ(Shown(), QStringLiteral("p"));
    Column(2)->OnTitleButtonClick(nullptr);   // the selector's title button is F3
    EXPECT_EQ(Shown(), QStringLiteral("ss"));
}

TEST_F(ColumnSets, AHiddenColumnStaysHiddenAcrossSets)
{
    Make("ppss");
    Grid->AscundeColoanaIdx(3);
    Grid->AscundeColoanaIdx(-1);
    Grid->AscundeColoana(QStringLiteral("nope"));
    EXPECT_EQ(Cycle(2), QStringLiteral("p,ss,p"));
    EXPECT_FALSE(Column(3)->CanSelect());
    Grid->ArataColoanaIdx(3);
    Grid->ShowHideSecundaryColls(nullptr);
    Grid->ShowHideSecundaryColls(nullptr);
    EXPECT_EQ(Shown(), QStringLiteral("pp"));
    EXPECT_THROW(Grid->ArataColoanaIdx(99), Exception);
}

TEST_F(ColumnSets, WithoutSelectorNothingSwitches)
{
    Build(3);
    Grid->InitForLoaded();
    Grid->ResetVisibleColls();
    EXPECT_EQ(Grid->SeparatorMode, smsNone);
    Grid->ShowHideSecundaryColls(nullptr);
    EXPECT_EQ(Grid->SeparatorMode, smsNone);
}

TEST_F(ColumnSets, ReorderFollowsTheSavedPositions)
{
    Build(3);
    Column(0)->SetInternalIndex(2);
    Column(1)->SetInternalIndex(0);
    Column(2)->SetInternalIndex(1);
    Grid->ReorderColumns();
    EXPECT_EQ(Column(0)->FieldName(), QStringLiteral("Name"));
    EXPECT_EQ(Column(1)->FieldName(), QStringLiteral("Amount"));
    EXPECT_EQ(Column(2)->FieldName(), QStringLiteral("Id"));
}

// Switching sets in a grid far narrower than its columns: the dynamic columns of the shown set
// give what they can, and no column is left narrower than the sharing's floor of 5 pixels.
TEST_F(ColumnSets, SwitchingSetsInANarrowGridLeavesNoNegativeWidth)
{
    Make("ppss");
    for (int i = 3; i < Grid->Columns()->Count(); ++i)
        Column(i)->SetDynamicWidth(true);
    Grid->SetWidth(20);
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        Grid->ShowHideSecundaryColls(nullptr);
        for (int i = 0; i < Grid->Columns()->Count(); ++i)
            if (Column(i)->Visible()) {
                EXPECT_GE(Column(i)->Width(), 5) << i;
            }
    }
    EXPECT_EQ(Shown(), QStringLiteral("pp"));
    EXPECT_EQ(Column(3)->Width(), 29);
}

// The free width shared by ExpandToGridWidth: widths of the dynamic columns and of the last column.
TEST_F(ColumnSets, FreeWidthSharedAmongDynamicColumns)
{
    const struct { int free; int count; QList<int> widths; } cases[] = {
        {100, 3, {134, 133, 133}},
        {10, 4, {103, 103, 102, 102}},
        {0, 2, {100, 100}},
        {-31, 3, {89, 90, 90}},
        // more to take than the columns hold: the last column gives only down to the floor
        {-1000, 3, {99, 99, 21}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.free);
        Fresh();
        for (int i = 0; i < c.count; ++i) {
            auto *col = static_cast<TVelmDBColumn *>(Grid->Columns()->Add());
            col->SetFieldName(QStringLiteral("Name"));
            col->SetWidth(100);
            col->SetDynamicWidth(true);
        }
        const int used = c.count * (100 + Grid->LineWidth());
        Grid->SetWidth(Grid->FixDim() + used + c.free);
        Grid->ExpandToGridWidth();
        QList<int> widths;
        for (int i = 0; i < c.count; ++i)
            widths << Column(i)->Width();
        EXPECT_EQ(widths, c.widths);
    }
}

} // namespace

#include "platform/rtl/Files.h"

#include <QImage>
#include <QTemporaryDir>

namespace {

TEST_F(ColumnSets, LogoBesideTheExecutableOnTwentyMoreRows)
{
    Build(3);
    QTemporaryDir dir;
    OverrideExeDir(dir.path());
    QImage picture(30, 10, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("Sigla.png"))));
    Form->SetColor(clLime);
    Grid->SetColor(clYellow);
    Grid->SetSiglaName(QStringLiteral("Sigla"));
    OverrideExeDir(QString());
    const QImage logo = Grid->LogoBitmap()->Image();
    ASSERT_EQ(logo.size(), QSize(30, 30));
    EXPECT_EQ(logo.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(logo.pixelColor(5, 25), ToQColor(clLime));   // the form's colour under a form's grid
    Grid->SetSiglaName(QStringLiteral("Nimic"));
    EXPECT_EQ(Grid->LogoBitmap()->Image().size(), QSize(30, 30));
    EXPECT_EQ(Grid->SiglaName(), QStringLiteral("Nimic"));
}

} // namespace
