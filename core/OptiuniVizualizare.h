#pragma once
// The interface language and the per-user display and behaviour options; one instance, OptObj
// (VelmGlobals.h), made by the main block. GUI thread only.
#include "platform/rtl/Component.h"

#include <QString>

class TMemIniFile;
class TVelmLexicon;

class TOptObj : public TObject {
public:
    // Reads the language from "Defaults.Ini" and switches translation on for one other than "RO";
    // in translation-edit mode it opens the local lexicon.
    TOptObj();
    // Writes the language back and saves the local lexicon.
    ~TOptObj() override;
    TOptObj(const TOptObj &) = delete;
    TOptObj &operator=(const TOptObj &) = delete;

    // The options of the section user + Tip of "VLOption.ini".
    void Initializare(const QString &user, const QString &Tip);
    // Saves them under the section of the last Initializare (Tip is not used); nothing before one.
    void Salvare(const QString &user, const QString &Tip);

    bool InitializareOk = false;
    bool AutoDash = false;
    bool FaraFirma = false;
    bool ShowStoc = false;
    bool ShowAction = false;
    bool ToolbarDateOff = false;
    bool HiddenGraf = false;
    bool ToolbarListeOff = false;
    bool SmartOn = false;
    bool UsersOn = false;
    int LastModule = 0;
    int DateSauListe = 0;
    int SpeedOn = 0;
    int ListFactVer = 0;
    int ListTransfVer = 0;
    int CarnetFactIes = 0;
    int UserListDir = 0;
    int CopilasiArt = 0;
    int COpilasiArt1 = 0;
    int CopilasiPart = 0;
    int CopilasiPart1 = 0;
    int CopilasiGest = 0;
    int TipFiltruLista = 0;
    int VerListaF = 0;
    int VerListaDL = 0;
    int CodCasaMarcat = 0;
    int TipCasaEURO = 0;
    int CodCasaMarcatCashCarry = 0;
    int BtnSenderTags[21] = {};   // ListaTag1 .. ListaTag21
    int GrafColor[15] = {};       // GrafColor1 .. GrafColor15
    bool MenuAdjusted = false;
    QString ExtensieModul;
    QString DataLunaraComanda;
    QString vectRecentActionD[11];
    int vectRecentActionL[11] = {};
    QString vectRecentActionLH[11];
    bool Shadows = false;

private:
    // Every key in the order Salvare writes it, read or written.
    void Exchange(TMemIniFile &Ini, const QString &Section, bool Writing);
};

// The lexicon of the translations typed in this run (Multilang/LexiconLocal_<lang>.FDS), open in
// translation-edit mode only; owned by OptObj.
extern TVelmLexicon *LocalLexicon;

// The timer window's remembered values; only the options file reads and writes them.
extern bool UseTimeFrm;
extern int TimeFrmAB;
extern int TimeFrmW;
extern int TimeFrmH;
extern int TimeFrmL;
extern int TimeFrmT;
