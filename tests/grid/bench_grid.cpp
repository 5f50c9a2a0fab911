// The same data grid (30 visible rows) over a memory table of 100 rows and one of 1,000,000 rows:
// it paints, scrolls a page down 1,000 times (painting after each) and jumps to the last row. The
// grid reads only the rows it shows, so neither its time nor its own memory may grow with the table.
// The last line is the 1,000,000-row time over the 100-row time.
#include "dataviews/VelmDBGrids.h"
#include "platform/db/DataSource.h"
#include "platform/db/FDMemTable.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TestHarness.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <cstdio>
#include <malloc.h>
#include <memory>

namespace {

class TBenchGrid : public TVelmDBGrid {
public:
    using TVelmDBGrid::TVelmDBGrid;
    void PageDown() { VerticalScroll(QAbstractSlider::SliderPageStepAdd, 0); }
};

std::unique_ptr<TFDMemTable> MakeTable(int Rows)
{
    auto t = std::make_unique<TFDMemTable>();
    t->FieldDefs()->Add("Id", ftInteger);
    t->FieldDefs()->Add("Name", ftWideString, 30);
    t->FieldDefs()->Add("Amount", ftFloat);
    t->CreateDataSet();
    TField *id = t->FieldByName("Id"), *name = t->FieldByName("Name"), *amount = t->FieldByName("Amount");
    for (int i = 1; i <= Rows; ++i) {
        t->Append();
        id->SetAsInteger(i);
        name->SetAsString(QStringLiteral("Partener %1").arg(i));
        amount->SetAsFloat(i * 0.25);
        t->Post();
    }
    t->First();
    return t;
}

struct Result {
    double Ms;
    long long GridBytes;
    int Buffer;
};

Result Run(TFDMemTable *Table)
{
    std::unique_ptr<TForm> form(CreateNew<TForm>(nullptr));
    form->SetBounds(0, 0, 520, 700);
    const size_t before = mallinfo2().uordblks;
    auto *source = new TDataSource(form.get());
    auto *grid = new TBenchGrid(form.get());
    grid->SetParent(form.get());
    for (const char *f : {"Id", "Name", "Amount"})
        grid->Columns()->Add()->SetFieldName(QString::fromLatin1(f));
    grid->SetDefaultRowHeight(20);
    grid->SetBounds(0, 0, 500, 2 + 20 + 30 * 21);   // the title row and 30 rows
    source->SetDataSet(Table);
    grid->SetDataSource(source);
    form->Show();
    TTestHarness::Grab(grid);

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 1000; ++i) {
        grid->PageDown();
        if (Table->Eof())
            Table->First();
        TTestHarness::Grab(grid);
    }
    Table->Last();
    TTestHarness::Grab(grid);
    const double ms = timer.nsecsElapsed() / 1e6;
    const long long bytes = (long long)mallinfo2().uordblks - (long long)before;
    const int buffer = grid->DataLink()->BufferCount();
    return {ms, bytes, buffer};
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TTestHarness harness;
    auto small = MakeTable(100);
    auto large = MakeTable(1000000);
    Run(small.get());   // warm up: fonts, pictures, the cell bitmap
    const Result a = Run(small.get());
    const Result b = Run(large.get());
    std::printf("100 rows: %.1f ms, window %d rows, grid memory %lld bytes\n", a.Ms, a.Buffer, a.GridBytes);
    std::printf("1000000 rows: %.1f ms, window %d rows, grid memory %lld bytes\n", b.Ms, b.Buffer, b.GridBytes);
    std::printf("memory ratio %.2f\n", a.GridBytes > 0 ? double(b.GridBytes) / double(a.GridBytes) : 0.0);
    std::printf("scale ratio %.2f\n", b.Ms / a.Ms);
    return 0;
}
