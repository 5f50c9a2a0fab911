#pragma once
// The touch-screen keyboard: one modal form of large glass keys that types into another control by
// sending it key messages. It carries four pads, chosen per call: the alphanumeric pad, the numeric
// pad, the date pad (month calendar, date and time pickers, hour and minute setters) and the search
// strip that drives a grid or list. The caller's control is docked into the pad's top strip while the
// pad shows, or, without one, the pad types into a hidden edit of its own and hands its text back.
// The data-aware keypad (VelmDBAlphaKeys) reuses the form and overrides its five search hooks.
#include "forms/VelmDBEditForm.h"

#include <QHash>
#include <QRect>

class TDataSource;
class TDateTimePicker;
class TMonthCalendar;
class TPanel;
class TVelmActiveEdit;
class TVelmGlassButton;
class TVelmMovePanel;

class TFrmAlphaKeys : public TVelmDBEditForm {
    VL_CLASS(TFrmAlphaKeys)
    using TVelmDBEditForm::TVelmDBEditForm;

public:
    // Types into aAlignControl (nil: into a hidden edit whose text comes back in aDataText on mrOk);
    // aDataText "%SEARCH%" asks for the search strip, Numeric for the numeric pad. aFilterControl
    // places the hidden edit and is the second output control; aForm is the form the pad is placed
    // under; aMask is the hidden edit's mask. mrOk from Enter, mrCancel from Esc.
    static int Execute(const QString &Titlu, bool Parola, bool Numeric, TWinControl *aAlignControl,
                       TWinControl *aFilterControl, QString &aDataText, TVelmForm *aForm, const QString &aMask);

    // The search hooks, empty here; the data-aware pad overrides them.
    virtual void AfterFilterEnter() {}
    virtual void OutputToGrid(TObject *) {}
    virtual void OutputToFilter(TObject *) {}
    virtual void FindInGrid(TObject *) {}
    virtual void SortGrid(TObject *) {}

    // Form events.
    void VelmTitleFormCreate(TObject *Sender);
    void VelmTitleFormShow(TObject *Sender);
    void VelmTitleFormResize(TObject *Sender);
    // No destroy handler: the shadows option comes back when each pad closes, so a pad freed at exit,
    // after the options object, has nothing to give back.
    void VelmTitleFormClose(TObject *Sender, TCloseAction &Action);
    // Keys.
    void b1Click(TObject *Sender);
    void BCapsClick(TObject *Sender);
    void bTabClick(TObject *Sender);
    void BdelClick(TObject *Sender);
    void bupClick(TObject *Sender);
    void bdownClick(TObject *Sender);
    void bleftClick(TObject *Sender);
    void brightClick(TObject *Sender);
    void binsClick(TObject *Sender);
    void bhomeClick(TObject *Sender);
    void bendClick(TObject *Sender);
    void bpgupClick(TObject *Sender);
    void bpgdownClick(TObject *Sender);
    void VelmButton14Click(TObject *Sender);
    void BGrilaClick(TObject *Sender);
    void BFiltruClick(TObject *Sender);
    void FindCol2Click(TObject *Sender);
    void BSortClick(TObject *Sender);
    void BufferKeyPress(TObject *Sender, QChar &Key);
    // Date pad.
    void XDChange(TObject *Sender);
    void XDKeyPress(TObject *Sender, QChar &Key);
    void DatePadClick(TObject *Sender);
    void DatePadDblClick(TObject *Sender);
    void POraxClick(TObject *Sender);
    void PMinxClick(TObject *Sender);
    void BSOClick(TObject *Sender);
    void BCOClick(TObject *Sender);
    void BSMClick(TObject *Sender);
    void BCMClick(TObject *Sender);
    // For hour-choice panels whose Tag is an hour (none in this form).
    void Panel33Click(TObject *Sender);
    void Panel21DblClick(TObject *Sender);

    // WM_KEYDOWN with Key to the output control, synchronously; nothing without one.
    void SendKeyToOutput(uint16_t Key);
    // False (after the message) when the edited control keeps to the working month and the calendar's
    // day lies outside it.
    bool CheckWorkingMonth();
    void DockAlignControl();
    void UndockAlignControl();

    TPanel *PTop = nullptr, *PBuffer = nullptr, *PButt = nullptr;
    TVelmActiveEdit *JALON = nullptr;
    TVelmMovePanel *PAlphaPad = nullptr, *PNumPad = nullptr;
    TPanel *PDatePick = nullptr, *PDateTime = nullptr, *PEditDT = nullptr, *PPick = nullptr;
    TDateTimePicker *XD = nullptr, *XT = nullptr;
    TMonthCalendar *DatePad = nullptr;
    TPanel *PTime = nullptr, *POraMin = nullptr, *POra = nullptr, *POrax = nullptr, *PMin = nullptr,
           *PMinx = nullptr, *Panel19 = nullptr, *PBut = nullptr, *pFenta = nullptr;
    TVelmGlassButton *BSO = nullptr, *BCO = nullptr, *BSM = nullptr, *BCM = nullptr, *BOk = nullptr,
                     *VelmGlassButton6 = nullptr;
    TVelmGlassButton *BCancelMic = nullptr, *BCaps = nullptr, *benter = nullptr, *bpctx = nullptr;
    TVelmGlassButton *BFiltru = nullptr, *BGrila = nullptr, *BSort = nullptr, *BAdaug = nullptr, *BEdit = nullptr,
                     *bCancel = nullptr;

    int LastW = 0, LastH = 0;
    bool CapsOn = false;
    bool ShiftOn = false;
    TWinControl *OldParent = nullptr;
    int OldFontSize = 0;
    QRect OldSize;   // Left, Top, Left + Width, Top + Height of the docked control
    TAnchors OldAnchors;
    bool SkipCalendar = false;
    int DesignStripHeight = 68;   // PTop's height in the form resource
    bool KOptiuniShadows = false;

    TVelmForm *ClientForm = nullptr;
    bool Clona = false;         // the align control is the pad's hidden edit
    bool Centrat = false;       // centred on the screen
    bool TimeVisible = false;   // the date pad edits the time of day too
    bool SearchStyle = false;
    bool DBStyle = false;
    TDataSource *DataSource = nullptr;
    QString DataField;
    TWinControl *AlignControl = nullptr;
    TWinControl *FilterControl = nullptr;
    TWinControl *OutPutControl = nullptr;
    TWinControl *OutPutControlPrim = nullptr;
    TWinControl *OutPutControlSec = nullptr;
    TColor OldAlignColor = 0, OldFilterColor = 0;
    int Ora = 0, Minut = 0;
    int CazCuloare = 0;   // 0 the align control is the output, 1 the filter control, else no highlight

private:
    // Sends one character to Target's window.
    static void SendChar(TWinControl *Target, QChar Ch);
    // The hour or minute typed on a nested numeric pad: 1 when it was not confirmed, 0 when empty,
    // 0 when no number or above Limit.
    static int AskNumber(const QString &Caption, const QString &Shown, int Limit);
    void ShowOra();
    void ShowMinut();
    void LayoutAlphaPad();
    void LayoutNumPad();
    // Each key's caption whole beside its glyph: a smaller font on a narrow key, the glyph alone where
    // no caption fits; a key wide enough again gets its own font and caption back.
    void FitKeyCaptions();
    void Place();
    struct TKeyLook {
        int FontHeight;
        bool CaptionVisible, Centered;
    };
    QHash<const TVelmGlassButton *, TKeyLook> KeyLooks;   // each key as its form resource made it
};

// The pads of Execute, made on first use and owned by the application; nil until then and after the
// unit's finalization.
extern TFrmAlphaKeys *FrmAlphaKeys;
extern TFrmAlphaKeys *FrmNumPad;
extern TFrmAlphaKeys *FrmSearchPad;
// The hidden edit of the innermost running Execute, nil otherwise.
extern TVelmActiveEdit *AlphaKeysHiddenEdit;

// Forgets the pads (the application frees them) and ends touch-screen mode.
void FinalizeVelmAlphaKeys();
