/*
 * Opens a keypad modally on one field of a dataset being edited, hands the text back, and moves a
 * search form's key output between a grid and its filter. ExecuteDB picks one of three reusable
 * pads by field type, sets it up, shows it and undoes its temporary changes through guards. The
 * output methods share OutPutControl, the current target of the keys, and the colours that
 * ExecuteDB saved in the pad before highlighting.
 */
#include "dataviews/VelmDBAlphaKeys.h"

#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "controls/VelmDBActives.h"
#include "core/VelmCtrl32Tools.h"
#include "core/VelmGlobals.h"
#include "dataviews/VelmDBGrids.h"
#include "forms/VelmMultiLangDlg.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Messages.h"

#include <memory>

TFrmDBAlphaKeys *FrmDBAlphaKeys = nullptr;
TFrmDBAlphaKeys *FrmDBNumPad = nullptr;
TFrmDBAlphaKeys *FrmDBDateKeys = nullptr;

int TFrmDBAlphaKeys::ExecuteDB(bool Parola, int aCazCuloare, TWinControl *aAlignControl, TWinControl *aFilterControl,
                               TDataSource *aDataSource, const QString &aDataField, QString &aDataText,
                               TVelmForm *aForm, bool CereOra, const QString &Capt)
{
    const bool SavedTouch = TouchScreenMode;
    std::unique_ptr<TVelmDBActiveEdit> Hidden;
    // Puts TouchScreenMode back on every way out, early returns and exceptions included.
    struct TRestore {
        bool Saved;
        ~TRestore() { TouchScreenMode = Saved; }
    } Restore{SavedTouch};

    TFrmDBAlphaKeys **Slot = &FrmDBAlphaKeys;
    int PadTag = 0;
    double MinDate = 0, MaxDate = 0;
    if (aDataSource) {
        TDataSet *D = aDataSource->DataSet();
        if (!D || (D->State() != dsEdit && D->State() != dsInsert && D->State() != dsSetKey))
            return 0;
        auto *AsDBEdit = dynamic_cast<TVelmDBActiveEdit *>(aAlignControl);
        if (AsDBEdit || dynamic_cast<TVelmDBGridInplaceEdit *>(aAlignControl)) {
            // Both kinds of field editor are replaced by a hidden, ownerless clone bound to the
            // same field. It lives until this call returns, and aAlignControl means the clone from
            // its reassignment on.
            Hidden.reset(new TVelmDBActiveEdit(nullptr));
            Hidden->isAlphaEditor = true;
            Hidden->SetVisible(false);
            if (Application && Application->MainForm())
                Hidden->SetParent(static_cast<TWinControl *>(Application->MainForm()));
            Hidden->SetDataSource(aDataSource);
            Hidden->SetDataField(aDataField);
            Hidden->SetTop(0);
            Hidden->SetLeft(0);
            Hidden->SetColor(AlphaKeysHighlight);
            if (AsDBEdit)
                Hidden->SetMonthYearReadOnly(AsDBEdit->MonthYearReadOnly());
            if (Parola)
                Hidden->SetPasswordChar(u'*');
            aAlignControl = Hidden.get();
        }
        // A field name that is not found counts as ftUnknown and keeps the alphanumeric pad.
        switch (TField *F = D->FindField(aDataField); F ? F->DataType() : ftUnknown) {
        case ftInteger:
        case ftFloat:
        case ftBCD:
        case ftFMTBcd:
            Slot = &FrmDBNumPad;
            PadTag = 1;
            break;
        case ftDate:
        case ftDateTime:
        case ftTimeStamp:
            Slot = &FrmDBDateKeys;
            PadTag = 2;
            MaxDate = Date() + 1000;
            if (Hidden && Hidden->MonthYearReadOnly()) {
                // the working month as limits; a month that is no date is said and nothing shows
                try {
                    // With WorkingYear 2024 and WorkingMonth 2 the limits become 1 and 29 February
                    // 2024, in place of 0 and today plus 1000 days.
                    MinDate = EncodeDate(WorkingYear, WorkingMonth, 1);
                    MaxDate = EncodeDate(WorkingYear, WorkingMonth, DaysInMonth(WorkingMonth, WorkingYear));
                } catch (const Exception &E) {
                    VelmMessageDlg(E.Message, QString(), mtError, TMsgDlgButtons{mbOK}, mbOK, 0);
                    return 0;
                }
            }
            break;
        default: break;
        }
    }
    // Each pad is made on first use, owned by Application and then reused, so whatever depends on
    // the call has to be set again below.
    if (!*Slot) {
        *Slot = New<TFrmDBAlphaKeys>(Application);
        (*Slot)->SetDoubleBuffered(true);
        (*Slot)->SaveName = PadTag == 1 ? QStringLiteral("FrmNumPad")
                            : PadTag == 2 ? QStringLiteral("FrmDateKeys")
                                          : QStringLiteral("FrmAlphaKeys");
    }
    TFrmDBAlphaKeys *Pad = *Slot;
    Pad->Tag = PadTag;
    if (PadTag == 2) {
        // widen before narrowing, so that the old limits never refuse the new ones
        Pad->DatePad->SetMaxDate(std::max(MaxDate, Pad->DatePad->MaxDate()));
        // Going from April back to March, the upper limit stays at 30 April while the lower one
        // drops to 1 March, and only then falls to 31 March. Setting 31 March first would put it
        // below the old lower limit of 1 April.
        Pad->DatePad->SetMinDate(MinDate);
        Pad->DatePad->SetMaxDate(MaxDate);
        Pad->XD->SetMaxDate(std::max(MaxDate, Pad->XD->MaxDate()));
        Pad->XD->SetMinDate(MinDate);
        Pad->XD->SetMaxDate(MaxDate);
        Pad->TimeVisible = CereOra;
    }
    if (Hidden)
        Hidden->OnKeyPress = [Pad](TObject *S, QChar &K) { Pad->BufferKeyPress(S, K); };

    QString Caption = Capt;
    if (Caption.isEmpty() && aAlignControl)
        Caption = aAlignControl->Hint();
    if (Caption.isEmpty())
        Caption = aDataField;
    Pad->SetCaption(Caption);
    Pad->DBStyle = true;
    Pad->Clona = bool(Hidden);
    Pad->Centrat = false;
    Pad->SearchStyle = aFilterControl != nullptr;
    // Here aDataText is input: "AD" enables both buttons, "A" only BAdaug, and outside search
    // style both stay off.
    Pad->BAdaug->SetEnabled(Pad->SearchStyle && aDataText.contains(u'A'));
    Pad->BEdit->SetEnabled(Pad->SearchStyle && aDataText.contains(u'D'));
    Pad->AlignControl = aAlignControl;
    Pad->FilterControl = aFilterControl;
    Pad->DataSource = aDataSource;
    Pad->DataField = aDataField;
    Pad->CazCuloare = aCazCuloare;
    Pad->ClientForm = aForm;
    if (Pad->SearchStyle) {
        // The colours are saved before the highlight overwrites them; with aCazCuloare -1 neither
        // control is highlighted.
        if (aAlignControl)
            Pad->OldAlignColor = aAlignControl->Color();
        if (aFilterControl)
            Pad->OldFilterColor = aFilterControl->Color();
        if (aCazCuloare == 0 && aAlignControl)
            aAlignControl->SetColor(AlphaKeysHighlight);
        else if (aCazCuloare == 1 && aFilterControl)
            aFilterControl->SetColor(AlphaKeysHighlight);
    }
    // Declared after Hidden, so it is destroyed first and Align still points at a live control
    // when the clone is in use. It runs once the modal loop has ended, also on an exception.
    struct TColorsBack {
        TFrmDBAlphaKeys *Pad;
        TWinControl *Align, *Filter;
        ~TColorsBack()
        {
            if (!Pad->SearchStyle)
                return;
            if (Filter)
                Filter->SetColor(Pad->OldFilterColor);
            if (Align)
                Align->SetColor(Pad->OldAlignColor);
        }
    } ColorsBack{Pad, aAlignControl, aFilterControl};
    const int Result = Pad->ShowModal();
    // The text must be copied before the clone is destroyed on return; any result but mrOk leaves
    // aDataText as it was.
    if (Hidden && Result == mrOk)
        aDataText = Hidden->Text();
    if (aAlignControl)
        if (auto *F = dynamic_cast<TVelmForm *>(aAlignControl->Owner()))
            F->SetBackgroundMoveEnabled(false);
    return Result;
}

// Gives one control AlphaKeysHighlight and the other its saved colour. Without both controls there
// is nothing to switch between, so nothing changes.
void TFrmDBAlphaKeys::Highlight(bool Grid)
{
    if (!OutPutControlPrim || !OutPutControlSec)
        return;
    OutPutControlPrim->SetColor(Grid ? AlphaKeysHighlight : OldAlignColor);
    OutPutControlSec->SetColor(Grid ? OldFilterColor : AlphaKeysHighlight);
    OutPutControlPrim->Invalidate();
    OutPutControlSec->Invalidate();
}

// Sends the keys to the grid again but, unlike OutputToGrid, leaves the focus alone.
void TFrmDBAlphaKeys::AfterFilterEnter()
{
    OutPutControl = OutPutControlPrim;
    if (OutPutControlSec)
        Highlight(true);
}

void TFrmDBAlphaKeys::OutputToGrid(TObject *)
{
    if (OutPutControlSec)
        Highlight(true);
    OutPutControl = OutPutControlPrim;
    if (OutPutControl && OutPutControl->CanFocus())
        OutPutControl->SetFocus();
}

void TFrmDBAlphaKeys::OutputToFilter(TObject *)
{
    if (!OutPutControlSec)
        return;
    Highlight(false);
    OutPutControl = OutPutControlSec;
    if (OutPutControl->CanFocus())
        OutPutControl->SetFocus();
}

// The search runs only when a filter control exists and the primary output is a grid; the focus
// goes to the current output either way.
void TFrmDBAlphaKeys::FindInGrid(TObject *)
{
    if (OutPutControlSec)
        if (auto *G = dynamic_cast<TVelmDBCustomGrid *>(OutPutControlPrim))
            G->FindText();
    if (OutPutControl && OutPutControl->CanFocus())
        OutPutControl->SetFocus();
}

void TFrmDBAlphaKeys::SortGrid(TObject *)
{
    if (OutPutControlSec) {
        SendKeyToOutput(VK_UP);
        if (auto *G = dynamic_cast<TVelmDBCustomGrid *>(OutPutControlPrim))
            G->MakeSortColumnFromFilter();
    }
    if (OutPutControl && OutPutControl->CanFocus())
        OutPutControl->SetFocus();
}

// Only forgets the pads, which Application owns and frees; a later ExecuteDB would make new ones.
void FinalizeVelmDBAlphaKeys() { FrmDBAlphaKeys = FrmDBNumPad = FrmDBDateKeys = nullptr; }

VL_BEGIN_CLASS(TFrmDBAlphaKeys, TFrmAlphaKeys)
VL_END_CLASS
