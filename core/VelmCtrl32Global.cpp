/*
 * Holds helpers shared by the framework's controls: button and token lists, message boxes, object
 * paths for recorded scripts, date completion and a tracker of option states kept in a text file.
 * The token table is a global made by the unit's initialisation, and replacing tokens does nothing
 * without it. A tracker run locks the status file through a marker file, loads it, finds the
 * option's line, derives its state, asks the user, saves if needed and unlocks.
 */
#include "core/VelmCtrl32Global.h"

#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "core/VelmEntries.h"

#include <algorithm>

// ---- TVelmButtonList

TVelmButtonList::~TVelmButtonList() = default;

// A full array is replaced by one 16 entries larger: with 16 of 16 used, the next Add copies them
// into 32. The limit is checked first, so a refused Add changes nothing.
void TVelmButtonList::Add(TButton *AButton, bool AEnabled)
{
    if (FCount >= MaxEntries)
        throw ERangeError(QStringLiteral("Range check error"));
    if (FCount == FCapacity) {
        const int NewCapacity = FCapacity + 16;
        auto NewArray = std::make_unique<TVelmButtonInfo[]>(NewCapacity);
        std::copy(FArray.get(), FArray.get() + FCount, NewArray.get());
        FArray = std::move(NewArray);
        FCapacity = uint16_t(NewCapacity);
    }
    FArray[FCount] = {AButton, AEnabled};
    ++FCount;
}

// Only a negative index is an error. One at or past FCount passes, and the callers answer null or
// false or ignore the write.
static void CheckButtonIndex(int Index)
{
    if (Index < 0)
        throw ERangeError(QStringLiteral("Range check error"));
}

TButton *TVelmButtonList::GetButton(int Index) const
{
    CheckButtonIndex(Index);
    return Index < FCount ? FArray[Index].Button : nullptr;
}

bool TVelmButtonList::GetEnabled(int Index) const
{
    CheckButtonIndex(Index);
    return Index < FCount && FArray[Index].Enabled;
}

void TVelmButtonList::SetEnabled(int Index, bool Value)
{
    CheckButtonIndex(Index);
    if (Index < FCount)
        FArray[Index].Enabled = Value;
}

// Empties the slot instead of closing the gap, so the other buttons keep their indices. AButton is
// only compared by address, never dereferenced.
void TVelmButtonList::Forget(const TComponent *AButton)
{
    for (int I = 0; I < FCount; ++I)
        if (FArray[I].Button && static_cast<const TComponent *>(FArray[I].Button) == AButton)
            FArray[I].Button = nullptr;
}

// ---- TCstParsingTokens

TCstParsingTokens *CstParsingTokens = nullptr;

static QString TokenName(const QString &AItem, bool Mark)
{
    return Mark ? QStringLiteral("<<") + AItem + QStringLiteral(">>") : AItem;
}

TCstParsingTokens::TCstParsingTokens() : FItems(std::make_unique<TStringList>()) {}

TCstParsingTokens::~TCstParsingTokens() = default;

// Entries are stored as name=value, so AItem must not contain an equals sign. A duplicate name
// throws; SetItemValue replaces a value.
void TCstParsingTokens::Add(const QString &AItem, const QString &AValue, bool Mark)
{
    const QString Name = TokenName(AItem, Mark);
    if (FItems->IndexOfName(Name) >= 0)
        throw Exception(QStringLiteral("TCstParsingTokens.Add: Item already exists!"));
    FItems->Add(Name + u'=' + AValue);
}

void TCstParsingTokens::Del(const QString &AItem, bool Mark)
{
    const int I = FItems->IndexOfName(TokenName(AItem, Mark));
    if (I >= 0)
        FItems->Delete(I);
}

QString TCstParsingTokens::GetItemValue(const QString &AItem) const
{
    return FItems->Values(AItem);
}

// Takes the name exactly as stored, so for a marked token AItem must include the marks.
void TCstParsingTokens::SetItemValue(const QString &AItem, const QString &AValue)
{
    if (FItems->IndexOfName(AItem) < 0)
        FItems->Add(AItem + u'=' + AValue);
    else
        FItems->SetValues(AItem, AValue);
}

QString TCstParsingTokens::GetItems(int Index) const
{
    return Index >= 0 && Index < FItems->Count() ? FItems->Names(Index) : QString();
}

// Works in list order, ignoring case, and each token is replaced in the result of the one before.
// With A=B listed before B=1, the text A ends as 1; in the other order it ends as B.
void TCstParsingTokens::ReplaceTokens(QString &ATarget)
{
    if (!CstParsingTokens)
        return;
    const TStringList &L = *CstParsingTokens->FItems;
    for (int I = 0; I < L.Count(); ++I)
        ATarget = StringReplace(ATarget, L.Names(I), L.ValueFromIndex(I), rfReplaceAll | rfIgnoreCase);
}

void InitializeVelmCtrl32Global()
{
    for (int I = 1; I <= 50; ++I)
        PixelSizes[I] = I;
    if (!CstParsingTokens)
        CstParsingTokens = new TCstParsingTokens;
}

void FinalizeVelmCtrl32Global()
{
    delete CstParsingTokens;
    CstParsingTokens = nullptr;
}

// ---- message wrappers, cursor, properties

bool ConfirmYesNo(const QString &Msg)
{
    return CallVelmMessageDlg(Msg, {}, mtConfirmation, {mbYes, mbNo}, mbYes, 0) == mrYes;
}

void ShowError(const QString &Msg)
{
    CallVelmMessageDlg(Msg, {}, mtError, {mbCancel}, mbCancel, 0);
}

// Does not return to its caller: EAbort, which the VCL treats as a silent exception, skips the
// caller's remaining statements.
void ShowMessageAndAbort(const QString &Msg)
{
    Application->MessageBox(Msg, Application->Title(), MB_OK);
    throw EAbort(QString());
}

void ShowWaitText(const QString &) {}

void HideWaitText() {}

void HourglassOn()
{
    Screen->SetCursor(crHourGlass);
}

void HourglassOff()
{
    Screen->SetCursor(crDefault);
}

bool SetObjectPropByName(TObject *Obj, const QString &PropName, TObject *Value)
{
    // An object without the property counts as success; false means that setting it threw.
    if (!FindPropInfo(Obj, PropName))
        return true;
    try {
        SetObjectProp(Obj, PropName, Value);
        return true;
    } catch (const Exception &) {
        return false;
    }
}

// ---- action-script helpers and QA utilities

int32_t PixelSizes[51] = {};
QString PGActionsFolder = QStringLiteral("Z:\\PostGre\\");
const QString QADoneMarker = QStringLiteral("...Done");

// Collects the names of the forms directly above Control, outermost first, and stops at the first
// parent that is not a form. With form B inside form A, a control directly on B gives
// Aliases.VLE.A.B; without such a parent the result is Aliases.VLE.
QString RecorderFormAlias(const TComponent *Control)
{
    QStringList Chain;
    auto *C = dynamic_cast<const TControl *>(Control);
    for (const TWinControl *P = C ? C->Parent() : nullptr; P && dynamic_cast<const TCustomForm *>(P); P = P->Parent())
        Chain.prepend(u'.' + P->Name());
    const QString S = Chain.join(QString());
    return (UpperCase(S) == QLatin1String(".SERVICEMAINFORM") ? QStringLiteral("Aliases.VelmService")
                                                              : QStringLiteral("Aliases.VLE")) +
           S;
}

// Writes nothing without ScriptMemo, even when List is given. Button Ok on panel P1 of a
// parentless form F1, its owner, gives the label 'OK' and the path Aliases.VLE.F1.P1.Ok. A
// component that is not a control has no parents to walk and contributes just its name.
void RecorderListComponent(const TComponent *Component, TStrings *List, bool AsLogMessage)
{
    if (!ScriptMemo || !Component || Component->Name().isEmpty())
        return;
    QString Path = u'.' + Component->Name() + QStringLiteral(";   // ") + Component->ClassName();
    auto *C = dynamic_cast<const TControl *>(Component);
    for (const TWinControl *P = C ? C->Parent() : nullptr; P; P = P->Parent())
        Path.prepend(u'.' + P->Name());
    const QString Alias = RecorderFormAlias(Component->Owner());
    const QString Line = AsLogMessage
                             ? QStringLiteral("Log.Message('***  ") + Component->Name() + QStringLiteral(" Obj := ") +
                                   Alias + Path + QStringLiteral("***  ');")
                             : QStringLiteral("      '") + UpperCase(Component->Name()) + QStringLiteral("' :") +
                                   u'\t' + QStringLiteral(" Obj := ") + Alias + Path;
    (List ? List : ScriptMemo)->Add(Line);
}

// The walk starts at the control and stops below the form, whose name is taken from Owner instead.
// Ok on panel P1, owned by form F1, gives Aliases.VLE.F1.P1.Ok.
QString RecorderControlPath(const TComponent *Control)
{
    if (!Control)
        return {};
    const TComponent *Owner = Control->Owner();
    QString Chain;
    auto *C = dynamic_cast<const TControl *>(Control);
    for (const TControl *P = C; P && !dynamic_cast<const TCustomForm *>(P); P = P->Parent())
        Chain.prepend(u'.' + P->Name());
    if (!C)
        Chain = u'.' + Control->Name();
    return RecorderFormAlias(Owner) + u'.' + (Owner ? Owner->Name() : QString()) + Chain;
}

int DrawTextStr(TCanvas *Canvas, const QString &Text, QRect &Rect, unsigned Format)
{
    return DrawText(Canvas, Text, Rect, Format);
}

void SetGridFontSize(TControl *, TFont *Font)
{
    if (Font)
        Font->SetSize(LargeFontOption ? 9 : 8);
}

void CompleteDateText(QString &Text, uint16_t DefaultYear, uint16_t DefaultMonth)
{
    const QChar Sep = FormatSettings.DateSeparator;
    QString S = Trim(Text);
    QString Date = S, Time;
    // the time runs from the blank before its first time separator, so a masked edit's blanks
    // inside the date do not cut it
    if (const qsizetype Colon = S.indexOf(FormatSettings.TimeSeparator); Colon > 0)
        if (const qsizetype Blank = S.lastIndexOf(u' ', Colon); Blank >= 0) {
            Date = S.left(Blank);
            Time = u' ' + Trim(S.mid(Blank + 1));
        }
    // Stays true for an empty text too, so an untouched masked edit ends up cleared.
    bool OnlySeparators = true;
    for (QChar C : S)
        if (C != Sep && C != u' ')
            OnlySeparators = false;
    if (OnlySeparators) {
        Text.clear();
        return;
    }
    if (S.startsWith(Sep))
        return;
    QString Day = Date, Rest;
    if (const qsizetype P = Date.indexOf(Sep); P >= 0) {
        Day = Date.left(P);
        Rest = Date.mid(P + 1);
    }
    QString Month = Rest;
    Rest.clear();
    if (const qsizetype P = Month.indexOf(Sep); P >= 0) {
        Rest = Month.mid(P + 1);
        Month = Month.left(P);
    }
    Day = Trim(Day);
    Month = Trim(Month);
    if (Month.isEmpty())
        Month = QString::number(DefaultMonth);
    if (Month.size() == 1)
        Month.prepend(u'0');
    // A blank here means a year left open in the mask: when several blanks stand before the time,
    // the cut is made at the last one and the others remain in Rest. A two-digit year is kept as
    // typed.
    const QString Year = Rest.isEmpty() || Rest.contains(u' ') ? QString::number(DefaultYear) : Rest;
    Text = Day + Sep + Month + Sep + Year + Time;
}

// Turns "Open [12]" into "12"; without a closing bracket after the first opening one, the caption
// comes back whole.
QString StripBrackets(const QString &Caption)
{
    const qsizetype Open = Caption.indexOf(u'[');
    const qsizetype Close = Open >= 0 ? Caption.indexOf(u']', Open + 1) : -1;
    return Close < 0 ? Caption : Caption.mid(Open + 1, Close - Open - 1);
}

namespace {

QString MarkerName(const QString &FileName) { return FileName + QStringLiteral("$$$"); }

QString MarkerHolder(const QString &Marker)
{
    TStringList L;
    L.LoadFromFile(Marker);
    return L.Count() > 0 ? L.Strings(0) : QString();
}

}  // namespace

// The lock is a marker file named after the file plus $$$, with the holder's name on its first
// line. The current user's own marker counts as a lock already held. For another holder, Yes
// deletes the marker and tries again, No looks again without deleting, and any other answer
// returns false.
bool LockFile(const QString &FileName)
{
    const QString Marker = MarkerName(FileName);
    for (;;) {
        if (!FileExists(Marker)) {
            if (!FileExists(Marker)) {
                TStringList L;
                L.Add(CurrentUserName);
                L.SaveToFile(Marker);
                return true;
            }
            continue;
        }
        const QString Holder = MarkerHolder(Marker);
        if (Holder == CurrentUserName)
            return true;
        const int R = CallVelmMessageDlg(FileName + QStringLiteral(" figureaza blocat de ") + Holder +
                                             QStringLiteral(".# Fortzez actualizarea?"),
                                         QStringLiteral("Lock ") + FileName, mtWarning,
                                         TMsgDlgButtons{mbYes, mbNo, mbCancel}, mbCancel, 0);
        if (R == mrYes)
            DeleteFile(Marker);
        else if (R != mrNo)
            return false;   // Cancel, or nobody to answer
    }
}

void UnlockFile(const QString &FileName)
{
    if (FileExists(MarkerName(FileName)))
        DeleteFile(MarkerName(FileName));
}

namespace {

// The state is read from the form of the option's line. For key 12 and user U1, no line is Free,
// U1.[12] is Programming, [12] is Ready, [12]...U1 is Testing and [12]...Done is Done.
enum class TOptionState { Free, Programming, Ready, Testing, Done };

// One run of the tracker over the status file: the option's line, its state and holder, and what
// the answers changed.
struct TOptionTracker {
    QString File, Key, Option, User;
    TStringList Lines;
    int Index = -1;
    bool Changed = false;
    bool Refused = false;   // a question answered with anything but Yes

    // Kind 1 identifies the option by the action's Tag in a list file of its own; other kinds use
    // the action's name. Action must not be null.
    TOptionTracker(int Kind, TAction *Action)
    {
        File = IncludeTrailingPathDelimiter(PGActionsFolder) + QStringLiteral("PGActions") +
               (Kind == 1 ? QStringLiteral("LST") : QString()) + QStringLiteral(".txt");
        Key = Kind == 1 ? IntToStr(Action->Tag) : Action->Name();
        Option = StripBrackets(Action->Caption());
        User = CurrentUserName;
    }
    QString Bracket() const { return u'[' + Key + u']'; }
    QString Line() const { return Index >= 0 ? Lines.Strings(Index) : QString(); }
    // The brackets are part of the search, so key 12 does not match [112] or [123]. The first
    // match wins.
    void Find()
    {
        Index = -1;
        for (int I = 0; I < Lines.Count() && Index < 0; ++I)
            if (Lines.Strings(I).contains(Bracket()))
                Index = I;
    }
    TOptionState State(QString &Holder) const
    {
        const QString L = Line();
        Holder.clear();
        if (Index < 0)
            return TOptionState::Free;
        if (L == Bracket())
            return TOptionState::Ready;
        // Must come before the Testing check, as [12]...Done has the same beginning and would give
        // a holder named Done.
        if (L == Bracket() + QADoneMarker)
            return TOptionState::Done;
        const QString Programming = QStringLiteral(".") + Bracket();
        if (const qsizetype P = L.indexOf(Programming); P > 0) {
            Holder = Trim(L.left(P));
            return TOptionState::Programming;
        }
        const QString Testing = Bracket() + QStringLiteral("...");
        if (L.startsWith(Testing)) {
            Holder = Trim(L.mid(Testing.size()));
            return TOptionState::Testing;
        }
        return TOptionState::Ready;
    }
    void Message(const QString &Text)
    {
        CallVelmMessageDlg(Text, Line(), mtInformation, TMsgDlgButtons{mbOK}, mbOK, 0);
    }
    // Any result but Yes sets Refused, and Finish then saves even if no line changed.
    bool Ask(const QString &Text)
    {
        const bool Yes = CallVelmMessageDlg(Text, Line(), mtWarning, TMsgDlgButtons{mbYes, mbNo, mbCancel}, mbCancel,
                                            0) == mrYes;
        if (!Yes)
            Refused = true;
        return Yes;
    }
    void Confirm(const QString &NewLine)
    {
        if (CallVelmMessageDlg(QStringLiteral("Optiunea va deveni:#") + NewLine + QStringLiteral("!#Ok?"), QString(),
                               mtInformation, TMsgDlgButtons{mbYes, mbNo}, mbYes, 0) != mrYes)
            return;
        if (Index >= 0)
            Lines.SetStrings(Index, NewLine);
        else
            Lines.Add(NewLine);
        Changed = true;
    }
    // Needs a line found by Find, since it deletes at Index. Without a line the option is Free
    // again.
    void ConfirmRemove()
    {
        if (CallVelmMessageDlg(QStringLiteral("Optiunea va deveni ??? !#Ok?"), QString(), mtInformation,
                               TMsgDlgButtons{mbYes, mbNo}, mbYes, 0) != mrYes)
            return;
        Lines.Delete(Index);
        Index = -1;
        Changed = true;
    }
    QString Taken(const QString &Holder, const QString &Question) const
    {
        return Option + QStringLiteral(" luata de ") + Holder + QStringLiteral(".# ") + Question;
    }
    void Finish()
    {
        // The destructor runs after the save and also when the save throws, so the marker is
        // removed either way.
        struct Unlock {
            QString F;
            ~Unlock() { UnlockFile(F); }
        } Guard{File};
        if (Changed || Refused)
            Lines.SaveToFile(File);
    }
};

}  // namespace

// Moves the option one step forward. For key 12, programmer U1 takes it as U1.[12] and then
// releases it as [12]; tester U2 makes it [12]...U2 and then [12]...Done. Each new line is
// confirmed, and taking over from another holder needs a Yes first.
void AdvanceOptionStatus(int Kind, TAction *Action, bool QA)
{
    if (!Action)
        return;
    TOptionTracker T(Kind, Action);
    // A missing file leaves Lines empty, so the option is Free and the first confirmed line
    // creates the file. An existing one is loaded only after LockFile has succeeded.
    const bool Exists = FileExists(T.File);
    if (Exists && !LockFile(T.File))
        return;
    if (Exists)
        T.Lines.LoadFromFile(T.File);
    T.Find();
    QString Holder;
    const TOptionState S = T.State(Holder);
    const bool Mine = Holder == T.User;
    const QString Programming = T.User + u'.' + T.Bracket();
    if (!QA) {
        switch (S) {
        case TOptionState::Free: T.Confirm(Programming); break;
        case TOptionState::Programming:
            if (Mine)
                T.Confirm(T.Bracket());
            else if (T.Ask(T.Taken(Holder, QStringLiteral("Preiei tu?"))))
                T.Confirm(Programming);
            break;
        default:
            if (T.Ask(T.Option + QStringLiteral(" figureaza gata pt testare.# Preiei tu pentru programare?")))
                T.Confirm(Programming);
            break;
        }
    } else {
        switch (S) {
        case TOptionState::Free: T.Message(T.Option + QStringLiteral(" nu e verificata de programatori inca.")); break;
        case TOptionState::Programming: T.Message(T.Option + QStringLiteral(" nu e finalizata de programatori inca.")); break;
        case TOptionState::Ready: T.Confirm(T.Bracket() + QStringLiteral("...") + T.User); break;
        case TOptionState::Testing:
            if (Mine || T.Ask(T.Taken(Holder, QStringLiteral("Markez finalizata QA?"))))
                T.Confirm(T.Bracket() + QADoneMarker);
            break;
        case TOptionState::Done: T.Message(T.Option + QStringLiteral(" e finalizata de QA.")); break;
        }
    }
    T.Finish();
}

// Moves the option back: Testing becomes Ready, Done becomes Testing under the current user, and
// for a programmer a line in Programming is removed while the later states return to Programming.
void ReleaseOptionStatus(int Kind, TAction *Action, bool QA)
{
    if (!Action)
        return;
    TOptionTracker T(Kind, Action);
    if (!FileExists(T.File) || !LockFile(T.File))
        return;
    T.Lines.LoadFromFile(T.File);
    T.Find();
    // This exit does not pass through Finish, so it has to unlock by itself.
    if (T.Index < 0) {
        UnlockFile(T.File);
        return;
    }
    QString Holder;
    const TOptionState S = T.State(Holder);
    const bool Mine = Holder == T.User;
    if (!QA) {
        if (S == TOptionState::Programming) {
            if (Mine || T.Ask(T.Taken(Holder, QStringLiteral("Markez libera pt programatori?"))))
                T.ConfirmRemove();
        } else {
            T.Confirm(T.User + u'.' + T.Bracket());
        }
    } else {
        switch (S) {
        case TOptionState::Programming: T.Message(T.Option + QStringLiteral(" nu e finalizata de programatori inca.")); break;
        case TOptionState::Ready: T.Message(T.Option + QStringLiteral(" nu e preluata de QA.")); break;
        case TOptionState::Testing:
            if (Mine || T.Ask(T.Taken(Holder, QStringLiteral("Markez libera QA?"))))
                T.Confirm(T.Bracket());
            break;
        case TOptionState::Done: T.Confirm(T.Bracket() + QStringLiteral("...") + T.User); break;
        // Free cannot arise here, since a line was found above.
        default: break;
        }
    }
    T.Finish();
}
