#pragma once
// The chart export window: the framework's title strip with its preview, e-mail, copy, export and
// close buttons over the export formats and options. The main window makes one on first use.
//
// Only the window and its controls are here. Still missing (they come with the tool forms): the export
// facility itself (formats, options, preview), moved into PAll on show, and its buttons' actions.
#include "forms/VelmDBEditForm.h"

class TPanel;
class TVelmDBDataSource;
class TVelmTouchButton;

class TFrmChartExport : public TVelmDBEditForm {
    VL_CLASS(TFrmChartExport)
    explicit TFrmChartExport(TComponent *AOwner);
    void BCloseClick(TObject *Sender);

    TVelmDBDataSource *DSBaza = nullptr;
    TPanel *PTitlu = nullptr, *pnl2 = nullptr, *PAll = nullptr;
    TVelmTouchButton *BClose = nullptr, *BPreview = nullptr, *BSend = nullptr, *BCopy = nullptr, *BSave = nullptr;
};
