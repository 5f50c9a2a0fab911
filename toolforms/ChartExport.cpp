/*
 * Wraps the chart library's export form in a window of the framework by borrowing its page
 * control. The create handler makes the library form and links the buttons to it, the show handler
 * moves the pages into PAll, and the destructor hands them back and deletes the form. Creation has
 * to come before showing or closing, since both use FExp without a null check.
 */
#include "toolforms/ChartExport.h"

#include "controls/VelmButtons.h"
#include "dataviews/VelmDBDataSource.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TeeCharts.h"

TFrmChartExport::TFrmChartExport(TComponent *AOwner) : TVelmDBEditForm(AOwner) {}

TFrmChartExport::~TFrmChartExport()
{
    // FExp is still null if the create handler never ran.
    if (!FExp)
        return;
    // The pages sit in PAll by now, so they return to their own form before it is deleted.
    FExp->PageControl1->SetParent(FExp);
    delete std::exchange(FExp, nullptr);
}

void TFrmChartExport::VelmDBEditFormCreate(TObject *)
{
    FExp = new TTeeExportForm(Application);
    // ButtonAction is given FExp, so the library form has to exist before the buttons are linked.
    BCopy->OnClick = ButtonAction(FExp, QStringLiteral("&Copy"));
    BSave->OnClick = ButtonAction(FExp, QStringLiteral("&Save..."));
    BSend->OnClick = ButtonAction(FExp, QStringLiteral("S&end..."));
    BPreview->OnClick = ButtonAction(FExp, QStringLiteral("&Preview..."));
}

void TFrmChartExport::VelmDBEditFormShow(TObject *)
{
    // The library form itself is not shown here, so its show handler is called by hand, before its
    // pages are moved.
    if (FExp->OnShow)
        FExp->OnShow(FExp);
    FExp->PageControl1->SetParent(PAll);
    // The library's pages read as the system's own buttons.
    FExp->PageControl1->SetStyle(tsButtons);
    FExp->PageControl1->SetTabWidth(150);
    FExp->LBFormat->SetParentColor(true);
    FExp->LBFormat->SetBorderStyle(bsNone);
    for (TPanel *P : {FExp->Panel3, FExp->Panel4, FExp->Panel5, FExp->PanelPreview})
        P->SetParentColor(true);
}

void TFrmChartExport::VelmDBEditFormClose(TObject *Sender, TCloseAction &Action)
{
    // Action is passed on by reference, so the library's handler can change how this window
    // closes.
    if (FExp->OnClose)
        FExp->OnClose(Sender, Action);
}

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
    .Method("VelmDBEditFormCreate", &TFrmChartExport::VelmDBEditFormCreate)
    .Method("VelmDBEditFormShow", &TFrmChartExport::VelmDBEditFormShow)
    .Method("VelmDBEditFormClose", &TFrmChartExport::VelmDBEditFormClose)
    .Method("BCloseClick", &TFrmChartExport::BCloseClick)
VL_END_CLASS
