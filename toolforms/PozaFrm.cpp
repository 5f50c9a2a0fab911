/*
 * Shows one picture in a modal window fitted to it, and also serves as a colour picker over a
 * picture of the desktop. ShowPoza and PickColorPoza each create the form in the global FrmPoza,
 * run it and free it before returning; FitPozaWindow reaches the form through that global.
 * PozaScaleIndex is the JPEG reduction step shared by the first fitting and the Ctrl+wheel zoom.
 * Picked colours gather as text lines in MsgMemo, from where they can be reapplied to the window
 * or copied.
 */
#include "toolforms/PozaFrm.h"

#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "core/Texte.h"
#include "core/TexteCtrl32.h"
#include "core/VelmCtrl32Tools.h"
#include "core/VelmGlobals.h"
#include "core/uCustomStrings.h"
#include "dataviews/VelmMiscCtrl.h"
#include "forms/VelmMultiLangDlg.h"
#include "controls/VelmTitle.h"
#include "platform/db/DB.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WinApi.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

// Set only while ShowPoza or PickColorPoza runs; at other times it is null and FitPozaWindow
// returns false.
TFrmPoza *FrmPoza = nullptr;
// Runs from 0 to 3 and is cast to TJPEGScale: full size, half, quarter, eighth. A higher index
// means a smaller picture.
int PozaScaleIndex = 0;

namespace {

// The viewer of one call, released at its end whatever happens.
struct TViewerScope {
    TViewerScope() { PozaScaleIndex = 0; }
    ~TViewerScope()
    {
        // The global is emptied before the form is deleted, so code reached during its destruction
        // finds no viewer.
        if (FrmPoza)
            delete std::exchange(FrmPoza, nullptr);
    }
};

QString TextOf(TmlText *Item) { return Item ? Item->Text() : QString(); }

}  // namespace

bool TFrmPoza::IsJpeg() const { return dynamic_cast<TJPEGImage *>(Poza->Picture()->Graphic()) != nullptr; }

// Sets how the JPEG is decoded, in full colour and best quality; for any other graphic it does
// nothing.
void TFrmPoza::PrepareJpeg(int Scale)
{
    if (auto *J = dynamic_cast<TJPEGImage *>(Poza->Picture()->Graphic())) {
        J->PixelFormat = jf24Bit;
        J->SetScale(TJPEGScale(Scale));
        J->Grayscale = false;
        J->Performance = jpBestQuality;
        J->ProgressiveDisplay = false;
    }
}

// Tells whether the window fits the screen's width at this scale. Other graphics cannot be reduced
// this way, so they report true and the fitting loop in ShowPoza stops at its first pass.
bool TFrmPoza::SetJpegScale(int Scale)
{
    if (auto *J = dynamic_cast<TJPEGImage *>(Poza->Picture()->Graphic())) {
        J->SetScale(TJPEGScale(Scale));
        Poza->SetPicture(Poza->Picture());   // the control takes the new size
        return FitPozaWindow();
    }
    FitPozaWindow();
    return true;
}

bool FitPozaWindow()
{
    TFrmPoza *F = FrmPoza;
    if (!F)
        return false;
    const int TitleH = F->TitleBar() && F->TitleBar()->Visible() ? F->TitleBar()->Height() : 0;
    int W = F->Poza->Picture()->Width() + 2 * F->BorderWidth() + 20;
    int H = F->Poza->Picture()->Height() + 2 * F->BorderWidth() + F->PDoc->Height() + TitleH + 20;
    bool Result = true;
    // Only the width decides the result. A picture that is too high just gets a lower window, so
    // height alone does not make ShowPoza try a smaller scale.
    if (Screen->Width() < W) {
        W = Screen->Width();
        Result = false;
    }
    if (Screen->Height() < H)
        H = Screen->Height() - 40;
    F->SetWidth(W);
    F->SetHeight(H);
    return Result;
}

QSize PozaPrintSize(int W, int H, int PageW, int PageH)
{
    // The ratio steers every step below, so W and H must be above zero. A 400 x 200 picture on a
    // 2000 x 3000 page is smaller both ways and grows by its longer side to 2000 x 1000.
    const float R = float(W) / float(H);
    float w = float(W), h = float(H);
    if (PageW > w && PageH > h) {
        if (h > w) {
            h = float(PageH);
            w = h * R;
        } else {
            w = float(PageW);
            h = w / R;
        }
    }
    // Corrects what still passes the page, keeping the ratio. A 1000 x 900 picture on a 3000 x
    // 2000 page first grows to 3000 x 2700, then the height limit brings it to 2222 x 2000.
    if (w > PageW) {
        w = float(PageW);
        h = w / R;
    }
    if (h > PageH) {
        h = float(PageH);
        w = h * R;
    }
    return QSize(int(w), int(h));
}

void ShowPoza(const QString &FileName, const QString &, const QString &Caption, TField *Blob)
{
    try {
        // Declared inside the try and before the form is made, so the viewer is freed on the early
        // return and on an exception alike.
        TViewerScope Scope;
        FrmPoza = New<TFrmPoza>(nullptr);
        TFrmPoza *F = FrmPoza;
        // A blob with content goes before the file name, which is then not looked at.
        if (Blob && !Blob->IsNull()) {
            std::unique_ptr<TGraphic> G;
            if (LoadGraphicFromBlob(Blob, G) && G)
                F->Poza->Picture()->SetGraphic(G.get());
        } else if (!FileExists(FileName)) {
            const QString Text = TextOf(MLCtrl32 ? MLCtrl32->mlNuGasescFisieruls : nullptr);
            VelmMessageDlg(Format(Text, {QString(FileName).replace(u'\\', QStringLiteral("\\\\"))}), QString(),
                           mtError, {mbOK}, mbOK, 0);
            return;
        } else {
            F->Poza->Picture()->LoadFromFile(FileName);
        }
        F->PDoc->SetCaption(F->IsJpeg() ? QStringLiteral("CTRL+Scroll mouse pentru redimensionare")
                                        : QStringLiteral("Click Ctrl & Mouse to color..."));
        F->PrepareJpeg(0);
        F->SetBarCaption(Caption);
        // Tries full size first and stops at the first scale whose width fits. On a screen 1920
        // wide a JPEG 6000 wide needs about 6020, then 3020, then 1520, so it opens at index 2. If
        // even the eighth is too wide, index 3 stays.
        for (int S = 0; S <= 3; ++S) {
            PozaScaleIndex = S;
            if (F->SetJpegScale(S))
                break;
        }
        F->ShowModal();
    } catch (const std::exception &) {
        // the viewer is a convenience: a picture it cannot show ends it without a message
    }
}

void PickColorPoza()
{
    TViewerScope Scope;
    FrmPoza = New<TFrmPoza>(nullptr);
    TFrmPoza *F = FrmPoza;
    const int TitleH = F->TitleBar() ? F->TitleBar()->Height() : 0;
    F->SetWidth(F->Poza->Picture()->Width() + 2 * F->BorderWidth() + 20);
    F->SetHeight(F->Poza->Picture()->Height() + 2 * F->BorderWidth() + F->PDoc->Height() + TitleH + 20);
    F->SetWindowState(wsMaximized);
    F->BPick->Show();
    F->BCopy->Show();
    F->BOpen->Show();
    F->MsgMemo->Show();
    // Called directly, ahead of ShowModal, so the window opens with the desktop picture already in
    // it.
    F->BPickClick(F->BPick);
    F->BPrint->Hide();
    F->SetCaption(QStringLiteral("Pick color: Ctrl Mouse!"));
    F->ShowModal();
}

// ---- zoom ------------------------------------------------------------------------------------------

void TFrmPoza::MouseWheelDown(TObject *, TShiftState Shift, const QPoint &, bool &Handled)
{
    if (!Shift.Contains(ssCtrl) || !IsJpeg())
        return;
    // Marked as handled even at the last scale, so that a Ctrl+wheel turn does not also scroll the
    // picture.
    Handled = true;
    if (PozaScaleIndex < 3)
        SetJpegScale(++PozaScaleIndex);
}

void TFrmPoza::MouseWheelUp(TObject *, TShiftState Shift, const QPoint &, bool &Handled)
{
    if (!Shift.Contains(ssCtrl) || !IsJpeg())
        return;
    Handled = true;
    // Turning up enlarges by lowering the index; at 0 the picture has its full size and stays as
    // it is.
    if (PozaScaleIndex > 0)
        SetJpegScale(--PozaScaleIndex);
}

// ---- printing --------------------------------------------------------------------------------------

void TFrmPoza::BPRintClick(TObject *)
{
    if (!PrintDialog1->Execute())
        return;
    TPrinter *P = Printer();
    P->BeginDoc();
    // Closes the print job also when drawing fails. An error from EndDoc is swallowed, as it may
    // not leave a destructor.
    struct TEnd {
        TPrinter *P;
        ~TEnd()
        {
            try {
                P->EndDoc();
            } catch (...) {
            }
        }
    } End{P};
    const QSize S = PozaPrintSize(Poza->Picture()->Width(), Poza->Picture()->Height(), P->PageWidth(), P->PageHeight());
    P->Canvas()->StretchDraw(QRect(0, 0, S.width(), S.height()), Poza->Picture()->Graphic());
}

// ---- colours ---------------------------------------------------------------------------------------

void TFrmPoza::BPickClick(TObject *)
{
    // The virtual geometry spans all monitors; without a primary screen the size known to Screen
    // is used.
    const QRect Desktop = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->virtualGeometry()
                                                           : QRect(0, 0, Screen->Width(), Screen->Height());
    // The window system is asked for no picture of its own (it may refuse one): the capture is made
    // of what this program shows there.
    const QImage Shot = CaptureScreenRect(Desktop);
    auto B = std::make_unique<TBitmap>();
    B->SetSize(Desktop.width(), Desktop.height());
    B->Image() = Shot.convertToFormat(QImage::Format_RGB32);
    Poza->Picture()->SetGraphic(B.get());
    Poza->SetPicture(Poza->Picture());
}

void TFrmPoza::PozaMouseUp(TObject *, TMouseButton, TShiftState Shift, int X, int Y)
{
    // Picks only with Ctrl held. X and Y are used directly as pixel coordinates of the image, and
    // points outside it are ignored.
    if (!Shift.Contains(ssCtrl) || !Poza->Picture()->Graphic())
        return;
    const QImage &Img = Poza->Picture()->Graphic()->ToImage();
    if (!Img.valid(X, Y))
        return;
    const QRgb Px = Img.pixel(X, Y);
    // TColor keeps red in the lowest byte, the reverse of QRgb. Red 255, green 128, blue 0 becomes
    // the line $0080FF.
    const TColor C = TColor(qRed(Px) | (qGreen(Px) << 8) | (qBlue(Px) << 16));
    SetColor(C);
    MsgMemo->Lines()->Add(u'$' + QStringLiteral("%1").arg(uint(C), 6, 16, QLatin1Char('0')).toUpper());
}

void TFrmPoza::MsgMemoClick(TObject *)
{
    const int Line = MsgMemo->SelStart() / 9;
    if (Line < 0 || Line >= MsgMemo->Lines()->Count())
        return;
    int C = 0;
    // The dollar sign marks a hexadecimal number for TryStrToInt; a line that is no number leaves
    // the colour unchanged.
    if (TryStrToInt(MsgMemo->Lines()->Strings(Line).trimmed(), C))
        SetColor(C);
}

void TFrmPoza::MsgMemoDblClick(TObject *)
{
    MsgMemo->SelectAll();
    Clipboard()->SetAsText(MsgMemo->Text());
}

void TFrmPoza::BCopyClick(TObject *Sender) { MsgMemoDblClick(Sender); }

void TFrmPoza::VelmTitleFormClose(TObject *, TCloseAction &)
{
    // Asks only when there are colours that the clipboard does not already hold. The close action
    // is left untouched, so the window closes whatever the answer.
    if (MsgMemo->Text().isEmpty() || Clipboard()->AsText() == MsgMemo->Text())
        return;
    if (VelmMessageDlg(QStringLiteral("Copy colors to clipboard?"), QString(), mtConfirmation, {mbYes, mbNo}, mbYes,
                       0) == mrYes)
        MsgMemoDblClick(MsgMemo);
}

void TFrmPoza::BOpenClick(TObject *)
{
    if (!PozeOpen->Execute())
        return;
    try {
        // The file is loaded into a separate picture first, so one that cannot be read leaves the
        // shown picture in place.
        auto P = std::make_unique<TPicture>();
        P->LoadFromFile(PozeOpen->FileName());
        Poza->Picture()->Assign(P.get());
        Poza->SetPicture(Poza->Picture());
    } catch (const std::exception &) {
        // The main text table is preferred and the control library's is the fallback; with
        // neither, TextOf turns the null into an empty text.
        TmlText *Item = Ml ? Ml->mlNuPotIncarcaSFormatNecunoscut
                           : (MLCtrl32 ? MLCtrl32->mlNuPotIncarcaSFormatNecunoscut : nullptr);
        VelmMessageDlg(Format(TextOf(Item), {PozeOpen->FileName()}), QString(), mtError, {mbCancel}, mbCancel, 0);
    }
}

// Registers the scroll box class so that it can be created by its class name; this has to run
// before the first viewer is made.
void InitializePozaFrm() { RegisterClasses({&TVelmScrollBox::StaticClass()}); }

VL_BEGIN_CLASS(TFrmPoza, TVelmTitleForm)
    .Field("ScrollArea", &TFrmPoza::ScrollArea)
    .Field("Poza", &TFrmPoza::Poza)
    .Field("PrintDialog1", &TFrmPoza::PrintDialog1)
    .Field("PDoc", &TFrmPoza::PDoc)
    .Field("Panel9", &TFrmPoza::Panel9)
    .Field("BPrint", &TFrmPoza::BPrint)
    .Field("BClose", &TFrmPoza::BClose)
    .Field("BPick", &TFrmPoza::BPick)
    .Field("MsgMemo", &TFrmPoza::MsgMemo)
    .Field("BCopy", &TFrmPoza::BCopy)
    .Field("BOpen", &TFrmPoza::BOpen)
    .Field("PozeOpen", &TFrmPoza::PozeOpen)
    .Method("VelmTitleFormClose", &TFrmPoza::VelmTitleFormClose)
    .Method("MouseWheelDown", &TFrmPoza::MouseWheelDown)
    .Method("MouseWheelUp", &TFrmPoza::MouseWheelUp)
    .Method("PozaMouseUp", &TFrmPoza::PozaMouseUp)
    .Method("BPRintClick", &TFrmPoza::BPRintClick)
    .Method("BPickClick", &TFrmPoza::BPickClick)
    .Method("MsgMemoClick", &TFrmPoza::MsgMemoClick)
    .Method("MsgMemoDblClick", &TFrmPoza::MsgMemoDblClick)
    .Method("BCopyClick", &TFrmPoza::BCopyClick)
    .Method("BOpenClick", &TFrmPoza::BOpenClick)
VL_END_CLASS
