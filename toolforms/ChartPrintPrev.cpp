#include "toolforms/ChartPrintPrev.h"

#include "controls/VelmButtons.h"
#include "dataviews/VelmDBDataSource.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"

TFrmChartPrintPreview::TFrmChartPrintPreview(TComponent *AOwner) : TVelmDBEditForm(AOwner) {}

void TFrmChartPrintPreview::BCloseClick(TObject *) { Close(); }

VL_BEGIN_CLASS(TFrmChartPrintPreview, TVelmDBEditForm)
    .Field("DSBaza", &TFrmChartPrintPreview::DSBaza)
    .Field("PTitlu", &TFrmChartPrintPreview::PTitlu)
    .Field("pnl2", &TFrmChartPrintPreview::pnl2)
    .Field("BClose", &TFrmChartPrintPreview::BClose)
    .Field("PAll", &TFrmChartPrintPreview::PAll)
    .Field("BPrint", &TFrmChartPrintPreview::BPrint)
    .Field("BPrintSetup", &TFrmChartPrintPreview::BPrintSetup)
    .Field("bRoteste", &TFrmChartPrintPreview::bRoteste)
    .Method("BCloseClick", &TFrmChartPrintPreview::BCloseClick)
VL_END_CLASS
