#include "core/VelmErrors.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "core/TexteCtrl32.h"
#include "core/VelmGlobals.h"
#include "core/VelmEntries.h"
#include "core/uCustomStrings.h"

bool InPostRecord = false;
TVelmGlobalException *VelmGlobalException = nullptr;

namespace {

const QString LockText = QStringLiteral("Aceasta inregistrare este blocata si nu poate fi editata ");
const QString LockInPostText =
    QStringLiteral("Aceasta salvare incearca sa actualizeze unele documente care acum sunt blocate pentru editare");
const QString ForeignKeyText = QStringLiteral("Exista referinte in baza de date la aceasta inregistrare !");
const QString DeadlockText = QStringLiteral("A aparut un conflict cu o alta tranzactie la salvarea documentului.") +
                             u'\r' + QStringLiteral("Incearca din nou");

void RemoveFirst(QString &S, const QString &What)
{
    const int P = int(S.indexOf(What));
    if (P >= 0)
        S.remove(P, What.size());
}

int OracleErrorNumber(const QString &Text)
{
    const QString Rest = Text.mid(13);   // after "Oracle Error:"
    const int P = int(Rest.indexOf(u'-'));
    return P < 0 ? 0 : StrToIntDef(Trim(Rest.left(P)), 0);
}

}  // namespace

void TVelmGlobalException::OnException(TObject *, Exception *E)
{
    CallVelmMessageDlg(ShownText(E), MLCtrl32->mlEroare->Text(), mtError, {mbOK}, mbOK, 0);
}

QString TVelmGlobalException::ShownText(Exception *E)
{
    FExcept = E;
    FMessage.clear();
    FMessage = CleanDbErrorMessage();
    FMessage.replace(u'\n', u'\r');
    return TranslateDbError(FMessage);
}

QString TVelmGlobalException::CleanDbErrorMessage()
{
    QString Result = FExcept->Message;
    QString &Stripped = FExcept->Message;
    RemoveFirst(Stripped, QStringLiteral("[FireDAC]"));
    RemoveFirst(Stripped, QStringLiteral("[Phys]"));
    RemoveFirst(Stripped, QStringLiteral("[Ora] "));
    if (UpperCase(Stripped.left(4)) != QLatin1String("ORA-"))
        return Result;

    const QString Rest = Stripped.mid(4);
    const int Colon = int(Rest.indexOf(u':'));
    int Number = -1;
    // A text with no number before its colon is not the database layer's: it is shown as raised.
    if (Colon >= 0 && !TryStrToInt(Rest.left(Colon), Number))
        return Result;
    const QString Message = Colon >= 0 ? Rest.mid(Colon + 1) : Rest;
    Result = QStringLiteral("Oracle Error: ") + IntToStr(Number) + QStringLiteral(" - ") + Message;

    if (Number == 54) {
        Result = InPostRecord ? LockInPostText : LockText;
        InPostRecord = false;
    } else if (Number == 20999) {
        QString T = Stripped;
        Delete(T, 1, Pos(QStringLiteral("|"), T) + 1);
        const int Bar = Pos(QStringLiteral("|"), T);
        if (Bar > 0)
            Delete(T, Bar, int(T.size()));
        Result = T;
    }
    return Result;
}

QString TVelmGlobalException::TranslateDbError(const QString &Text) const
{
    QString Result = Text;
    if (IsPostgres) {
        if (UpperCase(Text).contains(QLatin1String("ERROR")) &&
            LowerCase(Text).contains(QLatin1String("update or delete"))) {
            Result = ForeignKeyText;
            const int Start = int(Text.indexOf(QLatin1String("\"fk_")));
            if (Start >= 0) {
                const int End = int(Text.indexOf(QLatin1String("\" on table"), Start + 1));
                const QString Name = End >= 0 ? Text.mid(Start + 1, End - Start - 1) : QString();
                Result += u'\r' + QStringLiteral("(") + UpperCase(Name) + QStringLiteral(")");
            }
        }
    } else if (UpperCase(Text).startsWith(QLatin1String("ORACLE ERROR:"))) {
        switch (OracleErrorNumber(Text)) {
        case 2292: {
            Result = ForeignKeyText;
            const int Open = int(Text.indexOf(u'(')), Close = int(Text.indexOf(u')'));
            if (Open >= 0 && Close >= 0 && Open < Close)
                Result += u'\r' + Text.mid(Open, Close - Open + 1);
            break;
        }
        case 60:
            Result = DeadlockText;
            break;
        }
    }
    return Result;
}

void InitializeVelmErrors()
{
    if (!VelmGlobalException)
        VelmGlobalException = new TVelmGlobalException;
    Application->OnException = [](TObject *Sender, Exception *E) { VelmGlobalException->OnException(Sender, E); };
}

void FinalizeVelmErrors()
{
    if (Application)
        Application->OnException = nullptr;
    delete VelmGlobalException;
    VelmGlobalException = nullptr;
}
