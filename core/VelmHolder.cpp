#include "core/VelmHolder.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

#include <QRegularExpression>

#include <algorithm>

TVelmTraceSink *TraceSink = nullptr;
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

static QString Bar(int n) { return QString(n, QChar(0x00AF)); }   // "¯"

static QString Elapsed(TDateTime Since) { return FormatDateTime(QStringLiteral("nn:ss:zzz"), Time() - Since); }

static bool Recording() { return TraceSink && MsgHolderCreated && !TraceSink->SkipHolder; }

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
    if (!Recording() || !TraceSink->TraceMode())
        return;
    QString extra = Extra;
    const QString line = Text + StripTraceMarkers(extra);
    TraceSink->AddLine(line);
    TraceSink->FirmaLunaDone = false;
    if (TraceSink->OnTraceMessage)
        TraceSink->OnTraceMessage(MaskPasswords(line));
}

void TraceNotice(const QString &Text)
{
    if (!Recording())
        return;
    TraceSink->AddLine(Text);
    TraceSink->FirmaLunaDone = false;
    if (TraceSink->OnTraceMessage)
        TraceSink->OnTraceMessage(MaskPasswords(Text));
}

void StartCrono(const QString &Text)
{
    if (!Recording() || !MsgHolderTrace)
        return;
    if (CronoStartTime > 0)
        TraceSink->AddLine(QStringLiteral(" Total=") + Elapsed(CronoStartTime) + QStringLiteral("->Stop prev CRONO"));
    const TDateTime now = Time();
    CronoStartTime = now;
    CronoLastStep = now;
    const QString line = QStringLiteral("Start CRONO: ") + FormatDateTime(QStringLiteral("hh nn:ss:zzz"), now) + QStringLiteral("->") + Text;
    TraceSink->AddLine(line);
    if (TraceSink->OnTraceMessage)
        TraceSink->OnTraceMessage(MaskPasswords(line));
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
    TraceSink->AddLine(line);
    if (TraceSink->OnTraceMessage)
        TraceSink->OnTraceMessage(MaskPasswords(line));
    TraceSink->FirmaLunaDone = false;
}

void TraceSqlBeforeOpen(const QString &Text)
{
    if (!Recording() || !TraceSink->TraceModeSQL())
        return;
    SqlStartTime = Time();
    TraceSink->AddLine(Text);
    TraceSink->FirmaLunaDone = false;
}

void TraceSqlAfterOpen(const QString &Text)
{
    if (!Recording() || !MsgHolderSQL || !(SqlStartTime > 0))
        return;
    TraceSink->AddLine(QStringLiteral("TIME=") + Elapsed(SqlStartTime) + u' ' + Text);
    TraceSink->AddLine(Bar(30));
}

void TraceAccessDenied(const QString &Text, const QString &Extra)
{
    if (!Recording() || !TraceSink->TraceMode())
        return;
    TraceSink->AddLineP(Text + Extra);
}

void TraceSessionHeader(const QString &Firma, const QString &Detail)
{
    if (!Recording() || TraceSink->FirmaLunaDone)
        return;
    TraceSink->AddLine(Firma.isEmpty() ? QStringLiteral("Administrare VelmoraEnterprise")
                                       : QStringLiteral("Firma: ") + Firma + QStringLiteral(", ") + Detail);
    TraceSink->AddLine(Bar(44));
    TraceSink->FirmaLunaDone = true;
}

void TraceDialogMessage(const QString &Caption, const QString &Text)
{
    if (!Recording() || (Caption.isEmpty() && Text.isEmpty()))
        return;
    TraceSink->AddLine(Bar(23));
    TraceSink->AddLine(DateTimeToStr(Now()));
    if (!Caption.isEmpty())
        TraceSink->AddLine(Caption);
    if (!Text.isEmpty()) {
        QString t = Text;
        t.replace(QStringLiteral("\r\r"), QStringLiteral("\r")).replace(u'\r', QStringLiteral("\r\n"));
        TStringList lines;
        lines.SetText(t);
        for (int i = 0; i < lines.Count(); ++i)
            TraceSink->AddLine(lines[i]);
    }
    TraceSink->MakeNoise();
    TraceSink->FirmaLunaDone = false;
}
