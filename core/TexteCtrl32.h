#pragma once
// The framework's text module: dialog captions and titles, grid and filter words, record and file
// messages. Read as MLCtrl32->mlOk->Text().
#include "platform/vcl/Forms.h"

class TmlText;

// The items whose texts the resource holds, one published field each.
#define VL_MLCTRL32_ITEMS(X) \
    X(mlDa) X(mlNu) X(mlOk) X(mlRenunt) X(mlAbandon) X(mlRetry) X(mlIgnora) X(mlToate) X(mlToateda) X(mlToatenu) \
    X(mlSfaturi) X(mlAtentie1) X(mlEroare1) X(mlInformatie1) X(mlConfirma1) X(mlNuMaiAfisaAcestMesaj) \
    X(mlSalvez) X(mlModific) X(mlIesire) X(mlPrecedentaaltP) X(mlAdaugaaltA) X(mlUrmatoareaaltU) X(mlFirma) \
    X(mlLunaLucru) X(mlDate) X(mlListe) X(mlSpreDate) X(mlSpreListe) X(mlNuPotCreaDirectorulS) X(mlEroare) \
    X(mlObiectulAFostModificatScriemModificarileInBazaDeDate) \
    X(mlObiectulAFostModificatRenuntiLaModificarileFacute) \
    X(mlNeconcordantaIntreFirmaDeLucruSiAdminulConexiuniioptiuneBlocataAutomatDinMotiveDeSecuritq) \
    X(mlAccesInterzis________________________nuAiDreptulLaAceastaOptiune) X(mlSistemDeSecuritate) \
    X(mlEroareLaIncarcareOptiuni) X(mlEroareLaSalvareOptiuni) X(mlNuGasescFisieruls) \
    X(mlFisierulSExistaDejaSalveziNouaVersiune) X(mlNuStiuSaDeschidFisiereCuExtensieS) X(mlNuGasescS) \
    X(mlDenumirePentruIdentificare) X(mlNumeSablon) X(mlAlegeActiunea) X(mlInregistrat) \
    X(mlNuPotIncarcaSFormatNecunoscut) X(mlDataEsteEronata) X(mlAlege) X(mlInregistrareaIncaNuEsteSalvata) \
    X(mlNuPotAfisaFormaDeEditare) X(mlAlegiAutomatToateInregistrarile) \
    X(mlSuntSInregistrariSigurAiNevoieDeToate) X(mlToateInregistrarileDisponibilePeServer) X(mlOLinie) \
    X(mlSLinii) X(mlFiltruS) X(mlInregistrareaCurenta) X(mlStergiInregistrareaCurentasigur) \
    X(mlInregistrareaNuPoateFiStearsa) X(mlInregistrareaCurentaNuEsteDisponibilaPentruEditare) \
    X(mlInregistrareaCurentaNuSeMaiAflaInView) X(mlNuGasescCodulPentruEditares) X(mlContineTextul) \
    X(mlIncepeCuTextul) X(mlNuContineTextul) X(mlEgalCu) X(mlDiferitDe) X(mlMaiMareSauEgalCu) \
    X(mlMaiMicSauEgalCu) X(mlInIntervalul) X(mlEgalaCu) X(mlDiferitaDe) X(mlIncepandCu) X(mlTerminandCu) \
    X(mlCuValoareaDa) X(mlCuValoareaNu) X(mlEroareInConditie) X(mlEroareInConditiaS) X(mlEroareInConditieSs) \
    X(mlConfigurareGrila) X(mlConfigurareColoane) X(mlImportConfigurari) X(mlResetareConfigurari) \
    X(mlNumeSablonInvalidS) X(mlNuPotiSetaODataCeNuApartineLuniiDeLucru) X(mlGrilaFaraCampUnicSds)

class TMLCtrl32 : public TDataModule {
    VL_CLASS(TMLCtrl32)
    using TDataModule::TDataModule;
#define VL_ITEM_FIELD(Name) TmlText *Name = nullptr;
    VL_MLCTRL32_ITEMS(VL_ITEM_FIELD)
#undef VL_ITEM_FIELD
};

extern TMLCtrl32 *MLCtrl32;

// Who keeps a copy of the dialog texts (the button kinds' captions, the dialog titles) listens here:
// a listener added while MLCtrl32 exists copies at once, and every listener copies again whenever
// CopyDialogTexts runs. Adding a listener twice keeps one.
using TDialogTextsListener = void (*)(const TMLCtrl32 &Texts);
void AddDialogTextsListener(TDialogTextsListener Listener);
void RemoveDialogTextsListener(TDialogTextsListener Listener);
// Hands the dialog texts of MLCtrl32 to every listener; run at start-up and again after MLCtrl32 is
// translated.
void CopyDialogTexts();

// Unit initialisation: registers the text item class, creates MLCtrl32 (no owner) and copies the
// dialog texts. The finalisation frees what the initialisation made.
void InitializeTexteCtrl32();
void FinalizeTexteCtrl32();
