/*
 * Binds an edit, a memo, a combo box, a radio group and a check box to a dataset field through a
 * data link. The link's data-change callback brings the field's value into the control, and its
 * update-data callback takes the control's value back. User input first asks EditFromDataLink for
 * leave to edit; the combo, radio group and check box then store at once, while the edit evaluates
 * or completes its text when the link asks for it. A refused store is mostly shown in a message,
 * and the control returns to the stored value. Entering and leaving light the associated label,
 * and some leaving or changing steps add a recorder line.
 */
#include "controls/VelmDBActives.h"

#include "controls/VelmActiveHelpers.h"
#include "controls/VelmDBTablesEdit.h"
#include "controls/VelmImageSource.h"
#include "core/TexteCtrl32.h"
#include "core/uCustomStrings.h"
#include "core/VelmCtrl32Global.h"
#include "core/VelmDBCtrl32Global.h"
#include "core/VelmDBFilter.h"
#include "core/VelmDBTables.h"
#include "core/VelmDBTools.h"
#include "core/VelmEntries.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

using namespace VelmActiveHelpers;

namespace {

// A null field is no date, so callers pass Field() without testing it first.
bool IsDateKind(const TField *F)
{
    return F && (F->DataType() == ftDate || F->DataType() == ftDateTime || F->DataType() == ftTimeStamp);
}

// Integer fields do not count here, so the handling of "=", Enter, "*" and "/" in KeyPress leaves
// them alone. A null field gives false.
bool IsNumberKind(const TField *F)
{
    return F && (F->DataType() == ftFloat || F->DataType() == ftBCD || F->DataType() == ftFMTBcd);
}

// A missing source or dataset counts as not editing. dsSetKey, the state in which search keys are
// typed, counts as editing too.
bool InEditState(const TDataSource *S)
{
    const TDataSet *D = S ? S->DataSet() : nullptr;
    return D && (D->State() == dsEdit || D->State() == dsInsert || D->State() == dsSetKey);
}

void ShowStoreError(const QString &Text)
{
    CallVelmMessageDlg(Text, QString(), mtError, TMsgDlgButtons{mbOK}, mbOK, 0);
}

// The message of the exception being handled.
QString CurrentErrorText()
{
    // The bare rethrow needs an exception in flight: call this only from inside a catch block,
    // because without one "throw;" ends the program. It lets the many catch (...) handlers share
    // one way to reach the text.
    try {
        throw;
    } catch (const Exception &E) {
        return E.Message;
    } catch (const std::exception &E) {
        return QString::fromLocal8Bit(E.what());
    } catch (...) {
        // An exception of any other type carries no readable text, so the caller gets an empty
        // string.
        return QString();
    }
}

// Puts a control's colour back however its keypad ends.
struct TColorGuard {
    TControl *Control;
    TColor Old;
    // Old is read in the initialiser list, before the body sets the highlight; the other way round
    // the highlight itself would be restored.
    explicit TColorGuard(TControl *C) : Control(C), Old(C->Color()) { C->SetColor(AlphaKeysHighlight); }
    ~TColorGuard() { Control->SetColor(Old); }
    // A copy would put the colour back a second time, at the end of its own scope.
    TColorGuard(const TColorGuard &) = delete;
    TColorGuard &operator=(const TColorGuard &) = delete;
};

}  // namespace

// ---- the data-aware edit -----------------------------------------------------------------------------

TVelmDBActiveEdit::TVelmDBActiveEdit(TComponent *AOwner) : TDBEdit(AOwner)
{
    Font()->SetHeight(-11);
    SetBorderStyle(bsNone);
    SetBevelInner(bvNone);
    SetBevelKind(bkFlat);
    SetBevelOuter(bvRaised);
    SetHeight(17);
    // The base handler is kept because HandleUpdateData still calls it to do the actual store;
    // this class only wraps steps around it.
    FOldOnUpdateData = DataLink()->OnUpdateData;
    DataLink()->OnUpdateData = [this](TObject *) { HandleUpdateData(); };
}

void TVelmDBActiveEdit::Loaded()
{
    TDBEdit::Loaded();
    // Runs after the base has loaded, so the rule works on the font read from the form and not on
    // the constructor's default.
    LargeFontRule(Font());
}

void TVelmDBActiveEdit::SetAssocLabel(TVelmActiveLabel *Value) { LinkAssocLabel(this, FLabel, Value); }

void TVelmDBActiveEdit::Notification(TComponent *AComponent, TOperation Operation)
{
    TDBEdit::Notification(AComponent, Operation);
    // The label may be freed before the edit; dropping the pointer here keeps the enter, exit and
    // recorder code from using a dead label.
    if (Operation == TOperation::opRemove && AComponent == FLabel)
        FLabel = nullptr;
}

bool TVelmDBActiveEdit::InEditState() const { return ::InEditState(DataSource()); }

void TVelmDBActiveEdit::CMEnter(TMessage &Message)
{
    TDBEdit::CMEnter(Message);
    FLight.Enter(FLabel, FLabelColor, false);
}

void TVelmDBActiveEdit::CMExit(TMessage &Message)
{
    TField *F = Field();
    // An emptied ftFMTBcd field becomes null before the base exit runs.
    if (F && F->DataType() == ftFMTBcd && Text().isEmpty() && InEditState())
        F->Clear();
    // When the base throws because the field refused the text, the lines below are skipped:
    // nothing is recorded and the label keeps its light, as the focus has not really left.
    TDBEdit::CMExit(Message);
    if (F && InEditState())
        AddWiz(false);
    FLight.Exit(FLabel);
}

// Records the text under the label's caption, or under the hint when no label is linked. For a
// date mask the separators are removed, so 05.03.2024 is recorded as 05032024. With Enter set, a
// second line "[Enter]" follows under the same caption.
void TVelmDBActiveEdit::AddWiz(bool Enter)
{
    if (!RecorderTakesLine(this))
        return;
    const QString Caption = WithoutMarks(FLabel ? FLabel->Caption() : Hint());
    QString Value = Text();
    // the mask's "/" is the date separator, which this edit shows as it stands: it goes too
    if (QString(EditMask()).replace(u'/', u'.').startsWith(QStringLiteral("99.99.9999")))
        Value.remove(u'.').remove(u':').remove(u'/');
    AddRecorderLine(this, Value, Caption);
    if (Enter)
        AddRecorderLine(this, QStringLiteral("[Enter]"), Caption);
}

void TVelmDBActiveEdit::DoTouchScreen()
{
    // The pad opens only where its result could be stored: touch mode on, edit enabled and not
    // read-only, and the dataset already editing. Nothing here starts the edit state.
    if (!TouchScreenMode || DBReadOnly() || !Enabled() || !InEditState() || isAlphaEditor)
        return;
    TColorGuard Highlight(this);
    QString T = Text();
    // The last argument is true for texts longer than 10 characters: a plain date such as
    // 05.03.2024 has exactly 10 and gives false, the same date with a time gives true.
    const int Result = CallDBAlphaKeys(!PasswordChar().isNull(), this, DataSource(), DataField(), T, T.size() > 10);
    // T goes to the field, not to the edit. Field() is asked again because the pad ran in between.
    // Any result other than mrOk leaves the field as it was.
    if (Result == mrOk && Field()) {
        try {
            Field()->SetAsString(T);
        } catch (...) {
            // a value the field refuses is said, not dropped: the field keeps its value
            ShowStoreError(CurrentErrorText());
        }
    }
}

void TVelmDBActiveEdit::Click()
{
    DoTouchScreen();
    TDBEdit::Click();
}

void TVelmDBActiveEdit::DblClick()
{
    TDBEdit::DblClick();
    // In touch mode Click already opens the pad. The early return also guarantees that the mode
    // was off, so setting it to false at the end restores the earlier value.
    if (TouchScreenMode || !IsDateKind(Field()))
        return;
    // DoTouchScreen gives up at once unless this global is on, so it is switched on for the one
    // call. The destructor of TOff switches it off even when the pad throws.
    TouchScreenMode = true;
    struct TOff {
        ~TOff() { TouchScreenMode = false; }
    } off;
    DoTouchScreen();
}

void TVelmDBActiveEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // In hide mode a right press only changes the colour and installs the empty menu; the base
    // does not see the press.
    if (Button == mbRight && HideModeActive) {
        SetColor(HiddenColorOf(this, Color()));
        SetPopupMenu(EmptyPopupMenu);
        return;
    }
    TDBEdit::MouseDown(Button, Shift, X, Y);
}

bool TVelmDBActiveEdit::EditCanModify() { return EditFromDataLink(GetDataLink()); }

bool TVelmDBActiveEdit::IsBlankDateText() const
{
    const TField *F = Field();
    return F && ::IsBlankDateText(F, Text());
}

// Stands in for the base handler of the data link. DoBeforeUpdateData prepares the text and sets
// the two flags, then the field is either cleared or filled by the kept base handler, and
// DoAfterUpdateData tells the form. An exception from any of these steps lands in the catch below.
void TVelmDBActiveEdit::HandleUpdateData()
{
    TField *F = Field();
    // Both flags describe this one run only; left over from an earlier run they would clear the
    // field or rethrow for the wrong text.
    FKeepText = FClearDate = false;
    try {
        TraceMessage(QStringLiteral("--") + (F ? F->FieldName() : QString()) + QStringLiteral(":"), Text());
        DoBeforeUpdateData();
        // a masked edit has no empty text: the base would store its blank pattern, which no date
        // reads as, and the old date would stay for good
        if (FClearDate)
            F->Clear();
        else if (FOldOnUpdateData)
            FOldOnUpdateData(GetDataLink());
        DoAfterUpdateData();
    } catch (...) {
        // A sum the evaluator refused is not swallowed: the field's own error goes on, so that the
        // focus stays on the text as typed and a post does not go through with the old value.
        if (FKeepText)
            throw;
        // Errors other than a refused sum end here and do not reach the caller. The text is
        // fetched first, while the exception is still being handled.
        const QString Error = CurrentErrorText();
        // A date whose text is only the blank pattern gives no message and no restored text; every
        // other failure is reported.
        if (!(IsDateKind(F) && IsBlankDateText()))
            DoErrorUpdateData(Error);
    }
}

// Works on a copy S in a fixed order: complete a partial date, evaluate a sum, let the event
// handler change the result, normalise it, and only then write it to the edit. The store that
// follows reads the edit, so a change that stayed in S would be lost.
void TVelmDBActiveEdit::DoBeforeUpdateData()
{
    TField *F = Field();
    if (!F)
        return;
    QString S = Text();
    // an unset working period (0) would write month "00" and year 0: the text stays as typed
    if (IsDateKind(F) && FDefaultMonthYear && WorkingYear > 0 && WorkingMonth > 0)
        CompleteDateText(S, uint16_t(WorkingYear), uint16_t(WorkingMonth));
    // Only ftFMTBcd texts are evaluated at this point. The sign alone is enough to get here, so a
    // plain -5 goes through the evaluator as well as 12+3, which is stored as 15.
    if (F->DataType() == ftFMTBcd && (S.contains(u'+') || S.contains(u'-') || S.contains(u'*') || S.contains(u'/'))) {
        bool Err = false, HasMulDiv = false;
        double V = EvaluateExpression(S, Err, HasMulDiv);
        if (Err) {
            // never stored as 0: the text goes on as typed and the field refuses it
            FKeepText = true;
        } else {
            // Only results that involved a multiplication or division are rounded to EditDecimals;
            // sums and differences keep the digits that were typed.
            if (HasMulDiv)
                V = RoundToDecimals(V, EditDecimals);
            S = FormatNumberText(V);
        }
    }
    if (OnBeforeUpdateData)
        OnBeforeUpdateData(this, S);
    // Normalising comes after the event so that the handler's text is covered too. A date that is
    // empty after this step sets FClearDate, and HandleUpdateData clears the field instead of
    // storing.
    NormalizeEditText(F, S);
    FClearDate = IsDateKind(F) && S.isEmpty();
    // The text is set only when it differs, which spares the edit a needless change.
    if (Text() != S)
        SetText(S);
}

void TVelmDBActiveEdit::DoAfterUpdateData()
{
    // The handler gets a copy of the text; what it does to T is not written back, as the store is
    // already done.
    if (OnAfterUpdateData) {
        QString T = Text();
        OnAfterUpdateData(this, T);
    }
}

void TVelmDBActiveEdit::DoErrorUpdateData(const QString &Error)
{
    TField *F = Field();
    // Date fields show the translated "wrong date" text, when the language object exists, in place
    // of the raw error; other fields show the error itself.
    if (IsDateKind(F)) {
        if (MLCtrl32)
            ShowStoreError(MLCtrl32->mlDataEsteEronata->Text());
    } else {
        ShowStoreError(Error);
    }
    // Runs before the text is restored, so the handler still receives what the user typed.
    if (OnErrorUpdateData) {
        QString T = Text();
        OnErrorUpdateData(this, T);
    }
    // The edit shows the field's current value again, so the refused text does not stay on screen.
    if (F)
        SetText(F->EditText());
}

void TVelmDBActiveEdit::KeyDown(uint16_t &Key, TShiftState Shift)
{
    TField *F = Field();
    // Delete and Backspace in a date empty the whole field, not one character.
    if (IsDateKind(F) && (Key == VK_DELETE || Key == VK_BACK)) {
        // Positions 0 and 1 hold the day, so from position 2 on the caret stands in the locked
        // month and year part, and the key is swallowed.
        if (FMonthYearReadOnly && SelStart() >= 2) {
            Key = 0;
            return;
        }
        // The mask is taken off while the field is cleared. A failing Clear is caught so that the
        // mask is put back in any case.
        const QString Mask = F->EditMask;
        F->EditMask.clear();
        try {
            F->Clear();
        } catch (...) {
        }
        F->EditMask = Mask;
    }
    TDBEdit::KeyDown(Key, Shift);
    // Delete and Shift+Insert (paste) change the text without passing through KeyPress, so editing
    // is asked for here.
    if (Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift)))
        EditCanModify();
}

void TVelmDBActiveEdit::KeyPress(QChar &Key)
{
    // When editing is refused, none of the steps below run and the base does not get the
    // character.
    if (!EditCanModify())
        return;
    TField *F = Field();
    // Characters are blocked from the first separator (position 2) to just behind the year
    // (position 10); the day before it and a time after it can still be typed.
    if (IsDateKind(F) && FMonthYearReadOnly && SelStart() >= 2 && SelStart() <= 10)
        Key = QChar();
    if (IsNumberKind(F)) {
        // The point of the numeric keypad becomes the decimal separator of the current settings.
        if (Key == u'.')
            Key = FormatSettings.DecimalSeparator;
        // Enter or "=" replaces the typed expression by its result, so 12+3 turns into 15. After
        // an evaluation error the text stays as typed. The key is used up in both cases, and the
        // field is not written here.
        if (Key == u'\r' || Key == u'=') {
            bool Err = false, HasMulDiv = false;
            double V = EvaluateExpression(Text(), Err, HasMulDiv);
            if (HasMulDiv)
                V = RoundToDecimals(V, EditDecimals);
            if (!Err)
                SetText(FormatNumberText(V));
            Key = QChar();
        }
    }
    // For number fields "*" and "/" go round the base handler, so that products and quotients can
    // be typed for the evaluator.
    if (!(IsNumberKind(F) && (Key == u'*' || Key == u'/')))
        TDBEdit::KeyPress(Key);
    if (IsDateKind(F) && FDefaultMonthYear) {
        // Positions 3 to 9 are the month and year part. With working month 3 and year 2024, the
        // day 05 followed by blanks becomes 05.03.2024.
        const QString T = Text();
        // month and year still blank; unset working values leave the text as typed
        if (T.size() >= 10 && T.mid(3, 7) == QStringLiteral("  .    ") && WorkingMonth > 0 && WorkingYear > 0) {
            QString Time;
            // A mask with a time has six more characters from position 10. If they hold only the
            // colon the time becomes 00:00; otherwise what was typed is kept.
            if (T.size() > 10)
                Time = T.mid(10, 6).trimmed() == QStringLiteral(":") ? QStringLiteral(" 00:00") : T.mid(10, 6);
            const QString Month = (WorkingMonth < 10 ? QStringLiteral("0") : QString()) + IntToStr11(WorkingMonth);
            // Replacing the text moves the caret, so its position is saved and set again to let
            // typing go on in the same place.
            const int Pos = SelStart();
            SetText(T.left(2) + u'.' + Month + u'.' + IntToStr11(WorkingYear) + Time);
            SetSelStart(Pos);
        }
    }
    // True when the whole text is selected and also when the edit is empty: in both cases the
    // character starts a new text and is made a capital. Only a to z are changed.
    if (SelText() == Text() && !SkipCapitalFirst && Key >= u'a' && Key <= u'z')
        Key = Key.toUpper();
}

// ---- the data-aware memo -----------------------------------------------------------------------------

TVelmDBActiveMemo::TVelmDBActiveMemo(TComponent *AOwner) : TDBMemo(AOwner)
{
    Font()->SetHeight(-11);
    SetBorderStyle(bsNone);
    SetBevelInner(bvNone);
    SetBevelKind(bkFlat);
    SetBevelOuter(bvRaised);
}

void TVelmDBActiveMemo::Loaded()
{
    TDBMemo::Loaded();
    // As in the edit, the rule needs the font that the base has just loaded.
    LargeFontRule(Font());
}

void TVelmDBActiveMemo::SetAssocLabel(TVelmActiveLabel *Value) { LinkAssocLabel(this, FLabel, Value); }

void TVelmDBActiveMemo::Notification(TComponent *AComponent, TOperation Operation)
{
    TDBMemo::Notification(AComponent, Operation);
    // Forgets a label that is being freed, so that FLight and AddWiz do not reach it later.
    if (Operation == TOperation::opRemove && AComponent == FLabel)
        FLabel = nullptr;
}

void TVelmDBActiveMemo::CMEnter(TMessage &Message)
{
    TDBMemo::CMEnter(Message);
    FLight.Enter(FLabel, FLabelColor, false);
}

void TVelmDBActiveMemo::CMExit(TMessage &Message)
{
    TDBMemo::CMExit(Message);
    // Recorded after the base exit, and only while the dataset is still editing, so merely walking
    // through the memo leaves no line.
    if (InEditState(DataSource()))
        AddWiz();
    FLight.Exit(FLabel);
}

void TVelmDBActiveMemo::Click()
{
    // Opens the pad only when the memo could take the text. T is a working copy and is not read
    // back.
    if (TouchScreenMode && !DataLink()->ReadOnly() && Enabled() && InEditState(DataSource())) {
        TColorGuard Highlight(this);
        QString T = Text();
        // the pad types into the memo itself
        CallDBAlphaKeys(false, this, DataSource(), DataField(), T, false);
    }
    TDBMemo::Click();
}

void TVelmDBActiveMemo::DblClick()
{
    TDBMemo::DblClick();
    // Without a notice folder the double click does nothing more than the base does.
    if (NoticeFolder.isEmpty())
        return;
    try {
        if (CallVelmMessageDlg(QStringLiteral("Send to VLEGroup Notice?"), QString(), mtInformation,
                               TMsgDlgButtons{mbYes, mbNo}, mbYes, 0) != mrYes)
            return;
        // The time stamp becomes part of a file name, so its separators go: 05.03.2024 14:07:09
        // gives 05032024_14_07_09. The folder is put directly in front of the name and must
        // therefore end with its own path separator.
        QString S = DateTimeToStr(Now());
        S.remove(u'/').remove(u'.').replace(u':', u'_').replace(u' ', u'_');
        Lines()->SaveToFile(NoticeFolder + QStringLiteral("Notice") + S + QStringLiteral(".txt"));
    } catch (...) {
    }
}

void TVelmDBActiveMemo::AddWiz()
{
    if (!RecorderTakesLine(this))
        return;
    // a quote of the text would end the script's string
    AddRecorderLine(this, QString(Text()).replace(u'\'', QStringLiteral("''")),
                    WithoutMarks(FLabel ? FLabel->Caption() : Hint()));
}

// ---- the data-aware combo box ------------------------------------------------------------------------

TVelmDBActiveCombo::TVelmDBActiveCombo(TComponent *AOwner) : TDBComboBox(AOwner)
{
    Font()->SetHeight(-11);
    // The base handlers are kept for the untranslated case, in which DoDataChange and
    // HandleUpdateData pass the call on to them.
    FOldOnUpdateData = DataLink()->OnUpdateData;
    FOldOnDataChange = DataLink()->OnDataChange;
    DataLink()->OnUpdateData = [this](TObject *Sender) { HandleUpdateData(Sender); };
    DataLink()->OnDataChange = [this](TObject *Sender) { DoDataChange(Sender); };
    // Opening or closing the dataset refreshes the shown text in the same way as a change of the
    // field.
    DataLink()->OnActiveChange = DataLink()->OnDataChange;
    if (TouchScreenMode)
        SetStyle(csDropDownList);
}

TVelmDBActiveCombo::~TVelmDBActiveCombo()
{
    // The handlers capture this object, while the link belongs to the base, which is destroyed
    // later. Cleared here, they cannot be called on a half-destroyed combo.
    DataLink()->OnUpdateData = DataLink()->OnDataChange = DataLink()->OnActiveChange = nullptr;
}

void TVelmDBActiveCombo::Loaded()
{
    TDBComboBox::Loaded();
    LargeFontRule(Font());
}

void TVelmDBActiveCombo::SetAssocLabel(TVelmActiveLabel *Value) { LinkAssocLabel(this, FLabel, Value); }

void TVelmDBActiveCombo::Notification(TComponent *AComponent, TOperation Operation)
{
    TDBComboBox::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FLabel)
        FLabel = nullptr;
}

// Holds the untranslated codes behind the shown items. The list is made on first use and owned by
// the combo, so the result is not null.
TStrings *TVelmDBActiveCombo::GetOrigItems()
{
    if (!FOrigItems)
        FOrigItems = std::make_unique<TStringList>();
    return FOrigItems.get();
}

void TVelmDBActiveCombo::SetTranslateValue(bool Value)
{
    if (Value == FTranslateValue)
        return;
    FTranslateValue = Value;
    // In the designer only the flag changes, so the form keeps the codes as its items.
    if (HasState(csDesigning))
        return;
    TStrings *Orig = GetOrigItems();
    if (Value) {
        // The codes are copied before the items are overwritten with their translations. This
        // happens only while the code list is empty, so codes already held are not replaced.
        if (Items()->Count() > 0 && Orig->Count() == 0) {
            Orig->Assign(*Items());
            for (int i = 0; i < Items()->Count(); ++i)
                if (!Items()->Strings(i).isEmpty())
                    Items()->SetStrings(i, ValueListItemText(Items()->Strings(i)));
        }
    } else if (Orig->Count() > 0) {
        for (int i = 0; i < Items()->Count(); ++i) {
            // Each shown text is looked up among the codes and put back; a text that matches none
            // stays as it is.
            const int k = IndexOfValueListText(Items()->Strings(i), Orig);
            if (k >= 0)
                Items()->SetStrings(i, Orig->Strings(k));
        }
    }
}

// With translation on, the code goes to the hidden list and its translation to the visible one,
// because the field is read and written by means of the codes.
void TVelmDBActiveCombo::AddItem(const QString &Item)
{
    if (FTranslateValue && !HasState(csDesigning)) {
        GetOrigItems()->Add(Item);
        Items()->Add(ValueListItemText(Item));
    } else {
        Items()->Add(Item);
    }
}

void TVelmDBActiveCombo::InsertItem(int Index, const QString &Item)
{
    if (FTranslateValue && !HasState(csDesigning)) {
        GetOrigItems()->Add(Item);   // the codes keep their order of arrival
        Items()->Insert(Index, ValueListItemText(Item));
    } else {
        Items()->Insert(Index, Item);
    }
}

// Shows the field's value. With translation on, the value is turned into its list text; without
// it, or without a field, the base handler does the work.
void TVelmDBActiveCombo::DoDataChange(TObject *Sender)
{
    TField *F = Field();
    if (FTranslateValue && F) {
        // While the list is open the user is choosing, so the text is left alone; CloseUp catches
        // up on the refresh.
        if (Style() != csSimple && DroppedDown())
            return;
        QString T;
        // A value that cannot be turned into a text is shown as empty instead of raising an error
        // during a mere display.
        try {
            FieldToValueListText(F, T, GetOrigItems());
        } catch (...) {
            T.clear();
        }
        // Tells Change that the text was set by the program, so it does not ask for editing or
        // store the value again.
        FShowing = true;
        SetComboText(T);
        FShowing = false;
        return;
    }
    if (FOldOnDataChange)
        FOldOnDataChange(Sender);
}

// Takes the choice to the field. Positions are counted from 1 for non-Boolean fields: the third
// item has index 2 and passes 3, and no selection (-1) passes 0. For a Boolean field no selection
// passes False.
void TVelmDBActiveCombo::HandleUpdateData(TObject *Sender)
{
    TField *F = Field();
    const QString FieldName = F ? F->FieldName() : QString();
    if (FTranslateValue && F) {
        const QString T = ComboText();
        TraceMessage(QStringLiteral("--combo-") + FieldName + QStringLiteral(":"), T);
        // a Boolean field takes the position itself: the first item is False, the second True
        const QVariant Value = F->DataType() == ftBoolean ? QVariant(ItemIndex() == 1) : QVariant(ItemIndex() + 1);
        ValueListTextToField(F, T, Value, GetOrigItems());
        return;
    }
    TraceMessage(QStringLiteral("--combo-") + FieldName + QStringLiteral(":"), F ? F->AsString() : QString());
    if (FOldOnUpdateData)
        FOldOnUpdateData(Sender);
}

// A choice by the user is stored in the field at once, not on leaving the combo. Changes made
// while the combo shows a value, or while it undoes a refused choice, go to the base only.
void TVelmDBActiveCombo::Change()
{
    if (FShowing || FInChange) {
        TDBComboBox::Change();
        return;
    }
    if (!EditFromDataLink(DataLink())) {
        // refused: the list closes and the field's value shows again
        FInChange = true;
        // Resets the flag however the block ends; left set, it would make later choices go
        // unstored.
        struct TDone {
            bool &Flag;
            ~TDone() { Flag = false; }
        } done{FInChange};
        // The list must close first, since DoDataChange does nothing while it is open.
        if (Style() != csSimple && DroppedDown())
            SetDroppedDown(false);
        DoDataChange(this);
        return;
    }
    TDBComboBox::Change();
    try {
        HandleUpdateData(this);
    } catch (...) {
        const QString Error = CurrentErrorText();
        // The stored value is brought back before the message opens, so the refused choice is no
        // longer shown behind it.
        DataLink()->Reset();
        ShowStoreError(Error);
        return;
    }
    // Reached only after a store that did not throw, so refused choices are not recorded.
    if (InEditState(DataSource()))
        AddWiz();
}

void TVelmDBActiveCombo::DropDown()
{
    // When editing is refused the base handler is not called.
    if (EditFromDataLink(DataLink()))
        TDBComboBox::DropDown();
}

void TVelmDBActiveCombo::CloseUp()
{
    TDBComboBox::CloseUp();
    // If no edit is under way, the field's value is shown again, which also makes up for refreshes
    // skipped while the list was open.
    if (!DataLink()->Editing())
        DoDataChange(this);
}

void TVelmDBActiveCombo::KeyDown(uint16_t &Key, TShiftState Shift)
{
    // Backspace and the key codes 32 to 255 all ask for editing. On refusal only Up and Down are
    // dropped, because they would move the selection without any character being typed.
    if ((Key == VK_BACK || (Key >= 32 && Key <= 255)) && !EditFromDataLink(DataLink()) &&
        (Key == VK_UP || Key == VK_DOWN))
        Key = 0;
    TDBComboBox::KeyDown(Key, Shift);
}

void TVelmDBActiveCombo::KeyPress(QChar &Key)
{
    // Backspace, Ctrl+V (22), Ctrl+X (24) and the characters 32 to 255 ask for editing and are
    // then dropped, so the value comes from the list and not from typed text. Other keys, such as
    // Escape, go on to the base.
    if (Key == u'\b' || Key == QChar(22) || Key == QChar(24) || (Key.unicode() >= 32 && Key.unicode() <= 255)) {
        EditFromDataLink(DataLink());
        Key = QChar();
    }
    TDBComboBox::KeyPress(Key);
}

// Decides whether a mouse press is used up here; true keeps it from the base. The order counts: on
// a right press hide mode wins over translation editing, and both win over the touch pad, which
// takes either button.
bool TVelmDBActiveCombo::TakePress(TMouseButton Button)
{
    if (Button == mbRight && HideModeActive) {
        SetColor(HiddenColorOf(this, Color()));
        return true;
    }
    if (Button == mbRight && TranslationEditMode) {
        CallEditObjectTranslation(this);
        return true;
    }
    if (TouchScreenMode && Enabled()) {
        DoTouchScreen();
        return true;
    }
    return false;
}

void TVelmDBActiveCombo::WMLButtonDown(TMessage &Message)
{
    if (!TakePress(mbLeft))
        TDBComboBox::WMLButtonDown(Message);
}

void TVelmDBActiveCombo::WMRButtonDown(TMessage &Message)
{
    if (!TakePress(mbRight))
        TDBComboBox::WMRButtonDown(Message);
}

void TVelmDBActiveCombo::DoTouchScreen()
{
    if (!TouchScreenMode || !Enabled())
        return;
    TColorGuard Highlight(this);
    // T is only handed to the pad; neither it nor the call's result is used afterwards.
    QString T = Text();
    CallAlphaKeys(false, false, this, T);
}

void TVelmDBActiveCombo::CMEnter(TMessage &Message)
{
    TDBComboBox::CMEnter(Message);
    FLight.Enter(FLabel, FLabelColor, false);
}

void TVelmDBActiveCombo::CMExit(TMessage &Message)
{
    TDBComboBox::CMExit(Message);
    FLight.Exit(FLabel);
}

void TVelmDBActiveCombo::AddWiz()
{
    if (!RecorderTakesLine(this))
        return;
    // The recorded value is the item's index from 0, so the third item gives 2. Its text goes
    // along as the caption, except in the csDropDown style, where the caption is empty.
    AddRecorderLine(this, IntToStr11(ItemIndex()), Style() == csDropDown ? QString() : WithoutMarks(Text()));
}

// ---- the data-aware radio group ----------------------------------------------------------------------

TVelmDBActiveRadioGroup::TVelmDBActiveRadioGroup(TComponent *AOwner)
    : TVelmCustomRadioGroup(AOwner),
      FDataLink(std::make_unique<TDBControlLink>(this, [this](TObject *) { DataChange(); }, nullptr,
                                                 [this](TObject *) { UpdateData(); })),
      FValues(std::make_unique<TStringList>())
{
    Font()->SetHeight(-11);
}

// reset() empties the pointer before it destroys the link, so a DataChange raised during that
// destruction finds null and returns.
TVelmDBActiveRadioGroup::~TVelmDBActiveRadioGroup() { FDataLink.reset(); }

void TVelmDBActiveRadioGroup::Loaded()
{
    TVelmCustomRadioGroup::Loaded();
    LargeFontRule(Font());
}

TDataSource *TVelmDBActiveRadioGroup::DataSource() const { return FDataLink->DataSource(); }
QString TVelmDBActiveRadioGroup::DataField() const { return FDataLink->FieldName(); }
void TVelmDBActiveRadioGroup::SetDataField(const QString &Value) { FDataLink->SetFieldName(Value); }
bool TVelmDBActiveRadioGroup::ReadOnly() const { return FDataLink->ReadOnly(); }
void TVelmDBActiveRadioGroup::SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
TField *TVelmDBActiveRadioGroup::Field() const { return FDataLink->Field(); }
TStrings *TVelmDBActiveRadioGroup::Values() const { return FValues.get(); }

void TVelmDBActiveRadioGroup::SetDataSource(TDataSource *Value) { FDataLink->SetControlDataSource(Value); }

void TVelmDBActiveRadioGroup::Notification(TComponent *AComponent, TOperation Operation)
{
    TVelmCustomRadioGroup::Notification(AComponent, Operation);
    // Notifications can arrive while the link does not exist, hence the test.
    if (FDataLink)
        FDataLink->SourceFreed(AComponent, Operation);
}

void TVelmDBActiveRadioGroup::SetValues(TStrings *Value)
{
    // The list is copied, so the caller keeps its own. The button is then chosen anew, because the
    // kept value may now belong to another one, and the field is read again.
    FValues->Assign(*Value);
    SelectValueButton();
    DataChange();
}

void TVelmDBActiveRadioGroup::SetItems(TStrings *Value)
{
    TVelmCustomRadioGroup::SetItems(Value);
    SelectValueButton();
    DataChange();
}

void TVelmDBActiveRadioGroup::SelectValueButton()
{
    // new buttons or values: the value kept is shown by its button, without a change of value
    FInSetValue = true;
    struct TDone {
        bool &Flag;
        ~TDone() { Flag = false; }
    } done{FInSetValue};
    // Stays -1 when no button stands for the value, so none is selected. With duplicate values the
    // first button wins.
    int Index = -1;
    for (int i = 0; i < Buttons().size(); ++i)
        if (GetButtonValue(i) == FValue) {
            Index = i;
            break;
        }
    SetItemIndex(Index);
}

// A button's value is its entry in Values, or its caption when that entry is absent or empty. With
// Values "1" and "" and captions "Yes" and "No", the first button gives "1" and the second "No".
// An index out of range gives an empty string.
QString TVelmDBActiveRadioGroup::GetButtonValue(int Index) const
{
    if (Index >= 0 && Index < FValues->Count() && !FValues->Strings(Index).isEmpty())
        return FValues->Strings(Index);
    if (Index >= 0 && Index < Items()->Count())
        return Items()->Strings(Index);
    return QString();
}

void TVelmDBActiveRadioGroup::SetValue(const QString &Value)
{
    // An equal value ends here, so OnChange fires only for a real change.
    if (Value == FValue)
        return;
    FValue = Value;
    SelectValueButton();
    if (OnChange)
        OnChange(this);
}

void TVelmDBActiveRadioGroup::DataChange()
{
    // while a value is applied the field shows nothing new
    if (!FDataLink)
        return;
    // Without a field the value becomes empty.
    SetValue(Field() ? Field()->EditText() : QString());
}

void TVelmDBActiveRadioGroup::UpdateData()
{
    if (TField *F = Field())
        F->SetEditText(FValue);
}

bool TVelmDBActiveRadioGroup::CanModify() { return EditFromDataLink(FDataLink.get()); }

void TVelmDBActiveRadioGroup::StoreAtOnce()
{
    // Modified marks the link as changed first, so that UpdateRecord has something to write; the
    // link then calls UpdateData, which puts FValue into the field.
    FDataLink->Modified();
    try {
        FDataLink->UpdateRecord();
    } catch (...) {
        // the choice was not stored: the stored value shows again and the reason is said
        const QString Error = CurrentErrorText();
        FDataLink->Reset();
        ShowStoreError(Error);
    }
}

void TVelmDBActiveRadioGroup::Click()
{
    // Selecting a button from SelectValueButton is not a choice by the user and must not be
    // stored.
    if (FInSetValue)
        return;
    TVelmCustomRadioGroup::Click();
    if (ItemIndex() >= 0)
        SetValue(GetButtonValue(ItemIndex()));
    if (CanModify())
        StoreAtOnce();
}

void TVelmDBActiveRadioGroup::KeyPress(QChar &Key)
{
    TVelmCustomRadioGroup::KeyPress(Key);
    // Backspace and Space store the current choice; Escape (27) brings back the field's value.
    if (Key == u'\b' || Key == u' ') {
        if (CanModify())
            StoreAtOnce();
    } else if (Key == QChar(27)) {
        FDataLink->Reset();
    }
}

void TVelmDBActiveRadioGroup::CMExit(TMessage &Message)
{
    // A failed store keeps the user in the group: the focus goes to the chosen button, or to the
    // first if none is chosen, and the error goes on so that the base exit does not run.
    try {
        FDataLink->UpdateRecord();
    } catch (...) {
        TVelmGroupButton *B = ItemIndex() >= 0 ? Buttons().at(ItemIndex()) : (Buttons().isEmpty() ? nullptr : Buttons().first());
        if (B && B->CanFocus())
            B->SetFocus();
        throw;
    }
    TVelmCustomRadioGroup::CMExit(Message);
}

void TVelmDBActiveRadioGroup::WndProc(TMessage &Message)
{
    // The link looks at each message first; the base gets those it does not answer.
    if (!FDataLink->AnswerDataLink(Message))
        TVelmCustomRadioGroup::WndProc(Message);
}

// Compares with the Values entries only, not with the captions, and as text: 3 finds "3" but not
// "03". The loop stops at the shorter of the two lists; without a match the result is null.
TVelmGroupButton *TVelmDBActiveRadioGroup::RadioByValue(int Value) const
{
    const QString V = IntToStr11(Value);
    for (int i = 0; i < Buttons().size() && i < FValues->Count(); ++i)
        if (FValues->Strings(i) == V)
            return Buttons().at(i);
    return nullptr;
}

TVelmGroupButton *TVelmDBActiveRadioGroup::RadioByIndex(int Value) const
{
    // An index outside the buttons gives null, which the caller has to expect.
    return Value >= 0 && Value < Buttons().size() ? Buttons().at(Value) : nullptr;
}

// ---- the data-aware check box ------------------------------------------------------------------------

TVelmDBActiveCheckBox::TVelmDBActiveCheckBox(TComponent *AOwner)
    : TVelmCustomCheckBox(AOwner),
      FDataLink(std::make_unique<TDBControlLink>(this, [this](TObject *) { DataChange(); }, nullptr,
                                                 [this](TObject *) { UpdateData(); }))
{
    SetState(cbUnchecked);
}

TVelmDBActiveCheckBox::~TVelmDBActiveCheckBox() = default;

TDataSource *TVelmDBActiveCheckBox::DataSource() const { return FDataLink->DataSource(); }
QString TVelmDBActiveCheckBox::DataField() const { return FDataLink->FieldName(); }
void TVelmDBActiveCheckBox::SetDataField(const QString &Value) { FDataLink->SetFieldName(Value); }
bool TVelmDBActiveCheckBox::ReadOnly() const { return FDataLink->ReadOnly(); }
void TVelmDBActiveCheckBox::SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
TField *TVelmDBActiveCheckBox::Field() const { return FDataLink->Field(); }

void TVelmDBActiveCheckBox::SetDataSource(TDataSource *Value)
{
    // While the form is loading, setting the source that is already in place is ignored.
    if (HasState(csLoading) && Value == DataSource())
        return;
    FDataLink->SetControlDataSource(Value);
}

void TVelmDBActiveCheckBox::Notification(TComponent *AComponent, TOperation Operation)
{
    TVelmCustomCheckBox::Notification(AComponent, Operation);
    if (FDataLink)
        FDataLink->SourceFreed(AComponent, Operation);
}

void TVelmDBActiveCheckBox::SetValueChecked(const QString &Value)
{
    FValueCheck = Value;
    // The new list can change what the field's present value means, so the state is worked out
    // again.
    DataChange();
}

void TVelmDBActiveCheckBox::SetValueUnchecked(const QString &Value)
{
    FValueUncheck = Value;
    DataChange();
}

// The list is divided by semicolons and compared without regard to case: "True;Yes" matches "yes".
// Blanks around a part are not removed, and an empty list matches an empty value.
bool TVelmDBActiveCheckBox::ValueMatch(const QString &ValueList, const QString &Value)
{
    for (const QString &V : ValueList.split(u';'))
        if (V.compare(Value, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// No field gives unchecked, a null value greyed. Booleans and the BCD types are read directly;
// other fields compare their text with the two lists, the checked one first, so a value found in
// both is checked. One found in neither is greyed.
TCheckBoxState TVelmDBActiveCheckBox::GetFieldState() const
{
    const TField *F = Field();
    if (!F)
        return cbUnchecked;
    if (F->IsNull())
        return cbGrayed;
    switch (F->DataType()) {
    case ftBoolean: return F->AsBoolean() ? cbChecked : cbUnchecked;
    case ftBCD:
    case ftFMTBcd: return F->AsLargeInt() != 0 ? cbChecked : cbUnchecked;
    default:
        if (ValueMatch(FValueCheck, F->EditText()))
            return cbChecked;
        if (ValueMatch(FValueUncheck, F->EditText()))
            return cbUnchecked;
        return cbGrayed;
    }
}

void TVelmDBActiveCheckBox::DataChange() { SetState(GetFieldState()); }

void TVelmDBActiveCheckBox::UpdateData()
{
    TField *F = Field();
    if (!F)
        return;
    // Greyed stands for null in both directions, so the field is cleared.
    if (State() == cbGrayed) {
        F->Clear();
        return;
    }
    switch (F->DataType()) {
    case ftBoolean: F->SetAsBoolean(Checked()); break;
    case ftBCD:
    case ftFMTBcd: F->SetAsInteger(Checked() ? 1 : 0); break;
    // A list may name several accepted values, but only its first is written: "True;Yes" stores
    // "True".
    default: F->SetEditText((Checked() ? FValueCheck : FValueUncheck).section(u';', 0, 0)); break;
    }
}

void TVelmDBActiveCheckBox::Toggle()
{
    // Without leave to edit, the box does not change at all.
    if (!EditFromDataLink(FDataLink.get()))
        return;
    // Taken after editing was granted and before the base changes the state, so it is the state to
    // return to if the store fails.
    const TCheckBoxState Old = State();
    TVelmCustomCheckBox::Toggle();
    FDataLink->Modified();
    try {
        FDataLink->UpdateRecord();
    } catch (...) {
        // back to the state before the click, whatever the cycle, and the reason is said
        const QString Error = CurrentErrorText();
        SetState(Old);
        ShowStoreError(Error);
    }
}

void TVelmDBActiveCheckBox::KeyPress(QChar &Key)
{
    TVelmCustomCheckBox::KeyPress(Key);
    // These keys only ask for editing; the store itself is done by Toggle. Escape drops the
    // pending change and shows the field's value.
    if (Key == u'\b' || Key == u' ')
        EditFromDataLink(FDataLink.get());
    else if (Key == QChar(27))
        FDataLink->Reset();
}

void TVelmDBActiveCheckBox::CMExit(TMessage &Message)
{
    // Pending data is written before the base exit; if that throws, the base exit is not run.
    FDataLink->UpdateOnExit();
    TVelmCustomCheckBox::CMExit(Message);
}

void TVelmDBActiveCheckBox::WndProc(TMessage &Message)
{
    if (!FDataLink->AnswerDataLink(Message))
        TVelmCustomCheckBox::WndProc(Message);
}

// ---- streaming -----------------------------------------------------------------------------------------

VL_BEGIN_CLASS(TVelmDBActiveEdit, TDBEdit)
    .Prop("LabelColor", &TVelmDBActiveEdit::LabelColor, &TVelmDBActiveEdit::SetLabelColor).TypeName("TColor").Default(qint64(clWhite))
    .Prop("AssocLabel", &TVelmDBActiveEdit::AssocLabel, &TVelmDBActiveEdit::SetAssocLabel)
    .Prop("DefaultMonthYear", &TVelmDBActiveEdit::DefaultMonthYear, &TVelmDBActiveEdit::SetDefaultMonthYear).Default(qint64(false))
    .Prop("MonthYearReadOnly", &TVelmDBActiveEdit::MonthYearReadOnly, &TVelmDBActiveEdit::SetMonthYearReadOnly).Default(qint64(false))
    .Event("OnBeforeUpdateData", &TVelmDBActiveEdit::OnBeforeUpdateData)
    .Event("OnAfterUpdateData", &TVelmDBActiveEdit::OnAfterUpdateData)
    .Event("OnErrorUpdateData", &TVelmDBActiveEdit::OnErrorUpdateData)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmDBActiveMemo, TDBMemo)
    .Prop("LabelColor", &TVelmDBActiveMemo::LabelColor, &TVelmDBActiveMemo::SetLabelColor).TypeName("TColor").Default(qint64(clWhite))
    .Prop("AssocLabel", &TVelmDBActiveMemo::AssocLabel, &TVelmDBActiveMemo::SetAssocLabel)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmDBActiveCombo, TDBComboBox)
    .Prop("LabelColor", &TVelmDBActiveCombo::LabelColor, &TVelmDBActiveCombo::SetLabelColor).TypeName("TColor").Default(qint64(clWhite))
    .Prop("AssocLabel", &TVelmDBActiveCombo::AssocLabel, &TVelmDBActiveCombo::SetAssocLabel)
    .Prop("TranslateValue", &TVelmDBActiveCombo::TranslateValue, &TVelmDBActiveCombo::SetTranslateValue).Default(qint64(false))
VL_END_CLASS

VL_BEGIN_CLASS(TVelmDBActiveRadioGroup, TVelmCustomRadioGroup)
    .Prop("DataField", &TVelmDBActiveRadioGroup::DataField, &TVelmDBActiveRadioGroup::SetDataField)
    .Prop("DataSource", &TVelmDBActiveRadioGroup::DataSource, &TVelmDBActiveRadioGroup::SetDataSource)
    .Prop("ReadOnly", &TVelmDBActiveRadioGroup::ReadOnly, &TVelmDBActiveRadioGroup::SetReadOnly).Default(qint64(false))
    .Prop("Values", &TVelmDBActiveRadioGroup::Values, &TVelmDBActiveRadioGroup::SetValues)
    .Event("OnChange", &TVelmDBActiveRadioGroup::OnChange)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmDBActiveCheckBox, TVelmCustomCheckBox)
    .Prop("DataField", &TVelmDBActiveCheckBox::DataField, &TVelmDBActiveCheckBox::SetDataField)
    .Prop("DataSource", &TVelmDBActiveCheckBox::DataSource, &TVelmDBActiveCheckBox::SetDataSource)
    .Prop("ReadOnly", &TVelmDBActiveCheckBox::ReadOnly, &TVelmDBActiveCheckBox::SetReadOnly).Default(qint64(false))
    .Prop("ValueChecked", &TVelmDBActiveCheckBox::ValueChecked, &TVelmDBActiveCheckBox::SetValueChecked).Default(QStringLiteral("True"))
    .Prop("ValueUnchecked", &TVelmDBActiveCheckBox::ValueUnchecked, &TVelmDBActiveCheckBox::SetValueUnchecked).Default(QStringLiteral("False"))
VL_END_CLASS

void InitializeVelmDBActives()
{
    // Registration lets form resources create these controls by class name, so it has to run
    // before a form that contains them is read.
    RegisterClasses({&TVelmDBActiveEdit::StaticClass(), &TVelmDBActiveMemo::StaticClass(),
                     &TVelmDBActiveCombo::StaticClass(), &TVelmDBActiveRadioGroup::StaticClass(),
                     &TVelmDBActiveCheckBox::StaticClass()});
}
