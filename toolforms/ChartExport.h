#pragma once
// The chart export window: the framework's title strip with its preview, e-mail, copy, export and
// close buttons over the chart library's export formats and options, which are moved into it at
// every showing and go back when the window is destroyed. The main window makes one on first use.
#include "forms/VelmDBEditForm.h"

class TPanel;
class TTeeExportForm;
class TVelmDBDataSource;
class TVelmTouchButton;

class TFrmChartExport : public TVelmDBEditForm {
    VL_CLASS(TFrmChartExport)
    explicit TFrmChartExport(TComponent *AOwner);
    ~TFrmChartExport() override;

    TTeeExportForm *Exp() const { return FExp; }

    void VelmDBEditFormCreate(TObject *Sender);
    void VelmDBEditFormShow(TObject *Sender);
    void VelmDBEditFormClose(TObject *Sender, TCloseAction &Action);
    void BCloseClick(TObject *Sender);

    TVelmDBDataSource *DSBaza = nullptr;
    TPanel *PTitlu = nullptr, *pnl2 = nullptr, *PAll = nullptr;
    TVelmTouchButton *BClose = nullptr, *BPreview = nullptr, *BSend = nullptr, *BCopy = nullptr, *BSave = nullptr;

private:
    TTeeExportForm *FExp = nullptr;
};
