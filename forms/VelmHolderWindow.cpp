/*
 * A stay-on-top trace window that collects message lines, bracketed names and access-denied texts
 * in memos and can write them to log files. ShowMsgHolder creates it, publishes it through the
 * globals MsgHolder, TraceSink and ScriptMemo, and applies the options, size and place kept in
 * other globals. Closing copies the current settings back to those globals, which outlive the
 * window, and saves the logs when auto-save is on. ReopenMsgHolder joins both halves: it closes
 * the old window, shows a new one and loads the last saved log into it. The MsgHolderCreated flag,
 * not the pointer, decides whether a window may be created.
 */
#include "forms/VelmHolderWindow.h"

#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "controls/VelmTitle.h"
#include "core/TexteCtrl32.h"
#include "core/VelmDBDataModule.h"
#include "core/VelmDBSQLTable.h"
#include "core/VelmEntries.h"
#include "core/VelmGlobals.h"
#include "core/uCustomStrings.h"
#include "forms/InputText.h"
#include "forms/VelmWindows.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/WinApi.h"

#include <QFile>

#include <algorithm>

// The window last created by ShowMsgHolder. The destructor clears it only if it still points to
// the dying window, so a newer window's registration survives the end of an older one.
TMsgHolder *MsgHolder = nullptr;

static QString Overline(int n) { return QString(n, QChar(0x00AF)); }   // "¯"

// ---- the window ----------------------------------------------------------------------------

VL_BEGIN_CLASS(TMsgHolder, TVelmTitleForm)
    .Field("TitleBar1", &TMsgHolder::TitleBar1)
    .Field("FmtLabelInfo1", &TMsgHolder::FmtLabelInfo1)
    .Field("PStart", &TMsgHolder::PStart)
    .Field("BPlus", &TMsgHolder::BPlus)
    .Field("BMinus", &TMsgHolder::BMinus)
    .Field("BComponents", &TMsgHolder::BComponents)
    .Field("Panel1", &TMsgHolder::Panel1)
    .Field("BTrace", &TMsgHolder::BTrace)
    .Field("Beep", &TMsgHolder::Beep)
    .Field("NoMsg", &TMsgHolder::NoMsg)
    .Field("AutoSalvare", &TMsgHolder::AutoSalvare)
    .Field("SQL", &TMsgHolder::SQL)
    .Field("PDate", &TMsgHolder::PDate)
    .Field("BFind", &TMsgHolder::BFind)
    .Field("BFindNext", &TMsgHolder::BFindNext)
    .Field("BHide", &TMsgHolder::BHide)
    .Field("oBtCancel", &TMsgHolder::oBtCancel)
    .Field("MsgMemo", &TMsgHolder::MsgMemo)
    .Field("SplitterPreview", &TMsgHolder::SplitterPreview)
    .Field("Panel4", &TMsgHolder::Panel4)
    .Field("Label2", &TMsgHolder::Label2)
    .Field("KMemo", &TMsgHolder::KMemo)
    .Field("Panel5", &TMsgHolder::Panel5)
    .Field("BClear", &TMsgHolder::BClear)
    .Field("Label1", &TMsgHolder::Label1)
    .Field("Keep", &TMsgHolder::Keep)
    .Field("Splitter1", &TMsgHolder::Splitter1)
    .Field("Label3", &TMsgHolder::Label3)
    .Field("PMemo", &TMsgHolder::PMemo)
    .Event("OnTraceMessage", static_cast<TOnTraceMessage TMsgHolder::*>(&TMsgHolder::OnTraceMessage))
    .Event("OnDblClickKMemo", &TMsgHolder::OnDblClickKMemo)
    .Method("VelmTitleFormCloseQuery", &TMsgHolder::VelmTitleFormCloseQuery)
    .Method("VelmTitleFormKeyDown", &TMsgHolder::VelmTitleFormKeyDown)
    .Method("VelmTitleFormShow", &TMsgHolder::VelmTitleFormShow)
    .Method("PStartDblClick", &TMsgHolder::PStartDblClick)
    .Method("BComponentsClick", &TMsgHolder::BComponentsClick)
    .Method("BTraceClick", &TMsgHolder::BTraceClick)
    .Method("NoMsgClick", &TMsgHolder::NoMsgClick)
    .Method("SQLClick", &TMsgHolder::SQLClick)
    .Method("SQLChanging", &TMsgHolder::SQLChanging)
    .Method("NoMsgChanging", &TMsgHolder::NoMsgChanging)
    .Method("BFindClick", &TMsgHolder::BFindClick)
    .Method("BFindNextClick", &TMsgHolder::BFindNextClick)
    .Method("BHideClick", &TMsgHolder::BHideClick)
    .Method("oBtCancelClick", &TMsgHolder::oBtCancelClick)
    .Method("MsgMemoDblClick", &TMsgHolder::MsgMemoDblClick)
    .Method("KMemoDblClick", &TMsgHolder::KMemoDblClick)
    .Method("BClearClick", &TMsgHolder::BClearClick)
    .Method("PMemoDblClick", &TMsgHolder::PMemoDblClick)
VL_END_CLASS

TMsgHolder::~TMsgHolder()
{
    // ScriptMemo may point at line storage that belongs to this memo, and would dangle after the
    // destructor. It is compared first because a newer window may already have put its own lines
    // there.
    if (MsgMemo && ScriptMemo == MsgMemo->Lines())
        ScriptMemo = nullptr;
    if (TraceSink == this)
        TraceSink = nullptr;
    // Skipped when ReopenMsgHolder deletes the window, as that has already cleared the pointer and
    // the flag.
    if (MsgHolder == this) {
        MsgHolder = nullptr;
        MsgHolderCreated = false;
    }
}

TStrings *TMsgHolder::MsgLines() const { return MsgMemo->Lines(); }
TStrings *TMsgHolder::KLines() const { return KMemo->Lines(); }
TStrings *TMsgHolder::PLines() const { return PMemo->Lines(); }
TStrings *TMsgHolder::KeepLines() const { return Keep->Lines(); }

bool TMsgHolder::TraceMode() const { return BTrace->Checked(); }
bool TMsgHolder::TraceModeSQL() const { return SQL->Checked(); }

// Sets the box and the global together, so the two agree without relying on the box's click event.
void TMsgHolder::ForceTraceMode()
{
    BTrace->SetChecked(true);
    MsgHolderTrace = true;
}

// Copies the window's state into globals, to be read again when the next window is created. Runs
// from the close query, while the controls still exist.
void TMsgHolder::GetPermanentOptions()
{
    MsgHolderTrace = BTrace->Checked();
    MsgHolderQuiet = NoMsg->Checked();
    MsgHolderSQL = SQL->Checked();
    BeepMsgHolder = Beep->Checked();
    AutoSaveMsgHolder = AutoSalvare->Checked();
    // From here ShowMsgHolder may build another window, even though this one is not destroyed yet.
    MsgHolderCreated = false;
    MsgHolderAB = AlphaBlendValue();
    MsgHolderW = Width();
    MsgHolderH = Height();
    MsgHolderT = Top();
    MsgHolderL = Left();
}

// The counterpart of GetPermanentOptions for the check boxes only; ShowMsgHolder applies the
// opacity, size and place itself.
void TMsgHolder::SetPermanentOptions()
{
    BTrace->SetChecked(MsgHolderTrace);
    NoMsg->SetChecked(MsgHolderQuiet);
    SQL->SetChecked(MsgHolderSQL);
    Beep->SetChecked(BeepMsgHolder);
    AutoSalvare->SetChecked(AutoSaveMsgHolder);
    if (Application)
        Application->ProcessMessages();
}

// Masking happens before the text enters the memo, so a saved log or a clipboard copy of these
// lines holds the masked form as well.
void TMsgHolder::AddLine(const QString &S) { MsgMemo->Append(MaskPasswords(S)); }

// Adds S as "<S>" unless the list already contains that text. The brackets matter: KMemoDblClick
// uses them to find the name around the caret.
void TMsgHolder::AddLineK(const QString &S)
{
    if (!KMemo->Text().contains(S))
        KMemo->Append(u'<' + S + u'>');
}

// Each entry is followed by a row of 13 overline characters, which separates it from the next one.
void TMsgHolder::AddLineP(const QString &S)
{
    PMemo->Append(MaskPasswords(S));
    PMemo->Append(Overline(13));
}

void TMsgHolder::MakeNoise()
{
    if (Beep->Checked())
        MessageBeep(0);
}

// The stamp of the window's creation time, made unique in the folder: a second window of the
// same second, or of another process, gets "_2", "_3"... instead of replacing the first one's logs.
static QString ClaimLogName(const QString &Folder, const QString &Stamp)
{
    for (int n = 1;; ++n) {
        const QString name = Folder + QStringLiteral("/M") + Stamp + (n > 1 ? u'_' + QString::number(n) : QString()) + QStringLiteral(".txt");
        // The save puts its side files under the same name plus K or P. A name with such a file
        // left over is passed by, otherwise ReopenMsgHolder could load another window's list with
        // this log.
        if (QFile::exists(name + u'K') || QFile::exists(name + u'P'))
            continue;
        // NewOnly makes the test and the creation one step: opening fails if the file exists, so
        // two processes cannot both claim a name. The empty file left behind reserves the name
        // until SaveLogs fills it.
        QFile claim(name);
        if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
        if (!claim.exists())   // not a name taken but a folder we cannot write: let the save say so
            return name;
    }
}

// Detaches the window before it goes: the handler and ScriptMemo are dropped and UseMsgHolder is
// switched off. The handler is lost here, so code that wants to reuse it must copy it before
// calling Close, as ReopenMsgHolder does.
void TMsgHolder::VelmTitleFormCloseQuery(TObject *, bool &CanClose)
{
    CanClose = true;
    OnDblClickKMemo = nullptr;
    UseMsgHolder = false;
    ScriptMemo = nullptr;
    GetPermanentOptions();
    // An empty message memo writes no file at all, even if the other lists have lines, and
    // LastMsgLogFile keeps naming the earlier log.
    if (AutoSalvare->Checked() && !MsgMemo->Text().isEmpty())
        SaveLogs();
}

void TMsgHolder::SaveLogs()
{
    const QString folder = ExeDir() + QStringLiteral("/Mesaje");
    if (!ForceDirectories(folder)) {
        const QString text = MLCtrl32 ? MLCtrl32->mlNuPotCreaDirectorulS->Text() : QStringLiteral("Nu pot crea directorul # %s");
        CallVelmMessageDlg(Format(text, {QString(folder).replace(QStringLiteral("\\"), QStringLiteral("\\\\"))}), {},
                           mtInformation, {mbOK}, mbOK, 0);
        return;
    }
    QString stamp = PDate->Caption();
    // Removes or replaces the separators that do not belong in a file name: a caption like
    // dd/mm/yyyy hh:nn:ss gives ddmmyyyy_hh_nn_ss. The caption is set when the window is created,
    // so saving later does not change the stamp.
    stamp.remove(u'/').remove(u'.').replace(u':', u'_').replace(u' ', u'_');
    LastMsgLogFile = ClaimLogName(folder, stamp);
    try {
        MsgLines()->SaveToFile(LastMsgLogFile);
    } catch (...) {
        QFile::remove(LastMsgLogFile);   // the empty claim
        throw;
    }
    // The side files exist only when their list had lines, which is why ReopenMsgHolder tests for
    // each before loading it.
    if (KLines()->Count() > 0)
        KLines()->SaveToFile(LastMsgLogFile + u'K');
    if (PLines()->Count() > 0)
        PLines()->SaveToFile(LastMsgLogFile + u'P');
}

void TMsgHolder::VelmTitleFormShow(TObject *)
{
    // The window's own tool buttons write no stopwatch lines into the trace they show, and the
    // recorder writes none for the memo that shows it.
    for (TVelmNiceButton *B : std::initializer_list<TVelmNiceButton *>{BPlus, BMinus, BHide, BFind, BFindNext, BClear,
                                                                     BComponents})
        B->VoodooButton = true;
    MsgMemo->FaraAddWiz = true;
    // The title bar is as light as the window: its caption is dark, and grey while the window is
    // disabled (as it is under every message box).
    TitleBar1->Special = true;
    TitleBar1->FontColor = clBlack;
    TitleBar1->GrayedFontColor = clGray;
    // Done at the first show only. ArrangeSideColumn changes these heights, so reading them again
    // at a later show would take a squeezed height for the designed one.
    if (!Panel4->OnResize) {
        FKMemoWanted = KMemo->Height();
        FKeepWanted = Keep->Height();
        // A drag of the splitter becomes the new wanted height; without this the next resize would
        // put the list back to its designed height.
        Splitter1->OnMoved = [this](TObject *) { FKeepWanted = Keep->Height(); };
        Panel4->OnResize = [this](TObject *) { ArrangeSideColumn(); };
    }
    ArrangeSideColumn();
}

// The side column at the window's height. Its parts come in this order of need: the constants list,
// the clear button, the access-denied list, the lines to keep. Each shows whole, a list with two rows
// at the least, or not at all while the column is too short for it; the height left over goes to the
// lists up to their designed heights, the rest to the last list shown.
void TMsgHolder::ArrangeSideColumn()
{
    const int Room = Panel4->ClientHeight();
    const int KMin = KMemo->HeightForRows(2), PMin = PMemo->HeightForRows(2), KeepMin = Keep->HeightForRows(2);
    int Used = 0;
    // Reserves Need if it still fits and leaves Used alone if not. Each part below also requires
    // the one before it, so a small later part cannot show while a more needed one is missing.
    // With needs of 50, 26, 50 and 54 and a Room of 160, the first three fit (Used 126) and the
    // fourth would make 180, so it stays hidden.
    const auto Fits = [&](int Need) { return Used + Need <= Room && (Used += Need, true); };
    const bool Constants = Fits(Label2->Height() + KMin);
    const bool Clear = Constants && Fits(Panel5->Height());
    const bool Denied = Clear && Fits(Label3->Height() + PMin);
    const bool Kept = Denied && Fits(Label1->Height() + KeepMin + Splitter1->Height());
    int Spare = Room - Used;
    // Gives a list its minimum plus as much of Spare as it wants, and takes that from Spare. A
    // wanted height below the minimum adds nothing. The calls run in order of need: with Spare 34,
    // a minimum of 34 and a wanted height of 100, the first list gets 68 and nothing is left for
    // the next.
    const auto Grow = [&Spare](int Min, int Wanted) {
        const int More = std::clamp(Wanted - Min, 0, Spare);
        Spare -= More;
        return Min + More;
    };
    // Without the access-denied list this is the last list shown, so it takes all the spare height
    // instead of stopping at its wanted one.
    const int KHeight = Denied ? Grow(KMin, FKMemoWanted) : KMin + Spare;
    const int KeepHeight = Kept ? Grow(KeepMin, FKeepWanted) : Keep->Height();

    // Alignment is held off until every part has its bounds, so that it does not move parts while
    // they are being placed.
    Panel4->DisableAlign();
    int Top = 0;
    // Places a part at the running Top. Hidden parts get bounds too but do not advance Top, so
    // they leave no gap. The calls below follow the order on screen, from top to bottom, which
    // differs from the order of need above.
    const auto Place = [&](TControl *C, bool Shown, int Height) {
        C->SetBounds(0, Top, Panel4->ClientWidth(), Height);
        C->SetVisible(Shown);
        if (Shown)
            Top += Height;
    };
    Place(Label2, Constants, Label2->Height());
    Place(KMemo, Constants, KHeight);
    Place(Panel5, Clear, Panel5->Height());
    Place(Label1, Kept, Label1->Height());
    Place(Keep, Kept, KeepHeight);
    Place(Splitter1, Kept, Splitter1->Height());
    Place(Label3, Denied, Label3->Height());
    // Takes whatever is left below the other parts. When shown that is at least PMin, since its
    // minimum was reserved in Used and the lists above grew only out of Spare.
    Place(PMemo, Denied, std::max(0, Room - Top));
    Panel4->EnableAlign();
}

void TMsgHolder::VelmTitleFormKeyDown(TObject *, uint16_t &Key, TShiftState Shift)
{
    // Zeroing the key swallows Alt+F4. This test must come before the plain F4 one, or Alt+F4
    // would start a search.
    if (Key == VK_F4 && Shift.Contains(ssAlt))
        Key = 0;
    else if (Key == VK_F4)
        BFindClick(this);
    else if (Key == VK_F5)
        BFindNextClick(this);
}

// BMinus makes the window more opaque by 50, up to 255; any other sender makes it more
// transparent, down to 50, so it cannot fade out completely. From 230 a step up gives 255, from 80
// a step down gives 50.
void TMsgHolder::PStartDblClick(TObject *Sender)
{
    if (Sender == BMinus)
        SetAlphaBlendValue(std::min(AlphaBlendValue() + 50, 255));
    else
        SetAlphaBlendValue(std::max(AlphaBlendValue() - 50, 50));
}

// Whether the object's class, or one of its ancestors, is the named one, for classes this unit
// cannot know.
static bool IsClassNamed(const TObject *Obj, const char *Name)
{
    for (const TClassInfo *c = &Obj->ClassType(); c; c = c->Parent)
        if (c->Name == QLatin1String(Name))
            return true;
    return false;
}

// Writes one line for each component the application owns, apart from the kinds skipped below. The
// type tests run from the first match on, so a component is described by the first branch that
// fits it.
void TMsgHolder::BComponentsClick(TObject *)
{
    if (!Application)
        return;
    for (int i = 0; i < Application->ComponentCount(); ++i) {
        TComponent *c = Application->Components(i);
        QString line;
        if (auto *t = dynamic_cast<TVelmDBSQLTable *>(c)) {
            if (t->Tag == 999)
                continue;
            line = QStringLiteral("Active component[Table ") + c->ClassName() + u'=' + t->SQL() + u']';
        } else if (auto *p = dynamic_cast<TVelmDBStoredProc *>(c)) {
            line = QStringLiteral("Active component[StoredProc ") + c->ClassName() + u'=' + p->ProcName() + u']';
        } else if (auto *f = dynamic_cast<TCustomForm *>(c)) {
            // The trace window is itself owned by the application, so it would otherwise list
            // itself.
            if (f == this || dynamic_cast<TVelmMainWnd *>(f))
                continue;
            line = QStringLiteral("Active component[Form ") + c->ClassName() + u'=' + f->Caption() + u']';
        } else if (auto *m = dynamic_cast<TVelmDBModule *>(c)) {
            line = QStringLiteral("Active component[Module ") + c->ClassName() + u'=' + c->Name() + QStringLiteral("] + UseCount=") +
                   QString::number(m->UseCount());
        } else if (IsClassNamed(c, "TBasicAction") || (dynamic_cast<TDataModule *>(c) && c->ClassName().startsWith(QLatin1String("TMl"))) ||
                   c->ClassName() == QLatin1String("TVelmHintWindow")) {
            continue;
        } else {
            line = QStringLiteral("Active component[") + c->ClassName() + u'=' + c->Name() + u']';
        }
        // Each line goes in at the top, so the list reads in reverse order of ownership, above the
        // messages already there.
        MsgLines()->Insert(0, line);
    }
}

void TMsgHolder::BTraceClick(TObject *) { MsgHolderTrace = BTrace->Checked(); }
void TMsgHolder::NoMsgClick(TObject *) { MsgHolderQuiet = NoMsg->Checked(); }
void TMsgHolder::SQLClick(TObject *) { MsgHolderSQL = SQL->Checked(); }
// A user's click changes the box without its OnClick: the change is taken from the veto event.
void TMsgHolder::SQLChanging(TObject *, TCheckBoxState, TCheckBoxState NewState, bool &)
{
    MsgHolderSQL = NewState == cbChecked;
}
void TMsgHolder::NoMsgChanging(TObject *, TCheckBoxState, TCheckBoxState NewState, bool &)
{
    MsgHolderQuiet = NewState == cbChecked;
}

void TMsgHolder::BFindClick(TObject *)
{
    SelIndex = 0;
    // The flag covers the time the input dialog is open. It is lowered on the exception path as
    // well, otherwise it would stay raised after a failure.
    MsgHolderBusy = true;
    int answer = mrCancel;
    try {
        answer = ExecuteInputText(QStringLiteral("Cauta:"), PStart, SearchText, false, false, false);
    } catch (...) {
        MsgHolderBusy = false;
        throw;
    }
    MsgHolderBusy = false;
    if (answer != mrOk)
        return;
    // Counts from 1, so that 0 means not found. Both sides are upper-cased, which makes the search
    // ignore case.
    SelIndex = int(MsgMemo->Text().toUpper().indexOf(SearchText.toUpper())) + 1;
    // The empty test is needed because an empty text is found at position 0, which would count as
    // a hit at 1.
    if (SelIndex > 0 && !SearchText.isEmpty()) {
        if (MsgMemo->CanFocus())
            MsgMemo->SetFocus();
        MsgMemo->SetSelStart(SelIndex - 1);
        MsgMemo->SetSelLength(int(SearchText.size()));
        SelIndex += int(SearchText.size());
    } else {
        // A failed search leaves the position at the start, so the next BFindNextClick looks from
        // the beginning of the memo.
        SelIndex = 0;
    }
}

void TMsgHolder::BFindNextClick(TObject *Sender)
{
    // With nothing to look for yet, the first F5 acts as F4 and asks for the text.
    if (SearchText.isEmpty()) {
        BFindClick(Sender);
        return;
    }
    const QString piece = MsgMemo->Text().mid(SelIndex, 255);
    const int p = int(piece.toUpper().indexOf(SearchText.toUpper())) + 1;
    if (p <= 0)
        return;
    if (MsgMemo->CanFocus())
        MsgMemo->SetFocus();
    MsgMemo->SetSelStart(SelIndex + p - 1);
    MsgMemo->SetSelLength(int(SearchText.size()));
    // Moves one character past the start of the match. With SelIndex 10 and p 3, the match starts
    // at offset 12 and SelIndex becomes 13, so the same match is not found again.
    SelIndex += p;
}

void TMsgHolder::BHideClick(TObject *) { MsgMemo->SetVisible(!MsgMemo->Visible()); }

void TMsgHolder::oBtCancelClick(TObject *) { Close(); }

// Copies through the selection, so the whole memo stays selected afterwards.
static void CopyAll(TMemo *Memo)
{
    Memo->SelectAll();
    Clipboard()->SetAsText(Memo->SelText());
}

void TMsgHolder::MsgMemoDblClick(TObject *) { CopyAll(MsgMemo); }
void TMsgHolder::PMemoDblClick(TObject *) { CopyAll(PMemo); }

// Hands the name between "<" and ">" around the caret to the handler. In "<ab>", line feed, "<cd>"
// with the caret after c, n starts at 7, walks back to 6 where "<" stands, and the text after it
// up to ">" gives "cd".
void TMsgHolder::KMemoDblClick(TObject *)
{
    const QString text = KMemo->Text();
    if (!OnDblClickKMemo || text.isEmpty())
        return;
    // n counts from 1, as the caret's character before it does
    int n = std::max(KMemo->SelStart(), 1);
    auto at = [&](int i) { return text[i - 1]; };
    // A caret at the start of a line has the line feed before it; stepping over it picks the entry
    // of that line rather than the one above.
    if (n <= text.size() && at(n) == u'\n')
        ++n;
    if (n <= text.size() && at(n) != u'<') {
        // The n > 0 test comes first so that the lookup is not made at position 0. Reaching 0
        // means there is no "<" before the caret, hence no name.
        while (n > 0 && at(n) != u'<')
            --n;
        if (n == 0)
            return;
    }
    // n counts from 1 and mid from 0, so this starts just after the "<".
    const QString piece = text.mid(n, 255);
    const qsizetype close = piece.indexOf(u'>');
    if (close < 0)
        return;
    MsgHolderBusy = true;
    try {
        OnDblClickKMemo(piece.left(close));
    } catch (...) {
        MsgHolderBusy = false;
        throw;
    }
    MsgHolderBusy = false;
}

void TMsgHolder::BClearClick(TObject *)
{
    if (KeepLines()->Count() == 0) {
        MsgMemo->Clear();
        return;
    }
    QStringList keep;
    // Blank lines are left out because every line contains the empty text, and one blank would
    // keep the whole memo. If only blanks were entered, the list is empty and no message line is
    // kept.
    for (int i = 0; i < KeepLines()->Count(); ++i)
        if (!KeepLines()->Strings(i).isEmpty())
            keep << KeepLines()->Strings(i).toUpper();
    MsgMemo->SetVisible(false);
    QStringList kept;
    for (int i = 0; i < MsgLines()->Count(); ++i) {
        const QString line = MsgLines()->Strings(i);
        const QString upper = line.toUpper();
        // One matching text is enough, anywhere in the line and in either case: "error" keeps "SQL
        // Error 12". The kept line itself retains its original case and its order.
        if (std::any_of(keep.begin(), keep.end(), [&](const QString &k) { return upper.contains(k); }))
            kept << line;
    }
    MsgMemo->SetText(kept.join(QStringLiteral("\r\n")));
    MsgMemo->SetVisible(true);
    KMemo->Clear();
    PMemo->Clear();
}

// Does nothing while a window is registered; the handler passed in is then ignored and the
// existing one stays.
void ShowMsgHolder(const TOnDblClickKMemo &Handler)
{
    if (MsgHolderCreated)
        return;
    // Read before the new window is shown, since Show can take the focus; it is given back at the
    // end.
    TCustomForm *active = Screen ? Screen->ActiveForm() : nullptr;
    auto *holder = New<TMsgHolder>(Application);
    MsgHolder = holder;
    TraceSink = holder;
    if (RecorderActive)
        ScriptMemo = holder->MsgLines();
    // Set before SetPermanentOptions, which processes waiting messages: a nested call made from
    // there returns at once instead of building a second window.
    MsgHolderCreated = true;
    holder->OnDblClickKMemo = Handler;
    holder->SkipHolder = RecorderActive;
    holder->SetPermanentOptions();
    UseMsgHolder = true;
    // Besides being shown, this caption is the source of the log file's name in SaveLogs.
    holder->PDate->SetCaption(DateTimeToStr(Now()));
    if (MsgHolderAB < 0 || MsgHolderAB > 255)
        throw ERangeError(QStringLiteral("Range check error"));
    holder->SetAlphaBlendValue(MsgHolderAB);
    // A test run gets a fixed size and place, written over the remembered ones, and skips the
    // screen limits below, so the window does not depend on earlier sessions or the screen.
    if (TestareMode) {
        MsgHolderW = 600;
        MsgHolderH = 180;
        MsgHolderT = 825;
        MsgHolderL = 55;
    }
    holder->SetWidth(MsgHolderW);
    holder->SetHeight(MsgHolderH);
    holder->SetTop(MsgHolderT);
    holder->SetLeft(MsgHolderL);
    if (!TestareMode) {
        // Keeps the top edge at least 50 pixels above the bottom of the screen if the remembered
        // place lies lower: at a screen height of 1080, a Top of 1200 becomes 1030. The left edge
        // is held against the desktop's width in the same way.
        if (Screen && holder->Top() > Screen->Height() - 50)
            holder->SetTop(Screen->Height() - 50);
        if (Screen && holder->Left() > Screen->DesktopWidth() - 50)
            holder->SetLeft(Screen->DesktopWidth() - 50);
        holder->SetWidth(std::max(holder->Width(), 300));
        holder->SetHeight(std::max(holder->Height(), 100));
    }
    if (Application)
        Application->ProcessMessages();
    holder->SetFormStyle(fsStayOnTop);
    // Script lines now go to this memo whether or not the recorder is active; the assignment
    // further up covers only an active recorder during the set-up.
    ScriptMemo = holder->MsgLines();
    holder->Show();
    if (auto *Main = dynamic_cast<TVelmMainWnd *>(Application ? Application->MainForm() : nullptr))
        Main->TraceFirmaLuna();
    // The earlier form is focused only if still visible, as messages were processed in between.
    if (active && active->Visible())
        active->SetFocus();
}

void ReopenMsgHolder()
{
    TOnDblClickKMemo handler;
    if (MsgHolderCreated) {
        MsgHolderCreated = false;
        TMsgHolder *old = MsgHolder;
        // Copied before Close, whose close query clears it.
        handler = old->OnDblClickKMemo;
        // With auto-save on, this writes the log and sets LastMsgLogFile, which is the file loaded
        // below.
        old->Close();
        MsgHolder = nullptr;
        delete old;
    }
    ShowMsgHolder(handler);
    // No log has been saved yet, so the new window stays empty.
    if (LastMsgLogFile.isEmpty())
        return;
    auto load = [](TMemo *Memo, const QString &FileName) {
        // The memo is hidden while it loads and stays so until the caller shows it again. The
        // caret goes to the end, after the last loaded line.
        Memo->SetVisible(false);
        Memo->Lines()->LoadFromFile(FileName);
        Memo->SetSelStart(int(Memo->Text().size()));
    };
    load(MsgHolder->MsgMemo, LastMsgLogFile);
    if (QFile::exists(LastMsgLogFile + u'K')) {
        load(MsgHolder->KMemo, LastMsgLogFile + u'K');
        MsgHolder->KMemo->SetVisible(true);
    }
    if (QFile::exists(LastMsgLogFile + u'P'))
        MsgHolder->PMemo->Lines()->LoadFromFile(LastMsgLogFile + u'P');
    MsgHolder->MsgMemo->SetVisible(true);
    MsgHolder->BringToFront();
}
