/*
 * Opens a database session and prepares it for one company schema, on PostgreSQL or Oracle.
 * SetConnected runs InitVariabileSesiune after a successful connect: it selects the schema FAdmin,
 * fills VS with the company's data by query or by copy from MainConnection, and sets the session's
 * language, number and date formats. The schema and format commands go through ExecuteDirect,
 * which adapts the text to the server, runs it and raises on failure. On PostgreSQL,
 * StripAutonomousTransaction helps it turn a block's autonomous transaction into one that
 * ExecuteDirect starts and commits.
 */
#include "core/VelmSQLConnection.h"

#include "core/VelmCtrl32Tools.h"
#include "core/VelmDBSQLTable.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "core/VelmSQLRules.h"

#include "platform/rtl/DateUtils.h"
#include "platform/db/FDPhys.h"
#include "platform/rtl/SysUtils.h"

#include <QCursor>
#include <QGuiApplication>

static const QString DQ = QStringLiteral("\"");

static void TraceStep(const QString &What)
{
    TraceMessage(u'[' + FormatDateTime(QStringLiteral("hh:nn:ss"), Now()) + QStringLiteral("] ") + What + u' ');
}

void TVelmSQLConnection::SetConnected(bool Value)
{
    TFDConnection::SetConnected(Value);
    // The resulting state is tested, not Value: closing ends here, and so does a connection
    // without a schema. Setting true on an open connection prepares the session again.
    if (!Connected() || FAdmin.isEmpty())
        return;
    try {
        InitVariabileSesiune();
    } catch (...) {
        // a session without its settings would run the application's SQL against the wrong schema
        TFDConnection::SetConnected(false);
        throw;
    }
}

// A Windows locale name: messages, numbers, times and money of the session in Romanian.
static const QString SessionLocale = QStringLiteral("Romanian_Romania.1252");

QString TVelmSQLConnection::LocaleQuery()
{
    return QStringLiteral("SELECT 1 FROM pg_collation WHERE collcollate = '%1' UNION ALL SELECT 1 FROM pg_settings "
                          "WHERE name IN ('lc_collate', 'lc_ctype', 'lc_messages', 'lc_monetary', 'lc_numeric', 'lc_time') "
                          "AND setting = '%1'").arg(SessionLocale);
}

// The locales a PostgreSQL server knows are those of its system, imported as collations when the
// cluster was made, and those its own settings name.
bool TVelmSQLConnection::ServerHasSessionLocale()
{
    TFDQuery Q;
    Q.SetConnection(this);
    Q.SetSQL(LocaleQuery());
    Q.Open();
    return !Q.IsEmpty();
}

void TVelmSQLConnection::SetSessionSetings()
{
    TraceStep(QStringLiteral("Start SetSessionSetings"));
    if (IsPostgres) {
        // A server on another system than Windows has no such locale and would log every attempt
        // as an error, so it is set only where the server knows it. A refusal all the same
        // (a locale gone from the system since, a user that may not set messages) leaves the
        // session without it; ExecuteDirect has traced it.
        if (ServerHasSessionLocale()) {
            // Each setting has its own try, so a refused one does not keep the others from being
            // set.
            for (const char *setting : {"SET LC_MESSAGES=", "SET LC_NUMERIC =", "SET LC_TIME    =", "SET LC_MONETARY="}) {
                try {
                    ExecuteDirect(QString::fromLatin1(setting) + DQ + SessionLocale + DQ);
                } catch (const EFDDBEngineException &) {
                }
            }
        }
        // Outside the try: a failure here goes up to SetConnected, which closes the connection.
        // Dates are printed day first with dots, as the Oracle branch's DD.MM.YYYY does.
        ExecuteDirect(QStringLiteral("SET datestyle TO GERMAN"));
    } else {
        // Territory and language come first because Oracle derives other settings from them: the
        // territory resets number characters and date format, the language resets date language
        // and sort order. In the opposite order the explicit values below would be undone.
        ExecuteDirect(QStringLiteral("ALTER SESSION SET NLS_TERRITORY          = ") + DQ + QStringLiteral("ROMANIA") + DQ);
        ExecuteDirect(QStringLiteral("ALTER SESSION SET NLS_LANGUAGE           = ") + DQ + QStringLiteral("ROMANIAN") + DQ);
        ExecuteDirect(QStringLiteral("ALTER SESSION SET NLS_DATE_LANGUAGE      = ") + DQ + QStringLiteral("ROMANIAN") + DQ);
        ExecuteDirect(QStringLiteral("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ") + DQ + QStringLiteral(".,") + DQ);
        ExecuteDirect(QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT        = ") + DQ + QStringLiteral("DD.MM.YYYY") + DQ);
        ExecuteDirect(QStringLiteral("ALTER SESSION SET NLS_SORT               = ") + DQ + QStringLiteral("BINARY") + DQ);
        const QString Level = ReadIniStringDef(QStringLiteral("ORACLE"), QStringLiteral("TRACE_SQL"), QStringLiteral("?"), DBParamsFileName);
        const QString Ext = ReadIniStringDef(QStringLiteral("ORACLE"), QStringLiteral("TRACEFILE_EXT"), QStringLiteral("vle"), DBParamsFileName);
        // "?" is the default for a missing entry and means no tracing. Otherwise the value becomes
        // the level, so 12 ends the event text with "level 12'"; the identifier goes into the
        // trace file's name.
        if (Level != u"?") {
            ExecuteDirect(QStringLiteral("ALTER SESSION SET TRACEFILE_IDENTIFIER = '") + Ext + u'\'');
            ExecuteDirect(QStringLiteral("ALTER SESSION SET TIMED_STATISTICS = TRUE "));
            ExecuteDirect(QStringLiteral("ALTER SESSION SET EVENTS ' 10046 trace name context forever, level ") + Level + u'\'');
        }
    }
    TraceStep(QStringLiteral("End SetSessionSetings"));
}

void TVelmSQLConnection::InitVariabileSesiune()
{
    TraceStep(QStringLiteral("Start InitVariabileSesiune"));
    if (IsPostgres) {
        // SkipTranslation matters here: a schema name containing BEGIN would otherwise make
        // ExecuteDirect wrap the SET in a DO block. Unqualified names are sought in PUBLIC before
        // the company's schema.
        ExecuteDirect(QStringLiteral("SET SEARCH_PATH TO PUBLIC, ") + FAdmin + QStringLiteral(",ZuriZoriv"), true);
        if (!SkipCreateTemps)
            CreateTemps();
    } else {
        ExecuteDirect(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = ") + FAdmin);
    }
    if (InteractiveMode && MainConnection)
        CloneVariabileSesiune(MainConnection->VS);
    else
        GetDateSkema();
    SetSessionSetings();
    TraceStep(QStringLiteral("End InitVariabileSesiune"));
}

namespace {
struct SqlWaitCursor {
    // Fixed once, so the destructor restores exactly when the constructor has set a cursor, even
    // if InteractiveMode changes in between. The override cursors form a stack and need matching
    // calls.
    const bool on = InteractiveMode && qGuiApp;
    SqlWaitCursor()
    {
        if (on)
            QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    }
    ~SqlWaitCursor()
    {
        if (on)
            QGuiApplication::restoreOverrideCursor();
    }
};
}  // namespace

void TVelmSQLConnection::CreateTemps()
{
    SqlWaitCursor cursor;
    ExecuteDirect(QStringLiteral("CALL ") + FAdmin + QStringLiteral(".CREATE_VL_TEMPS()"));
}

void TVelmSQLConnection::GetDateSkema()
{
    if (SkipGetDateSkema)
        return;
    const QString fields = QStringLiteral("f.sector,f.strada,f.nr1,f.nr2,f.bloc,f.scara,f.etaj,f.ap, f.codpostal");
    // PostgreSQL's GetAdresa is read like a table with a column VLE_Result and takes an extra
    // first argument; Oracle's is a plain function call. VarcharCastSuffix lands right behind
    // f.codpostal, the last argument.
    const QString address = IsPostgres
        ? QStringLiteral("(Select GetAdresa.VLE_Result from  ZURIZORIV.GetAdresa (Null,") + fields + VarcharCastSuffix() + QStringLiteral("))")
        : QStringLiteral("ZuriZORIV.GetAdresa (") + fields + u')';
    const QString sql =
        QStringLiteral("SELECT ") + CR +
        QStringLiteral("  F.CODFIRMA,F.DENFIRMA,F.SKEMAFIRMA, F.EMAIL, F.NUMEADMIN || ' ' || F.Prenumeadmin as Administrator, ") + CR +
        QStringLiteral("  F.CODFISCAL, ") + CR + QStringLiteral("  F.NRJ AS NRREGCOM, ") + CR + u' ' + address + QStringLiteral(" AS ADRESA, ") + CR +
        QStringLiteral("  l.den_localit AS ORAS, j.den_judet AS JUDET, f.capitals, f.telefon1, f.telefon2, f.fax, F.IDFIRMA, F.Version, "
                       "F.ISVLRETAIL, F.CODPOSTAL, F.SECTOR") + CR +
        QStringLiteral("FROM ZURIZORIV.FIRMA F ") + CR +
        QStringLiteral("  LEFT JOIN ZURIZORIV.nlocalit l  ON l.CODlocalit = f.CODlocalit ") + CR +
        QStringLiteral("  LEFT JOIN ZURIZORIV.njudet j ON j.codjudet = l.codjudet ") + CR +
        QStringLiteral("WHERE  UPPER(F.SKEMAFIRMA) = ") + QuotedStr(UpperCase(FAdmin));
    TVelmDBSQLTable q(nullptr);
    q.SetConnection(this);
    q.SetSQL(sql);
    q.Open();
    auto text = [&](const char *name) { return q.FieldByName(QString::fromLatin1(name))->AsString(); };
    VS.g_Subunitate = 1;
    VS.g_sUser = QStringLiteral("?");
    VS.g_FirmaCurenta = q.FieldByName(QStringLiteral("CodFirma"))->AsLargeInt();
    VS.g_DenFirmaPresc = text("SkemaFirma");
    VS.SysNumeFirma = text("DenFirma");
    VS.SysCodFiscal = text("CodFiscal");
    VS.SysNrRegCom = text("NrRegCom");
    VS.SysAdresa = text("Adresa");
    VS.SysOras = text("Oras");
    VS.SysJudet = text("Judet");
    // A filled sector takes the place of the county; one of blanks only counts as empty.
    if (const QString sector = Trim(text("SECTOR")); !sector.isEmpty())
        VS.SysJudet = sector;
    VS.SysIDFirma = text("IDFirma");
    VS.SysAdmin = text("Administrator");
    VS.SysAdresaEmail = text("EMAIL");
    VS.SysCodPostal = text("CodPostal");
    // Thousands are grouped and at most two decimals shown: 0.5 keeps one decimal, 0 gives "0".
    VS.SysCapitalSocial = FormatFloat(QStringLiteral("#,##0.##"), q.FieldByName(QStringLiteral("CAPITALS"))->AsFloat());
    VS.SysTelefon1 = text("Telefon1");
    VS.SysTelefon2 = text("Telefon2");
    VS.SysFax = text("Fax");
    VS.SysUserMail.clear();
}

void TVelmSQLConnection::CloneVariabileSesiune(const TVariabileSesiune &Source)
{
    // Members are copied one by one, so a new member of VS reaches other connections only when it
    // is added here.
    VS.g_sUser = Source.g_sUser;
    VS.g_Subunitate = Source.g_Subunitate;
    VS.g_FirmaCurenta = Source.g_FirmaCurenta;
    VS.g_DenFirmaPresc = Source.g_DenFirmaPresc;
    VS.SysNumeFirma = Source.SysNumeFirma;
    VS.SysCodFiscal = Source.SysCodFiscal;
    VS.SysNrRegCom = Source.SysNrRegCom;
    VS.SysAdresa = Source.SysAdresa;
    VS.SysOras = Source.SysOras;
    VS.SysJudet = Source.SysJudet;
    VS.SysIDFirma = Source.SysIDFirma;
    VS.SysAdmin = Source.SysAdmin;
    VS.SysAdresaEmail = Source.SysAdresaEmail;
    VS.SysCapitalSocial = Source.SysCapitalSocial;
    VS.SysTelefon1 = Source.SysTelefon1;
    VS.SysTelefon2 = Source.SysTelefon2;
    VS.SysFax = Source.SysFax;
    VS.SysContBanca = Source.SysContBanca;
    VS.SysDenBanca = Source.SysDenBanca;
    VS.SysBanca = Source.SysBanca;
    VS.SysUserMail = Source.SysUserMail;
}

void TVelmSQLConnection::CloneProperties(TVelmSQLConnection *Source)
{
    // Only the description of the connection is copied; it is not opened. FAdmin has to be there
    // before connecting, since SetConnected skips the preparation when it is empty.
    FAdmin = Source->FAdmin;
    FAssigned = Source->FAssigned;
    FIsInPool = Source->FIsInPool;
    LoginPrompt = Source->LoginPrompt;
    Params()->Assign(*Source->Params());   // the driver name is one of them
    CloneVariabileSesiune(Source->VS);
}

// ---- direct commands -----------------------------------------------------------------------

static bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

// The first COMMIT that is a word of its own: a name such as COMMITMENTS is no COMMIT.
static qsizetype IndexOfWord(const QString &Upper, QLatin1String Word, qsizetype From = 0)
{
    // In "COMMITMENTS; COMMIT;" the hit at 0 is followed by "M", a name character, so the search
    // moves on and returns 13. The ends of the text count as word borders.
    for (qsizetype i = Upper.indexOf(Word, From); i >= 0; i = Upper.indexOf(Word, i + 1)) {
        const qsizetype end = i + Word.size();
        if ((i == 0 || !IsNameChar(Upper[i - 1])) && (end >= Upper.size() || !IsNameChar(Upper[end])))
            return i;
    }
    return -1;
}

QString AdminOf(const TFDConnection *Connection)
{
    const auto *c = dynamic_cast<const TVelmSQLConnection *>(Connection);
    return c ? c->Admin() : QString();
}

bool StripAutonomousTransaction(QString &Command)
{
    QString u = UpperCase(Command);   // a-z only, so positions stay those of Command
    const qsizetype p = u.indexOf(QLatin1String("AUTONOMOUS_TRANSACTION"));
    if (p < 0)
        return false;
    auto cut = [&](qsizetype from, qsizetype count) {
        u.remove(from, count);
        Command.remove(from, count);
    };
    auto fail = [](const char *what) {
        throw Exception(QStringLiteral("ExecuteDirect: autonomous transaction block without %1; not sent").arg(QLatin1String(what)));
    };
    // The positions are found and tested before the first cut, so a refused block leaves Command
    // as it was. 22 is the length of AUTONOMOUS_TRANSACTION, 6 that of COMMIT.
    const qsizetype pragma = u.lastIndexOf(QLatin1String("PRAGMA"), p);
    const qsizetype semicolon = u.indexOf(u';', p + 22);
    const qsizetype commit = IndexOfWord(u, QLatin1String("COMMIT"), semicolon + 1);
    if (pragma < 0)
        fail("PRAGMA before AUTONOMOUS_TRANSACTION");
    if (semicolon < 0)
        fail("\";\" after its pragma");
    if (commit < 0 || u.indexOf(u';', commit + 6) < 0)
        fail("a COMMIT followed by \";\"");

    cut(p, semicolon + 1 - p);
    const qsizetype q = pragma;
    cut(q, p - q);
    qsizetype s = q - 1;
    while (s >= 0 && u[s] != u' ')
        --s;
    while (s > 0 && u[s - 1] == u' ')
        --s;
    if (s >= 7 && QStringView(u).mid(s - 7, 7) == QLatin1String("DECLARE"))
        cut(s - 7, q - (s - 7));
    // Searched again, because the cuts have moved it.
    const qsizetype c = IndexOfWord(u, QLatin1String("COMMIT"));
    cut(c, u.indexOf(u';', c + 6) + 1 - c);
    return true;
}

int TVelmSQLConnection::ExecuteDirect(const QString &Command, bool SkipTranslation)
{
    static const QString key = QStringLiteral("TVelmSQLConnection.Execute");
    if (Profiler)
        ProfilerBegin(key);
    if (IsRestServer && this == MainConnection)
        TraceMessage(QStringLiteral("Atentie, apel din RestServer pe conexiunea principala"));
    QString cmd = Command;
    cmd.replace(QStringLiteral("<owner>"), FAdmin, Qt::CaseInsensitive);

    // Prepare (may be empty) finishes the text and says whether the block is autonomous.
    auto run = [&](const std::function<bool()> &Prepare) {
        bool autonomous = false;
        try {
            // Runs inside the try, so a block that StripAutonomousTransaction refuses is traced
            // like a server error, and ahead of the SQL trace, so that the final text is shown.
            if (Prepare)
                autonomous = Prepare();
            if (MsgHolderSQL)
                TraceSqlBeforeOpen(cmd);
            if (autonomous)
                StartTransaction();
            ExecSQL(cmd);
            if (autonomous)
                Commit();
            if (MsgHolderSQL)
                TraceSqlAfterOpen(QString());
        } catch (const Exception &e) {
            if (autonomous) {
                try {
                    Rollback();
                } catch (const Exception &) {
                    // the command's failure is the one the caller must see
                }
            }
            // the server's text ends without a break (PostgreSQL's with its CONTEXT line): the
            // routine's name goes on a line of its own, not into the text's last word
            TraceMessage(e.Message + u'\n', QStringLiteral("ExecuteDirect "));
            throw;
        }
    };

    if (IsPostgres) {
        ResourceOptions.CmdExecMode = amBlocking;
        if (_Ora_Syntax) {
            run({});
        } else {
            if (!SkipTranslation) {
                // "<PERFORM>pkg.proc(<NULL>1)" becomes " PERFORM pkg.proc(Null,1)" here and
                // "pkg.proc(1)" in the Oracle branch, so one text serves both servers.
                cmd.replace(QStringLiteral("<PERFORM>"), QStringLiteral(" PERFORM "), Qt::CaseInsensitive);
                cmd.replace(QStringLiteral("<NULL>"), QStringLiteral("Null,"), Qt::CaseInsensitive);
            }
            run([&] {
                // taken out before the block is wrapped, so that the wrapper's own ";" cannot pass
                // for one the block lacks; the result is the same
                const bool autonomous = StripAutonomousTransaction(cmd);
                // PostgreSQL runs an anonymous block only through DO. Text containing BEGIN, in
                // any case, counts as such a block, and package calls are converted only then.
                if (!SkipTranslation && UpperCase(cmd).contains(QLatin1String("BEGIN")))
                    cmd = QStringLiteral(" DO LANGUAGE plpgsql $$ ") + CR + PackageCallToPGName(cmd) + CR + QStringLiteral(" $$; ");
                return autonomous;
            });
        }
    } else {
        if (!SkipTranslation) {
            cmd.remove(QStringLiteral("<PERFORM>"), Qt::CaseInsensitive);
            cmd.remove(QStringLiteral("<NULL>"), Qt::CaseInsensitive);
        }
        run({});
    }
    if (Profiler)
        ProfilerEnd(key);
    return 0;
}
