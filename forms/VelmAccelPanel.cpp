/*
 * Plays recorded steps by moving the step's real control into a modal panel and putting it back
 * afterwards. Execute carries out clicks and page switches on the spot and shows other steps on
 * the panel its owning edit form hands out, while ExecuteSingle builds a panel for one call. In
 * both, scope guards give back the control and a lookup's OnComeback however the block is left.
 * RecObj, OldEnabled and OldComeBack carry the step's state into the form's event handlers, so
 * they must be set before ShowModal. The handlers end the step through posted messages or a modal
 * result, and Execute turns only mrRetry into a step back.
 */
#include "forms/VelmAccelPanel.h"

#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "controls/VelmDBActives.h"
#include "controls/VelmTabCtrl32.h"
#include "core/VelmDBCtrl32Global.h"
#include "forms/VelmDBCtrl32GlobalRecorder.h"
#include "core/VelmDBTables.h"
#include "core/VelmGlobals.h"
#include "dataviews/VelmDBGrids.h"
#include "dataviews/VelmDBLookup.h"
#include "dataviews/VelmDBNavigatorToolBar.h"
#include "forms/VelmDBEditForm.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/StdCtrls.h"
#include "controls/VelmDBTablesEdit.h"

#include <algorithm>

namespace {

// Where a borrowed control came from, given back in every case.
struct TBorrowed {
    // Null until Take runs, and the destructor then has nothing to give back.
    TControl *C = nullptr;
    TWinControl *Parent = nullptr;
    int Top = 0, Left = 0;
    TAlign Align = alNone;

    // The place is read before SetParent, since afterwards Parent, Top and Left would describe the
    // panel. The control is hidden during the move so that it is not seen jumping between the two
    // parents.
    void Take(TControl *Ctrl, TWinControl *Into)
    {
        C = Ctrl;
        Parent = C->Parent();
        Top = C->Top();
        Left = C->Left();
        Align = C->Align();
        C->Hide();
        C->SetParent(Into);
        C->Show();
    }
    ~TBorrowed()
    {
        if (!C)
            return;
        C->Hide();
        C->SetParent(Parent);
        // Alignment goes back before the position: an aligned control is placed by its parent, so
        // the saved Top and Left must be the last word for one with alNone.
        C->SetAlign(Align);
        C->SetTop(Top);
        C->SetLeft(Left);
        C->Show();
    }
};

// Asks the control for its link by message, so no common data-aware base class is needed. A
// control that does not answer the message gives 0, hence the null tests in the callers.
TFieldDataLink *DataLinkOf(TControl *C) { return reinterpret_cast<TFieldDataLink *>(C->Perform(CM_GETDATALINK)); }

// A value recorded from what a data-aware control showed goes back the way the user would have put
// it: the dataset into edit, the control takes the value, and the control's own update (its date
// completion, sums, value texts and checks) writes the field. One the field refuses leaves the field
// as it was.
void PutThroughControl(TControl *C, const std::function<void()> &Put)
{
    TFieldDataLink *Link = DataLinkOf(C);
    // Without a link, or when the dataset cannot be edited, the control is not touched at all, so
    // it never shows a value that the field did not get.
    if (!Link || !EditFromDataLink(Link))
        return;
    Put();
    // UpdateRecord passes on only a link marked as modified, so this has to stand between the new
    // value and the update.
    Link->Modified();
    try {
        Link->UpdateRecord();
    } catch (...) {
        // Drops the refused value and makes the control show the field's own again.
        Link->Reset();
    }
}

// A value recorded from the field itself (a data-aware group's or combo box's stored text, a lookup's
// code) goes back into the field, the dataset put into edit first as the user's own change would;
// the control shows it through its own data change. A value the field refuses is left out.
void PutIntoField(TFieldDataLink *Link, const std::function<void(TField *)> &Put)
{
    // The field is tested before EditFromDataLink, so a control bound to no field does not put its
    // dataset into edit.
    if (!Link || !Link->Field() || !EditFromDataLink(Link))
        return;
    try {
        Put(Link->Field());
    } catch (...) {
    }
}

void PutIntoField(TControl *C, const QString &Value)
{
    // The value goes in as text, leaving the conversion to the field's own type; text that does
    // not convert raises and is dropped by the overload above.
    PutIntoField(DataLinkOf(C), [&](TField *F) { F->SetText(Value); });
}

void PutLookupKey(TVelmDBLookup *L, int Key)
{
    // A temporary link on the lookup's source and field gives PutIntoField the same edit check as
    // for other controls. It lives only for this call.
    TFieldDataLink Link;
    Link.SetDataSource(L->DataSource());
    Link.SetFieldName(L->DataField());
    PutIntoField(&Link, [Key](TField *F) { F->SetAsInteger(Key); });
}

// The lookup's own OnComeback while the panel hooks it, given back in every case.
struct THookedComeback {
    // Null until Hook runs, so for steps other than lookups the destructor leaves the panel and
    // its OldComeBack alone.
    TVelmDBLookup *L = nullptr;
    TVelmAccelPanelFrm *P = nullptr;

    void Hook(TVelmDBLookup *Lookup, TVelmAccelPanelFrm *Panel)
    {
        L = Lookup;
        P = Panel;
        // The old handler is kept in the panel and not in this guard, because LocalComeback, which
        // runs on the panel, has to call it first.
        P->OldComeBack = L->OnComeback;
        L->OnComeback = [Panel](TObject *Sender) { Panel->LocalComeback(Sender); };
    }
    ~THookedComeback()
    {
        if (!L)
            return;
        L->OnComeback = P->OldComeBack;
        P->OldComeBack = nullptr;
    }
};

void ClickButton(TComponent *C)
{
    // Perform runs the click before it returns, unlike PostClick. A component that is not a
    // TButton is ignored.
    if (auto *B = dynamic_cast<TButton *>(C))
        B->Perform(BM_CLICK);
}

}  // namespace

void TVelmAccelPanelFrm::SetStepLabel(const QString &Text)
{
    // An empty text keeps the caption as it is. Callers use this by setting the control's caption
    // first and the step's label second: with the caption "Paid" and no label, "Paid" stays.
    if (!Text.isEmpty())
        BLabel->SetCaption(Text);
}

void TVelmAccelPanelFrm::PostClick(TControl *Button)
{
    // Posted and not sent: the click runs only after the current handler has returned, so a key or
    // activation handler is finished before the panel starts to close.
    if (auto *W = dynamic_cast<TWinControl *>(Button))
        PostMessage(W->Handle(), BM_CLICK, 0, 0);
}

int TVelmAccelPanelFrm::Execute(TRecordObj *aRecObj)
{
    // Steps that cannot be played, here and below, answer 1, so playback goes on past them.
    if (RecorderActive || !aRecObj || !aRecObj->Ctrl)
        return 1;
    TComponent *CC = aRecObj->Ctrl;
    auto *OnBar = dynamic_cast<TControl *>(CC);
    // A button is pressed at once unless its step is marked IsValueModify; even then, one sitting
    // on a navigator toolbar is pressed here and not borrowed from its bar.
    if (aRecObj->CtrlType == recButton &&
        (!aRecObj->IsValueModify || (OnBar && dynamic_cast<TVelmDBDefNavigatorToolbar *>(OnBar->Parent())))) {
        ClickButton(CC);
        return 1;
    }
    if (aRecObj->CtrlType == recTab) {
        auto *Tab = dynamic_cast<TVelmTabCtrl32 *>(CC);
        TWinControl *Parent = Tab ? Tab->Parent() : nullptr;
        TComponent *Owner = Parent ? static_cast<TComponent *>(Parent) : nullptr;
        // the page is among the components that the tab control's parent owns
        TComponent *PageC = Owner ? Owner->FindComponent(aRecObj->Value) : nullptr;
        if (auto *Page = dynamic_cast<TTabSheet *>(PageC)) {
            // A page switch that raises leaves the tab on its old page, and the step still counts
            // as played.
            try {
                Tab->SetActivePage(Page);
            } catch (const Exception &) {
            }
        }
        return 1;
    }
    auto *C = dynamic_cast<TControl *>(CC);
    if (!C)
        return 1;
    // The owner is asked and not the parent: the control may sit several panels deep, but the
    // panel has to come from the form that owns it.
    auto *Form = dynamic_cast<TVelmDBEditForm *>(C->Owner());
    if (!Form)
        return 1;
    TVelmAccelPanelFrm *P = Form->AccelPanel();
    // The panel may still have the filled colour of an earlier step, so each step starts from the
    // pending one.
    P->PData->SetColor(PendingColor);
    P->RecObj = aRecObj;
    int Result = 1;
    {
        // Guards are destroyed in reverse order: the control returns to its form first, then the
        // lookup gets its handler back. Both happen before RecObj is cleared below.
        THookedComeback Comeback;
        TBorrowed Borrowed;
        Borrowed.Take(C, P->PData);
        // Leaves 30 pixels around the control but never goes below 500: a control 300 wide gives
        // 500, one 600 wide gives 630.
        P->SetWidth(std::max(500, C->Width() + 30));
        // Taken after SetWidth, so a button strip that follows the form is measured at its new
        // size. A strip 500 wide gives BNext and BBack (500 - 86) / 2 = 207 each.
        const int BW = (P->Pbuttons->Width() - 86) / 2;
        P->BNext->SetWidth(BW);
        P->BBack->SetWidth(BW);
        P->SetHeight(std::max(200, C->Height() + 120));
        C->SetTop((P->PData->Height() - C->Height()) / 2);
        // Centred, but at least 5 from the left edge: in a panel 490 wide, a control 300 wide
        // lands at 95.
        C->SetLeft(std::max(5, (P->PData->Width() - C->Width()) / 2));
        try {
            // A control that cannot take the focus raises here; the step is shown all the same,
            // just without it.
            if (auto *W = dynamic_cast<TWinControl *>(C))
                P->SetActiveControl(W);
        } catch (const Exception &) {
        }
        const QString StepLabel = aRecObj->sLabel;
        auto Filled = [&] {
            // Looks at the recorded text, so a step recorded with an empty value keeps the pending
            // colour.
            if (!aRecObj->Value.isEmpty())
                P->PData->SetColor(FilledColor);
        };
        switch (aRecObj->CtrlType) {
        case recButton:
        case recGrid:
            P->SetStepLabel(StepLabel);
            // Each case notes the enabled state here because VelmTitleFormActivate puts it back
            // once the panel is up.
            P->OldEnabled = C->Enabled();
            break;
        case recLookup: {
            auto *L = dynamic_cast<TVelmDBLookup *>(C);
            if (!L)
                break;
            P->SetStepLabel(L->Caption());
            P->SetStepLabel(StepLabel);
            P->OldEnabled = C->Enabled();
            if (aRecObj->IsValueDefault) {
                // The recorded value of a lookup is its key. Text that is no number becomes 0,
                // which is written too but leaves the panel in the pending colour.
                const int Key = StrToIntDef(aRecObj->Value, 0);
                PutLookupKey(L, Key);
                if (Key != 0)
                    P->PData->SetColor(FilledColor);
            }
            // Hooked after the key is written, so only a comeback from here on can reach
            // LocalComeback and close the panel.
            Comeback.Hook(L, P);
            break;
        }
        case recEdit:
            P->SetStepLabel(StepLabel);
            P->OldEnabled = C->Enabled();
            C->SetAlign(alNone);
            if (aRecObj->IsValueDefault) {
                auto *E = dynamic_cast<TCustomEdit *>(C);
                // Data-aware edits must take the value through their link to reach the field; a
                // plain edit has no field and just gets the text.
                if (E && (dynamic_cast<TVelmDBActiveEdit *>(C) || dynamic_cast<TVelmDBActiveMemo *>(C)))
                    PutThroughControl(C, [&] { E->SetText(aRecObj->Value); });
                else if (E)
                    E->SetText(aRecObj->Value);
                Filled();
            }
            break;
        case recCheckbox:
            P->SetStepLabel(C->Caption());
            P->SetStepLabel(StepLabel);
            P->OldEnabled = C->Enabled();
            if (aRecObj->IsValueDefault) {
                // a data-aware box stores its own checked or unchecked value, never the recorded "1"
                auto *K = dynamic_cast<TVelmCustomCheckBox *>(C);
                // Only the text "1" checks the box; any other value, an empty one included,
                // unchecks it.
                if (dynamic_cast<TVelmDBActiveCheckBox *>(C))
                    PutThroughControl(C, [&] { K->SetChecked(aRecObj->Value == u'1'); });
                else if (K)
                    K->SetChecked(aRecObj->Value == u'1');
                Filled();
            }
            break;
        case recRadio:
            P->SetStepLabel(C->Caption());
            P->SetStepLabel(StepLabel);
            P->OldEnabled = C->Enabled();
            if (aRecObj->IsValueDefault) {
                int I = 0;
                // A data-aware group records its stored text, a plain one the index of its item:
                // "2" selects the third. Text that is no number leaves a plain group unchanged.
                if (dynamic_cast<TVelmDBActiveRadioGroup *>(C))
                    PutIntoField(C, aRecObj->Value);
                else if (auto *G = dynamic_cast<TVelmCustomRadioGroup *>(C); G && TryStrToInt(aRecObj->Value, I))
                    G->SetItemIndex(I);
                Filled();
            }
            break;
        case recCombobox:
            P->SetStepLabel(StepLabel);
            P->OldEnabled = C->Enabled();
            if (aRecObj->IsValueDefault) {
                int I = 0;
                // As with the radio group: field text for the data-aware combo box, item index for
                // the plain one.
                if (dynamic_cast<TVelmDBActiveCombo *>(C))
                    PutIntoField(C, aRecObj->Value);
                else if (auto *K = dynamic_cast<TComboBox *>(C); K && TryStrToInt(aRecObj->Value, I))
                    K->SetItemIndex(I);
                Filled();
            }
            break;
        default: break;
        }
        TCustomForm *Main = Application ? Application->MainForm() : nullptr;
        if (Main)
            P->SetLeft((Main->Left() + Main->Width() - P->Width()) / 2);
        if (Screen)
            P->SetTop((Screen->Height() - P->Height()) / 2);
        // Any result other than mrRetry, mrCancel included, returns 1.
        if (P->ShowModal() == mrRetry)
            Result = -1;
        // Runs while the control is still in the panel, so messages still queued for it are
        // handled before the guards move it back.
        if (Application)
            Application->ProcessMessages();
    }
    // The panel can outlive this call; with no step set, its activate and resize handlers do
    // nothing.
    P->RecObj = nullptr;
    return Result;
}

int TVelmAccelPanelFrm::ExecuteSingle(TRecordObj *aRecObj, const std::function<void(TControl *)> &OnBeforeShow)
{
    if (RecorderActive || !aRecObj)
        return 1;
    auto *C = dynamic_cast<TControl *>(aRecObj->Ctrl);
    if (!C)
        return 1;
    // Made without an owner: the unique_ptr frees it, and EndStep finds no form whose caption it
    // should restore.
    std::unique_ptr<TVelmAccelPanelFrm> P(New<TVelmAccelPanelFrm>(nullptr));
    P->RecObj = aRecObj;
    {
        THookedComeback Comeback;
        TBorrowed Borrowed;
        Borrowed.Take(C, P->PData);
        P->SetWidth(std::max(500, C->Width() + 30));
        P->SetHeight(std::max(200, C->Height() + 120));
        C->SetTop((P->PData->Height() - C->Height()) / 2);
        C->SetLeft(std::max(5, (P->PData->Width() - C->Width()) / 2));
        if (auto *W = dynamic_cast<TWinControl *>(C))
            P->SetActiveControl(W);
        // Taken before OnBeforeShow runs, so for buttons, lookups and edits the activation handler
        // undoes a change of Enabled made by that callback.
        P->OldEnabled = C->Enabled();
        switch (aRecObj->CtrlType) {
        case recGrid:
            P->SetStepLabel(aRecObj->sLabel);
            // A grid fills the panel, and the user may resize the window; VelmTitleFormResize then
            // fits the columns of a TVelmDBGrid.
            P->SetBorderStyle(bsSizeable);
            C->SetAlign(alClient);
            break;
        case recEdit:
            P->SetStepLabel(aRecObj->sLabel);
            C->SetAlign(alNone);
            break;
        case recCheckbox:
        case recRadio:
            P->SetStepLabel(C->Caption());
            P->SetStepLabel(aRecObj->sLabel);
            break;
        case recLookup:
            P->SetStepLabel(C->Caption());
            P->SetStepLabel(aRecObj->sLabel);
            if (auto *L = dynamic_cast<TVelmDBLookup *>(C))
                Comeback.Hook(L, P.get());
            break;
        default: P->SetStepLabel(aRecObj->sLabel); break;
        }
        TCustomForm *Main = Application ? Application->MainForm() : nullptr;
        if (Main)
            P->SetLeft((Main->Left() + Main->Width() - P->Width()) / 2);
        if (Screen)
            P->SetTop((Screen->Height() - P->Height()) / 2);
        // With a single step there is nothing to go back to or stop, so BNext takes the whole
        // strip.
        P->BBack->Hide();
        P->BStop->Hide();
        P->BNext->SetAlign(alClient);
        // Called last, when the control already has its place in the panel, so the callback can
        // still adjust it before it is seen.
        if (OnBeforeShow)
            OnBeforeShow(C);
        P->ShowModal();
        if (Application)
            Application->ProcessMessages();
        // The grid's BConfig is parented apart from the grid, so it is moved by hand to the grid's
        // old parent, read while the guard still holds it.
        if (aRecObj->CtrlType == recGrid)
            if (auto *G = dynamic_cast<TVelmDBCustomGrid *>(C); G && G->BConfig)
                G->BConfig->SetParent(Borrowed.Parent);
    }
    return 1;
}

void TVelmAccelPanelFrm::VelmTitleFormShow(TObject *)
{
    // With FaraBlend set the panel appears at once. Otherwise it starts fully transparent and the
    // timer's ticks drive the fade.
    if (FaraBlend)
        return;
    SetAlphaBlend(true);
    SetAlphaBlendValue(0);
    MsgTimer->SetEnabled(true);
    Arata = true;
    OkToClose = false;
}

void TVelmAccelPanelFrm::MsgTimerTimer(TObject *)
{
    RecorderFadeTick(this, MsgTimer, Arata);
}

void TVelmAccelPanelFrm::VelmTitleFormActivate(TObject *)
{
    // Runs once the panel is up. Buttons are pressed here, lookups and edits not marked
    // IsValueModify move on by themselves through a posted BNext click, and the remaining kinds
    // wait for the user.
    if (!RecObj)
        return;
    auto *C = dynamic_cast<TControl *>(RecObj->Ctrl);
    switch (RecObj->CtrlType) {
    case recButton:
        if (C) {
            C->SetEnabled(OldEnabled);
            ClickButton(C);
        }
        break;
    case recLookup:
        if (C)
            C->SetEnabled(OldEnabled);
        if (RecObj->IsValueModify)
            ClickButton(C);   // opens its choose form
        else
            PostClick(BNext);
        break;
    case recEdit:
        if (C)
            C->SetEnabled(OldEnabled);
        if (!RecObj->IsValueModify)
            PostClick(BNext);
        break;
    default: break;
    }
}

void TVelmAccelPanelFrm::LocalComeback(TObject *Sender)
{
    // The lookup's own handler runs first, while the control is still in the panel. The close is
    // posted so that the lookup finishes its work before the modal loop ends.
    if (OldComeBack)
        OldComeBack(Sender);
    PostMessage(Handle(), WM_CLOSE, 0, 0);
}

void TVelmAccelPanelFrm::FormKeyPress(TObject *, QChar &Key)
{
    if (Key == QChar(27)) {
        Key = QChar(0);
        // Moving the focus to Fenta makes the edited control lose it, so its exit handling is done
        // before the posted click arrives. Key is cleared so the control does not get the
        // character as well.
        Fenta->SetFocus();
        PostClick(BClose);
    } else if (Key == QChar(13)) {
        Key = QChar(0);
        Fenta->SetFocus();
        PostClick(BNext);
    }
}

void TVelmAccelPanelFrm::PDataDblClick(TObject *)
{
    Fenta->SetFocus();
    // A double click on the panel is played as Enter, so both ways of going on share one path.
    QChar Enter(13);
    FormKeyPress(this, Enter);
}

void TVelmAccelPanelFrm::EndStep()
{
    if (auto *F = dynamic_cast<TVelmDBEditForm *>(Owner()))
        F->RestoreCaption();
}

void TVelmAccelPanelFrm::VelmTitleFormKeyDown(TObject *, uint16_t &Key, TShiftState Shift)
{
    // F8 alone does what BStop does; with Shift, Ctrl or Alt held the key passes through
    // untouched.
    if (Key == VK_F8 && Shift.Empty()) {
        EndStep();
        Key = 0;
        BClose->SetFocus();
        SetModalResult(mrCancel);
    }
}

void TVelmAccelPanelFrm::BStopClick(TObject *)
{
    EndStep();
    SetModalResult(mrCancel);
}

// Restores the form's caption but sets no modal result, unlike BStopClick.
void TVelmAccelPanelFrm::KillWizard() { EndStep(); }

void TVelmAccelPanelFrm::VelmTitleFormResize(TObject *)
{
    // RecObj is null between steps and while the form loads, so the test comes first.
    if (RecObj && RecObj->CtrlType == recGrid)
        if (auto *G = dynamic_cast<TVelmDBGrid *>(RecObj->Ctrl))
            G->ExpandToGridWidth();
}

// The strings tie components and event handlers to members by name, so a rename on one side has to
// be repeated on the other.
VL_BEGIN_CLASS(TVelmAccelPanelFrm, TVelmTitleForm)
    .Field("PData", &TVelmAccelPanelFrm::PData)
    .Field("Pbuttons", &TVelmAccelPanelFrm::Pbuttons)
    .Field("BLabel", &TVelmAccelPanelFrm::BLabel)
    .Field("Fenta", &TVelmAccelPanelFrm::Fenta)
    .Field("BNext", &TVelmAccelPanelFrm::BNext)
    .Field("BStop", &TVelmAccelPanelFrm::BStop)
    .Field("BBack", &TVelmAccelPanelFrm::BBack)
    .Field("MsgTimer", &TVelmAccelPanelFrm::MsgTimer)
    .Field("BClose", &TVelmAccelPanelFrm::BClose)
    .Method("VelmTitleFormShow", &TVelmAccelPanelFrm::VelmTitleFormShow)
    .Method("VelmTitleFormActivate", &TVelmAccelPanelFrm::VelmTitleFormActivate)
    .Method("VelmTitleFormKeyDown", &TVelmAccelPanelFrm::VelmTitleFormKeyDown)
    .Method("VelmTitleFormResize", &TVelmAccelPanelFrm::VelmTitleFormResize)
    .Method("FormKeyPress", &TVelmAccelPanelFrm::FormKeyPress)
    .Method("PDataDblClick", &TVelmAccelPanelFrm::PDataDblClick)
    .Method("BStopClick", &TVelmAccelPanelFrm::BStopClick)
    .Method("MsgTimerTimer", &TVelmAccelPanelFrm::MsgTimerTimer)
VL_END_CLASS
