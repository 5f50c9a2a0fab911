#pragma once
// The framework's page control: it paints itself, tabs included, from a face bitmap of the image
// repository recoloured to its own colours; tabs share the width, light up under the mouse and can be
// disabled per page. The menu-style variant is the main window's tab strip in the module's theme.
#include "platform/vcl/ComCtrls.h"

#include <memory>

class TDesignObj;

class TVelmTabSheet : public TTabSheet {
    VL_CLASS(TVelmTabSheet)
    explicit TVelmTabSheet(TComponent *AOwner);
    // A disabled page's tab cannot be selected, by the mouse, the keyboard or from code.
    bool TabEnabled() const { return FTabEnabled; }
    void SetTabEnabled(bool Value);

protected:
    void Paint() override;

private:
    bool FTabEnabled = true;
};

class TVelmTabCtrl32 : public TPageControl {
    VL_CLASS(TVelmTabCtrl32)
    explicit TVelmTabCtrl32(TComponent *AOwner);
    ~TVelmTabCtrl32() override;

    bool IsMenuTab = false;
    // The surround, outside the tabs and pages; it follows the parent's colour at every paint.
    TColor MisterColor() const { return FMisterColor; }
    void SetMisterColor(TColor Value);
    // The colour of the pages.
    TColor MiddleColor() const { return FMiddleColor; }
    void SetMiddleColor(TColor Value);
    TColor OldColor = 0;   // MiddleColor as the data-entry form's layout was read
    int TabWSize() const { return FTabWSize; }
    void SetTabWSize(int Value);
    // The tab height asked for; 0: automatic.
    int TabHSize() const { return FTabHSize; }
    void SetTabHSize(int Value);
    TFont *TitleFont() const { return FTitleFont.get(); }
    void SetTitleFont(TFont *Value);
    // The fixed tab width of the menu-style variant; 0: not fixed.
    int CustomTabWidth() const { return FCustomTabWidth; }
    void SetCustomTabWidth(int Value);
    TColor ShortcutColor() const { return FShortcutColor; }
    void SetShortcutColor(TColor Value);
    // The control's recoloured copy of its face; nil when the repository has none.
    TBitmap *TabCtlFace() const { return FTabCtlFace.get(); }

    bool CanShowTab(int TabIndex) override;
    void SetTabIndex(int Value) override;
    // The recorder line of the page now active.
    void AddWiz();

    int LastFocused = -1;   // the tab drawn lighted under the mouse
    bool FaraAddWiz = false;

    virtual void ColorFace(bool Repaint);
    using TPageControl::DrawTab;
    virtual void DrawTab(TCanvas *Canvas, int Index, bool Active, bool Hot, bool Enabled);
    virtual void CreateFace();

protected:
    // Menu-style descendants bring their own face: the tab face is neither copied nor recoloured.
    TVelmTabCtrl32(TComponent *AOwner, bool MenuStyle);
    void Paint() override;
    void Change() override;
    void PagesChanged() override;
    void Resize() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMMouseLeave(TMessage &Message) override;
    void UpdateTabLayout();
    // Draws one tab's slices and caption; the menu-style variant chooses the caption colour.
    void DrawTabFace(TCanvas *Canvas, int Index, bool Active, bool Hot, bool Enabled, const TDesignObj *Theme);
    void FillFaceAreas(TColor Surround, TColor Page);
    std::unique_ptr<TBitmap> FTabCtlFace;

private:
    void InvalidateTab(int Index);
    TColor FMisterColor = 0;
    TColor FMiddleColor = 0;
    int FTabWSize = 0, FTabHSize = 0, FCustomTabWidth = 0;
    std::unique_ptr<TFont> FTitleFont;
    std::unique_ptr<TFont> FTmpFont;
    TColor FShortcutColor = clRed;
    bool FInLayout = false;
};

class TVelmMenuTabCtrl32 : public TVelmTabCtrl32 {
    VL_CLASS(TVelmMenuTabCtrl32)
    explicit TVelmMenuTabCtrl32(TComponent *AOwner);
    // The module kind whose theme colours the strip: its low byte indexes DesignObjects.
    int TipTab() const { return FTipTab; }
    void SetTipTab(int Value);

    void ColorFace(bool Repaint) override;
    void DrawTab(TCanvas *Canvas, int Index, bool Active, bool Hot, bool Enabled) override;
    void CreateFace() override;

protected:
    void Paint() override;

private:
    // The theme of TipTab; nil for a kind beyond the themes.
    const TDesignObj *Theme() const;
    int FTipTab = 0;
};

void InitializeVelmTabCtrl32();
