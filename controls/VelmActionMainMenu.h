#pragma once
// The main window's menu bar in the colours of its module's theme: the bar, the buttons of its
// top-level entries, the drop-down menus and the items in them. Each takes its module kind from its
// owner and paints in that kind's theme; what the menus do is the platform's.
#include "core/VelmCtrl32Global.h"
#include "platform/vcl/ActnMan.h"

class TVelmActionMainMenuBar : public TActionMainMenuBar {
    VL_CLASS(TVelmActionMainMenuBar)
    // The kind of the owner main window; mDate under any other owner.
    explicit TVelmActionMainMenuBar(TComponent *AOwner);

    TVelmModuleKind Kind = mDate;
    TColor OldColor = 0;   // the bar colour the main window's theme code applied last

protected:
    // Its entries are TVelmCustomMenuButton, its drop-downs TVelmCustomActionPopupMenu.
    const TClassInfo &GetControlClass(TActionClientItem *AnItem) override;
    const TClassInfo &GetPopupClass() override;
    // A right click while translations are edited opens the editor for the bar's captions.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
};

class TVelmCustomMenuButton : public TCustomMenuButton {
    VL_CLASS(TVelmCustomMenuButton)
    // The kind of the owner bar; mDate under any other owner.
    explicit TVelmCustomMenuButton(TComponent *AOwner);

    TVelmModuleKind Kind = mDate;
    TColor FMenuTrackingColor;   // a hot entry's text without the themes

protected:
    // A hot or pressed entry's text in the theme's selected colour.
    void DrawEntryText(QRect &R, unsigned Flags, const QString &Text) override;
    // With the themes, a line down the left of an entry that would get a frame.
    void DrawEntryFrame(const QRect &R) override;
};

class TVelmCustomActionPopupMenu : public TCustomActionPopupMenu {
    VL_CLASS(TVelmCustomActionPopupMenu)
    // The kind of the owner bar; mDate under any other owner.
    explicit TVelmCustomActionPopupMenu(TComponent *AOwner);

    TVelmModuleKind Kind = mDate;

protected:
    // Its items are TVelmMenuItem.
    const TClassInfo &GetControlClass(TActionClientItem *AnItem) override;
    // The frame in the theme's selected colour.
    void PaintPopupFrame(TCanvas *DC) override;
};

class TVelmMenuItem : public TStandardMenuItem {
    VL_CLASS(TVelmMenuItem)
    // The kind of the owner drop-down; mDate under any other owner.
    explicit TVelmMenuItem(TComponent *AOwner);

    TVelmModuleKind Kind = mDate;
    TColor fSepColor = 0;   // separators and disabled text: a shade of the item's colour, taken at every paint

protected:
    void Paint() override;
    // No picture; a selected item gets a ">" in the glyph column.
    void DrawItemGlyph(const QPoint &Location) override;
    // A checked item gets a small square at its right end in place of a check mark.
    void DrawItemBackground(QRect &R) override;
    void DrawItemText(QRect &R, unsigned Flags, const QString &Text) override;
    void DrawItemSeparator() override;
    // Items have no raised or sunken edges.
    void DrawItemEdges() override {}
};
