/*
 * Keeps the interface language in Defaults.Ini and a user's display options in VLOption.ini. The
 * constructor reads the language and the destructor writes it back; in between, Initializare loads
 * the options and Salvare stores them. Both go through Exchange, which runs one list of keys in
 * either direction. Salvare relies on an earlier Initializare for the Tip part of the section name
 * and writes nothing until a load has succeeded. The timer window's values are globals, but they
 * travel through the same list.
 */
#include "core/OptiuniVizualizare.h"

#include "platform/rtl/Files.h"
#include "platform/vcl/Forms.h"
#include "platform/rtl/IniFiles.h"
#include "core/TexteCtrl32.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "core/VelmEntries.h"
#include "core/uCustomStrings.h"

TVelmLexicon *LocalLexicon = nullptr;

bool UseTimeFrm = false;
int TimeFrmAB = 150;
int TimeFrmW = 300;
int TimeFrmH = 300;
int TimeFrmL = 300;
int TimeFrmT = 300;

static const QString DefaultsIni = QStringLiteral("Defaults.Ini");
static const QString OptionsIni = QStringLiteral("VLOption.ini");

TOptObj::TOptObj()
{
    // Upper-cased before it is compared, so a stored "ro" also leaves translation off; a missing
    // key counts as RO.
    CurrentLanguage = ReadIniStringDef(QStringLiteral("VLE"), QStringLiteral("LANG"), QStringLiteral("RO"), DefaultsIni)
                          .toUpper();
    MultiLanguage = CurrentLanguage != QLatin1String("RO");
    // Needs both a language other than RO and the file Traducere.dat. For EN the lexicon opened is
    // LexiconLocal_EN.
    TranslationEditMode = MultiLanguage && FileExists(ExeFilePath(QStringLiteral("Traducere.dat")));
    if (TranslationEditMode)
        LocalLexicon = CallOpenLocalLexicon(QStringLiteral("LexiconLocal_") + CurrentLanguage);
}

TOptObj::~TOptObj()
{
    // With translation off, RO is stored whatever CurrentLanguage holds by now.
    if (!MultiLanguage)
        CurrentLanguage = QStringLiteral("RO");
    WriteIniString(QStringLiteral("VLE"), QStringLiteral("LANG"), CurrentLanguage, DefaultsIni);
    if (TranslationEditMode && LocalLexicon) {
        // An exception must not leave a destructor, so it ends in a message here.
        try {
            // The global is emptied before the call runs, so it is null even when closing throws.
            CallCloseLocalLexicon(std::exchange(LocalLexicon, nullptr));
        } catch (const Exception &E) {
            CallVelmMessageDlg(E.Message, {}, mtError, {mbOK}, mbOK, 0);
        }
    }
}

// Sharing one list keeps the names used for loading and saving the same. Defaults count only on
// reading, and their order matters: some are computed from values read just before.
void TOptObj::Exchange(TMemIniFile &Ini, const QString &S, bool Writing)
{
    auto B = [&](const QString &Key, bool &Value, bool Default) {
        if (Writing)
            Ini.WriteBool(S, Key, Value);
        else
            Value = Ini.ReadBool(S, Key, Default);
    };
    auto I = [&](const QString &Key, int &Value, int Default) {
        if (Writing)
            Ini.WriteInteger(S, Key, Value);
        else
            Value = Ini.ReadInteger(S, Key, Default);
    };
    auto T = [&](const QString &Key, QString &Value, const QString &Default) {
        if (Writing)
            Ini.WriteString(S, Key, Value);
        else
            Value = Ini.ReadString(S, Key, Default);
    };
    auto N = [](const char *Key, int n) { return QLatin1String(Key) + QString::number(n); };
    const int ScreenW = Screen ? Screen->Width() : 0, ScreenH = Screen ? Screen->Height() : 0;

    // Keys count from 1 and array slots from 0, so ListaTag21 is slot 20. The colour keys stand
    // between tags 7 and 8, which fixes the order in which keys are written.
    for (int i = 1; i <= 7; ++i)
        I(N("ListaTag", i), BtnSenderTags[i - 1], -1);
    for (int i = 1; i <= 15; ++i)
        I(N("GrafColor", i), GrafColor[i - 1], 0);
    for (int i = 8; i <= 21; ++i)
        I(N("ListaTag", i), BtnSenderTags[i - 1], -1);
    // Has no key of its own, so every load resets it; Salvare turns it into DateSauListe.
    if (!Writing)
        AutoDash = false;
    B(QStringLiteral("UsersVisible"), UsersOn, true);
    B(QStringLiteral("SmartVisible"), SmartOn, true);
    B(QStringLiteral("FaraFirma"), FaraFirma, false);
    B(QStringLiteral("ShowAction"), ShowAction, true);
    B(QStringLiteral("UseTimeFrm"), UseTimeFrm, true);
    B(QStringLiteral("UseMsgHolder"), UseMsgHolder, false);
    B(QStringLiteral("BeepMsgHolder"), BeepMsgHolder, true);
    B(QStringLiteral("AutoSaveMsgHolder"), AutoSaveMsgHolder, true);
    B(QStringLiteral("MsgHolderTrace"), MsgHolderTrace, true);
    B(QStringLiteral("MsgHolderQuiet"), MsgHolderQuiet, true);
    B(QStringLiteral("MsgHolderSQL"), MsgHolderSQL, true);
    B(QStringLiteral("Shadows"), Shadows, true);
    // On loading, modules 2 and 3 override the stored value with false.
    if (!Writing && (CurrentModule == 2 || CurrentModule == 3))
        Shadows = false;
    B(QStringLiteral("ToolBarDateOff"), ToolbarDateOff, false);
    B(QStringLiteral("ToolBarListeOff"), ToolbarListeOff, false);
    B(QStringLiteral("HiddenGraf"), HiddenGraf, false);
    B(QStringLiteral("ShowStoc"), ShowStoc, false);
    I(QStringLiteral("MsgHolderAB"), MsgHolderAB, 150);
    I(QStringLiteral("MsgHolderW"), MsgHolderW, 600);
    I(QStringLiteral("MsgHolderH"), MsgHolderH, 200);
    // The width has to be read first: on a screen 1920 wide, a width of 600 gives the default 660.
    I(QStringLiteral("MsgHolderL"), MsgHolderL, (ScreenW - MsgHolderW) / 2);
    I(QStringLiteral("MsgHolderT"), MsgHolderT, ScreenH - MsgHolderH);   // not halved, as it always was
    I(QStringLiteral("TimeFrmAB"), TimeFrmAB, 150);
    I(QStringLiteral("TimeFrmW"), TimeFrmW, 300);
    I(QStringLiteral("TimeFrmH"), TimeFrmH, 300);
    I(QStringLiteral("TimeFrmL"), TimeFrmL, (ScreenW - TimeFrmW) / 2);
    I(QStringLiteral("TimeFrmT"), TimeFrmT, (ScreenH - TimeFrmH) / 2);
    I(QStringLiteral("SpeedVisible"), SpeedOn, 0);
    I(QStringLiteral("LastModule"), LastModule, 0);
    I(QStringLiteral("CopilasiArt"), CopilasiArt, 4);
    I(QStringLiteral("CopilasiArt1"), COpilasiArt1, 4);
    I(QStringLiteral("CopilasiPart"), CopilasiPart, 4);
    I(QStringLiteral("CopilasiPart1"), CopilasiPart1, 4);
    I(QStringLiteral("CopilasiGest"), CopilasiGest, 4);
    I(QStringLiteral("VerListaF"), VerListaF, -1);
    I(QStringLiteral("VerListaDL"), VerListaDL, -1);
    I(QStringLiteral("TipFiltruLista"), TipFiltruLista, 1);
    I(QStringLiteral("DateSauListe"), DateSauListe, 0);
    I(QStringLiteral("UserListDir"), UserListDir, 0);
    I(QStringLiteral("ListFactVer"), ListFactVer, 0);
    I(QStringLiteral("ListTransfVer"), ListTransfVer, 0);
    I(QStringLiteral("CarnetFactIes"), CarnetFactIes, 0);
    I(QStringLiteral("CodCasaMarcat"), CodCasaMarcat, -1);
    I(QStringLiteral("CodCasaMarcatCashCarry"), CodCasaMarcatCashCarry, -1);
    I(QStringLiteral("TipCasaEURO"), TipCasaEURO, -1);
    T(QStringLiteral("DataLunaraComanda"), DataLunaraComanda, QString());
    for (int i = 0; i <= 10; ++i)
        T(N("ActionDate", i), vectRecentActionD[i], QStringLiteral("?"));
    for (int i = 0; i <= 10; ++i)
        I(N("ActionListe", i), vectRecentActionL[i], 0);
    for (int i = 0; i <= 10; ++i)
        T(N("ActionListeH", i), vectRecentActionLH[i], QString());
}

static void OptionsMessage(TmlText *Item)
{
    CallVelmMessageDlg(Item->Text(), OptionsIni, mtWarning, {mbOK}, mbOK, 0);
}

void TOptObj::Initializare(const QString &user, const QString &Tip)
{
    ExtensieModul = Tip;
    try {
        TMemIniFile Ini(ExeFilePath(OptionsIni));
        Exchange(Ini, user + Tip, false);
        // Set after the whole exchange, so a first load that fails part way leaves it false and
        // Salvare does not overwrite the stored options.
        InitializareOk = true;
    } catch (const Exception &) {
        OptionsMessage(MLCtrl32->mlEroareLaIncarcareOptiuni);
    }
}

void TOptObj::Salvare(const QString &user, const QString &)
{
    if (!InitializareOk)
        return;
    std::unique_ptr<TMemIniFile> Ini;
    try {
        Ini = std::make_unique<TMemIniFile>(ExeFilePath(OptionsIni));
        // The member itself changes too, not just the stored value.
        if (AutoDash)
            DateSauListe = 1;
        Exchange(*Ini, user + ExtensieModul, true);
    } catch (const Exception &) {
        OptionsMessage(MLCtrl32->mlEroareLaSalvareOptiuni);
    }
    // Null only if the file object could not be made. After a failed exchange the code goes on,
    // and UpdateFile writes out what the memory file holds by then.
    if (!Ini)
        return;
    try {
        Ini->UpdateFile();
    } catch (const Exception &) {
        OptionsMessage(MLCtrl32->mlEroareLaSalvareOptiuni);
    }
}
