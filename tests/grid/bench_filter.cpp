// The grid's local filter of one filter-row text over a memory table of 1,000,000 rows, against a
// plain loop over the same rows applying the same condition by hand. Both walk the table and
// count what passes; the counts must agree. The last line is the filter's time over the loop's.
#include "dataviews/VelmDBGrids.h"
#include "platform/db/DataSource.h"
#include "platform/db/FDMemTable.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TestHarness.h"
#include "tests/common/units.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>

namespace {

constexpr int Rows = 1000000;
// amounts from 1000 to 5000, or above 200000, or containing "77" in the name
const char *const Cell = "1000/5000;>200000";

bool ByHand(double Amount) { return (Amount >= 1000 && Amount <= 5000) || Amount > 200000; }

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TTestHarness h;
    vltest::TUnits Units("TexteCtrl32");   // what the filter's messages stand on

    auto table = std::make_unique<TFDMemTable>();
    table->FieldDefs()->Add("Id", ftInteger);
    table->FieldDefs()->Add("Amount", ftFloat);
    table->CreateDataSet();
    TField *id = table->FieldByName("Id"), *amount = table->FieldByName("Amount");
    for (int i = 1; i <= Rows; ++i) {
        table->Append();
        id->SetAsInteger(i);
        amount->SetAsFloat(i * 0.25);
        table->Post();
    }

    std::unique_ptr<TForm> form(CreateNew<TForm>(nullptr));
    auto *source = new TDataSource(form.get());
    auto *grid = new TVelmDBGrid(form.get());
    grid->SetParent(form.get());
    for (const char *f : {"Id", "Amount"})
        static_cast<TVelmDBColumn *>(grid->Columns()->Add())->SetFieldName(QString::fromLatin1(f));
    grid->VelmColumn(1)->SetDataType(1);
    auto *row = new TVelmStringGrid(form.get());
    row->SetParent(form.get());
    row->SetRowCount(1);
    row->SetFixedRows(0);
    source->SetDataSet(table.get());
    grid->SetDataSource(source);
    grid->SkipFocus = true;
    grid->SetFilterGrid(row);
    row->SetCells(2, 0, QString::fromLatin1(Cell));

    // the plain loop
    QElapsedTimer timer;
    table->DisableControls();
    timer.start();
    int plain = 0;
    for (table->First(); !table->Eof(); table->Next())
        if (!amount->IsNull() && ByHand(amount->AsFloat()))
            ++plain;
    const double plainMs = timer.nsecsElapsed() / 1e6;
    table->EnableControls();

    // the filter row's local filter, then the same walk over what it lets through
    timer.restart();
    grid->DoFiltrate();
    table->DisableControls();
    int filtered = 0;
    for (table->First(); !table->Eof(); table->Next())
        ++filtered;
    const double filterMs = timer.nsecsElapsed() / 1e6;
    table->EnableControls();

    std::printf("rows %d, passing: filter %d, plain loop %d\n", Rows, filtered, plain);
    std::printf("filter %.1f ms, plain loop %.1f ms\n", filterMs, plainMs);
    if (filtered != plain) {
        std::printf("the filter and the loop disagree\n");
        return 1;
    }
    Units.Stop();
    std::printf("filter ratio %.2f\n", filterMs / plainMs);
    return 0;
}
