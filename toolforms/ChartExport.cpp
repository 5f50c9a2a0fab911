#include "toolforms/ChartExport.h"

#include "controls/VelmButtons.h"
#include "dataviews/VelmDBDataSource.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"

TFrmChartExport::TFrmChartExport(TComponent *AOwner) : TVelmDBEditForm(AOwner) {}

void TFrmChartExport::BCloseClick(TObject *) { Close(); }

VL_BEGIN_CLASS(TFrmChartExport, TVelmDBEditForm)
    .Field("DSBaza", &TFrmChartExport::DSBaza)
    .Field("PTitlu", &TFrmChartExport::PTitlu)
    .Field("pnl2", &TFrmChartExport::pnl2)
    .Field("BClose", &TFrmChartExport::BClose)
    .Field("PAll", &TFrmChartExport::PAll)
    .Field("BPreview", &TFrmChartExport::BPreview)
    .Field("BSend", &TFrmChartExport::BSend)
    .Field("BCopy", &TFrmChartExport::BCopy)
    .Field("BSave", &TFrmChartExport::BSave)
    .Method("BCloseClick", &TFrmChartExport::BCloseClick)
VL_END_CLASS
