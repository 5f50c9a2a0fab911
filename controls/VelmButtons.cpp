#include "controls/VelmButtons.h"

#include "platform/vcl/Controls.h"
#include "platform/rtl/TypInfo.h"

TVelmBtnInfo BtnInfoTable[BtnInfoCount] = {
    {QStringLiteral("f"), mrNone, 42, QStringLiteral("BFirst")},   // mkFirst
    {QStringLiteral("&p"), mrNone, 42, QStringLiteral("BPrior")},   // mkPrev
    {QStringLiteral("&u"), mrNone, 42, QStringLiteral("BNext")},   // mkNext
    {{}, mrNone, 42, QStringLiteral("BLast")},   // mkLast
    {QStringLiteral("&Adaug"), mrNone, 70, QStringLiteral("BAdd")},   // mkAdd
    {QStringLiteral("&Sterg"), mrNone, 70, QStringLiteral("BDelete")},   // mkDelete
    {QStringLiteral("&Jurnal"), mrNone, 70, QStringLiteral("BRecord")},   // mkRecord
    {QStringLiteral("&w"), mrNone, 70, QStringLiteral("BView")},   // mkView
    {QStringLiteral("&Listare"), mrNone, 70, QStringLiteral("BPrint")},   // mkPrint
    {QStringLiteral("O&K"), mrOk, 70, QStringLiteral("BOk")},   // mkOK
    {QStringLiteral("&Renunt"), mrCancel, 70, QStringLiteral("BCancel")},   // mkCancel
    {QStringLiteral("S&faturi"), mrNone, 70, QStringLiteral("BHelp")},   // mkHelp
    {{}, mrNone, 90, QStringLiteral("BCustom")},   // mkCustom
    {QStringLiteral("&Da"), mrYes, 90, QStringLiteral("BYes")},   // mkYes
    {QStringLiteral("&Nu"), mrNo, 90, QStringLiteral("BNo")},   // mkNo
    {QStringLiteral("I&esire"), mrCancel, 90, QStringLiteral("BExit")},   // mkClose
    {QStringLiteral("&Abandon"), mrAbort, 90, QStringLiteral("BAbandon")},   // mkAbort
    {QStringLiteral("&Retry"), mrRetry, 90, QStringLiteral("BRetry")},   // mkRetry
    {QStringLiteral("&Ignora"), mrIgnore, 90, QStringLiteral("BIgnore")},   // mkIgnore
    {QStringLiteral("&Toate"), mrAll, 90, QStringLiteral("BAll")},   // mkAll
    {QStringLiteral("&Modific"), mrNone, 90, QStringLiteral("BEdit")},   // mkEdit
    {QStringLiteral("Analiti&c"), mrNone, 90, QStringLiteral("BAnalitic")},   // mkAnalitic
    {QStringLiteral("&Detalii"), mrNone, 90, QStringLiteral("BDetalii")},   // mkDetalii
    {QStringLiteral("Velm&ora"), mrNone, 90, QStringLiteral("BVelmora")},   // mkVelmora
    {QStringLiteral("Salve&z"), mrNone, 90, QStringLiteral("BSave")},   // mkSave
    {{}, mrNone, 42, QStringLiteral("BPlus")},   // mkPlus
    {{}, mrNone, 45, QStringLiteral("BUnelte")},   // mkUnelte
    {{}, mrNone, 45, QStringLiteral("BConfig")},   // mkConfig
    {{}, mrNone, 45, QStringLiteral("BStoc")},   // mkStoc
    {{}, mrNone, 45, QStringLiteral("BSold")},   // mkSold
    {{}, mrNone, 45, QStringLiteral("BIntr")},   // mkIntr
    {{}, mrNone, 45, QStringLiteral("BTransf")},   // mkTransf
    {{}, mrNone, 45, QStringLiteral("BIes")},   // mkIes
    {{}, mrNone, 45, QStringLiteral("BBani")},   // mkBani
    {QStringLiteral("E&Mail"), mrNone, 45, QStringLiteral("BMail")},   // mkMail
    {{}, mrNone, 45, QStringLiteral("BBigExit")},   // mkBigExit
    {{}, mrNone, 45, QStringLiteral("BPlusAdd")},   // mkPlusAdd
    {{}, mrNone, 45, QStringLiteral("BMinusDel")},   // mkMinusDel
    {{}, mrNone, 45, QStringLiteral("BFirstPag")},   // mkFirstPag
    {{}, mrNone, 45, QStringLiteral("BLastPag")},   // mkLastPag
    {{}, mrNone, 45, QStringLiteral("BNextPag")},   // mkPrevPag: the two names are crossed, and forms,
    {{}, mrNone, 45, QStringLiteral("BPrevPag")},   // mkNextPag  translations and scripts use them so
    {{}, mrNone, 45, QStringLiteral("BnPrev")},   // mknPrev
    {{}, mrNone, 45, QStringLiteral("BnNext")},   // mknNext
    {{}, mrNone, 45, QStringLiteral("BFind")},   // mkFind
    {{}, mrNone, 45, QStringLiteral("BFindNext")},   // mkFindNext
    {{}, mrNone, 45, QStringLiteral("BGrafic")},   // mkGrafic
    {{}, mrNone, 45, QStringLiteral("BsaveAs")},   // mkSaveAs
    {{}, mrNone, 45, QStringLiteral("BAddMic")},   // mkAddMic
    {{}, mrNone, 45, QStringLiteral("BDetaliiMic")},   // mkDetaliiMic
    {{}, mrNone, 45, QStringLiteral("BDeleteMic")},   // mkDeleteMic
    {{}, mrNone, 45, QStringLiteral("BFoaie")},   // mkFoaie
    {{}, mrNone, 45, QStringLiteral("BSplit")},   // mkSplit
    {{}, mrNone, 45, QStringLiteral("BCeas")},   // mkCeas
    {{}, mrNone, 45, QStringLiteral("BBlueClose")},   // mkBlueClose
    {{}, mrNone, 45, QStringLiteral("BBlueSearch")},   // mkBlueSearch
    {{}, mrNone, 45, QStringLiteral("BBlueAdd")},   // mkBlueAdd
    {{}, mrNone, 45, QStringLiteral("BBlueDetalii")},   // mkBlueDetalii
    {{}, mrNone, 45, QStringLiteral("BBlueEkiv")},   // mkBlueEkiv
    {{}, mrNone, 45, QStringLiteral("BBlueInfo")},   // mkBlueInfo
    {QStringLiteral("Toate=DA"), mrYesToAll, 90, QStringLiteral("BAllYes")},   // mkYesToAll
    {QStringLiteral("Toate=NU"), mrNoToAll, 90, QStringLiteral("BAllNo")},   // mkNoToAll
    {{}, mrNone, 45, QStringLiteral("BSagLeft")},   // mkSagLeft
    {{}, mrNone, 45, QStringLiteral("BSagRight")},   // mkSagRight
    {{}, mrNone, 45, QStringLiteral("BSagDown")},   // mkSagDown
    {{}, mrNone, 45, QStringLiteral("BSagUp")},   // mkSagUp
    {{}, mrNone, 45, QStringLiteral("BCodBare")},   // mkCodBare
    {{}, mrNone, 45, QStringLiteral("BBalanta")},   // mkBalanta
    {{}, mrNone, 45, QStringLiteral("BGuys")},   // mkGuys
    {{}, mrNone, 45, QStringLiteral("BSemafor")},   // mkSemafor
    {{}, mrNone, 45, QStringLiteral("BLupa")},   // mkLupa
    {{}, mrNone, 45, QStringLiteral("BDiskIn")},   // mkDiskIn
    {{}, mrNone, 45, QStringLiteral("BDiskOut")},   // mkDiskOut
    {{}, mrNone, 45, QStringLiteral("BDocStar")},   // mkDocStar
    {{}, mrNone, 45, QStringLiteral("BCertif")},   // mkCertif
    {{}, mrNone, 45, QStringLiteral("BContract")},   // mkContract
    {{}, mrNone, 45, QStringLiteral("BDocIn")},   // mkDocIn
    {{}, mrNone, 45, QStringLiteral("BSuport")},   // mkSuport
    {{}, mrNone, 45, QStringLiteral("BSubunit")},   // mkSubunit
    {{}, mrNone, 45, QStringLiteral("BFileIn")},   // mkFileIn
    {{}, mrNone, 45, QStringLiteral("BFileOut")},   // mkFileOut
    {{}, mrNone, 45, QStringLiteral("Clasif")},   // mkClasif
    {{}, mrNone, 45, QStringLiteral("FilesBlue")},   // mkFilesBlue
    {{}, mrNone, 45, QStringLiteral("Tools")},   // mkTools
    {{}, mrNone, 45, QStringLiteral("Angrenaj")},   // mkAngrenaj
    {{}, mrNone, 45, QStringLiteral("Blocaj")},   // mkBlocaj
    {{}, mrNone, 45, QStringLiteral("Keie")},   // mkKeie
    {{}, mrNone, 45, QStringLiteral("Steag")},   // mkSteag
    {{}, mrNone, 45, QStringLiteral("Blitz")},   // mkBlitz
    {{}, mrNone, 45, QStringLiteral("Clock")},   // mkClock
    {{}, mrNone, 45, QStringLiteral("Dosare")},   // mkDosare
    {{}, mrNone, 45, QStringLiteral("Expert")},   // mkExpert
    {{}, mrNone, 45, QStringLiteral("Rubic")},   // mkRubic
    {{}, mrNone, 24, QStringLiteral("BluePlay")},   // mkBluePlay
    {{}, mrNone, 24, QStringLiteral("BlueRec")},   // mkBlueRec
    {{}, mrNone, 24, QStringLiteral("BConstante")},   // mkConstante
    {{}, mrNone, 24, QStringLiteral("BMainExit")},   // mkMainExit
    {{}, mrNone, 24, QStringLiteral("BExitMic")},   // mkExit
    {{}, mrNone, 24, QStringLiteral("BWord")},   // mkWord
    {{}, mrNone, 24, QStringLiteral("BExcel")},   // mkExcel
    {{}, mrNone, 24, QStringLiteral("Pivot")},   // mkPivot
    {{}, mrNone, 24, QStringLiteral("Suplim")},   // mkSuplim
    {{}, mrNone, 24, QStringLiteral("Color1")},   // mkColor1
    {{}, mrNone, 24, QStringLiteral("Color2")},   // mkColor2
    {{}, mrNone, 24, QStringLiteral("Lupa1")},   // mkLupa1
    {{}, mrNone, 24, QStringLiteral("Etaj")},   // mkEtaj
    {{}, mrNone, 24, QStringLiteral("Pie")},   // mkPie
    {{}, mrNone, 24, QStringLiteral("X1")},   // mkX1
};

VL_BEGIN_CLASS(TVelmToolbar, TPanel)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmBtnToolbar, TVelmToolbar)
VL_END_CLASS
