#include "installer/LoginInstallFrm.h"

#include "controls/VelmTitle.h"

#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "platform/vcl/ExtCtrls.h"
#include "installer/MainInstallFrm.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/rtl/TypInfo.h"
#include "core/VelmCtrl32Tools.h"
#include "core/VelmGlobals.h"
#include "forms/VelmMultiLangDlg.h"
#include "core/VelmSQLConnection.h"
#include "installer/TexteService.h"
#include "core/uCustomStrings.h"
#include "platform/db/FDComp.h"
#include "platform/rtl/SysUtils.h"

static const QString ProductSite = QStringLiteral("https://www.velmora.ro");

VL_BEGIN_CLASS(TFrmLoginInstall, TVelmTitleForm)
    .Field("VelmTitleBar1", &TFrmLoginInstall::VelmTitleBar1)
    .Field("FmtLabelInfo1", &TFrmLoginInstall::FmtLabelInfo1)
    .Field("mVLE1", &TFrmLoginInstall::mVLE1)
    .Field("vle_link1", &TFrmLoginInstall::vle_link1)
    .Field("Server", &TFrmLoginInstall::Server)
    .Field("LParola1", &TFrmLoginInstall::LParola1)
    .Field("oCancel", &TFrmLoginInstall::oCancel)
    .Field("oOk", &TFrmLoginInstall::oOk)
    .Field("oPassw", &TFrmLoginInstall::oPassw)
    .Field("oUsers", &TFrmLoginInstall::oUsers)
    .Field("DBA", &TFrmLoginInstall::DBA)
    .Field("iOra", &TFrmLoginInstall::iOra)
    .Field("iPG", &TFrmLoginInstall::iPG)
    .Method("VelmTitleFormShow", &TFrmLoginInstall::VelmTitleFormShow)
    .Method("VelmTitleFormKeyDown", &TFrmLoginInstall::VelmTitleFormKeyDown)
    .Method("oCancelClick", &TFrmLoginInstall::oCancelClick)
    .Method("oOkClick", &TFrmLoginInstall::oOkClick)
    .Method("vle_link1Click", &TFrmLoginInstall::vle_link1Click)
VL_END_CLASS

void TFrmLoginInstall::ArrangeControls()
{
    SetClientWidth(mVLE1->Width());
    SetClientHeight(mVLE1->Height());
    mVLE1->SetBounds(0, 0, mVLE1->Width(), mVLE1->Height());
    oCancel->SetCaption(QString(5, u' '));
    oCancel->SetTop(0);
    oCancel->SetLeft(mVLE1->Width() - oCancel->Width());
    oUsers->SetBounds(76, 169, 163, oUsers->Height());
    oPassw->SetBounds(oUsers->Left(), 205, oUsers->Width(), oPassw->Height());
    oOk->SetBounds(244, 203, 35, 25);
    vle_link1->SetCaption(QString(10, u' '));
    vle_link1->SetTop(316);
    vle_link1->SetLeft(19);
    Server->SetLeft(245);
    Server->SetTop(242);
    DBA->SetWidth(Server->Width());
    DBA->SetLeft(Server->Left());
    DBA->SetTop(325);
    iPG->SetVisible(IsPostgres);
    iOra->SetVisible(!IsPostgres);
    TImage *Emblem = IsPostgres ? iPG : iOra;
    Emblem->SetLeft(Server->Left() + Server->Width() - Emblem->Width());
    Emblem->SetTop(282);
}

void TFrmLoginInstall::VelmTitleFormShow(TObject *)
{
    ArrangeControls();
    oUsers->SetText(IsPostgres ? QStringLiteral("postgres") : QStringLiteral("SYSTEM"));
    Server->SetCaption(IsPostgres ? ServerName : ServerAddress);
    oPassw->Clear();
    oPassw->SetFocus();
}

void TFrmLoginInstall::VelmTitleFormKeyDown(TObject *, uint16_t &Key, TShiftState)
{
    if (Key == VK_RETURN)
        oOkClick(this);
    else if (Key == VK_ESCAPE)
        SetModalResult(mrCancel);
}

void TFrmLoginInstall::oCancelClick(TObject *) { SetModalResult(mrCancel); }

void TFrmLoginInstall::vle_link1Click(TObject *) { OpenInBrowser(ProductSite); }

// On PostgreSQL, whether the session's user is a superuser, as the server says; true when it
// cannot say (the server's own text then stands alone).
bool TFrmLoginInstall::IsSuperuser()
{
    if (!IsPostgres)
        return true;
    try {
        TFDQuery Q;
        Q.SetConnection(InstallConnection);
        Q.SetSQL(QStringLiteral("SELECT current_setting('is_superuser')"));
        Q.Open();
        return Q.Fields()->Fields(0)->AsString() != u"off";
    } catch (const Exception &) {
        return true;
    }
}

void TFrmLoginInstall::oOkClick(TObject *)
{
    LoginUserName = oUsers->Text();
    LoginPassword = oPassw->Text();
    const QString Missing = LoginUserName.isEmpty() ? QStringLiteral(" Introduceti utilizator !!")
                            : LoginPassword.isEmpty() ? QStringLiteral(" Introduceti parola !!")
                                                      : QString();
    if (!Missing.isEmpty()) {
        VelmMessageDlg(Missing, QString(), mtError, {mbOK}, mbOK, 0);
        SetModalResult(mrNone);
        return;
    }
    try {
        InstallConnection->Params()->SetValues(QStringLiteral("User_Name"), oUsers->Text());
        InstallConnection->Params()->SetValues(QStringLiteral("Password"), oPassw->Text());
        try {
            InstallConnection->SetConnected(true);
            InstallConnection->SetSessionSetings();
            FrmMainInstall->AfterConnect();
            SetModalResult(mrOk);
        } catch (...) {
            QString Text = QStringLiteral("Conexiune refuzata !!! ");
            // a session that opened but may not read what the install needs was not refused: the
            // operator learns what the install asks of the account, above the server's own words
            if (InstallConnection->Connected() && !IsSuperuser())
                Text += QStringLiteral("\n\r") + Format(MLSERV->mlInstalareaCereUnUtilizatorCuDreptDeSuperuserSNuIlAre->Text(),
                                                          {LoginUserName});
            try {
                throw;
            } catch (const Exception &E) {
                Text += QStringLiteral("\n\r") + E.Message;
            } catch (...) {
            }
            Refused = true;
            VelmMessageDlg(Text, QString(), mtError, {mbOK}, mbOK, 0);
            SetModalResult(mrCancel);
        }
        InstallConnection->SetAdmin(LoginUserName);
    } catch (const Exception &) {
        SetModalResult(mrNone);
    }
}
