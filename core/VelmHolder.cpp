#include "VelmHolder.h"

#include "Classes.h"
#include "Files.h"
#include "SysUtils.h"
#include "TypInfo.h"
#include "VelmGlobals.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QtDebug>

TMsgHolder *MsgHolder = nullptr;
bool MsgHolderCreated = false;
bool MsgHolderTrace = false;
bool MsgHolderSQL = false;
bool MsgHolderQuiet = false;
bool BeepMsgHolder = false;
bool AutoSaveMsgHolder = false;
bool UseMsgHolder = false;
int MsgHolderAB = 150;
int MsgHolderW = 600;
int MsgHolderH = 200;
int MsgHolderT = 500;
int MsgHolderL = 300;
TDateTime CronoStartTime = 0;
TDateTime CronoLastStep = 0;
TDateTime SqlStartTime = 0;
QString LastMsgLogFile;
bool MsgHolderBusy = false;
TStrings *ScriptMemo = nullptr;

std::function<void(const QString &Text)> MsgHolderInfoMessage = [](const QString &Text) { qWarning().noquote() << Text; };

static QString Bar(int n) { return QString(n, QChar(0x00AF)); }   // "¯"

static QString Elapsed(TDateTime Since) { return FormatDateTime(QStringLiteral("nn:ss:zzz"), Time() - Since); }

static bool Recording() { return MsgHolder && MsgHolderCreated && !MsgHolder->SkipHolder; }

// ---- password masking ----------------------------------------------------------------------

QString MaskPasswords(const QString &Text)
{
    static const QRegularExpression quoted(QStringLiteral(R"((\bPASSWORD\s+)'(?:[^']|'')*')"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression identified(QStringLiteral(R"((\bIDENTIFIED\s+BY\s+)(?:"[^"]*"|[^\s;]+))"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString s = Text;
    s.replace(quoted, QStringLiteral("\\1'***'"));
    s.replace(identified, QStringLiteral("\\1***"));
    return s;
}

// ---- the window ----------------------------------------------------------------------------

VL_BEGIN_CLASS(TMsgHolder, TForm)
VL_END_CLASS

TMsgHolder::TMsgHolder(TComponent *AOwner)
    : TForm(AOwner), FMsgLines(std::make_unique<TStringList>()), FKLines(std::make_unique<TStringList>()),
      FPLines(std::make_unique<TStringList>()), FKeepLines(std::make_unique<TStringList>())
{
    SetCaption(QStringLiteral("Stiva de mesaje"));
    SetBounds(570, 273, 698, 484);
    SetAlphaBlend(true);
    SetAlphaBlendValue(150);
    SetKeyPreview(true);
    SetPosition(poDesigned);
    SetFormStyle(fsStayOnTop);
    SetPopupMode(pmAuto);
    // the form ticks both; the remembered values replace them when the window is shown
    FBeep = true;
    FAutoSalvare = true;
}

TMsgHolder::~TMsgHolder()
{
    if (ScriptMemo == FMsgLines.get())
        ScriptMemo = nullptr;
    if (MsgHolder == this) {
        MsgHolder = nullptr;
        MsgHolderCreated = false;
    }
}

TStrings *TMsgHolder::MsgLines() const { return FMsgLines.get(); }
TStrings *TMsgHolder::KLines() const { return FKLines.get(); }
TStrings *TMsgHolder::PLines() const { return FPLines.get(); }
TStrings *TMsgHolder::KeepLines() const { return FKeepLines.get(); }

void TMsgHolder::SetDebug(bool Value)
{
    FDebug = Value;
    MsgHolderTrace = Value;
}

void TMsgHolder::SetSQL(bool Value)
{
    FSQL = Value;
    MsgHolderSQL = Value;
}

void TMsgHolder::SetNoMsg(bool Value)
{
    FNoMsg = Value;
    MsgHolderQuiet = Value;
}

void TMsgHolder::ForceTraceMode() { SetDebug(true); }

void TMsgHolder::GetPermanentOptions()
{
    MsgHolderTrace = FDebug;
    MsgHolderQuiet = FNoMsg;
    MsgHolderSQL = FSQL;
    BeepMsgHolder = FBeep;
    AutoSaveMsgHolder = FAutoSalvare;
    MsgHolderCreated = false;
    MsgHolderAB = AlphaBlendValue();
    MsgHolderW = Width();
    MsgHolderH = Height();
    MsgHolderT = Top();
    MsgHolderL = Left();
}

void TMsgHolder::SetPermanentOptions()
{
    SetDebug(MsgHolderTrace);
    SetNoMsg(MsgHolderQuiet);
    SetSQL(MsgHolderSQL);
    FBeep = BeepMsgHolder;
    FAutoSalvare = AutoSaveMsgHolder;
    if (Application)
        Application->ProcessMessages();
}

void TMsgHolder::AddLine(const QString &S) { FMsgLines->Add(MaskPasswords(S)); }

void TMsgHolder::AddLineK(const QString &S)
{
    if (!FKLines->Text().contains(S))
        FKLines->Add(u'<' + S + u'>');
}

void TMsgHolder::AddLineP(const QString &S)
{
    FPLines->Add(MaskPasswords(S));
    FPLines->Add(Bar(13));
}

void TMsgHolder::MakeNoise()
{
    if (FBeep && qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

// The stamp of the window's creation time, made unique in the folder: a second window of the
// same second, or of another process, gets "_2", "_3"... instead of replacing the first one's logs.
static QString ClaimLogName(const QString &Folder, const QString &Stamp)
{
    for (int n = 1;; ++n) {
        const QString name = Folder + QStringLiteral("/M") + Stamp + (n > 1 ? u'_' + QString::number(n) : QString()) + QStringLiteral(".txt");
        if (QFile::exists(name + u'K') || QFile::exists(name + u'P'))
            continue;
        QFile claim(name);
        if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
        if (!claim.exists())   // not a name taken but a folder we cannot write: let the save say so
            return name;
    }
}

bool TMsgHolder::CloseQuery()
{
    OnDblClickKMemo = nullptr;
    UseMsgHolder = false;
    ScriptMemo = nullptr;
    GetPermanentOptions();
    if (FAutoSalvare && !FMsgLines->Text().isEmpty())
        SaveLogs();
    return true;
}

void TMsgHolder::SaveLogs()
{
    const QString folder = ExeDir() + QStringLiteral("/Mesaje");
    if (!ForceDirectories(folder)) {
        MsgHolderInfoMessage(Format(QStringLiteral("Nu pot crea directorul # %s"), {QString(folder).replace(QStringLiteral("\\"), QStringLiteral("\\\\"))}));
        return;
    }
    QString stamp = PDateCaption;
    stamp.remove(u'/').remove(u'.').replace(u':', u'_').replace(u' ', u'_');
    LastMsgLogFile = ClaimLogName(folder, stamp);
    try {
        FMsgLines->SaveToFile(LastMsgLogFile);
    } catch (...) {
        QFile::remove(LastMsgLogFile);   // the empty claim
        throw;
    }
    if (FKLines->Count() > 0)
        FKLines->SaveToFile(LastMsgLogFile + u'K');
    if (FPLines->Count() > 0)
        FPLines->SaveToFile(LastMsgLogFile + u'P');
}

// ---- trace routines ------------------------------------------------------------------------

QString StripTraceMarkers(QString &Extra)
{
    qsizetype i = 0;   // the last character is never examined
    while (i < Extra.size() - 1) {
        const QChar c = Extra[i], next = Extra[i + 1];
        if (c == u'%' || c == u'&' || c == u'~') {
            Extra.remove(i, 1);
        } else if (c == u'$' && next >= u'1' && next <= u'5') {
            Extra.remove(i, 2);
        } else if ((c == u'@' || c == u'^') && next.isDigit() && next.unicode() < 128) {
            const bool second = i + 2 < Extra.size() && Extra[i + 2] >= u'0' && Extra[i + 2] <= u'9';
            Extra.remove(i, second ? 3 : 2);
        } else {
            ++i;
        }
    }
    return Extra;
}

void TraceMessage(const QString &Text, const QString &Extra)
{
    if (!Recording() || !MsgHolder->TraceMode())
        return;
    QString extra = Extra;
    const QString line = Text + StripTraceMarkers(extra);
    MsgHolder->AddLine(line);
    MsgHolder->FirmaLunaDone = false;
    if (MsgHolder->OnTraceMessage)
        MsgHolder->OnTraceMessage(MaskPasswords(line));
}

void StartCrono(const QString &Text)
{
    if (!Recording() || !MsgHolderTrace)
        return;
    if (CronoStartTime > 0)
        MsgHolder->AddLine(QStringLiteral(" Total=") + Elapsed(CronoStartTime) + QStringLiteral("->Stop prev CRONO"));
    const TDateTime now = Time();
    CronoStartTime = now;
    CronoLastStep = now;
    const QString line = QStringLiteral("Start CRONO: ") + FormatDateTime(QStringLiteral("hh nn:ss:zzz"), now) + QStringLiteral("->") + Text;
    MsgHolder->AddLine(line);
    if (MsgHolder->OnTraceMessage)
        MsgHolder->OnTraceMessage(MaskPasswords(line));
}

void CronoStep(const QString &Text, const QString &Extra)
{
    if (!Recording() || !MsgHolderTrace)
        return;
    const TDateTime now = Time();
    QString line;
    if (CronoStartTime != 0) {
        line = QStringLiteral("__ Total=") + Elapsed(CronoStartTime) + QStringLiteral("(Last step=") + Elapsed(CronoLastStep) +
               QStringLiteral(")->") + Text + u' ' + Extra;
        CronoLastStep = now;
    } else {
        CronoStartTime = now;
        CronoLastStep = now;
        line = QStringLiteral("Start CRONO: ") + FormatDateTime(QStringLiteral("hh nn:ss:zzz"), now) + QStringLiteral("->") + Text +
               u' ' + Extra;
    }
    MsgHolder->AddLine(line);
    if (MsgHolder->OnTraceMessage)
        MsgHolder->OnTraceMessage(MaskPasswords(line));
    MsgHolder->FirmaLunaDone = false;
}

void TraceSqlBeforeOpen(const QString &Text)
{
    if (!Recording() || !MsgHolder->TraceModeSQL())
        return;
    SqlStartTime = Time();
    MsgHolder->AddLine(Text);
    MsgHolder->FirmaLunaDone = false;
}

void TraceSqlAfterOpen(const QString &Text)
{
    if (!Recording() || !MsgHolderSQL || !(SqlStartTime > 0))
        return;
    MsgHolder->AddLine(QStringLiteral("TIME=") + Elapsed(SqlStartTime) + u' ' + Text);
    MsgHolder->AddLine(Bar(30));
}

void TraceAccessDenied(const QString &Text, const QString &Extra)
{
    if (!Recording() || !MsgHolder->TraceMode())
        return;
    MsgHolder->AddLineP(Text + Extra);
}

void TraceSessionHeader(const QString &Firma, const QString &Detail)
{
    if (!Recording() || MsgHolder->FirmaLunaDone)
        return;
    MsgHolder->AddLine(Firma.isEmpty() ? QStringLiteral("Administrare VelmoraEnterprise")
                                       : QStringLiteral("Firma: ") + Firma + QStringLiteral(", ") + Detail);
    MsgHolder->AddLine(Bar(44));
    MsgHolder->FirmaLunaDone = true;
}

void TraceDialogMessage(const QString &Caption, const QString &Text)
{
    if (!Recording() || (Caption.isEmpty() && Text.isEmpty()))
        return;
    MsgHolder->AddLine(Bar(23));
    MsgHolder->AddLine(DateTimeToStr(Now()));
    if (!Caption.isEmpty())
        MsgHolder->AddLine(Caption);
    if (!Text.isEmpty()) {
        QString t = Text;
        t.replace(QStringLiteral("\r\r"), QStringLiteral("\r")).replace(u'\r', QStringLiteral("\r\n"));
        TStringList lines;
        lines.SetText(t);
        for (int i = 0; i < lines.Count(); ++i)
            MsgHolder->AddLine(lines[i]);
    }
    MsgHolder->MakeNoise();
    MsgHolder->FirmaLunaDone = false;
}

void ShowMsgHolder(const TOnDblClickKMemo &Handler)
{
    if (MsgHolderCreated)
        return;
    TCustomForm *active = Screen ? Screen->ActiveForm() : nullptr;
    auto *holder = CreateNew<TMsgHolder>(Application);
    MsgHolder = holder;
    if (RecorderActive)
        ScriptMemo = holder->MsgLines();
    MsgHolderCreated = true;
    holder->OnDblClickKMemo = Handler;
    holder->SkipHolder = RecorderActive;
    holder->SetPermanentOptions();
    UseMsgHolder = true;
    holder->PDateCaption = DateTimeToStr(Now());
    if (MsgHolderAB < 0 || MsgHolderAB > 255)
        throw ERangeError(QStringLiteral("Range check error"));
    holder->SetAlphaBlendValue(MsgHolderAB);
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
    ScriptMemo = holder->MsgLines();
    holder->Show();
    if (active && active->Visible())
        active->SetFocus();
}

void ReopenMsgHolder()
{
    TOnDblClickKMemo handler;
    if (MsgHolderCreated) {
        MsgHolderCreated = false;
        TMsgHolder *old = MsgHolder;
        handler = old->OnDblClickKMemo;
        old->Close();
        MsgHolder = nullptr;
        delete old;
    }
    ShowMsgHolder(handler);
    if (LastMsgLogFile.isEmpty())
        return;
    MsgHolder->MsgLines()->LoadFromFile(LastMsgLogFile);
    if (QFile::exists(LastMsgLogFile + u'K'))
        MsgHolder->KLines()->LoadFromFile(LastMsgLogFile + u'K');
    if (QFile::exists(LastMsgLogFile + u'P'))
        MsgHolder->PLines()->LoadFromFile(LastMsgLogFile + u'P');
}
