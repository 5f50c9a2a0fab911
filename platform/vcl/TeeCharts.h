#pragma once
// The chart library's print-preview and export forms, in place of the original's: any windowed
// control can be a chart (its picture is what it shows). The preview prints the charts of its page
// preview, each in its share of the page; the export form writes the first chart as a PNG picture
// or a PDF document, copies its picture to the clipboard, or hands the document to the mail program.
// Their controls carry the names and captions that hosting forms look for.
#include "platform/vcl/Forms.h"

class TButton;
class TImage;
class TComboBox;
class TLabel;
class TListBox;
class TPageControl;
class TPanel;
class TRadioGroup;
class TTabSheet;
class QImage;

// The page preview: the printer's page with the charts laid on it top to bottom.
class TTeePreviewPanel : public TCustomControl {
    VL_CLASS(TTeePreviewPanel)
    explicit TTeePreviewPanel(TComponent *AOwner);
    QList<TWinControl *> Panels;   // the charts to print; not owned
    // Where chart Index lies on a page of PageSize.
    QRect ChartRect(int Index, const QSize &PageSize) const;
    // The page with its charts drawn, at PageSize.
    QImage PageImage(const QSize &PageSize) const;

protected:
    void Paint() override;
};

class TChartPreview : public TForm {
    VL_CLASS(TChartPreview)
    explicit TChartPreview(TComponent *AOwner);

    // The show handler: the printer list is filled and the preview repainted.
    void FormShow(TObject *Sender);
    void BPrintClick(TObject *Sender);
    void BSetupClick(TObject *Sender);

    TPanel *Panel1, *Panel2, *ChangeDetailGroup, *MarginsExpand, *PanelOptions, *GBMargins, *PanelMargins;
    TRadioGroup *Orientation;
    TLabel *Label1;
    TComboBox *CBPrinters;
    TButton *BPrint, *BSetup, *BClose;
    TTeePreviewPanel *TeePreviewPanel1;
};

VL_ENUM(TTeeExportFormat, efPNG, efPDF)

class TTeeExportForm : public TForm {
    VL_CLASS(TTeeExportForm)
    explicit TTeeExportForm(TComponent *AOwner);

    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void BCopyClick(TObject *Sender);
    void BSaveClick(TObject *Sender);
    void BSendClick(TObject *Sender);
    void BPreviewClick(TObject *Sender);
    // Writes the chart in the chosen format, whole or not at all; EInOutError on failure.
    void SaveTo(const QString &FileName) const;
    TTeeExportFormat Format() const;

    TWinControl *ExportPanel = nullptr;   // the chart to export; not owned
    TPageControl *PageControl1;
    TTabSheet *PageFormat, *PageOptions, *PageDataOptions;
    TListBox *LBFormat;
    TPanel *Panel1, *Panel3, *Panel4, *Panel5, *PanelPreview;
    TButton *BCopy, *BSave, *BSend, *BPreview, *BClose;
    TImage *ImagePreview;   // the chart as it will be exported
};

// The click action of the button with this caption on a form of the library (the preview, the export
// dialog), for a form that shows the library's form inside its own and drives it from its own buttons.
TNotifyEvent ButtonAction(TComponent *LibForm, const QString &Caption);

// The picture of a chart as it shows now.
QImage ChartImage(TWinControl *Chart);
