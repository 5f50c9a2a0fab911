#pragma once
// Menus: items in a tree, the pop-up menu a control shows on a right click, the form's main menu.
#include "platform/vcl/ActnList.h"
#include "platform/rtl/Set.h"

#include <QPoint>

class QMenu;

VL_DECLARE_EXCEPTION(EMenuError, Exception)

class TMenuItem : public TComponent, public TActionClient {
    VL_CLASS(TMenuItem)
    explicit TMenuItem(TComponent *AOwner);
    ~TMenuItem() override;

    // "-" makes a separator; "&x" marks the accelerator.
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value) { FCaption = Value; }
    bool IsLine() const { return FCaption == QLatin1String("-"); }
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value) { FChecked = Value; }
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool Value) { FAutoCheck = Value; }
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool Value) { FRadioItem = Value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    QString Hint() const { return FHint; }
    void SetHint(const QString &Value) { FHint = Value; }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value) { FShortCut = Value; }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { FImageIndex = Value; }
    // Its caption, state and click come from the action.
    TBasicAction *Action() const { return FAction; }
    void SetAction(TBasicAction *Value);

    int Count() const { return int(FItems.size()); }
    TMenuItem *Items(int Index) const { return FItems.at(Index); }
    TMenuItem *Parent() const { return FParent; }
    int MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }
    int IndexOf(const TMenuItem *Item) const { return int(FItems.indexOf(const_cast<TMenuItem *>(Item))); }
    void Add(TMenuItem *Item) { Insert(Count(), Item); }
    void Insert(int Index, TMenuItem *Item);
    void Remove(TMenuItem *Item);
    void Delete(int Index) { Remove(Items(Index)); }
    // Frees the sub-items.
    void Clear();
    // The sub-item with this caption, accelerator marks ignored; nil when none.
    TMenuItem *Find(const QString &ACaption) const;

    // Toggles an auto-check item, then OnClick, or the action when there is no OnClick.
    virtual void Click();
    // Asks the actions of this item and its sub-items for their state.
    void InitiateActions();
    TNotifyEvent OnClick;

    void SetParentComponent(TComponent *AParent) override;
    TComponent *GetParentComponent() const override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void ActionChanged() override;

private:
    friend class TMenu;
    QString FCaption, FHint;
    bool FChecked = false, FAutoCheck = false, FRadioItem = false, FEnabled = true, FVisible = true;
    TShortCut FShortCut = scNone;
    int FImageIndex = -1;
    TBasicAction *FAction = nullptr;
    TMenuItem *FParent = nullptr;
    QList<TMenuItem *> FItems;
    class TMenu *FMenu = nullptr;   // set on the root item of a menu
};

class TMenu : public TComponent {
    VL_CLASS(TMenu)
    explicit TMenu(TComponent *AOwner);
    ~TMenu() override;
    TMenuItem *Items() const { return FItems; }

private:
    TMenuItem *FItems;
};

VL_ENUM(TPopupAlignment, paLeft, paRight, paCenter)

class TPopupMenu : public TMenu {
    VL_CLASS(TPopupMenu)
    explicit TPopupMenu(TComponent *AOwner);

    // Shows the menu at a screen point and returns once it is closed; the chosen item is clicked then.
    virtual void Popup(int X, int Y);
    // A right click on a control with this menu shows it.
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool Value) { FAutoPopup = Value; }
    TPopupAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
    // The control the menu was last shown for, and where.
    TComponent *PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent *Value);
    QPoint PopupPoint() const { return FPopupPoint; }
    void Notification(TComponent *AComponent, TOperation Operation) override;

    TNotifyEvent OnPopup;

protected:
    virtual void DoPopup();

private:
    bool FAutoPopup = true;
    TPopupAlignment FAlignment = paLeft;
    TComponent *FPopupComponent = nullptr;
    QPoint FPopupPoint;
};

// The menu of a form, its items reachable by short cut and by accelerator.
class TMainMenu : public TMenu {
    VL_CLASS(TMainMenu)
    using TMenu::TMenu;
};

// Fills Menu with the visible sub-items of Parent; the item whose entry is triggered lands in Chosen.
void FillQMenu(QMenu *Menu, TMenuItem *Parent, TMenuItem *&Chosen);
// Runs Menu at a screen point (through the application's menu hook when one is set) and returns once it is closed.
void ExecQMenu(QMenu &Menu, const QPoint &Pos);
// "&File" without its accelerator mark ("&&" stays one "&").
QString StripHotkey(const QString &Text);
