#pragma once
// The chart print-preview window: the framework's title strip with its print, page-setup and close
// buttons over a page preview of the charts to print. The main window makes one on first use.
//
// Only the window and its controls are here. Still missing (they come with the tool forms): the
// preview and printing facility itself, its printer list and options moved into the title strip and
// PAll on show, the print and page-setup buttons' actions, the printer list's width rule and the
// emptying of the page preview on close.
#include "forms/VelmDBEditForm.h"

class TPanel;
class TVelmDBDataSource;
class TVelmTouchButton;

class TFrmChartPrintPreview : public TVelmDBEditForm {
    VL_CLASS(TFrmChartPrintPreview)
    explicit TFrmChartPrintPreview(TComponent *AOwner);
    void BCloseClick(TObject *Sender);

    TVelmDBDataSource *DSBaza = nullptr;
    TPanel *PTitlu = nullptr, *pnl2 = nullptr, *PAll = nullptr;
    TVelmTouchButton *BClose = nullptr, *BPrint = nullptr, *BPrintSetup = nullptr, *bRoteste = nullptr;
};
