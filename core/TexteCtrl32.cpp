#include "core/TexteCtrl32.h"

#include "platform/rtl/TypInfo.h"
#include "controls/VelmButtons.h"
#include "core/VelmCtrl32Global.h"
#include "forms/VelmMultiLangDlg.h"
#include "core/uCustomStrings.h"

TMLCtrl32 *MLCtrl32 = nullptr;

void CopyDialogTexts()
{
    BtnInfoTable[mkYes].Caption = MLCtrl32->mlDa->Text();
    BtnInfoTable[mkNo].Caption = MLCtrl32->mlNu->Text();
    BtnInfoTable[mkOK].Caption = MLCtrl32->mlOk->Text();
    BtnInfoTable[mkCancel].Caption = MLCtrl32->mlRenunt->Text();
    BtnInfoTable[mkAbort].Caption = MLCtrl32->mlAbandon->Text();
    BtnInfoTable[mkRetry].Caption = MLCtrl32->mlRetry->Text();
    BtnInfoTable[mkIgnore].Caption = MLCtrl32->mlIgnora->Text();
    BtnInfoTable[mkAll].Caption = MLCtrl32->mlToate->Text();
    BtnInfoTable[mkYesToAll].Caption = MLCtrl32->mlToateda->Text();
    BtnInfoTable[mkNoToAll].Caption = MLCtrl32->mlToatenu->Text();
    BtnInfoTable[mkHelp].Caption = MLCtrl32->mlSfaturi->Text();
    DialogTitles[mtWarning] = MLCtrl32->mlAtentie1->Text();
    DialogTitles[mtError] = MLCtrl32->mlEroare1->Text();
    DialogTitles[mtInformation] = MLCtrl32->mlInformatie1->Text();
    DialogTitles[mtConfirmation] = MLCtrl32->mlConfirma1->Text();
    DialogTitles[mtCustom].clear();
}

void InitializeTexteCtrl32()
{
    RegisterClass(TmlText::StaticClass());
    CreateTextModule(MLCtrl32);
    CopyDialogTexts();
}

void FinalizeTexteCtrl32()
{
    FreeTextModule(MLCtrl32);
}

#define VL_ITEM_BINDING(Name) .Field(#Name, &TMLCtrl32::Name)
VL_BEGIN_CLASS(TMLCtrl32, TDataModule)
    VL_MLCTRL32_ITEMS(VL_ITEM_BINDING)
VL_END_CLASS
