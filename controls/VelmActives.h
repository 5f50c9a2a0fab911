#pragma once
// The framework's labels: the active label, whose caption carries inline markup (styles, colours,
// sizes, shadows, blinking, an accelerator, line breaks), and the formatted information label.
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <QList>
#include <memory>
#include <vector>

// One run of text in one font with its flags, measured on the shared measuring canvas.
class TVelm_Word : public TObject {
public:
    TVelm_Word();
    ~TVelm_Word() override;
    TVelm_Word(const TVelm_Word &) = delete;
    TVelm_Word &operator=(const TVelm_Word &) = delete;

    QString Word() const { return FWord; }
    void SetWord(const QString &Value) { FWord = Value; }
    TFont *Font() const { return FFont.get(); }
    // Copies the font and measures the text with it.
    void SetFont(TFont *Value);
    int Height() const { return FTextMetrics.Height; }
    int Ascent() const { return FTextMetrics.Ascent; }
    int Descent() const { return FTextMetrics.Descent; }
    int Overhang() const { return FTextMetrics.Overhang; }
    int Width() const { return FWidth; }
    int PozX = 0, PozY = 0, XBase = 0;
    bool IsShadow = false, IsBlinking = false;

private:
    QString FWord;
    std::unique_ptr<TFont> FFont;
    TTextMetric FTextMetrics;
    int FWidth = 0;
};

class TVelm_Row : public TObject {
public:
    TVelm_Row() = default;
    ~TVelm_Row() override;
    TVelm_Row(const TVelm_Row &) = delete;
    TVelm_Row &operator=(const TVelm_Row &) = delete;
    void AddWord(const QString &_Word, TFont *_Font, bool IsShadow, bool IsBlinking);
    TVelm_Word *GetWord(int Index) const { return Index >= 0 && Index < FWords.size() ? FWords[Index] : nullptr; }
    int Count() const { return int(FWords.size()); }
    int MaxAscent() const { return FMaxAscent; }
    int Height() const { return FHeight; }
    int Width() const { return FWidth; }

private:
    QList<TVelm_Word *> FWords;   // owned
    int FMaxAscent = 0, FHeight = 0, FWidth = 0;
};

class TVelm_MultiLine : public TObject {
public:
    TVelm_MultiLine() = default;
    ~TVelm_MultiLine() override;
    TVelm_MultiLine(const TVelm_MultiLine &) = delete;
    TVelm_MultiLine &operator=(const TVelm_MultiLine &) = delete;
    void AddWord(const QString &_Word, TFont *_Font, bool IsShadow, bool IsBlinking);
    void NewLine(const QString &_Word, TFont *_Font, bool IsShadow, bool IsBlinking);
    void AddRow(TVelm_Row *Row);   // takes it
    TVelm_Row *GetRow(int Index) const { return Index >= 0 && Index < FRows.size() ? FRows[Index] : nullptr; }
    int Count() const { return int(FRows.size()); }
    int Height() const { return FHeight; }
    int Width() const { return FWidth; }

private:
    void Widen(TVelm_Row *Row);
    QList<TVelm_Row *> FRows;   // owned
    int FHeight = 0, FWidth = 0;
};

class TVelmActiveLabel : public TLabel {
    VL_CLASS(TVelmActiveLabel)
    explicit TVelmActiveLabel(TComponent *AOwner);
    ~TVelmActiveLabel() override;
    void Loaded() override;
    void Click() override;

    bool IsFormated() const { return FIsFormated; }
    void SetIsFormated(bool Value);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor Value);
    int ShadowSize() const { return FShadowSize; }
    void SetShadowSize(int Value);
    TColor BlinkingColor() const { return FBlinkingColor; }
    unsigned BlinkingInterval() const;
    void SetBlinkingInterval(unsigned Value);
    bool BlinkingEnabled() const;
    void SetBlinkingEnabled(bool Value);
    TColor AccelColor() const { return FAccelColor; }
    void SetAccelColor(TColor Value);

    void LayoutText();
    void DrawFormatted();
    void UpdateBlinkingColor();
    void BlinkTimer(TObject *Sender);
    TVelm_MultiLine *Layout() const { return FText.get(); }
    int ShortcutLine() const { return FShortcutLine; }
    int ShortcutColumn() const { return FShortcutColumn; }
    // The blinking segments are drawn in BlinkingColor until the next tick.
    bool BlinkingHidden() const { return FBlinkHidden; }

protected:
    void Paint() override;
    void CMTextChanged(TMessage &Message) override;
    void CMFontChanged(TMessage &Message) override;
    void CMDialogChar(TMessage &Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState, int, int) override {}
    void MouseUp(TMouseButton, TShiftState, int, int) override {}

private:
    void DrawSegment(TVelm_Word *W, int X, int Y, TColor Color);
    bool FIsFormated = false;
    std::unique_ptr<TVelm_MultiLine> FText;
    bool TextIsDraw = false;
    TColor FShadowColor = clBtnShadow;
    TColor FBlinkingColor = clWindow;
    int FShadowSize = 1;
    int FShortcutLine = -1, FShortcutColumn = -1;
    std::unique_ptr<TTimer> FBlinkingTimer;
    QList<TVelm_Word *> FBlinkingList;   // not owned
    TColor FAccelColor = clRed;
    bool FBlinkingState = true;
    bool FBlinkHidden = false;
    bool FBlockTimer = false;
    TColor FDisableColor = -1;
};

VL_ENUM(TVelmAlign, alMNone, alMTop, alMBottom, alMLeft, alMRight, alMCenter)

// The colours of the information label's "@n", 0 to 36.
extern const TColor FmtLabelColors[37];

// One run of the information label's caption, in its own font, with or without a shadow.
struct TVelmFmtSegment {
    QString Text;
    std::unique_ptr<TFont> Font;
    bool Shadow = false;
};
using TVelmFmtLines = std::vector<std::vector<TVelmFmtSegment>>;

class TVelmFmtLabel : public TLabel {
    VL_CLASS(TVelmFmtLabel)
    explicit TVelmFmtLabel(TComponent *AOwner);
    void Loaded() override;

    TVelmAlign Align() const { return FAlign; }
    void SetAlign(TVelmAlign Value);
    // The caption's lines and their segments, parsed afresh at every paint.
    static TVelmFmtLines ParseCaption(const QString &Caption, TFont *BaseFont);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor Value);

protected:
    void Paint() override;

private:
    bool FAcces = true;
    TVelmAlign FAlign = alMNone;
    TColor FShadowColor = clBtnShadow;
};

// Fonts of size 9 or 10 become 8 at the normal pixel ratio, 6 or 7 become 8 at any other.
void NormalizeLabelFont(TFont *Font);

// ---- the active edit, memo and combo box ------------------------------------------------------------

// The label of an active control lights up in LabelColor while the control has the focus.
struct TAssocLabelLight {
    TColor OldColor = 0;
    TFontStyles OldStyle;
    void Enter(TLabel *Label, TColor LabelColor, bool Bold = false);
    void Exit(TLabel *Label) const;
};

// The touch keypad's highlight on the control it types into.
constexpr TColor AlphaKeysHighlight = 0x80C27C;

class TVelmActiveEdit : public TMaskEdit {
    VL_CLASS(TVelmActiveEdit)
    explicit TVelmActiveEdit(TComponent *AOwner);
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // With touch-screen mode the keypad opens on the edit; a cancelled pad leaves the text as it was.
    void Click() override;
    void AddWiz();

    TVelmActiveLabel *AssocLabel() const { return FLabel; }
    void SetAssocLabel(TVelmActiveLabel *Value);
    TColor LabelColor() const { return FLabelColor; }
    void SetLabelColor(TColor Value) { FLabelColor = Value; }
    bool Numeric = false;            // the keypad opens with its numeric layout
    bool isAlphaKeyEditor = false;   // the keypad's own field: clicking it opens no keypad

protected:
    void DoEnter() override;
    void DoExit() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    TVelmActiveLabel *FLabel = nullptr;
    TColor FLabelColor = clWhite;
    TAssocLabelLight FLight;
};

class TVelmActiveMemo : public TMemo {
    VL_CLASS(TVelmActiveMemo)
    explicit TVelmActiveMemo(TComponent *AOwner);
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void Click() override;
    void AddWiz();

    TVelmActiveLabel *AssocLabel() const { return FLabel; }
    void SetAssocLabel(TVelmActiveLabel *Value);
    TColor LabelColor() const { return FLabelColor; }
    void SetLabelColor(TColor Value) { FLabelColor = Value; }
    bool FaraAddWiz = false;   // the recorder ignores this memo

protected:
    void DoEnter() override;
    void DoExit() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    TVelmActiveLabel *FLabel = nullptr;
    TColor FLabelColor = clWhite;
    TAssocLabelLight FLight;
};

class TVelmActiveCombo : public TComboBox {
    VL_CLASS(TVelmActiveCombo)
    explicit TVelmActiveCombo(TComponent *AOwner);
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void AddWiz();
    // The keypad on the combo's text, with touch-screen mode; a cancelled pad leaves the text as it was.
    void DoTouchScreen();

    TVelmActiveLabel *AssocLabel() const { return FLabel; }
    void SetAssocLabel(TVelmActiveLabel *Value);
    TColor LabelColor() const { return FLabelColor; }
    void SetLabelColor(TColor Value) { FLabelColor = Value; }
    // The list was open when Escape was last pressed.
    bool WasDroppedDown() const { return FWasDroppedDown; }
    TColor FDisableColor = -1;

protected:
    void DoEnter() override;
    void DoExit() override;
    void KeyDown(uint16_t &Key, TShiftState Shift) override;
    void WMLButtonDown(TMessage &Message) override;
    void WMRButtonDown(TMessage &Message) override;
    void WMMButtonDown(TMessage &Message) override;

private:
    // Right button and touch presses; true when the press was taken here.
    bool TakePress(TMouseButton Button);
    TVelmActiveLabel *FLabel = nullptr;
    TColor FLabelColor = clWhite;
    TAssocLabelLight FLight;
    bool FWasDroppedDown = false;
};

// ---- check boxes, radio buttons and radio groups ----------------------------------------------------

using TLeftRight = TAlignment;   // taLeftJustify or taRightJustify
using TVelmCheckStateChangeEvent =
    std::function<void(TObject *Sender, TCheckBoxState OldState, TCheckBoxState NewState, bool &AllowChange)>;

// An owner-drawn three-state check box: the mark from the check glyph strip (checked, unchecked,
// grayed), a veto before each change of a user's action and a notice after it.
class TVelmCustomCheckBox : public TCustomControl {
    VL_CLASS(TVelmCustomCheckBox)
    explicit TVelmCustomCheckBox(TComponent *AOwner);
    void Loaded() override;

    TLeftRight Alignment() const { return FAlignment; }
    void SetAlignment(TLeftRight Value);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
    TCheckBoxState State() const { return FState; }
    // A change repaints and fires OnClick (a user's click does not: it fires AfterChange).
    void SetState(TCheckBoxState Value);
    virtual bool Checked() const { return FState == cbChecked; }
    virtual void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
    // A user's change: the next state in the cycle, unless OnChanging vetoes it; the recorder line follows.
    virtual void Toggle();
    void AddWiz();

    TVelmCheckStateChangeEvent OnChanging;
    TNotifyEvent AfterChange;
    TColor FDisableColor = -1;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WMLButtonUp(TMessage &Message) override;
    void KeyUp(uint16_t &Key, TShiftState Shift) override;
    void CMDialogChar(TMessage &Message) override;
    void CMEnter(TMessage &Message) override;
    void CMExit(TMessage &Message) override;
    // The button's own click: Toggle without OnClick, then AfterChange.
    void ButtonClicked();

private:
    TLeftRight FAlignment = taRightJustify;
    bool FAllowGrayed = false;
    TCheckBoxState FState = cbUnchecked;
    bool FDoNotGenerateOnClick = false;
    bool FPressed = false;
};

class TVelmActiveCheckBox : public TVelmCustomCheckBox {
    VL_CLASS(TVelmActiveCheckBox)
    using TVelmCustomCheckBox::TVelmCustomCheckBox;
};

class TVelmRadioButton : public TCustomControl {
    VL_CLASS(TVelmRadioButton)
    explicit TVelmRadioButton(TComponent *AOwner);

    TLeftRight Alignment() const { return FAlignment; }
    void SetAlignment(TLeftRight Value);
    bool Checked() const { return FChecked; }
    // Checking unchecks every other radio button of the parent.
    virtual void SetChecked(bool Value);
    TColor FDisableColor = -1;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WMLButtonUp(TMessage &Message) override;
    void WMLButtonDblClk(TMessage &Message) override;
    void KeyUp(uint16_t &Key, TShiftState Shift) override;
    void CMDialogChar(TMessage &Message) override;
    void CMEnter(TMessage &Message) override;
    void CMExit(TMessage &Message) override;
    // The button's clicked and double-clicked notices.
    virtual void ButtonClicked();
    virtual void ButtonDoubleClicked();

private:
    TLeftRight FAlignment = taRightJustify;
    bool FChecked = false;
    bool FPressed = false;
};

class TVelmCustomRadioGroup;

class TVelmGroupButton : public TVelmRadioButton {
    VL_CLASS(TVelmGroupButton)
    explicit TVelmGroupButton(TVelmCustomRadioGroup *RadioGroup);
    ~TVelmGroupButton() override;

protected:
    void ButtonClicked() override;
    void ButtonDoubleClicked() override;
    void KeyDown(uint16_t &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    friend class TVelmCustomRadioGroup;
    TVelmCustomRadioGroup *Group() const;
    TVelmCustomRadioGroup *FGroup = nullptr;
};

using TModifyEvent = std::function<void(TObject *Sender, bool &CanModify)>;

// A group of radio buttons made from a string list, tiling the whole group in Columns columns.
class TVelmCustomRadioGroup : public TCustomControl {
    VL_CLASS(TVelmCustomRadioGroup)
    explicit TVelmCustomRadioGroup(TComponent *AOwner);
    ~TVelmCustomRadioGroup() override;
    void Loaded() override;

    const QList<TVelmGroupButton *> &Buttons() const { return FButtons; }
    TStrings *Items() const;
    void SetItems(TStrings *Value);
    int ItemIndex() const { return FItemIndex; }
    // Clamped to -1 .. buttons - 1; a change checks its button and fires AfterChange.
    void SetItemIndex(int Value);
    int Columns() const { return FColumns; }
    void SetColumns(int Value);   // kept within 1 .. 16
    // OnModify may refuse a user's change; descendants decide otherwise.
    virtual bool CanModify();
    void AddWiz();

    TModifyEvent OnModify;
    TNotifyEvent AfterChange;

protected:
    void Paint() override;
    void Resize() override;
    void CMEnabledChanged(TMessage &Message) override;
    void CMFontChanged(TMessage &Message) override;
    void CMExit(TMessage &Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    friend class TVelmGroupButton;
    void ButtonClick(TObject *Sender);
    void ItemsChange(TObject *Sender);
    void UpdateButtons();
    void ArrangeButtons();
    bool Reading() const { return HasState(csLoading) || HasState(csReading); }
    QList<TVelmGroupButton *> FButtons;
    TStringList *FItems;
    int FItemIndex = -1;
    int FColumns = 1;
    bool FUpdating = false;
};

class TVelmRadioGroup : public TVelmCustomRadioGroup {
    VL_CLASS(TVelmRadioGroup)
    using TVelmCustomRadioGroup::TVelmCustomRadioGroup;
};

// ---- the list box ------------------------------------------------------------------------------------

using TVelmItemMovedEvent = std::function<void(TObject *Sender, int CurIndex, int NewIndex)>;

// A list box with an associated label, its own change event, and items reordered by dragging or by
// Shift+Up/Down while AllowMove is set.
class TVelmActiveListBox : public TListBox {
    VL_CLASS(TVelmActiveListBox)
    explicit TVelmActiveListBox(TComponent *AOwner);
    ~TVelmActiveListBox() override;
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // Moves the dragged item to NewIndex when moving is allowed and both are items.
    virtual void MoveItem(int NewIndex);
    void AddWiz();

    bool AllowMove() const { return FAllowMove; }
    void SetAllowMove(bool Value) { FAllowMove = Value; }
    TVelmActiveLabel *AssocLabel() const { return FLabel; }
    void SetAssocLabel(TVelmActiveLabel *Value);
    TColor LabelColor() const { return FLabelColor; }
    void SetLabelColor(TColor Value) { FLabelColor = Value; }
    int OldItemIndex() const { return FOldItemIndex; }

    TNotifyEvent OnChange;
    TVelmItemMovedEvent OnItemMove;

protected:
    void DoEnter() override;
    void DoExit() override;
    void WMLButtonDown(TMessage &Message) override;
    void WMMouseMove(TMessage &Message) override;
    void WMLButtonUp(TMessage &Message) override;
    void WMKeyDown(TMessage &Message) override;
    void Dispatch(TMessage &Message) override;
    // The drag timer's tick: the list scrolled under a pointer that left the items.
    void DragTick();

private:
    void StopDrag();
    bool FAllowMove = false;
    TVelmActiveLabel *FLabel = nullptr;
    TColor FLabelColor = clWhite;
    TAssocLabelLight FLight;
    int FDragIndex = -1;
    int FOldItemIndex = -2;
    bool FDragging = false;
    std::unique_ptr<TTimer> FTimer;
};

// ---- the tree view -----------------------------------------------------------------------------------

class TImageList;
class TVelmGlassButton;

VL_ENUM(TExpandButtonStyle, ebsNormal, ebsBitmap, ebsBtnFace)
using TGetImplaceButtonState = std::function<void(TTreeNode *Node, bool &BtnEnabled)>;
using TOnGetExpandBtnImageIndex = std::function<void(TTreeNode *Node, int &ImageIndex)>;
using TCustomDrawExpandButton = std::function<void(QRect aRect, TTreeNode *Node)>;
using TAfterNodeDrawn = std::function<void(TTreeNode *Node, QRect Rect)>;
using TBeforeDrawText = std::function<void(TTreeNode *Node)>;

// A read-only tree that draws its nodes itself: connecting lines, its own expand buttons, a bullet per
// node, an optional button over the selected node; F4 and F5 search it, and its keys are recorded.
class TVelmTreeView : public TTreeView {
    VL_CLASS(TVelmTreeView)
    explicit TVelmTreeView(TComponent *AOwner);
    ~TVelmTreeView() override;

    int Ox() const { return FOx; }
    void SetOx(int Value) { FOx = Value; }
    int LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(int Value) { FLeftMargin = Value; Invalidate(); }
    int ExpandButtonSize() const { return FExpandButtonSize; }
    void SetExpandButtonSize(int Value);
    TExpandButtonStyle ExpandButtonStyle() const { return FExpandButtonStyle; }
    void SetExpandButtonStyle(TExpandButtonStyle Value) { FExpandButtonStyle = Value; Invalidate(); }
    bool HasButton() const { return FHasButton; }
    // On: a glass button named <tree>_Btn stands over the selected node's text; off: it goes.
    void SetHasButton(bool Value);
    TVelmGlassButton *ImplaceButton() const { return FImplaceButton; }
    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value) { FImages = Value; Invalidate(); }
    // The bullet of a node: 2 selected, 0 with children, 1 without.
    static int ImageIndexOf(TTreeNode *Node, bool Selected);
    QString KeysBuffer;   // the recorder text of the keys typed since the tree was entered
    TColor OldColor = 0;
    TColor FDisableColor = 0;

    TGetImplaceButtonState OnGetImplaceButtonState;
    TOnGetExpandBtnImageIndex OnGetExpandBtnImageIndex;
    TNotifyEvent OnImplaceBtnClick;
    TCustomDrawExpandButton OnCustomDrawExpandButton;
    TAfterNodeDrawn AfterNodeDrawn;
    TBeforeDrawText BeforeDrawText;

protected:
    bool CustomDrawItem(TTreeNode *Node, TCustomDrawState State) override;
    bool CanExpand(TTreeNode *Node) override;
    void KeyDown(uint16_t &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMEnabledChanged(TMessage &Message) override;
    void DoExit() override;
    void WndProc(TMessage &Message) override;

private:
    void DrawExpandButton(TCanvas *C, QRect R, TTreeNode *Node);
    void HorizontalScrolled(int Position);
    void NodeExpanded();
    bool Recording() const;
    int FOx = 0;
    int FLeftMargin = 0;
    int FExpandButtonSize = 1;
    TVelmGlassButton *FImplaceButton = nullptr;
    bool FHasButton = false;
    TExpandButtonStyle FExpandButtonStyle = ebsNormal;
    TImageList *FImages = nullptr;
};

void InitializeVelmActives();
