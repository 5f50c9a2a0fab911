/*
 * Carries one field's value between a dataset's record and an edit, memo or combo box. The link's
 * data and active events run the control's DataChange, which sets the text while FShowing is up; a
 * Change with the flag down marks the link modified. A typed character that would alter the text
 * first asks the link to edit and is cleared when that is refused. Leaving the control runs
 * UpdateOnExit, which has the update handler write the text to the field and on an error keeps the
 * user in the control. Each WndProc offers its message to the link before the base class.
 */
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
    // Shift+Insert pastes and Shift+Delete cuts, like Ctrl+V and Ctrl+X. A plain Delete does not
    // count here, so the KeyDown methods test for it apart.
    return (Shift.Contains(ssCtrl) && (Key == 'V' || Key == 'X')) ||
           (Shift.Contains(ssShift) && (Key == VK_INSERT || Key == VK_DELETE));
}

}  // namespace

// ---- TDBControlLink -----------------------------------------------------------------------------------

TDBControlLink::TDBControlLink(TWinControl *AControl, TNotifyEvent Show, TNotifyEvent EditingChange,
                               TNotifyEvent UpdateData)
    : FControl(AControl)
{
    Control = AControl;
    // Show serves two events, so it is copied here and moved only on the next line; the other way
    // round OnDataChange would get an emptied function.
    OnDataChange = Show;
    OnActiveChange = std::move(Show);
    OnEditingChange = std::move(EditingChange);
    OnUpdateData = std::move(UpdateData);
}

// This body runs before the base destructor, so whatever the base class does while it goes finds
// no handler to call.
TDBControlLink::~TDBControlLink() { OnDataChange = OnActiveChange = OnEditingChange = OnUpdateData = nullptr; }

void TDBControlLink::SetControlDataSource(TDataSource *Value)
{
    // Done first, while DataSource() still returns the old source.
    if (DataSource())
        DataSource()->RemoveFreeNotification(FControl);
    SetDataSource(Value);
    if (Value)
        Value->FreeNotification(FControl);
    // Called directly, so a null source refreshes the control too: with no field its DataChange
    // shows an empty text.
    if (OnDataChange)
        OnDataChange(this);
}

void TDBControlLink::SourceFreed(TComponent *AComponent, TOperation Operation)
{
    if (Operation == TOperation::opRemove && AComponent && AComponent == DataSource())
        SetControlDataSource(nullptr);
}

bool TDBControlLink::AnswerDataLink(TMessage &Message)
{
    if (Message.Msg != CM_GETDATALINK)
        return false;
    // The cast comes before the conversion to a number, so that the number is the address of the
    // TFieldDataLink part, the type to cast it back to.
    Message.Result = LRESULT(static_cast<TFieldDataLink *>(this));
    return true;
}

void TDBControlLink::UpdateOnExit(const std::function<void()> &Refused)
{
    try {
        UpdateRecord();
    } catch (...) {
        if (Refused)
            Refused();
        if (FControl->CanFocus())
            FControl->SetFocus();
        // The rethrow also ends the caller's CMExit before its base class is reached, so a refused
        // value does not count as a finished exit.
        throw;
    }
}

// ---- TDBEdit ------------------------------------------------------------------------------------------

TDBEdit::TDBEdit(TComponent *AOwner)
    : TMaskEdit(AOwner),
      FDataLink(std::make_unique<TDBControlLink>(
          this, [this](TObject *) { DataChange(); }, [this](TObject *) { EditingChange(); },
          [this](TObject *) { UpdateData(); }))
{
    // Brings the widget in step with the link from the start: nothing is being edited yet, so it
    // begins read-only.
    EditingChange();
}

TDBEdit::~TDBEdit() = default;

void TDBEdit::SetDataSource(TDataSource *Value) { FDataLink->SetControlDataSource(Value); }

void TDBEdit::Notification(TComponent *AComponent, TOperation Operation)
{
    TMaskEdit::Notification(AComponent, Operation);
    if (FDataLink)
        FDataLink->SourceFreed(AComponent, Operation);
}

void TDBEdit::SetReadOnly(bool Value)
{
    // The setting goes to the link and EditingChange works out the widget's state from it, so
    // SetReadOnly(false) outside edit still leaves the widget read-only.
    FDataLink->SetReadOnly(Value);
    EditingChange();
}

void TDBEdit::EditingChange()
{
    // the widget takes keys only while the link edits; a key first asks EditCanModify for that
    TMaskEdit::SetReadOnly(!FDataLink->Editing());
    // Set after the base call, so that FReadOnly keeps the link's setting and not the widget's
    // momentary state: while browsing, the widget is read-only although FReadOnly may be false.
    FReadOnly = FDataLink->ReadOnly();
}

void TDBEdit::DataChange()
{
    FShowing = true;
    if (TField *F = FDataLink->Field()) {
        // The mask goes in before the text, so that the text is fitted to the field's own mask.
        if (EditMask() != F->EditMask)
            SetEditMask(F->EditMask);
        // With the focus the user gets the form to type in, such as 1234.5; without it the
        // formatted one, such as 1,234.50.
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
    // Worked out after the base call, since an OnKeyDown handler may have changed Key; a 0 matches
    // nothing below.
    const bool Cut = CutOrPaste(Key, Shift);
    // A plain Delete also calls EditCanModify, because the dataset must be in edit before the
    // widget sees the key. If that is refused the key may pass, as the widget is still read-only.
    if ((Cut || Key == VK_DELETE) && !EditCanModify() && Cut)
        Key = 0;   // the dataset cannot edit: the cut or paste is dropped
}

void TDBEdit::KeyPress(QChar &Key)
{
    TMaskEdit::KeyPress(Key);
    if (Key.isNull())
        return;
    TField *F = FDataLink->Field();
    // Characters below 32, such as Backspace (8) or Ctrl+V (22), skip the field's test: they are
    // commands and not part of the value.
    if (F && Key.unicode() >= 32 && !F->IsValidChar(Key)) {
        Key = QChar();
        return;
    }
    if (ChangesText(Key)) {
        if (!EditCanModify())
            Key = QChar();
    } else if (Key == QChar(27)) {
        // Escape gives up the pending change; the key is then cleared so that nothing further acts
        // on it.
        FDataLink->Reset();
        SelectAll();
        Key = QChar();
    }
}

void TDBEdit::CMEnter(TMessage &Message)
{
    TMaskEdit::CMEnter(Message);
    // A change still pending stays as typed; showing the field here would overwrite it.
    if (!FDataLink->IsModified())
        DataChange();
}

void TDBEdit::CMExit(TMessage &Message)
{
    // The update goes first: when it throws, the lines below do not run and the refused text stays
    // in the edit, selected.
    FDataLink->UpdateOnExit([this] { SelectAll(); });
    TMaskEdit::CMExit(Message);
    DataChange();   // the display text again
}

void TDBEdit::WndProc(TMessage &Message)
{
    if (!FDataLink->AnswerDataLink(Message))
        TMaskEdit::WndProc(Message);
}

// ---- TDBMemo ------------------------------------------------------------------------------------------

TDBMemo::TDBMemo(TComponent *AOwner)
    : TMemo(AOwner),
      FDataLink(std::make_unique<TDBControlLink>(
          this, [this](TObject *) { DataChange(); }, [this](TObject *) { EditingChange(); },
          [this](TObject *) { UpdateData(); }))
{
    EditingChange();
}

TDBMemo::~TDBMemo() = default;

void TDBMemo::SetDataSource(TDataSource *Value) { FDataLink->SetControlDataSource(Value); }

void TDBMemo::Notification(TComponent *AComponent, TOperation Operation)
{
    TMemo::Notification(AComponent, Operation);
    if (FDataLink)
        FDataLink->SourceFreed(AComponent, Operation);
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
    // The memo uses AsString here and in UpdateData, with no mask and no separate display text, so
    // entering it needs no switch of text.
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
    // Enter adds a line in a memo, but as character 13 it falls outside ChangesText and is named
    // here.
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
    FDataLink->UpdateOnExit();
    TMemo::CMExit(Message);
}

void TDBMemo::WndProc(TMessage &Message)
{
    if (!FDataLink->AnswerDataLink(Message))
        TMemo::WndProc(Message);
}

// ---- TDBComboBox --------------------------------------------------------------------------------------

TDBComboBox::TDBComboBox(TComponent *AOwner)
    : TComboBox(AOwner),
      FDataLink(std::make_unique<TDBControlLink>(this, [this](TObject *) { DataChange(); }, nullptr, [this](TObject *) {
          // ComboText picks the selected item or the edit's text by the style, so the field gets
          // what the box shows.
          if (TField *F = FDataLink->Field())
              F->SetText(ComboText());
      }))
{
}

TDBComboBox::~TDBComboBox() = default;

void TDBComboBox::DataChange()
{
    FShowing = true;
    SetComboText(FDataLink->Field() ? FDataLink->Field()->Text() : QString());
    FShowing = false;
}

void TDBComboBox::SetDataSource(TDataSource *Value) { FDataLink->SetControlDataSource(Value); }

void TDBComboBox::Notification(TComponent *AComponent, TOperation Operation)
{
    TComboBox::Notification(AComponent, Operation);
    if (FDataLink)
        FDataLink->SourceFreed(AComponent, Operation);
}

QString TDBComboBox::ComboText() const
{
    // These two styles have an edit whose text need not match an item. The list styles have only
    // the selection, and index -1 gives an empty text.
    if (Style() == csDropDown || Style() == csSimple)
        return Text();
    const int i = ItemIndex();
    return i >= 0 ? Items()->Strings(i) : QString();
}

void TDBComboBox::SetComboText(const QString &Value)
{
    if (Value == ComboText())
        return;
    // With items A and B and the value C, a list style ends with index -1 and shows nothing, while
    // csSimple also gets -1 but goes on to put C in its edit. csDropDown skips the search and sets
    // the text alone. An empty value means no selection, even if the list has an empty item.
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
        // Key keeps its value here, so the box's own handling of Escape still follows.
        FDataLink->Reset();
        SelectAll();
    }
}

void TDBComboBox::CMExit(TMessage &Message)
{
    FDataLink->UpdateOnExit([this] { SelectAll(); });
    TComboBox::CMExit(Message);
}

void TDBComboBox::WndProc(TMessage &Message)
{
    if (!FDataLink->AnswerDataLink(Message))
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
