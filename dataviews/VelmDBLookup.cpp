/*
 * Shows an integer code held in a data field as readable text on a button, and lets the user
 * choose another code from a view's search form. The field link carries the code in and out
 * through DataChange and UpdateData; the lookup link names the view that decodes it. Changes of
 * the code go through SetKeyValue, which has UpdateLookupText rebuild the text. Click runs the
 * choice in a fixed order: open the view, put the field in edit state, prepare the search, show
 * it, store the chosen code and write it to the field. KeyDown hands the typed character to that
 * search through FInitialSearch.
 */
#include "dataviews/VelmDBLookup.h"

#include "controls/VelmColors.h"
#include "controls/VelmImageSource.h"
#include "core/VelmDBCtrl32Global.h"
#include "core/VelmDBDataModule.h"
#include "dataviews/VelmDBDataConnection.h"
#include "dataviews/VelmDBDataView.h"
#include "dataviews/VelmDBEventPS.h"
#include "forms/VelmAccelPanel.h"
#include "forms/VelmDBEditForm.h"
#include "platform/db/DB.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Messages.h"
#include "controls/VelmDBTablesEdit.h"

#include <QFontMetrics>

namespace {

// The display field names of a LookupDisplay: every name between the ";", whatever its length.
QStringList DisplayNames(const QString &LookupDisplay)
{
    QStringList Names;
    for (const QString &Part : LookupDisplay.split(u';')) {
        const QString Name = Part.trimmed();
        // Blank parts are dropped, so "COD; ;NUME;" gives just COD and NUME, and a stray separator
        // never leads to a lookup of a field with an empty name.
        if (!Name.isEmpty())
            Names << Name;
    }
    return Names;
}

}  // namespace

TVelmDBLookup::TVelmDBLookup(TComponent *AOwner)
    : TVelmGlassButton(AOwner, TVelmTouchButton::TNiceOnly{}), FFieldLink(std::make_unique<TFieldDataLink>()),
      FLookupLink(std::make_unique<TFieldDataLink>())
{
    IsColorButton = true;
    FFieldLink->Control = this;
    FFieldLink->OnDataChange = [this](TObject *) { DataChange(); };
    FFieldLink->OnUpdateData = [this](TObject *) { UpdateData(); };
    FFieldLink->OnActiveChange = [this](TObject *) { FieldActiveChange(); };
    FLookupLink->Control = this;
    FLookupLink->OnActiveChange = [this](TObject *) { LookupActiveChange(); };
    // Without an image source the face stays null; the button then keeps its inherited face and
    // MouseOverButton accepts every point.
    if (ImageSource && ImageSource->FacesImg())
        FLookupFace = ImageSource->FacesImg()->FacesGetImage(faceLookup);
    // the button's own face (drawn while it is neither pressed nor lighted) is the lookup face
    if (FLookupFace && !FLookupFace->Empty())
        fButtonFace->SetGraphic(FLookupFace);
    SetHeight(41);
}

TVelmDBLookup::~TVelmDBLookup()
{
    // The handlers capture this, so they are detached before the links are released. A link that
    // notifies while it is being destroyed then finds nothing to call.
    FFieldLink->OnDataChange = nullptr;
    FFieldLink->OnUpdateData = nullptr;
    FFieldLink->OnActiveChange = nullptr;
    FLookupLink->OnActiveChange = nullptr;
    FFieldLink.reset();
    FLookupLink.reset();
    FFieldList.clear();
    FFieldValues.clear();
}

TDataSource *TVelmDBLookup::DataSource() const { return FFieldLink->DataSource(); }

void TVelmDBLookup::SetDataSource(TDataSource *Value)
{
    // FreeNotification makes the source report its own destruction, so that Notification can clear
    // the link before the pointer goes stale. SetLookupSource relies on the same arrangement.
    FFieldLink->SetDataSource(Value);
    if (Value)
        Value->FreeNotification(this);
}

QString TVelmDBLookup::DataField() const { return FFieldLink->FieldName(); }
void TVelmDBLookup::SetDataField(const QString &Value) { FFieldLink->SetFieldName(Value.toUpper()); }

TDataSource *TVelmDBLookup::LookupSource() const { return FLookupLink->DataSource(); }

void TVelmDBLookup::SetLookupSource(TDataSource *Value)
{
    FLookupLink->SetDataSource(Value);
    if (Value)
        Value->FreeNotification(this);
}

QString TVelmDBLookup::LookupField() const { return FLookupLink->FieldName(); }
void TVelmDBLookup::SetLookupField(const QString &Value) { FLookupLink->SetFieldName(Value.toUpper()); }

void TVelmDBLookup::SetLookupDisplay(const QString &Value)
{
    // Only the ends of the whole list are trimmed here; blanks around the single names are removed
    // by DisplayNames when the list is used.
    FLookupDisplay = Value.toUpper().trimmed();
    UpdateLookupText();
}

void TVelmDBLookup::SetKeyValue(int Value)
{
    // Modified marks the link as having something to write, and this is done only while the field
    // is being edited, so a code that merely arrives from a browsed record leaves no mark. An
    // equal code is not filtered out: setting it again still rebuilds the text, whose source
    // record may have changed.
    if (FFieldLink->Editing())
        FFieldLink->Modified();
    FKeyValue = Value;
    UpdateLookupText();
}

void TVelmDBLookup::SetTextToRightWidth(int Value)
{
    FTextToRightWidth = Value;
    Invalidate();
}

void TVelmDBLookup::SetLookupShowOptions(TVelmDBLookupShowOptions Value)
{
    if (Value == FLookupShowOptions)
        return;
    FLookupShowOptions = Value;
    Invalidate();
}

void TVelmDBLookup::Loaded()
{
    TVelmGlassButton::Loaded();
    // Both setters are run again on their own values, because only now are all streamed properties
    // in place and the text can be built from the complete set.
    SetLookupField(LookupField());
    SetLookupDisplay(FLookupDisplay);
    TakeParentColor();
}

void TVelmDBLookup::TakeParentColor()
{
    // Only a panel or a form lends its colour. Under another kind of parent, or none, the button's
    // own colour is the backdrop, and ForcedColor is darkened from whichever was taken.
    BackColor = Parent() && (dynamic_cast<TPanel *>(Parent()) || dynamic_cast<TCustomForm *>(Parent())) ? Parent()->Color()
                                                                                                          : Color();
    ForcedColor = DarkenColor(BackColor, 20);
    FaceStatus = 0;
}

void TVelmDBLookup::CMParentColorChanged(TMessage &Message)
{
    TVelmGlassButton::CMParentColorChanged(Message);
    TakeParentColor();
}

void TVelmDBLookup::Notification(TComponent *AComponent, TOperation Operation)
{
    TVelmGlassButton::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    // The links are tested first because DataSource() and LookupSource() dereference them, and the
    // destructor releases them while the object still exists.
    if (FFieldLink && AComponent == DataSource())
        SetDataSource(nullptr);
    if (FLookupLink && AComponent == LookupSource())
        SetLookupSource(nullptr);
    if (AComponent == FEventProxy)
        FEventProxy = nullptr;
}

TVelmDBDataConnection *TVelmDBLookup::Connection() const
{
    // Null both when no lookup source is set and when it is a data source of another class; the
    // callers treat the two cases alike.
    return dynamic_cast<TVelmDBDataConnection *>(LookupSource());
}

// ---- data links ------------------------------------------------------------------------------------

void TVelmDBLookup::DataChange()
{
    // Values that arrive during streaming are ignored, as the lookup properties may not be set
    // yet. Without a field the last code simply stays.
    if (FFieldLink->Field() && !(ComponentState() & csLoading))
        SetKeyValue(FFieldLink->Field()->AsInteger());
}

void TVelmDBLookup::UpdateData()
{
    TField *F = FFieldLink->Field();
    if (!F)
        return;
    // The field gets the code before the proxy is told, so a proxy that reads the field finds the
    // new value.
    F->SetAsInteger(FKeyValue);
    if (FEventProxy)
        FEventProxy->FieldChanged(FFieldLink.get(), F);
}

void TVelmDBLookup::FieldActiveChange()
{
    // FEnabled follows the lookup link even though the field link raised this event: it tells
    // whether the view can decode codes, not whether the field can be edited.
    FEnabled = FLookupLink->Active();
    if (FFieldLink->Active())
        DataChange();
}

void TVelmDBLookup::LookupActiveChange()
{
    // Rebuilding the text moves the view or asks the server, which could bring this notification
    // round again. The flag stops such recursion, and the local struct clears it on every way out,
    // exceptions included.
    if (FAlreadyInLookupLinkActive)
        return;
    FAlreadyInLookupLinkActive = true;
    struct Reset {
        bool &Flag;
        ~Reset() { Flag = false; }
    } reset{FAlreadyInLookupLinkActive};
    FEnabled = FLookupLink->Active();
    UpdateLookupText();
}

// Every name after each ";" counts, however long the list: a LookupDisplay longer than 255
// characters still shows all its fields.
void TVelmDBLookup::UpdateLookupText()
{
    TVelmDBDataConnection *Conn = Connection();
    // FIsSearchPos is set while Click prepares the search. A rebuild at that moment would call
    // SetToPos and move the view away from where the search is being set up.
    if (!Conn || FIsSearchPos)
        return;
    TVelmDBDataViewProps *Props = GetDataViewProps(Conn->DataSet());
    TVelmDBDataViewInfo *Info = Props ? Props->Info() : nullptr;
    // Dereferences Info, so it may be called only in the branches that have tested it.
    auto FromServer = [&] {
        return GetTextFromServer(Info->InfoDecodeTable, LookupField(), FLookupDisplay, FKeyValue, FSeparator, false);
    };
    // The question mark remains when no branch replaces it: server decoding without a table name,
    // a code of 0 that the view does not find, or an inactive lookup link without a decode table.
    QString Text = QStringLiteral("?");
    if (FEnabled) {
        if (Info && Info->DecodeFromServerObj) {
            if (!Info->InfoDecodeTable.isEmpty())
                Text = FromServer();
        } else if (Props && Props->SetToPos(FInitialSearch, FKeyValue)) {
            Text.clear();
            TDataSet *View = Conn->DataSet();
            // The separator "#" stands for a carriage return; any other is used as it is.
            const QString Sep = FSeparator == u"#" ? QStringLiteral("\r") : FSeparator;
            for (const QString &Name : DisplayNames(FLookupDisplay)) {
                const QString Value = View->FieldByName(Name)->AsString();
                // The test looks at the text so far, not at the position in the list. With ";" the
                // values "", "A", "" give "A;": a blank at the start leaves no separator, a later
                // one does.
                if (!Text.isEmpty())
                    Text += Sep;
                Text += Value;
            }
        } else if (FKeyValue != 0) {
            Text = QStringLiteral("Cod inexistent: ") + QString::number(FKeyValue);
        }
    } else if (Info && !Info->InfoDecodeTable.isEmpty()) {
        Text = FromServer();
    }
    FText = Text;
    // The event comes after the text is stored and before the repaint, so a handler can still
    // replace it with SetText, which does not repaint by itself.
    if (OnTextChange)
        OnTextChange(this);
    Invalidate();
}

void TVelmDBLookup::SnapshotDisplay()
{
    // Names and values are kept in step by index. A missing field or a closed view is stored as an
    // empty string instead of being skipped, so DisplayChanged can compare position by position.
    FFieldList = DisplayNames(FLookupDisplay);
    FFieldValues.clear();
    TVelmDBDataConnection *Conn = Connection();
    TDataSet *View = Conn ? Conn->DataSet() : nullptr;
    for (const QString &Name : FFieldList) {
        TField *F = View && View->Active() ? View->FindField(Name) : nullptr;
        FFieldValues << (F ? F->AsString() : QString());
    }
}

bool TVelmDBLookup::DisplayChanged() const
{
    TVelmDBDataConnection *Conn = Connection();
    TDataSet *View = Conn ? Conn->DataSet() : nullptr;
    // Compares the view's present row with the snapshot taken before the search. This catches a
    // record that was edited in the search form and chosen again: its code is the same, but the
    // text on the button is out of date.
    for (int I = 0; I < FFieldList.size(); ++I) {
        TField *F = View && View->Active() ? View->FindField(FFieldList[I]) : nullptr;
        if ((F ? F->AsString() : QString()) != FFieldValues.value(I))
            return true;
    }
    return false;
}

// ---- choosing --------------------------------------------------------------------------------------

void TVelmDBLookup::Click()
{
    TVelmNiceButton::Click();
    // Taken before the search can alter FKeyValue, so handlers of OnChange and OnComeback can
    // compare the old code with the new one.
    OldCode = FKeyValue;
    TVelmDBDataConnection *Conn = Connection();
    if (!Conn)
        return;
    auto *Form = dynamic_cast<TVelmDBEditForm *>(Owner());
    TVelmAccelPanelFrm *Panel = Form && Form->VL_PlayMODE && Form->IsAccelPanel() ? Form->AccelPanel() : nullptr;
    if (Panel && !Panel->Visible())
        Panel = nullptr;
    if (Panel)
        Panel->PData->SetColor(13230052);
    // Runs on every way out of Click, early returns and exceptions too, so the panel is never left
    // in the colour set above, and BNext becomes its active control.
    struct Played {
        TVelmAccelPanelFrm *P;
        ~Played()
        {
            if (!P)
                return;
            P->PData->SetColor(8438396);
            P->SetActiveControl(P->BNext);
        }
    } played{Panel};

    TVelmDBDataViewProps *Props = GetDataViewProps(Conn->DataSet());
    // A view marked GetViewClosed is opened here on demand; left closed, it would end the click at
    // the next test.
    if (Props && Props->Info() && Props->Info()->GetViewClosed && Conn->DataSet() && !Conn->DataSet()->Active())
        Conn->DataSet()->Open();
    // The field enters edit state before the search is shown, so a record that cannot be edited
    // stops here with nothing chosen. With an inactive field link that test is skipped and the
    // button works on its own code alone.
    if (Conn->State() == dsInactive || (FFieldLink->Active() && !EditFromDataLink(FFieldLink.get())))
        return;

    TVelmDBDataConnection *Source = Conn;
    {
        FIsSearchPos = true;
        struct Done {
            bool &Flag;
            ~Done() { Flag = false; }
        } done{FIsSearchPos};
        // The handler receives Source by reference and may replace it, and it may change the
        // initial key as well. CreateSearch is the default only when no handler is assigned.
        if (OnPrepareView)
            OnPrepareView(FInitialSearch, Source);
        else if (Props)
            Props->CreateSearch();
    }
    // Read again, because the handler may have switched to another connection or set Source to
    // null.
    Props = Source ? GetDataViewProps(Source->DataSet()) : nullptr;
    if (!Props)
        return;
    // The edit mode belongs to the view, so this button's mode is only lent to it for the search.
    // GiveBack restores the view's own mode even when ShowSearch throws.
    const TVelmDBEditMode Own = Props->EditMode();
    Props->SetEditMode(FEditMode);
    struct GiveBack {
        TVelmDBDataViewProps *P;
        TVelmDBEditMode Mode;
        ~GiveBack() { P->SetEditMode(Mode); }
    } giveBack{Props, Own};
    SnapshotDisplay();
    if (Props->ShowSearch(FInitialSearch, this, -1, FKeyValue, -1) == mrOk) {
        TDataSet *View = Source->DataSet();
        // The first field of the view serves as the code for the comparison; the value stored
        // below comes from LookupField when that is set and present.
        const int Code = View->Fields()->Fields(0)->AsInteger();
        // A null field counts as changed even if the chosen code equals FKeyValue, since nothing
        // has been written to the record yet.
        const bool Changed = Code != FKeyValue || DisplayChanged() || (FFieldLink->Field() && FFieldLink->Field()->IsNull());
        if (Changed) {
            bool CanPost = true;
            // CanPost starts as true, so without a handler the choice is accepted. A refusal
            // leaves FKeyValue as it was.
            if (OnValidate)
                OnValidate(this, CanPost);
            if (CanPost) {
                TField *Key = LookupField().isEmpty() ? nullptr : View->FindField(LookupField());
                SetKeyValue(Key ? Key->AsInteger() : Code);
                AddWizChoose(nullptr);
                if (OnChange)
                    OnChange(this);
            }
        }
        try {
            // Has the link write a pending code through UpdateData at once instead of waiting for
            // the focus to leave. If that fails, the focus comes back to this button before the
            // exception travels on.
            FFieldLink->UpdateRecord();
        } catch (...) {
            if (CanFocus())
                SetFocus();
            throw;
        }
    }
    // Raised after a cancelled search as well as a confirmed one, but not after the early returns
    // above or an exception.
    if (OnComeback)
        OnComeback(this);
}

void TVelmDBLookup::GetKeyValueRecord()
{
    TVelmDBDataConnection *Conn = Connection();
    if (!Conn)
        return;
    TVelmDBDataViewProps *Props = GetDataViewProps(Conn->DataSet());
    if (Props && Props->Info() && Props->Info()->GetViewClosed && Conn->DataSet() && !Conn->DataSet()->Active())
        Conn->DataSet()->Open();
    if (Conn->State() == dsInactive || !Props)
        return;
    Props->CreateSearch();
    if (FKeyValue > 0 && !LookupField().isEmpty()) {
        TDataSet *View = Conn->DataSet();
        // A row already in the view is enough, and no filter is set then.
        if (!View->IsEmpty() && View->Locate(LookupField(), QVariant(FKeyValue))) {
            Props->SetToPos(FInitialSearch, FKeyValue);
            return;
        }
        // For LookupField CODOBIECT and code 15 the filter is "CODOBIECT=15"; the SetToPos below
        // then works on the filtered view. Codes of 0 or less never set a filter.
        Props->SetSQLFilterText(LookupField() + u'=' + QString::number(FKeyValue));
    }
    Props->SetToPos(FInitialSearch, FKeyValue);
}

void TVelmDBLookup::KeyDown(uint16_t &Key, TShiftState Shift)
{
    // Inside this method a null character means that the key does not open the search; on leaving,
    // the field holds either the typed character or 13.
    FInitialSearch = QChar();
    const bool Plain = Shift.Empty() || Shift == TShiftState{ssShift};
    if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD0 + 9) {
        // The offset from VK_NUMPAD0 is added to '0', so VK_NUMPAD0 + 7 becomes '7'. Digits and
        // letters count only without modifiers or with Shift, while Enter opens the search with
        // any.
        if (Plain)
            FInitialSearch = QChar(char16_t(u'0' + (Key - VK_NUMPAD0)));
    } else if (Key == VK_RETURN) {
        FInitialSearch = QChar(13);
    } else if (((Key >= u'0' && Key <= u'9') || (Key >= u'A' && Key <= u'Z')) && Plain) {
        FInitialSearch = QChar(char16_t(Key));
    }
    if (!FInitialSearch.isNull()) {
        // Cleared before Click, so the inherited KeyDown at the end gets 0 and does not act on the
        // same key a second time.
        Key = 0;
        Click();
    } else {
        FInitialSearch = QChar(13);
    }
    TVelmGlassButton::KeyDown(Key, Shift);
}

void TVelmDBLookup::KeyPress(QChar &Key)
{
    // Escape drops a choice not yet written: Reset makes the link read the field again, and the
    // cleared key keeps the inherited handler from acting on it too.
    if (Key == QChar(27) && FFieldLink->Active()) {
        FFieldLink->Reset();
        Key = QChar();
    }
    TVelmGlassButton::KeyPress(Key);
}

void TVelmDBLookup::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // the right button's recolouring is the nice button's own (a colour button)
    TVelmGlassButton::MouseUp(Button, Shift, X, Y);
    // A CODOBIECT field needs no lookup source, because ShowLookupRecord can pass its code to
    // RecordViewerModule.
    if (RightClickMode && Button == mbRight && FLookupShowOptions.Contains(lsoShowText) && FKeyValue > 0 &&
        (LookupSource() || DataField().toUpper().contains(QLatin1String("CODOBIECT"))))
        ShowLookupRecord();
}

void TVelmDBLookup::ShowLookupRecord()
{
    if (Tag == 999)
        return;
    TDataSet *Edited = DataSource() ? DataSource()->DataSet() : nullptr;
    auto *EditedModule = Edited ? dynamic_cast<TVelmDBModule *>(Edited->Owner()) : nullptr;
    TVelmDBDataConnection *Conn = Connection();
    if (EditedModule) {
        if (DataField().toUpper().contains(QLatin1String("CODOBIECT"))) {
            if (RecordViewerModule)
                RecordViewerModule->ShowRecord(FKeyValue, QStringLiteral("CodObiect"));
            return;
        }
        // A record of the very module being edited may be shown only while its master table is
        // browsing, since showing it could take the module off the record in hand.
        if (Conn && EditedModule == Conn->Module()) {
            TVelmDBTable *Master = EditedModule->MasterTable();
            if (!Master || Master->State() != dsBrowse)
                return;
        }
    }
    if (Conn && Conn->Module())
        Conn->Module()->ShowRecord(FKeyValue, LookupField());
}

void TVelmDBLookup::AddWiz() { TVelmNiceButton::AddWiz(); }

// ---- look ------------------------------------------------------------------------------------------

bool TVelmDBLookup::MouseOverButton(const QPoint &P)
{
    if (!FLookupFace || FLookupFace->Width() < 3)
        return true;
    // The two ends count as round: within R of the left or right edge, a point must lie in a
    // circle of radius R centred R in from that edge. With a face 60 by 40, R and C are 20; point
    // (0,0) gives 400 + 400 > 400 and misses, (5,20) gives 225 and hits.
    const int R = FLookupFace->Width() / 3, C = FLookupFace->Height() >> 1;
    const QPoint Q = ScreenToClient(P);
    auto Inside = [&](int Cx) {
        const int Dx = Q.x() - Cx, Dy = Q.y() - C;
        return Dx * Dx + Dy * Dy <= R * R;
    };
    if (Q.x() >= 0 && Q.x() < R)
        return Inside(R);
    if (Q.x() > Width() - R && Q.x() < Width())
        return Inside(Width() - R);
    return true;
}

void TVelmDBLookup::DrawItem(const TDrawItemStruct &S)
{
    const bool Pressed = FMouseDown || (S.itemState & ODS_SELECTED);
    ChangeBulina(Pressed || Lighted() || (ComponentState() & csDesigning) ? 1 : 0);
    FCaptionV = false;
    FKind = mkCustom;
    TVelmGlassButton::DrawItem(S);

    TCanvas *C = Canvas();
    C->Pen()->SetWidth(1);
    C->SetFont(Font());
    C->Brush()->SetStyle(bsClear);
    // Caption above text, both on the button. It needs all three options, which the default set
    // contains, and it takes precedence over lsoTextRight.
    const bool Stacked = FLookupShowOptions.Contains(lsoTextOnButton) && FLookupShowOptions.Contains(lsoShowCaption) &&
                         FLookupShowOptions.Contains(lsoShowText);
    int W = Width(), H = Height();
    if (!Stacked) {
        if (FLookupShowOptions.Contains(lsoTextRight) && FLookupShowOptions.Contains(lsoShowCaption) &&
            FLookupShowOptions.Contains(lsoShowText)) {
            QFont Regular = ToQFont(*C->Font());
            Regular.setBold(false);
            // W is the part left for the caption, never narrower than the caption plus 9 pixels on
            // each side. With width 200, text width 120 and a caption of 90, it is max(80, 108) =
            // 108.
            W = std::max(Width() - FTextToRightWidth, QFontMetrics(Regular).horizontalAdvance(Caption()) + 18);
        } else if (!FLookupShowOptions.Contains(lsoTextRight) && !FLookupShowOptions.Contains(lsoTextOnButton)) {
            // Keeps 16 pixels below the button part for the text. At height 41, H is 25, so the
            // caption starts at 5 and the text at 29.
            H = Height() - 16;
        }
    }
    // -1 marks the colour as not worked out yet; it is derived on the first paint and then kept.
    if (FDisableColor == -1)
        FDisableColor = DarkenColor(Color(), 3);
    const int Shift = Pressed ? 1 : 0;
    bool CaptionDrawn = false;
    if (!Caption().isEmpty() && FLookupShowOptions.Contains(lsoShowCaption)) {
        QRect R;
        if (Stacked)
            R = QRect(9, Height() / 2 - 16, Width() - 9, 14);
        else if (FLookupShowOptions.Contains(lsoTextOnButton))
            R = QRect(9, (Height() >> 1) - 7, W - 9, 14);
        else
            R = QRect(9, (H >> 1) - 7, W - 9, 14);
        R.translate(Shift, Shift);
        if (Enabled()) {
            TFontStyles St = C->Font()->Style();
            St.Exclude(fsBold);
            C->Font()->SetStyle(St);
            C->Font()->SetColor(clWhite);
            DrawAccelText(C, Caption(), R, DT_SINGLELINE, clWhite);
            St.Include(fsBold);
            C->Font()->SetStyle(St);
        } else {
            DrawColoredText(C, R, Caption(), DT_SINGLELINE, FDisableColor);
        }
        CaptionDrawn = true;
    }
    if (!FText.isEmpty() && FLookupShowOptions.Contains(lsoShowText)) {
        QRect R;
        if (Stacked)
            R = QRect(9 + Shift, Height() / 2 + 2 + Shift, Width() - 9, 15);
        else if (FLookupShowOptions.Contains(lsoTextRight))
            R = QRect(W, (H >> 1) - 6, FTextToRightWidth - 5, 15);
        else if (!FLookupShowOptions.Contains(lsoShowCaption))
            R = QRect(9, (Height() >> 1) - 6, W - 9, 15);
        else
            R = QRect(9, H + 4, Width() - 9, 14);
        // Below a drawn caption the text is bold, to stand out from it. The disabled caption path
        // leaves the style alone, so bold is set here for both paths.
        if (CaptionDrawn) {
            TFontStyles St = C->Font()->Style();
            St.Include(fsBold);
            C->Font()->SetStyle(St);
        }
        if (Enabled()) {
            C->Font()->SetColor(Font()->Color());
            DrawText(C, FText, R, DT_SINGLELINE | DT_NOPREFIX);
        } else {
            DrawColoredText(C, R, FText, DT_SINGLELINE | DT_NOPREFIX, FDisableColor);
        }
    }
}

VL_BEGIN_CLASS(TVelmDBLookup, TVelmGlassButton)
    .Prop("DataSource", &TVelmDBLookup::DataSource, &TVelmDBLookup::SetDataSource)
    .Prop("DataField", &TVelmDBLookup::DataField, &TVelmDBLookup::SetDataField)
    .Prop("LookupSource", &TVelmDBLookup::LookupSource, &TVelmDBLookup::SetLookupSource)
    .Prop("LookupField", &TVelmDBLookup::LookupField, &TVelmDBLookup::SetLookupField)
    .Prop("LookupDisplay", &TVelmDBLookup::LookupDisplay, &TVelmDBLookup::SetLookupDisplay)
    .Prop("Separator", &TVelmDBLookup::Separator, &TVelmDBLookup::SetSeparator)
    .Prop("EditMode", &TVelmDBLookup::EditMode, &TVelmDBLookup::SetEditMode)
    .Prop("Text", &TVelmDBLookup::Text, &TVelmDBLookup::SetText)
    .Prop("TextToRightWidth", &TVelmDBLookup::TextToRightWidth, &TVelmDBLookup::SetTextToRightWidth)
    .Prop("LookupShowOptions", &TVelmDBLookup::LookupShowOptions, &TVelmDBLookup::SetLookupShowOptions)
    .Prop("EventProxy", &TVelmDBLookup::EventProxy, &TVelmDBLookup::SetEventProxy)
    .Event("OnChange", &TVelmDBLookup::OnChange)
    .Event("OnTextChange", &TVelmDBLookup::OnTextChange)
    .Event("OnComeback", &TVelmDBLookup::OnComeback)
VL_END_CLASS
