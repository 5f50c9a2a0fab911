/*
 * Shows the chart library's print preview inside a window of the framework. The library form is
 * made once in the create handler; each showing moves its printer list, label, options panel and
 * preview into this window, and the destructor returns them before deleting the form. Creation has
 * to come before showing or closing, as both use FPrev unchecked.
 */
#include "toolforms/ChartPrintPrev.h"

#include "controls/VelmButtons.h"
#include "dataviews/VelmDBDataSource.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TeeCharts.h"

TFrmChartPrintPreview::TFrmChartPrintPreview(TComponent *AOwner) : TVelmDBEditForm(AOwner) {}

TFrmChartPrintPreview::~TFrmChartPrintPreview()
{
    if (!FPrev)
        return;
    // Each borrowed control returns to the parent it is given here, two to Panel1 and two to the
    // form, while both windows still exist.
    FPrev->CBPrinters->SetParent(FPrev->Panel1);
    FPrev->Label1->SetParent(FPrev->Panel1);
    FPrev->Panel2->SetParent(FPrev);
    FPrev->TeePreviewPanel1->SetParent(FPrev);
    delete std::exchange(FPrev, nullptr);
}

void TFrmChartPrintPreview::VelmDBEditFormCreate(TObject *)
{
    FPrev = new TChartPreview(Application);
    BPrint->OnClick = ButtonAction(FPrev, QStringLiteral("&Print"));
    BPrintSetup->OnClick = ButtonAction(FPrev, QStringLiteral("&Setup..."));
    // The panels take their parent's colour, so they blend in once moved.
    for (TPanel *P : {FPrev->ChangeDetailGroup, FPrev->MarginsExpand, FPrev->PanelOptions, FPrev->GBMargins,
                      FPrev->PanelMargins, FPrev->Panel2})
        P->SetParentColor(true);
    FPrev->Orientation->SetParentColor(true);
    FPrev->Panel2->SetBevelInner(bvNone);
    FPrev->Panel2->SetBevelOuter(bvNone);
}

void TFrmChartPrintPreview::VelmDBEditFormShow(TObject *)
{
    // Called by hand, as the library form itself is not shown here.
    if (FPrev->OnShow)
        FPrev->OnShow(FPrev);
    FPrev->Label1->SetParent(PTitlu);
    FPrev->CBPrinters->SetParent(PTitlu);
    FPrev->CBPrinters->SetWidth(PTitlu->Width() / 3);
    // the label before its list, as in the library form
    FPrev->CBPrinters->SetLeft(FPrev->Label1->Left() + FPrev->Label1->Width());
    FPrev->Panel2->SetParent(PAll);
    FPrev->TeePreviewPanel1->SetParent(PAll);
}

void TFrmChartPrintPreview::VelmDBEditFormResize(TObject *)
{
    // A resize can come before the create handler has run or before the list has moved here; it is
    // then left alone. A title panel 900 wide gives a list of 300.
    if (FPrev && FPrev->CBPrinters->Parent() == PTitlu)
        FPrev->CBPrinters->SetWidth(PTitlu->Width() / 3);
}

void TFrmChartPrintPreview::VelmDBEditFormClose(TObject *, TCloseAction &)
{
    // Emptied at each close, so the entries of one showing are not carried into the next.
    FPrev->TeePreviewPanel1->Panels.clear();
}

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
    .Method("VelmDBEditFormCreate", &TFrmChartPrintPreview::VelmDBEditFormCreate)
    .Method("VelmDBEditFormShow", &TFrmChartPrintPreview::VelmDBEditFormShow)
    .Method("VelmDBEditFormResize", &TFrmChartPrintPreview::VelmDBEditFormResize)
    .Method("VelmDBEditFormClose", &TFrmChartPrintPreview::VelmDBEditFormClose)
    .Method("BCloseClick", &TFrmChartPrintPreview::BCloseClick)
VL_END_CLASS
