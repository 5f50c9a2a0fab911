#pragma once
// The framework's panels: one that moves its form while dragged (and can snap it to the main
// window's child area), a dimmed overlay that shows what lies behind it, a panel with an OnPaint
// event, and a button bar that collapses to a strip.
#include "core/VelmCtrl32Global.h"
#include "platform/vcl/ExtCtrls.h"

#include <QPoint>
#include <memory>

class TBitmap;
class TVelmTouchButton;

class TVelmMovePanel : public TPanel {
    VL_CLASS(TVelmMovePanel)
    explicit TVelmMovePanel(TComponent *AOwner);

    bool AutoArange = false;   // on release, snap the form to the main window's child area
    int MinX = 0, MaxX = 0;
    int MinY = 0, MaxY = 0;    // top and bottom of the snapped form
    bool MovedToTheLeft() const { return MoveToTheLeft; }

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    TCustomForm *ParentForm() const;
    bool MoveToTheLeft = false;
    bool Moved = false;
    bool Down = false;
    int StartMoving = 1000;
    QPoint Orig;
};

class TVelmTitleMovePanel : public TVelmMovePanel {
    VL_CLASS(TVelmTitleMovePanel)
    using TVelmMovePanel::TVelmMovePanel;
};

class TVelmTransparentPanel : public TPanel {
    VL_CLASS(TVelmTransparentPanel)
    explicit TVelmTransparentPanel(TComponent *AOwner);
    ~TVelmTransparentPanel() override;

    TColor BlendColor() const { return FBlendColor; }
    void SetBlendColor(TColor Value);
    int BlendAlpha() const { return FBlendAlpha; }
    void SetBlendAlpha(int Value);
    // The captured background, nil until captured.
    TBitmap *Background() const { return FBackground.get(); }
    // What lies behind the panel: the screen, or the slice of the main window's background gradient.
    void CaptureBackground();
    void ClearBackground();
    // The colour the panel shows at (X, Y): the background blended with BlendColor at BlendAlpha.
    TColor GetColor(int X, int Y);
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    int BmpTop = 0;
    TColor AStartColor = 0, AEndColor = 0;
    bool UniColor = false;        // the main window's background is one colour
    bool MainWndParent = false;

protected:
    void Paint() override;
    void WMMove(TMessage &Message) override;
    void ControlsChanged() override;
    void Dispatch(TMessage &Message) override;
    TVelmModuleKind Kind = mDate;

private:
    std::unique_ptr<TBitmap> FBackground;
    TColor FBlendColor = 0;
    int FBlendAlpha = 0;
};

// Draws a rectangle of Color over Canvas at Rect with opacity Alpha (0 none, 255 opaque).
void BlendRect(TCanvas *Canvas, const QRect &Rect, TColor Color, int Alpha);

class TVelmPaintedPanel : public TPanel {
    VL_CLASS(TVelmPaintedPanel)
    using TPanel::TPanel;
    TNotifyEvent OnPaint;

protected:
    void Paint() override;
};

// Sent to the main window when a button bar is toggled by its button: WParam the full height - 15,
// LParam 1 when now collapsed. No window of this system handles it.
constexpr UINT ToolbarShowHideMessage = 0x1403;

class TVelmNetscapeToolbar : public TPanel {
    VL_CLASS(TVelmNetscapeToolbar)
    explicit TVelmNetscapeToolbar(TComponent *AOwner);
    ~TVelmNetscapeToolbar() override;

    bool Hidden() const { return FHidden; }
    void SetHidden(bool Value);
    TVelmTouchButton *Button() const { return FButton.get(); }
    TNotifyEvent OnShowHide;

private:
    void Collapse();
    void Expand();
    void ButtonClick(TObject *Sender);
    std::unique_ptr<TVelmTouchButton> FButton;
    bool FHidden = false;
    int FFullHeight = 0;
    TBitmap *HHorz = nullptr;   // the repository's glyphs; not owned
    TBitmap *HVert = nullptr;
};

void InitializeVelmPanels();
