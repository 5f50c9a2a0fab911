#pragma once
// The main window's menu bar painted in the colours of its module's theme: the top-level entries, the
// drop-down menus, their items and separators. The menu's behaviour is the platform's.
#include "core/VelmCtrl32Global.h"
#include "platform/vcl/ActnMan.h"

#include <memory>

class QStyle;
class TDesignObj;

// The colours an entry or a drop-down item is drawn in.
struct TVelmMenuColors {
    TColor Back;
    TColor Text;
};

class TVelmActionMainMenuBar : public TActionMainMenuBar {
    VL_CLASS(TVelmActionMainMenuBar)
    // The theme is that of the owner main window's kind, of mDate under any other owner.
    explicit TVelmActionMainMenuBar(TComponent *AOwner);
    ~TVelmActionMainMenuBar() override;

    TDesignObj *Theme() const;
    // A top-level entry's text: the theme's selected font colour while hot or pressed (clMenuTracking
    // without the themes), else the bar's font colour.
    TColor EntryTextColor(bool HotOrPressed) const;
    // A drop-down item: highlighted while selected and enabled; a disabled item's text in the separator
    // colour, a shade of the menu colour.
    TVelmMenuColors ItemColors(bool Selected, bool Enabled) const;
    TColor SeparatorColor() const;

    TVelmModuleKind Kind = mDate;
    TColor OldColor = 0;
    TColor FMenuTrackingColor;   // a hot entry's text without the themes

protected:
    void DrawItem(int Index, const QRect &Rect, bool Selected) override;
    void PreparePopup(QMenu *Menu) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    std::unique_ptr<QStyle> FPopupStyle;
};
