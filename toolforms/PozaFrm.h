#pragma once
// The picture viewer: one picture (a file or a blob field) in a window sized to the screen, with
// Ctrl+wheel zoom for JPEG pictures and printing; and, as a colour picker, a capture of the whole
// screen on which every Ctrl+click collects the colour under the mouse.
#include "forms/VelmForms.h"

#include <QSize>

class TField;
class TImage;
class TOpenPictureDialog;
class TPanel;
class TPrintDialog;
class TVelmActiveMemo;
class TVelmGlassButton;
class TVelmScrollBox;

class TFrmPoza : public TVelmTitleForm {
    VL_CLASS(TFrmPoza)
    using TVelmTitleForm::TVelmTitleForm;

    // The JPEG decoding choices, for every picture no incremental display.
    void PrepareJpeg(int Scale);
    // A JPEG picture takes the scale and the window fits it (false: too wide for the screen); another
    // picture only fits the window.
    bool SetJpegScale(int Scale);
    bool IsJpeg() const;

    void VelmTitleFormClose(TObject *Sender, TCloseAction &Action);
    void MouseWheelDown(TObject *Sender, TShiftState Shift, const QPoint &MousePos, bool &Handled);
    void MouseWheelUp(TObject *Sender, TShiftState Shift, const QPoint &MousePos, bool &Handled);
    void PozaMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void BPRintClick(TObject *Sender);
    void BPickClick(TObject *Sender);
    void MsgMemoClick(TObject *Sender);
    void MsgMemoDblClick(TObject *Sender);
    void BCopyClick(TObject *Sender);
    void BOpenClick(TObject *Sender);

    TVelmScrollBox *ScrollArea = nullptr;
    TImage *Poza = nullptr;
    TPrintDialog *PrintDialog1 = nullptr;
    TPanel *PDoc = nullptr, *Panel9 = nullptr;
    TVelmGlassButton *BPrint = nullptr, *BClose = nullptr, *BPick = nullptr;
    TVelmActiveMemo *MsgMemo = nullptr;
    TVelmGlassButton *BCopy = nullptr, *BOpen = nullptr;
    TOpenPictureDialog *PozeOpen = nullptr;
};

// The viewer while ShowPoza or PickColorPoza runs, else nil.
extern TFrmPoza *FrmPoza;
// The JPEG scale: 0 full size, 1 one half, 2 one quarter, 3 one eighth.
extern int PozaScaleIndex;

// Shows the picture of Blob (when given and not null) or of the file FileName; Extension is not
// used. A missing file is an error message and no window.
void ShowPoza(const QString &FileName, const QString &Extension, const QString &Caption, TField *Blob);
// The screen captured into a maximised viewer, to collect colours with Ctrl+click.
void PickColorPoza();
// Sizes the viewer to its picture; false when the screen is narrower than that.
bool FitPozaWindow();
// The size a picture of W x H takes on a page of PageW x PageH: enlarged to fill the page when it is
// smaller both ways, then shrunk to fit, its proportions kept.
QSize PozaPrintSize(int W, int H, int PageW, int PageH);

// Registers the classes the viewer's resource streams.
void InitializePozaFrm();
