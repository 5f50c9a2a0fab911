#pragma once
// Standard controls: labels, edits, memos, buttons, check and radio buttons, combo and list boxes, group boxes.
#include "platform/vcl/Controls.h"

class TStringList;
class TStrings;
class QAbstractItemView;

VL_ENUM(TTextLayout, tlTop, tlCenter, tlBottom)
VL_ENUM(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase)
VL_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth)
VL_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed)
VL_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable)
VL_ENUM(TListBoxStyle, lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable)
VL_ENUM(TOwnerDrawStateItem, odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odComboBoxEdit)
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;

using TDrawItemEvent = std::function<void(TWinControl *Control, int Index, const QRect &Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl *Control, int Index, int &Height)>;

// A caption painted by its parent with DrawText.
class TLabel : public TGraphicControl {
    VL_CLASS(TLabel)
    explicit TLabel(TComponent *AOwner);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout Value);
    // Fits the label to its text: on its width with WordWrap, else on both sides.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    // No background: the parent shows through.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    // "&x" underlines x and Alt+x focuses FocusControl.
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);
    TWinControl *FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl *Value) { FFocusControl = Value; }
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void Loaded() override;
    // The accelerator letter of the caption, or a null character.
    QChar AccelChar() const;
    // DrawText's flags for the caption, as the label paints and measures it.
    unsigned DrawTextFlags() const;

protected:
    void Paint() override;
    void CMTextChanged(TMessage &Message) override;
    void CMFontChanged(TMessage &Message) override;
    void CMDialogChar(TMessage &Message) override;
    void AdjustBounds();

private:
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FAutoSize = true;
    bool FWordWrap = false;
    bool FTransparent = false;
    bool FShowAccelChar = true;
    TWinControl *FFocusControl = nullptr;
};

class TCustomEdit : public TWinControl {
    VL_CLASS(TCustomEdit)
    explicit TCustomEdit(TComponent *AOwner);

    bool ReadOnly() const { return FReadOnly; }
    virtual void SetReadOnly(bool Value);
    int MaxLength() const { return FMaxLength; }
    virtual void SetMaxLength(int Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    // Bevels drawn inside the bounds around the text, one pixel each, outer first; they take room
    // from the text only while BevelKind is not bkNone.
    TBevelKind BevelKind() const { return FBevelKind; }
    void SetBevelKind(TBevelKind Value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    // The room the bevels take on each side.
    int BevelEdgeSize() const;
    virtual int SelStart() const = 0;
    virtual void SetSelStart(int Value) = 0;
    virtual int SelLength() const = 0;
    virtual void SetSelLength(int Value) = 0;
    QString SelText() const;
    virtual void SetSelText(const QString &Value) = 0;
    void SelectAll();
    void Clear() { SetText(QString()); }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    TNotifyEvent OnChange;

protected:
    TCustomEdit(TComponent *AOwner, QWidget *AWidget);
    virtual void Change();
    void WMGetDlgCode(TMessage &Message) override;
    void WMPaint(TMessage &Message) override;
    // Gives the widget the frame and margins of BorderStyle and the bevels.
    virtual void ApplyFrame() = 0;
    bool FReadOnly = false;
    int FMaxLength = 0;
    TBorderStyle FBorderStyle = bsSingle;
    TBevelKind FBevelKind = bkNone;
    TBevelCut FBevelInner = bvRaised;
    TBevelCut FBevelOuter = bvLowered;
    bool FModified = false;
    bool FSyncing = false;   // the widget's text is being set from ours
};

// A one-line edit.
class TEdit : public TCustomEdit {
    VL_CLASS(TEdit)
    explicit TEdit(TComponent *AOwner);

    void SetReadOnly(bool Value) override;
    void SetMaxLength(int Value) override;
    // Shown instead of every character when not a null character.
    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar Value);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase Value);
    int SelStart() const override;
    void SetSelStart(int Value) override;
    int SelLength() const override;
    void SetSelLength(int Value) override;
    void SetSelText(const QString &Value) override;

protected:
    void CMTextChanged(TMessage &Message) override;
    void ApplyFrame() override;
    virtual void WidgetTextChanged();
    QChar FPasswordChar;
    TEditCharCase FCharCase = ecNormal;

private:
    QString PasswordCharText() const { return FPasswordChar.isNull() ? QString() : QString(FPasswordChar); }
    void SetPasswordCharText(const QString &Value) { SetPasswordChar(Value.isEmpty() ? QChar() : Value[0]); }
};

// An edit whose text follows a mask ("99/99/9999;1;_": the mask, whether literals are kept, the blank).
// Text holds the literals and a blank for each empty position.
class TMaskEdit : public TEdit {
    VL_CLASS(TMaskEdit)
    explicit TMaskEdit(TComponent *AOwner);
    QString EditMask() const { return FEditMask; }
    void SetEditMask(const QString &Value);
    // Qt's form of a mask of this kind.
    static QString ToQtMask(const QString &EditMask);

protected:
    void CMTextChanged(TMessage &Message) override;
    void WidgetTextChanged() override;

private:
    QString MaskedText() const;
    QString FEditMask;
};

class TMemo : public TCustomEdit {
    VL_CLASS(TMemo)
    explicit TMemo(TComponent *AOwner);
    ~TMemo() override;

    TStrings *Lines() const;
    void SetLines(TStrings *Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool Value) { FWantReturns = Value; }
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool Value) { FWantTabs = Value; }
    void SetReadOnly(bool Value) override;
    int SelStart() const override;
    void SetSelStart(int Value) override;
    int SelLength() const override;
    void SetSelLength(int Value) override;
    void SetSelText(const QString &Value) override;
    // The caret as (column, line).
    QPoint CaretPos() const;
    // Adds a line at the end without setting the whole text again, so a long log grows cheaply; the
    // caret goes after it and the view shows it.
    void Append(const QString &Line);
    // The height at which the memo shows Rows whole lines of its font, with its frame and scroll bars.
    int HeightForRows(int Rows) const;

protected:
    void CMTextChanged(TMessage &Message) override;
    void WMGetDlgCode(TMessage &Message) override;
    void ApplyFrame() override;

private:
    QStringList LinesList() const;
    void SetLinesList(const QStringList &Value);
    TStringList *FLines;
    bool FWordWrap = true;
    TScrollStyle FScrollBars = ssNone;
    bool FWantReturns = true;
    bool FWantTabs = false;
};

// The rich edit, as the system uses it: a memo whose text is searched and selected by the program.
class TRichEdit : public TMemo {
    VL_CLASS(TRichEdit)
    using TMemo::TMemo;
};

class TButton : public TWinControl {
    VL_CLASS(TButton)
    explicit TButton(TComponent *AOwner);

    // Copied to the form on a click, before OnClick; a value other than mrNone ends a modal form.
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    // Enter on the form clicks the default button, Escape the cancel button.
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    void Click() override;

protected:
    void Dispatch(TMessage &Message) override;
    void CMDialogKey(TMessage &Message) override;
    void CMTextChanged(TMessage &Message) override;

private:
    TModalResult FModalResult = mrNone;
    bool FDefault = false;
    bool FCancel = false;
};

class TCheckBox : public TWinControl {
    VL_CLASS(TCheckBox)
    explicit TCheckBox(TComponent *AOwner);

    // Setting it clicks the box (OnClick runs), as a user's click does.
    bool Checked() const { return FState == cbChecked; }
    void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState Value);
    // A user's clicks cycle through the grayed state too.
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

protected:
    void CMTextChanged(TMessage &Message) override;

private:
    TCheckBoxState FState = cbUnchecked;
    bool FAllowGrayed = false;
    TAlignment FAlignment = taRightJustify;
};

// Checking one unchecks the other radio buttons of the same parent.
class TRadioButton : public TWinControl {
    VL_CLASS(TRadioButton)
    explicit TRadioButton(TComponent *AOwner);
    bool Checked() const;
    void SetChecked(bool Value);

protected:
    void CMTextChanged(TMessage &Message) override;
};

// The items of list and combo boxes.
class TCustomListControl : public TWinControl {
    VL_CLASS(TCustomListControl)
    ~TCustomListControl() override;

    TStrings *Items() const;
    void SetItems(TStrings *Value);
    virtual int ItemIndex() const = 0;
    virtual void SetItemIndex(int Value) = 0;
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);
    void Clear();

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

protected:
    TCustomListControl(TComponent *AOwner, QWidget *AWidget);
    virtual bool IsOwnerDraw() const = 0;
    // The widget's list follows the items; the selection is kept by position.
    virtual void ItemsChanged() = 0;
    // Owner drawing: the control's canvas is the item's painter for the call.
    void DrawItemOn(QPainter *Painter, int Index, const QRect &Rect, TOwnerDrawState State);
    virtual void DrawItem(int Index, const QRect &Rect, TOwnerDrawState State);
    int MeasureItem(int Index);
    void InstallDelegate(QAbstractItemView *View);
    QStringList ItemsList() const;
    void SetItemsList(const QStringList &Value);
    TStringList *FItems;
    bool FSorted = false;
    int FItemHeight = 16;
    friend class TOwnerDrawDelegate;
};

class TComboBox : public TCustomListControl {
    VL_CLASS(TComboBox)
    explicit TComboBox(TComponent *AOwner);
    ~TComboBox() override;

    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle Value);
    int ItemIndex() const override;
    void SetItemIndex(int Value) override;
    int DropDownCount() const;
    void SetDropDownCount(int Value);
    bool DroppedDown() const;
    void SetDroppedDown(bool Value);
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value);
    void SelectAll();

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

protected:
    // The text or the selection changed (fires OnChange); the list is about to open (OnDropDown);
    // it closed (OnCloseUp).
    virtual void Change();
    virtual void DropDown();
    virtual void CloseUp();
    bool IsOwnerDraw() const override { return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable; }
    void ItemsChanged() override;
    void CMTextChanged(TMessage &Message) override;
    void WMGetDlgCode(TMessage &Message) override;

private:
    friend class TComboWidget;
    TComboBoxStyle FStyle = csDropDown;
    int FMaxLength = 0;
    bool FSyncing = false;
};

class TListBox : public TCustomListControl {
    VL_CLASS(TListBox)
    explicit TListBox(TComponent *AOwner);

    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle Value);
    int ItemIndex() const override;
    void SetItemIndex(int Value) override;
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    bool Selected(int Index) const;
    void SetSelected(int Index, bool Value);
    int SelCount() const;
    int TopIndex() const;
    void SetTopIndex(int Value);
    // The item at a client point; -1 (or the count, unless Existing) below the last item.
    int ItemAtPos(const QPoint &Pos, bool Existing) const;
    QRect ItemRect(int Index) const;
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);

protected:
    bool IsOwnerDraw() const override { return FStyle != lbStandard; }
    void ItemsChanged() override;
    void WMGetDlgCode(TMessage &Message) override;

private:
    TListBoxStyle FStyle = lbStandard;
    bool FMultiSelect = false;
    TBorderStyle FBorderStyle = bsSingle;
};

class TGroupBox : public TWinControl {
    VL_CLASS(TGroupBox)
    explicit TGroupBox(TComponent *AOwner);

protected:
    TGroupBox(TComponent *AOwner, QWidget *AWidget);
    void CMTextChanged(TMessage &Message) override;
};

enum : UINT { BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1, BM_CLICK = 0x00F5 };
enum : WPARAM { BN_CLICKED = 0 };
