#include "platform/vcl/Printers.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Graphics.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
TPrinter *ThePrinter = nullptr;
}

TPrinter::TPrinter() : FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

TPrinter::~TPrinter()
{
    try {
        EndDoc();
    } catch (...) {
    }
}

void TPrinter::BeginDoc()
{
    if (FPainter)
        throw EPrinter(QStringLiteral("Printing in progress"));
    FPrinter->setDocName(Title);
    auto P = std::make_unique<QPainter>();
    if (!P->begin(FPrinter.get()))
        throw EPrinter(QStringLiteral("Printer is not currently printing"));
    FPainter = std::move(P);
    FCanvas = std::make_unique<TCanvas>(FPainter.get());
}

void TPrinter::EndDoc()
{
    if (!FPainter)
        return;
    FCanvas.reset();
    FPainter->end();
    FPainter.reset();
}

void TPrinter::NewPage()
{
    if (FPainter)
        FPrinter->newPage();
}

int TPrinter::PageWidth() const { return FPrinter->pageLayout().paintRectPixels(FPrinter->resolution()).width(); }
int TPrinter::PageHeight() const { return FPrinter->pageLayout().paintRectPixels(FPrinter->resolution()).height(); }

TPrinterOrientation TPrinter::Orientation() const
{
    return FPrinter->pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation Value)
{
    FPrinter->setPageOrientation(Value == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

QStringList TPrinter::Printers() const { return QPrinterInfo::availablePrinterNames(); }

void TPrinter::SetPrinterIndex(int Value)
{
    const QStringList Names = Printers();
    if (Value < -1 || Value >= Names.size())
        throw EPrinter(QStringLiteral("Printer selected is not valid"));
    FPrinterIndex = Value;
    FPrinter->setPrinterName(Value < 0 ? QPrinterInfo::defaultPrinterName() : Names.at(Value));
}

QString TPrinter::OutputFileName() const { return FPrinter->outputFileName(); }

void TPrinter::SetOutputFileName(const QString &Value)
{
    FPrinter->setOutputFormat(Value.isEmpty() ? QPrinter::NativeFormat : QPrinter::PdfFormat);
    FPrinter->setOutputFileName(Value);
}

TPrinter *Printer()
{
    if (!ThePrinter)
        ThePrinter = new TPrinter;
    return ThePrinter;
}

void FreePrinter() { delete std::exchange(ThePrinter, nullptr); }

bool TPrintDialog::Execute()
{
    QPrintDialog D(Printer()->Handle());
    return Run(D);
}

bool TPrinterSetupDialog::Execute()
{
    QPageSetupDialog D(Printer()->Handle());
    return Run(D);
}

VL_BEGIN_CLASS(TPrintDialog, TCommonDialog)
VL_END_CLASS

VL_BEGIN_CLASS(TPrinterSetupDialog, TCommonDialog)
VL_END_CLASS
