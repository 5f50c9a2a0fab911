#pragma once
// The framework's message box and its process-wide state. GUI thread only.
#include "core/VelmCtrl32Global.h"
#include "platform/rtl/Set.h"
#include "platform/vcl/Forms.h"

#include <QPoint>
#include <QString>

class TButton;
class TStringList;
class TMessageForm;

VL_ENUM(TMsgDlgType, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom)
VL_ENUM(TMsgDlgBtn, mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp,
        mbClose)
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// Shows Msg ("#" a line break; "<UNIC" key "UNIC>" makes the answer rememberable) and returns the
// modal result, or 0 when nothing was shown (interactive mode off, an empty text, the application
// closing itself, a quiet one-button message under test). An empty Caption takes the title of
// DlgType; a negative HelpCtx hides "Nu mai afisa acest mesaj".
int VelmMessageDlg(const QString &Msg, const QString &Caption, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                   TMsgDlgBtn DefaultBtn, int HelpCtx);

extern TStringList *RememberedAnswers;   // sorted keys, the answer as the item's object
extern bool LastAnswerRemembered;        // the last shown dialog stored its answer
extern QString DialogTitles[5];          // by TMsgDlgType; filled from the dialog texts
extern QString MsgUserName;              // shown in the header
extern TMessageForm *CurrentMessageForm; // the form whose auto-close timer runs
extern int MsgAutoCloseTicks;            // 100 ms units; 0 counts as 300
extern bool UnattendedAnswers;
extern bool MsgAutoClose;
extern int MsgTextMargin;                // pixels around the measured text
extern int MsgMinClientWidth;

// The balloon: a face shown beside a control for a moment, pressing its button when clicked.
// Stand-in until the framework forms issue lands: the form is made, sized and placed as asked but
// not painted nor shown, and no timer closes it or presses the button; whoever frees it ends it.
class TVelmTimeMessageForm : public TForm {
    VL_CLASS(TVelmTimeMessageForm)
    using TForm::TForm;
    ~TVelmTimeMessageForm() override;
    static TVelmTimeMessageForm *MyCreate(TComponent *AOwner, TButton *EditBtn, TVelmFacesKindType Face);

    int contor = 3;             // timer ticks left before the balloon closes
    bool DoEditClick = false;   // press btn when it closes
    TButton *btn = nullptr;     // not owned; may be nil
    TVelmFacesKindType Face = faceStopMark;
};

extern TVelmTimeMessageForm *BalloonForm;   // the one balloon now shown, or nil

// Nothing while a balloon is shown; at least 140 wide, and 70 (stop mark) or 30 high; at Pos on
// the screen.
void ShowBalloon(int Ticks, TButton *EditBtn, const QPoint &Pos, int Width, int Height, TVelmFacesKindType Face);

// Unit initialisation and finalisation.
void InitializeVelmMultiLangDlg();
void FinalizeVelmMultiLangDlg();
