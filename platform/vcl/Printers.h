#pragma once
// Printing over the toolkit's print support: the process-wide printer with its page, document and
// canvas, and the print and page-setup dialogs (through the application's DialogHook, as the other
// common dialogs). A printer given an output file name prints into that PDF file.
#include "platform/vcl/Dialogs.h"

#include <QStringList>
#include <memory>

class QPainter;
class QPrinter;
class TCanvas;

VL_ENUM(TPrinterOrientation, poPortrait, poLandscape)

class TPrinter : public TObject {
public:
    TPrinter();
    ~TPrinter() override;

    // Starts a document: the canvas draws on its first page. EPrinter when the printer cannot start.
    void BeginDoc();
    // Ends the document (the file is written or the job sent); nothing when none was begun.
    void EndDoc();
    void NewPage();
    bool Printing() const { return FPainter != nullptr; }
    // Valid between BeginDoc and EndDoc.
    TCanvas *Canvas() const { return FCanvas.get(); }
    // The printable area in device pixels.
    int PageWidth() const;
    int PageHeight() const;
    TPrinterOrientation Orientation() const;
    void SetOrientation(TPrinterOrientation Value);
    // The printers the system offers; PrinterIndex -1 is the default one.
    QStringList Printers() const;
    int PrinterIndex() const { return FPrinterIndex; }
    void SetPrinterIndex(int Value);
    // A PDF file to print into instead of a printer (empty: the printer).
    QString OutputFileName() const;
    void SetOutputFileName(const QString &Value);
    QString Title;   // the document's name in the print queue

    QPrinter *Handle() const { return FPrinter.get(); }

private:
    std::unique_ptr<QPrinter> FPrinter;
    std::unique_ptr<QPainter> FPainter;
    std::unique_ptr<TCanvas> FCanvas;
    int FPrinterIndex = -1;
};

// The process-wide printer, made on first use.
TPrinter *Printer();
// Frees it (the program's end).
void FreePrinter();

class TPrintDialog : public TCommonDialog {
    VL_CLASS(TPrintDialog)
    using TCommonDialog::TCommonDialog;
    bool Execute() override;
};

class TPrinterSetupDialog : public TCommonDialog {
    VL_CLASS(TPrinterSetupDialog)
    using TCommonDialog::TCommonDialog;
    bool Execute() override;
};
