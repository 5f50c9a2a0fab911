#pragma once
// A sizeable data-entry form that gets the calculator strip, and a data grid on it over numbered rows.
#include "forms/VelmDBEditForm.h"
#include "tests/grid/gridfixture.h"
#include "tests/common/units.h"

class TCalcHostForm : public TVelmDBEditForm {
    VL_CLASS(TCalcHostForm)
    using TVelmDBEditForm::TVelmDBEditForm;
};

struct HostFixture : ::testing::Test {
    TTestHarness H;
    vltest::TUnits Units;
    TCalcHostForm *Host = nullptr;
    std::unique_ptr<TFDMemTable> Table;
    TDataSource *Source = nullptr;
    TTestGrid *Grid = nullptr;

    void SetUp() override
    {
        Units.Start("TexteCtrl32");
        Host = New<TCalcHostForm>(nullptr);
    }
    void TearDown() override
    {
        if (Host)
            Host->Free();
        Host = nullptr;
        Units.Stop();
    }
    // Shown and active, as a user's window is.
    void ShowActive()
    {
        Host->Show();
        Host->SetFocus();
        ASSERT_TRUE(TTestHarness::WaitFor([&] { return Host->Active(); }));
    }
    // A grid of Rows rows (Id, Name, Amount = Id x 1.5) in the host, below the calculator strip.
    void BuildGrid(int Rows)
    {
        Table = MakeRows(Rows);
        Source = new TDataSource(Host);
        Source->SetDataSet(Table.get());
        Grid = new TTestGrid(Host);
        Grid->SetName(QStringLiteral("Grid"));
        Grid->SetParent(Host);
        Grid->SetBounds(10, 70, 400, 200);
        for (const char *f : {"Id", "Name", "Amount"}) {
            auto *c = static_cast<TVelmDBColumn *>(Grid->Columns()->Add());
            c->SetFieldName(QString::fromLatin1(f));
            c->SetWidth(100);
        }
        Grid->SetDataSource(Source);
    }
};
