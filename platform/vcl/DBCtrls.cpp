#include "platform/vcl/DBCtrls.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Messages.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Typing, Backspace, Ctrl+V and Ctrl+X change the text.
bool ChangesText(QChar Key) { return Key == u'\b' || Key == QChar(22) || Key == QChar(24) || Key.unicode() >= 32; }

// The keys with which the edit widget cuts or pastes by itself.
bool CutOrPaste(uint16_t Key, TShiftState Shift)
{
    return (Shift.Contains(ssCtrl) && (Key == 'V' || Key == 'X')) ||
           (Shift.Contains(ssShift) && (Key == VK_INSERT || Key == VK_DELETE));
}

}  // namespace

// ---- TDBEdit ------------------------------------------------------------------------------------------

TDBEdit::TDBEdit(TComponent *AOwner) : TMaskEdit(AOwner), FDataLink(std::make_unique<TFieldDataLink>())
{
    FDataLink->Control = this;
    FDataLink->OnDataChange = [this](TObject *) { DataChange(); };
    FDataLink->OnActiveChange = [this](TObject *) { DataChange(); };
    FDataLink->OnEditingChange = [this](TObject *) { EditingChange(); };
    FDataLink->OnUpdateData = [this](TObject *) { UpdateData(); };
    EditingChange();
}

TDBEdit::~TDBEdit()
{
    FDataLink->OnDataChange = FDataLink->OnActiveChange = FDataLink->OnEditingChange = FDataLink->OnUpdateData = nullptr;
}

void TDBEdit::SetDataSource(TDataSource *Value)
{
    if (DataSource())
        DataSource()->RemoveFreeNotification(this);
    FDataLink->SetDataSource(Value);
    if (Value)
        Value->FreeNotification(this);
    DataChange();
}

void TDBEdit::Notification(TComponent *AComponent, TOperation Operation)
{
    TMaskEdit::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && FDataLink && AComponent == DataSource())
        SetDataSource(nullptr);
}

void TDBEdit::SetReadOnly(bool Value)
{
    FDataLink->SetReadOnly(Value);
    EditingChange();
}

void TDBEdit::EditingChange()
{
    // the widget takes keys only while the link edits; a key first asks EditCanModify for that
    TMaskEdit::SetReadOnly(!FDataLink->Editing());
    FReadOnly = FDataLink->ReadOnly();
}

void TDBEdit::DataChange()
{
    FShowing = true;
    if (TField *F = FDataLink->Field()) {
        if (EditMask() != F->EditMask)
            SetEditMask(F->EditMask);
        SetText(Focused() ? F->EditText() : F->DisplayText());
    } else {
        SetText(QString());
    }
    FShowing = false;
}

void TDBEdit::UpdateData()
{
    if (TField *F = FDataLink->Field())
        F->SetText(Text());
}

bool TDBEdit::EditCanModify() { return FDataLink->Edit(); }

void TDBEdit::Change()
{
    if (!FShowing)
        FDataLink->Modified();
    TMaskEdit::Change();
}

void TDBEdit::KeyDown(uint16_t &Key, TShiftState Shift)
{
    TMaskEdit::KeyDown(Key, Shift);
    const bool Cut = CutOrPaste(Key, Shift);
    if ((Cut || Key == VK_DELETE) && !EditCanModify() && Cut)
        Key = 0;   // the dataset cannot edit: the cut or paste is dropped
}

void TDBEdit::KeyPress(QChar &Key)
{
    TMaskEdit::KeyPress(Key);
    if (Key.isNull())
        return;
    TField *F = FDataLink->Field();
    if (F && Key.unicode() >= 32 && !F->IsValidChar(Key)) {
        Key = QChar();
        return;
    }
    if (ChangesText(Key)) {
        if (!EditCanModify())
            Key = QChar();
    } else if (Key == QChar(27)) {
        FDataLink->Reset();
        SelectAll();
        Key = QChar();
    }
}

void TDBEdit::CMEnter(TMessage &Message)
{
    TMaskEdit::CMEnter(Message);
    if (!FDataLink->IsModified())
        DataChange();
}

void TDBEdit::CMExit(TMessage &Message)
{
    try {
        FDataLink->UpdateRecord();
    } catch (...) {
        SelectAll();
        if (CanFocus())
            SetFocus();
        throw;
    }
    TMaskEdit::CMExit(Message);
    DataChange();   // the display text again
}

void TDBEdit::WndProc(TMessage &Message)
{
    if (Message.Msg == CM_GETDATALINK) {
        Message.Result = LRESULT(FDataLink.get());
        return;
    }
    TMaskEdit::WndProc(Message);
}

// ---- TDBMemo ------------------------------------------------------------------------------------------

TDBMemo::TDBMemo(TComponent *AOwner) : TMemo(AOwner), FDataLink(std::make_unique<TFieldDataLink>())
{
    FDataLink->Control = this;
    FDataLink->OnDataChange = [this](TObject *) { DataChange(); };
    FDataLink->OnActiveChange = [this](TObject *) { DataChange(); };
    FDataLink->OnEditingChange = [this](TObject *) { EditingChange(); };
    FDataLink->OnUpdateData = [this](TObject *) { UpdateData(); };
    EditingChange();
}

TDBMemo::~TDBMemo()
{
    FDataLink->OnDataChange = FDataLink->OnActiveChange = FDataLink->OnEditingChange = FDataLink->OnUpdateData = nullptr;
}

void TDBMemo::SetDataSource(TDataSource *Value)
{
    if (DataSource())
        DataSource()->RemoveFreeNotification(this);
    FDataLink->SetDataSource(Value);
    if (Value)
        Value->FreeNotification(this);
    DataChange();
}

void TDBMemo::Notification(TComponent *AComponent, TOperation Operation)
{
    TMemo::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && FDataLink && AComponent == DataSource())
        SetDataSource(nullptr);
}

void TDBMemo::SetReadOnly(bool Value)
{
    FDataLink->SetReadOnly(Value);
    EditingChange();
}

void TDBMemo::EditingChange()
{
    TMemo::SetReadOnly(!FDataLink->Editing());
    FReadOnly = FDataLink->ReadOnly();
}

void TDBMemo::DataChange()
{
    FShowing = true;
    SetText(FDataLink->Field() ? FDataLink->Field()->AsString() : QString());
    FShowing = false;
}

void TDBMemo::UpdateData()
{
    if (TField *F = FDataLink->Field())
        F->SetAsString(Text());
}

void TDBMemo::Change()
{
    if (!FShowing)
        FDataLink->Modified();
    TMemo::Change();
}

void TDBMemo::KeyDown(uint16_t &Key, TShiftState Shift)
{
    TMemo::KeyDown(Key, Shift);
    const bool Cut = CutOrPaste(Key, Shift);
    if ((Cut || Key == VK_DELETE) && !FDataLink->Edit() && Cut)
        Key = 0;
}

void TDBMemo::KeyPress(QChar &Key)
{
    TMemo::KeyPress(Key);
    if (Key.isNull())
        return;
    if (ChangesText(Key) || Key == u'\r') {
        if (!FDataLink->Edit())
            Key = QChar();
    } else if (Key == QChar(27)) {
        FDataLink->Reset();
        Key = QChar();
    }
}

void TDBMemo::CMExit(TMessage &Message)
{
    try {
        FDataLink->UpdateRecord();
    } catch (...) {
        if (CanFocus())
            SetFocus();
        throw;
    }
    TMemo::CMExit(Message);
}

void TDBMemo::WndProc(TMessage &Message)
{
    if (Message.Msg == CM_GETDATALINK) {
        Message.Result = LRESULT(FDataLink.get());
        return;
    }
    TMemo::WndProc(Message);
}

// ---- TDBComboBox --------------------------------------------------------------------------------------

TDBComboBox::TDBComboBox(TComponent *AOwner) : TComboBox(AOwner), FDataLink(std::make_unique<TFieldDataLink>())
{
    FDataLink->Control = this;
    FDataLink->OnDataChange = [this](TObject *) {
        FShowing = true;
        SetComboText(FDataLink->Field() ? FDataLink->Field()->Text() : QString());
        FShowing = false;
    };
    FDataLink->OnActiveChange = FDataLink->OnDataChange;
    FDataLink->OnUpdateData = [this](TObject *) {
        if (TField *F = FDataLink->Field())
            F->SetText(ComboText());
    };
}

TDBComboBox::~TDBComboBox()
{
    FDataLink->OnDataChange = FDataLink->OnActiveChange = FDataLink->OnUpdateData = nullptr;
}

void TDBComboBox::SetDataSource(TDataSource *Value)
{
    if (DataSource())
        DataSource()->RemoveFreeNotification(this);
    FDataLink->SetDataSource(Value);
    if (Value)
        Value->FreeNotification(this);
    if (FDataLink->OnDataChange)
        FDataLink->OnDataChange(FDataLink.get());
}

void TDBComboBox::Notification(TComponent *AComponent, TOperation Operation)
{
    TComboBox::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && FDataLink && AComponent == DataSource())
        SetDataSource(nullptr);
}

QString TDBComboBox::ComboText() const
{
    if (Style() == csDropDown || Style() == csSimple)
        return Text();
    const int i = ItemIndex();
    return i >= 0 ? Items()->Strings(i) : QString();
}

void TDBComboBox::SetComboText(const QString &Value)
{
    if (Value == ComboText())
        return;
    if (Style() != csDropDown) {
        const int i = Value.isEmpty() ? -1 : Items()->IndexOf(Value);
        SetItemIndex(i);
        if (i >= 0)
            return;
    }
    if (Style() == csDropDown || Style() == csSimple)
        SetText(Value);
}

void TDBComboBox::Change()
{
    if (!FShowing)
        FDataLink->Modified();
    TComboBox::Change();
}

void TDBComboBox::KeyPress(QChar &Key)
{
    TComboBox::KeyPress(Key);
    if (Key.isNull())
        return;
    if (ChangesText(Key)) {
        if (!FDataLink->Edit())
            Key = QChar();
    } else if (Key == QChar(27)) {
        FDataLink->Reset();
        SelectAll();
    }
}

void TDBComboBox::CMExit(TMessage &Message)
{
    try {
        FDataLink->UpdateRecord();
    } catch (...) {
        SelectAll();
        if (CanFocus())
            SetFocus();
        throw;
    }
    TComboBox::CMExit(Message);
}

void TDBComboBox::WndProc(TMessage &Message)
{
    if (Message.Msg == CM_GETDATALINK) {
        Message.Result = LRESULT(FDataLink.get());
        return;
    }
    TComboBox::WndProc(Message);
}

VL_BEGIN_CLASS(TDBEdit, TMaskEdit)
    .Prop("DataField", &TDBEdit::DataField, &TDBEdit::SetDataField)
    .Prop("DataSource", &TDBEdit::DataSource, &TDBEdit::SetDataSource)
VL_END_CLASS

VL_BEGIN_CLASS(TDBMemo, TMemo)
    .Prop("DataField", &TDBMemo::DataField, &TDBMemo::SetDataField)
    .Prop("DataSource", &TDBMemo::DataSource, &TDBMemo::SetDataSource)
VL_END_CLASS

VL_BEGIN_CLASS(TDBComboBox, TComboBox)
    .Prop("DataField", &TDBComboBox::DataField, &TDBComboBox::SetDataField)
    .Prop("DataSource", &TDBComboBox::DataSource, &TDBComboBox::SetDataSource)
VL_END_CLASS
