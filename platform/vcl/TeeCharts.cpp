/*
 * Shows, prints and exports charts, handling a chart only as the picture its widget grabs to.
 * Pictures come from ChartImage; TTeePreviewPanel lays them out on a page image, and TChartPreview
 * asks the same panel for that page at the printer's size, so screen and paper share one layout.
 * TTeeExportForm takes a fresh picture for each action, whether it previews, copies or writes a
 * file. The host sets Panels or ExportPanel before showing a form, because the first preview is
 * drawn from them.
 */
#include "platform/vcl/TeeCharts.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WinApi.h"

#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QUrl>
#include <QWidget>

// A null chart, or one without a widget, gives a null image instead of an error. DrawFitted then
// draws nothing, and SaveTo raises its own exception.
QImage ChartImage(TWinControl *Chart)
{
    if (!Chart || !Chart->Widget())
        return QImage();
    return Chart->Widget()->grab().toImage();
}

namespace {

// Owner and Parent are separate on purpose: the forms pass themselves as owner even for nested
// controls, so ButtonAction finds a button by walking the form's components, while Parent only
// decides where the control is shown.
template <class T> T *Make(TComponent *Owner, TWinControl *Parent, const char *Name)
{
    auto *C = new T(Owner);
    C->SetName(QString::fromLatin1(Name));
    C->SetParent(Parent);
    return C;
}

TButton *MakeButton(TForm *F, TWinControl *Parent, const char *Name, const char *Caption, TNotifyEvent Click)
{
    auto *B = Make<TButton>(F, Parent, Name);
    B->SetCaption(QString::fromLatin1(Caption));
    B->SetAlign(alRight);
    B->SetWidth(90);
    B->OnClick = std::move(Click);
    return B;
}

// Draws Img into R keeping its proportions, centred.
void DrawFitted(QPainter &P, const QRect &R, const QImage &Img)
{
    if (Img.isNull() || R.isEmpty())
        return;
    // A picture of 800 by 400 in a rectangle of 300 by 300 becomes 300 by 150 and starts 75 below
    // the top, half of the height left over. Small pictures are enlarged by the same rule.
    const QSize S = Img.size().scaled(R.size(), Qt::KeepAspectRatio);
    P.drawImage(QRect(R.left() + (R.width() - S.width()) / 2, R.top() + (R.height() - S.height()) / 2, S.width(),
                      S.height()),
                Img);
}

}  // namespace

// ---- page preview ----------------------------------------------------------------------------------

TTeePreviewPanel::TTeePreviewPanel(TComponent *AOwner) : TCustomControl(AOwner) {}

// Each chart gets an equal band of the page. With two charts on 210 by 297 the margin is 10 and
// the band (297 - 20) / 2 = 138 high, so chart 0 lies at (10, 10) and chart 1 at (10, 148), both
// 190 by 133.
QRect TTeePreviewPanel::ChartRect(int Index, const QSize &PageSize) const
{
    // Counting at least one chart avoids a division by zero while Panels is empty.
    const int N = std::max<int>(1, int(Panels.size()));
    const int Margin = PageSize.width() / 20;
    const int H = (PageSize.height() - 2 * Margin) / N;
    // Half a margin is taken off the band's height to leave a gap between neighbouring charts.
    return QRect(Margin, Margin + Index * H, PageSize.width() - 2 * Margin, H - Margin / 2);
}

QImage TTeePreviewPanel::PageImage(const QSize &PageSize) const
{
    QImage Page(PageSize, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the page must be filled before anything is drawn on
    // it.
    Page.fill(Qt::white);
    QPainter P(&Page);
    // The place depends on the index alone, so a chart without a picture leaves its band white and
    // does not move the others.
    for (int i = 0; i < Panels.size(); ++i)
        DrawFitted(P, ChartRect(i, PageSize), ChartImage(Panels.at(i)));
    return Page;
}

void TTeePreviewPanel::Paint()
{
    const QRect Area = ClientRect().adjusted(10, 10, -10, -10);
    // Only the ratio of the two numbers counts. An area of 500 by 594 gives a page of 420 by 594,
    // centred across the area and set against its top.
    const QSize Paper = QSize(210, 297).scaled(Area.size(), Qt::KeepAspectRatio);
    const QRect PageR(Area.left() + (Area.width() - Paper.width()) / 2, Area.top(), Paper.width(), Paper.height());
    // The page is rendered at exactly the size of PageR, so it is drawn below without a second
    // scaling.
    const QImage Page = PageImage(Paper);
    Canvas()->WithPainter([&](QPainter &P) {
        P.fillRect(ClientRect(), QColor(0x80, 0x80, 0x80));
        // The shadow goes down before the page, which covers all of it but a strip of 4 pixels at
        // the right and bottom.
        P.fillRect(PageR.translated(4, 4), QColor(0x40, 0x40, 0x40));
        P.drawImage(PageR, Page);
    });
}

// ---- print preview ---------------------------------------------------------------------------------

TChartPreview::TChartPreview(TComponent *AOwner) : TForm(AOwner)
{
    SetCaption(QStringLiteral("Print Preview"));
    SetBounds(0, 0, 800, 560);
    Panel1 = Make<TPanel>(this, this, "Panel1");
    Panel1->SetAlign(alTop);
    Panel1->SetHeight(32);
    Label1 = Make<TLabel>(this, Panel1, "Label1");
    Label1->SetCaption(QStringLiteral("Printer:"));
    Label1->SetAlign(alLeft);
    CBPrinters = Make<TComboBox>(this, Panel1, "CBPrinters");
    CBPrinters->SetAlign(alLeft);
    CBPrinters->SetWidth(240);
    // Entry 0 of the list is "(default)", so list positions run one ahead of printer indexes:
    // entry 1 is printer 0, and entry 0 gives -1. FormShow adds the one back.
    CBPrinters->OnChange = [this](TObject *) { Printer()->SetPrinterIndex(CBPrinters->ItemIndex() - 1); };
    BClose = MakeButton(this, Panel1, "BClose", "Close", [this](TObject *) { Close(); });
    BSetup = MakeButton(this, Panel1, "BSetup", "&Setup...", [this](TObject *S) { BSetupClick(S); });
    BPrint = MakeButton(this, Panel1, "BPrint", "&Print", [this](TObject *S) { BPrintClick(S); });
    Panel2 = Make<TPanel>(this, this, "Panel2");
    Panel2->SetAlign(alLeft);
    Panel2->SetWidth(170);
    ChangeDetailGroup = Make<TPanel>(this, Panel2, "ChangeDetailGroup");
    ChangeDetailGroup->SetAlign(alTop);
    ChangeDetailGroup->SetHeight(4);
    MarginsExpand = Make<TPanel>(this, Panel2, "MarginsExpand");
    MarginsExpand->SetAlign(alTop);
    MarginsExpand->SetHeight(4);
    PanelOptions = Make<TPanel>(this, Panel2, "PanelOptions");
    PanelOptions->SetAlign(alTop);
    PanelOptions->SetHeight(90);
    Orientation = Make<TRadioGroup>(this, PanelOptions, "Orientation");
    Orientation->SetAlign(alClient);
    Orientation->SetCaption(QStringLiteral("Orientation"));
    Orientation->Items()->Add(QStringLiteral("Portrait"));
    Orientation->Items()->Add(QStringLiteral("Landscape"));
    // The starting value is set before OnClick is assigned, so it cannot reach the handler, which
    // uses TeePreviewPanel1 before that panel exists.
    Orientation->SetItemIndex(Printer()->Orientation() == poLandscape ? 1 : 0);
    Orientation->OnClick = [this](TObject *) {
        Printer()->SetOrientation(Orientation->ItemIndex() == 1 ? poLandscape : poPortrait);
        TeePreviewPanel1->Invalidate();
    };
    GBMargins = Make<TPanel>(this, Panel2, "GBMargins");
    GBMargins->SetAlign(alTop);
    GBMargins->SetHeight(4);
    PanelMargins = Make<TPanel>(this, Panel2, "PanelMargins");
    PanelMargins->SetAlign(alClient);
    TeePreviewPanel1 = Make<TTeePreviewPanel>(this, this, "TeePreviewPanel1");
    TeePreviewPanel1->SetAlign(alClient);
    OnShow = [this](TObject *S) { FormShow(S); };
}

void TChartPreview::FormShow(TObject *)
{
    const QStringList Names = Printer()->Printers();
    // The list is rebuilt on each show, so it follows the installed printers; without the
    // clearing, the entries would double.
    CBPrinters->Items()->Clear();
    CBPrinters->Items()->Add(QStringLiteral("(default)"));
    for (const QString &N : Names)
        CBPrinters->Items()->Add(N);
    CBPrinters->SetItemIndex(Printer()->PrinterIndex() + 1);
    TeePreviewPanel1->Invalidate();
}

void TChartPreview::BPrintClick(TObject *)
{
    TPrinter *P = Printer();
    P->BeginDoc();
    // EndDoc runs when the handler is left in any way, so a page that throws while being drawn
    // does not leave the print job open. The guard is made after BeginDoc, so a failed BeginDoc
    // does not lead to EndDoc.
    struct TEnd {
        TPrinter *P;
        ~TEnd() { P->EndDoc(); }
    } End{P};
    // The layout is worked out anew at the printer's page size. The charts themselves are still
    // grabbed from their widgets and scaled to fit.
    const QSize Page(P->PageWidth(), P->PageHeight());
    P->Canvas()->WithPainter([&](QPainter &Q) { Q.drawImage(QPoint(0, 0), TeePreviewPanel1->PageImage(Page)); });
}

void TChartPreview::BSetupClick(TObject *)
{
    TPrinterSetupDialog D(nullptr);
    if (D.Execute()) {
        // The dialog may have changed the orientation on the shared printer, so the radio group is
        // brought into line with it.
        Orientation->SetItemIndex(Printer()->Orientation() == poLandscape ? 1 : 0);
        TeePreviewPanel1->Invalidate();
    }
}

// ---- export ----------------------------------------------------------------------------------------

TTeeExportForm::TTeeExportForm(TComponent *AOwner) : TForm(AOwner)
{
    SetCaption(QStringLiteral("Export"));
    SetBounds(0, 0, 640, 420);
    Panel1 = Make<TPanel>(this, this, "Panel1");
    Panel1->SetAlign(alBottom);
    Panel1->SetHeight(32);
    BClose = MakeButton(this, Panel1, "BClose", "Close", [this](TObject *) { Close(); });
    BSave = MakeButton(this, Panel1, "BSave", "&Save...", [this](TObject *S) { BSaveClick(S); });
    BSend = MakeButton(this, Panel1, "BSend", "S&end...", [this](TObject *S) { BSendClick(S); });
    BCopy = MakeButton(this, Panel1, "BCopy", "&Copy", [this](TObject *S) { BCopyClick(S); });
    BPreview = MakeButton(this, Panel1, "BPreview", "&Preview...", [this](TObject *S) { BPreviewClick(S); });
    PageControl1 = Make<TPageControl>(this, this, "PageControl1");
    PageControl1->SetAlign(alClient);
    // A tab sheet joins its page control through SetPageControl and not SetParent, which is why
    // Make is not used here.
    auto Page = [this](const char *Name, const char *Caption) {
        auto *T = new TTabSheet(this);
        T->SetName(QString::fromLatin1(Name));
        T->SetCaption(QString::fromLatin1(Caption));
        T->SetPageControl(PageControl1);
        return T;
    };
    PageFormat = Page("PageFormat", "Format");
    PageOptions = Page("PageOptions", "Options");
    PageDataOptions = Page("PageDataOptions", "Data");
    Panel3 = Make<TPanel>(this, PageFormat, "Panel3");
    Panel3->SetAlign(alLeft);
    Panel3->SetWidth(160);
    LBFormat = Make<TListBox>(this, Panel3, "LBFormat");
    LBFormat->SetAlign(alClient);
    // Format() reads the choice by position, with PDF at index 1, so the order of these entries
    // must match it.
    LBFormat->Items()->Add(QStringLiteral("PNG"));
    LBFormat->Items()->Add(QStringLiteral("PDF"));
    LBFormat->SetItemIndex(0);
    PanelPreview = Make<TPanel>(this, PageFormat, "PanelPreview");
    PanelPreview->SetAlign(alClient);
    ImagePreview = Make<TImage>(this, PanelPreview, "ImagePreview");
    ImagePreview->SetAlign(alClient);
    ImagePreview->SetStretch(true);
    ImagePreview->SetProportional(true);
    Panel4 = Make<TPanel>(this, PageOptions, "Panel4");
    Panel4->SetAlign(alClient);
    Panel5 = Make<TPanel>(this, PageDataOptions, "Panel5");
    Panel5->SetAlign(alClient);
    OnShow = [this](TObject *S) { FormShow(S); };
    OnClose = [this](TObject *S, TCloseAction &A) { FormClose(S, A); };
}

void TTeeExportForm::FormShow(TObject *)
{
    PageControl1->SetActivePage(PageFormat);
    if (LBFormat->ItemIndex() < 0)
        LBFormat->SetItemIndex(0);
    // The preview is filled at each show, because the chart may have changed while the form was
    // hidden.
    BPreviewClick(this);
}

// Closing only hides the form, so the chosen format is still there at the next show.
void TTeeExportForm::FormClose(TObject *, TCloseAction &Action) { Action = caHide; }

// Any index other than 1 counts as PNG, including -1 for no selection.
TTeeExportFormat TTeeExportForm::Format() const { return LBFormat->ItemIndex() == 1 ? efPDF : efPNG; }

void TTeeExportForm::SaveTo(const QString &FileName) const
{
    const QImage Img = ChartImage(ExportPanel);
    if (Img.isNull())
        throw EInOutError(QStringLiteral("Nothing to export"));
    // QSaveFile writes to a temporary file and replaces the target only in commit. Each exception
    // before that leaves an existing file of this name as it was.
    QSaveFile F(FileName);
    if (!F.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, F.errorString()));
    bool Ok = true;
    if (Format() == efPNG) {
        Ok = Img.save(&F, "PNG");
    } else {
        QPdfWriter W(&F);
        // The page follows the shape of the picture: 800 by 600 gives landscape, a square gives
        // portrait. It must be set before the painter starts the first page.
        W.setPageOrientation(Img.width() > Img.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
        QPainter P(&W);
        DrawFitted(P, QRect(0, 0, W.width(), W.height()), Img);
        // Ending the painter completes the PDF in F, so it has to happen before commit.
        Ok = P.end();
    }
    // After a failed write commit is not reached, and F drops its temporary file when destroyed.
    if (!Ok || !F.commit())
        throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, F.errorString()));
}

void TTeeExportForm::BCopyClick(TObject *) { Clipboard()->SetAsImage(ChartImage(ExportPanel)); }

void TTeeExportForm::BSaveClick(TObject *)
{
    TSaveDialog D(nullptr);
    D.SetFilter(Format() == efPDF ? QStringLiteral("PDF (*.pdf)|*.pdf") : QStringLiteral("PNG (*.png)|*.png"));
    D.SetDefaultExt(Format() == efPDF ? QStringLiteral("pdf") : QStringLiteral("png"));
    if (D.Execute())
        SaveTo(D.FileName());
}

void TTeeExportForm::BSendClick(TObject *)
{
    // The document goes to the temporary folder and the mail program opens with it attached.
    const QString Name = QDir::temp().filePath(QStringLiteral("Chart.") +
                                                (Format() == efPDF ? QStringLiteral("pdf") : QStringLiteral("png")));
    // A failed save throws here, so the mail program is not opened without a document. The name is
    // fixed, so each sending overwrites the last document of the same format.
    SaveTo(Name);
    // The path is percent-encoded so that a space or an ampersand in it cannot break the link
    // apart.
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:?attachment=") + QUrl::toPercentEncoding(Name)));
}

// Takes a snapshot for the image control; it does not follow later changes of the chart, and it is
// the same picture whichever format is chosen.
void TTeeExportForm::BPreviewClick(TObject *)
{
    auto B = std::make_unique<TBitmap>();
    const QImage Img = ChartImage(ExportPanel);
    B->SetSize(Img.width(), Img.height());
    B->Image() = Img.convertToFormat(QImage::Format_RGB32);
    ImagePreview->Picture()->SetGraphic(B.get());
}

VL_BEGIN_CLASS(TTeePreviewPanel, TCustomControl)
VL_END_CLASS

VL_BEGIN_CLASS(TChartPreview, TForm)
VL_END_CLASS

VL_BEGIN_CLASS(TTeeExportForm, TForm)
VL_END_CLASS

TNotifyEvent ButtonAction(TComponent *LibForm, const QString &Caption)
{
    // Captions are compared exactly, ampersand included, so "&Print" is found and "Print" is not.
    // The first match wins. The returned handler captures its form, so it must not be called after
    // that form is gone.
    for (int i = 0; i < LibForm->ComponentCount(); ++i)
        if (auto *B = dynamic_cast<TButton *>(LibForm->Components(i)); B && B->Caption() == Caption)
            return B->OnClick;
    // Without a match the result is an empty action, which the caller has to test for before
    // calling it.
    return {};
}
