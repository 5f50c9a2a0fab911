#pragma once
// A data grid on a form over a memory table of numbered rows (Id, Name, Amount), driven offscreen.
#include "core/VelmDBDataModule.h"
#include "dataviews/VelmDBGrids.h"
#include "platform/db/DataSource.h"
#include "platform/db/FDMemTable.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TestHarness.h"
#include "tests/common/qtprinters.h"
#include "tests/common/testenv.h"

#include <gtest/gtest.h>
#include <memory>

// The grid with its protected steps open to the tests.
class TTestGrid : public TVelmDBGrid {
public:
    using TVelmDBGrid::TVelmDBGrid;
    using TVelmDBCustomGrid::CanEditShow;
    using TVelmDBCustomGrid::ColLeft;
    using TVelmDBCustomGrid::DblClick;
    using TVelmDBCustomGrid::GetEditStyle;
    using TVelmDBCustomGrid::GetEditText;
    using TVelmDBCustomGrid::MouseDown;
    using TVelmDBCustomGrid::MouseMove;
    using TVelmDBCustomGrid::MouseUp;
    using TVelmDBCustomGrid::RowTop;
    using TVelmDBCustomGrid::WMTimer;
    bool DoMouseWheelDownPublic() { return DoMouseWheelDown({}, QPoint()); }
    bool DoMouseWheelUpPublic() { return DoMouseWheelUp({}, QPoint()); }
    void SetEditTextPublic(const QString &Text) { SetEditText(Col(), Row(), Text); }
    bool EditorModeFlag() const { return FEditorMode; }
    void SetEditorModeFlag(bool V) { FEditorMode = V; }
    int PlatformFixedCols() const { return TCustomGrid::FixedCols(); }
    bool TabStopOf(int Col) const { return TabStops(Col); }
    int FixDim() const { return FFixDim; }
    int LineWidth() const { return ColLineWidth; }
    QList<QPair<int, int>> DblClicks;
    int ColumnUpdates = 0;   // changes the columns signalled
    struct TCountingColumns : TMyDBGridColumns {
        using TMyDBGridColumns::TMyDBGridColumns;
        void Update(TCollectionItem *Item) override
        {
            if (Item)
                ++static_cast<TTestGrid *>(Grid())->ColumnUpdates;
            TMyDBGridColumns::Update(Item);
        }
    };
    TDBGridColumns *CreateColumns() override { return new TCountingColumns(this); }
    void DataDblClick(int ACol, int ARow) override
    {
        DblClicks.append({ACol, ARow});
        TVelmDBGrid::DataDblClick(ACol, ARow);
    }
};

// A data module that notes the records it is asked to show ("code field"), as an object-name
// lookup cell asks its module.
class TViewerModule : public TVelmDBModule {
public:
    using TVelmDBModule::TVelmDBModule;
    QStringList Shown;
    void ShowRecord(int Code, const QString &FieldName) override { Shown << QStringLiteral("%1 %2").arg(Code).arg(FieldName); }
};

// The fields of the grid's columns, in the columns' order.
inline QStringList Order(TVelmDBCustomGrid *G)
{
    QStringList out;
    for (int i = 0; i < G->Columns()->Count(); ++i)
        out << G->Columns()->Items(i)->FieldName();
    return out;
}

inline std::unique_ptr<TFDMemTable> MakeRows(int Count)
{
    auto t = std::make_unique<TFDMemTable>();
    t->SetName(QStringLiteral("T"));
    t->FieldDefs()->Add(QStringLiteral("Id"), ftInteger);
    t->FieldDefs()->Add(QStringLiteral("Name"), ftString, 40);
    t->FieldDefs()->Add(QStringLiteral("Amount"), ftFloat);
    t->CreateDataSet();
    TField *id = t->FieldByName(QStringLiteral("Id")), *name = t->FieldByName(QStringLiteral("Name")),
           *amount = t->FieldByName(QStringLiteral("Amount"));
    for (int i = 1; i <= Count; ++i) {
        t->Append();
        id->SetAsInteger(i);
        name->SetAsString(QStringLiteral("Rand %1").arg(i));
        amount->SetAsFloat(i * 1.5);
        t->Post();
    }
    t->First();
    return t;
}

struct GridFixture : ::testing::Test {
    TTestHarness H;
    std::unique_ptr<TForm> Form{CreateNew<TForm>(nullptr)};
    std::unique_ptr<TFDMemTable> Table;
    TDataSource *Source = nullptr;
    TTestGrid *Grid = nullptr;

    // A grid of 400 x 200 over Rows rows, with columns for the fields.
    void Build(int Rows = 20)
    {
        Form->SetBounds(0, 0, 460, 260);
        Table = MakeRows(Rows);
        Source = new TDataSource(Form.get());
        Source->SetDataSet(Table.get());
        Grid = new TTestGrid(Form.get());
        Grid->SetName(QStringLiteral("Grid"));
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 400, 200);
        for (const char *f : {"Id", "Name", "Amount"}) {
            auto *c = static_cast<TVelmDBColumn *>(Grid->Columns()->Add());
            c->SetFieldName(QString::fromLatin1(f));
            c->SetWidth(80);
        }
        Grid->SetDataSource(Source);
    }
    TVelmDBColumn *Column(int i) { return Grid->VelmColumn(i); }
    // The middle of a cell (grid coordinates), in client coordinates.
    QPoint CellCenter(int Col, int Row) { return Grid->GetCellRect(Col, Row).center(); }
};
