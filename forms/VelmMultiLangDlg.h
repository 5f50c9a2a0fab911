#pragma once
// The framework's message box and its process-wide state. GUI thread only.
#include "core/VelmCtrl32Global.h"
#include "core/VelmEntries.h"
#include "platform/rtl/Set.h"
#include "platform/vcl/Forms.h"

#include <QPoint>
#include <QString>

class TButton;
class TStringList;
class TMessageForm;

// Shows Msg ("#" a line break; "<UNIC" key "UNIC>" makes the answer rememberable) and returns the
// modal result, or 0 when nothing was shown (interactive mode off, an empty text, the application
// closing itself, a quiet one-button message under test). An empty Caption takes the title of
// DlgType; a negative HelpCtx hides "Nu mai afisa acest mesaj". The lower tiers call it through
// CallVelmMessageDlg (core/VelmEntries.h). While the unit does not run it answers as that entry's
// fallback, UnshownMessageDlg.
int VelmMessageDlg(const QString &Msg, const QString &Caption, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                   TMsgDlgBtn DefaultBtn, int HelpCtx);

extern TStringList *RememberedAnswers;   // sorted keys, the answer as the item's object
extern bool LastAnswerRemembered;        // the last shown dialog stored its answer
extern QString DialogTitles[5];          // by TMsgDlgType; copied from the dialog texts while the unit runs
extern QString MsgUserName;              // shown in the header
extern TMessageForm *CurrentMessageForm; // the form whose auto-close timer runs
extern int MsgAutoCloseTicks;            // 100 ms units; 0 counts as 300
extern bool UnattendedAnswers;
extern bool MsgAutoClose;
extern int MsgTextMargin;                // pixels around the measured text
extern int MsgMinClientWidth;

// The balloon: a round, half-transparent face shown beside a control for a moment without taking
// the focus; a click (or Enter) on it closes it at the next tick and presses its button.
class TVelmTimeMessageForm : public TForm {
    VL_CLASS(TVelmTimeMessageForm)
    using TForm::TForm;
    ~TVelmTimeMessageForm() override;
    static TVelmTimeMessageForm *MyCreate(TComponent *AOwner, TButton *EditBtn, TVelmFacesKindType Face);

    int contor = 3;             // timer ticks left before the balloon closes
    bool DoEditClick = false;   // press btn when it closes
    TButton *btn = nullptr;     // not owned; may be nil; cleared when the button is freed
    TVelmFacesKindType Face = faceStopMark;

protected:
    void WndProc(TMessage &Message) override;
    void Paint() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
};

extern TVelmTimeMessageForm *BalloonForm;   // the one balloon now shown, or nil
constexpr uintptr_t BalloonTimerId = 6;

// Nothing while a balloon is shown; at least 140 wide, and 70 (stop mark) or 30 high; at Pos on
// the screen. It stays for four periods of Ticks x 200 ms.
void ShowBalloon(int Ticks, TButton *EditBtn, const QPoint &Pos, int Width, int Height, TVelmFacesKindType Face);

class TPanel;
class TVelmMessageForm;
// Asks for one line of text in a framework-styled dialog; true when confirmed with OK, Value then
// holding the text (Base64-encoded with Base64, which also decodes the Value shown).
bool VelmInputQuery(const QString &Caption, const QString &Prompt, QString &Value, bool PasswordMode, bool Base64);
// The styled dialog around Content (placed on it) with OK and Cancel; the caller shows it modally
// and frees it, and frees Content.
TVelmMessageForm *VelmBuildDialog(const QString &Caption, TPanel *Content, int HelpCtx);

// Unit initialisation and finalisation.
void InitializeVelmMultiLangDlg();
void FinalizeVelmMultiLangDlg();
