#pragma once
// The chart print-preview window: the framework's title strip with its print, page-setup and close
// buttons over the chart library's page preview. The library's preview form lives as long as the
// window; its printer list and option panel are moved into this window at every showing and go back
// only when the window is destroyed. The main window makes one on first use.
#include "forms/VelmDBEditForm.h"

class TChartPreview;
class TPanel;
class TVelmDBDataSource;
class TVelmTouchButton;

class TFrmChartPrintPreview : public TVelmDBEditForm {
    VL_CLASS(TFrmChartPrintPreview)
    explicit TFrmChartPrintPreview(TComponent *AOwner);
    ~TFrmChartPrintPreview() override;

    TChartPreview *Prev() const { return FPrev; }

    void VelmDBEditFormCreate(TObject *Sender);
    void VelmDBEditFormShow(TObject *Sender);
    void VelmDBEditFormResize(TObject *Sender);
    void VelmDBEditFormClose(TObject *Sender, TCloseAction &Action);
    void BCloseClick(TObject *Sender);

    TVelmDBDataSource *DSBaza = nullptr;
    TPanel *PTitlu = nullptr, *pnl2 = nullptr, *PAll = nullptr;
    TVelmTouchButton *BClose = nullptr, *BPrint = nullptr, *BPrintSetup = nullptr, *bRoteste = nullptr;

private:
    TChartPreview *FPrev = nullptr;
};
