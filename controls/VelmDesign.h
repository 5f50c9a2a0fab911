#pragma once
// The module themes: the fonts and colours with which a main window of one module kind paints its
// menus, tabs, captions, bars and panels, and with which the view forms paint their title, toolbar
// and grid. Six of them, one per module kind, live in DesignObjects (controls/VelmImageSource.h).
// A theme is dark, light, one of the built-in presets, or read from "DesignNew.ini".
#include "core/VelmCtrl32Global.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/Graphics.h"

#include <QString>

class TMemIniFile;

class TDesignObj : public TObject {
public:
    TDesignObj();
    TDesignObj(const TDesignObj &) = delete;
    TDesignObj &operator=(const TDesignObj &) = delete;

    // The letter of the running module's section ("s" for module 0), computed once per read or write.
    QString Modul();
    void SetDark();
    void SetLight();
    // The file is DesignPath + "DesignNew.ini" (any letter case) with the module's section and the
    // kind's key family; any other name is opened as it stands with section "VLE_DESIGN" and the
    // DATE keys. A missing file reads as empty; a file that cannot be read raises.
    void ReadDesignValues(TVelmModuleKind Kind, const QString &DesignName);
    // Writes the theme kind and switches; the fonts and colours only for a custom theme (TipDesign 2).
    // The file is saved whole or not at all; a failure to save raises.
    void WriteDesignValues(TVelmModuleKind Kind, const QString &DesignName);
    // Applies the built-in preset aTip (3 to 10; 11 to 13 give every default). With IsDesignState the
    // user, the switches and the picture are kept.
    void SetCustom(TVelmModuleKind Kind, int aTip, bool IsDesignState);
    void SetDesignValues(int aTip, TVelmModuleKind Kind, const QString &aCustomDesign);

    TMemIniFile *IniFile = nullptr;   // only during ReadDesignValues and WriteDesignValues
    qint64 Cfg_UserID = 0;
    QString fModul = QStringLiteral("?");
    QString Cfg_sUser;
    bool NewEntry = false;   // the theme file had no theme kind for this kind: a preset was taken
    int BOriz = 0;
    int BVert = 0;
    int TipDesign = 0;       // 0 dark, 1 light, 2 custom, 3 to 13 preset
    int TipTitleBAR = 0;
    QString sBMP;            // background picture in the FUNDAL folder; "?" the built-in one
    TColor MarginColor = 0;
    TColor ViewSelColor = 0;
    TColor ClaimModuleFontColor = 0;
    TColor LUsersFontColor = 0;
    int ABO_Invisible = 0;
    TColor MainMenuFontColor = 0;
    QString MainMenuFontName;
    int MainMenuFontBold = 0;
    int MainMenuFontSIZE = 0;
    TColor TabFontColor = 0;
    QString TabFontNAME;
    int TabFontBOLD = 0;
    int TabFontSIZE = 0;
    TColor TabInactivFontColor = 0;
    TColor BaraColor = 0;
    TColor ButoaneBaraColor = 0;
    TColor BaraMenuFontColor = 0;
    QString BaraMenuFontName;
    int BaraMenuFontBold = 0;
    int BaraMenuFontSIZE = 0;
    TColor MainMenuSelFontColor = 0;
    TColor SubMenuColor = 0;
    TColor SubMenuFontColor = 0;
    TColor SubMenuSelColor = 0;
    TColor SubMenuSelFontColor = 0;
    int TipBulinaF = 0;
    int TipBulinaD = 0;
    TColor InactiveAsort = 0;   // 0 or 1
    TColor StartBkColor = 0;
    TColor EndBkColor = 0;
    TColor ViewColor = 0;
    TColor ViewGColor = 0;
    TColor StartVTitleColor = 0;
    TColor EndVTitleColor = 0;
    TColor VTitleFontColor = 0;
    QString VTitleFontName;
    int VTitleFontSIZE = 0;
    int VTitleFontBold = 0;
    QString FirmaLunaFontName;
    QString ModulFontName;
    int FirmaLunaFontSIZE = 0;
    int ModulFontSIZE = 0;
    TColor FirmaLunaFontColor = 0;
    int FirmaLunaFontBold = 0;
    TColor FirmaLunaSelFontColor = 0;
    int FirmaLunaSelFontBold = 0;
    TColor ModulFontColor = 0;
    int ModulFontBold = 0;
    TColor ModulSelFontColor = 0;
    int ModulSelFontBold = 0;
    TColor StartTabColor = 0;
    TColor EndTabColor = 0;
    TColor StartTabInactivColor = 0;
    TColor EndTabInactivColor = 0;
    TColor BFColor = 0;
    TColor BFFColor = 0;
    TColor BDColor = 0;
    TColor BDFColor = 0;
    TColor SubunitFColor = 0;
    TColor UserFColor = 0;
    QString DesignPath;      // the executable's folder and a delimiter
    int Tip = 0;

private:
    // The fonts and colours of the key table from NAME_MENUFONT_ on, each default from the fields
    // as they stand when its key is read.
    void ReadCustomValues(const QString &Section, const QString &Sfx, bool Liste, TColor TitleFontDefault);
};

// The text of a built-in preset (3 to 10) with TipDesign as its theme kind; empty for other kinds.
QString DesignPresetText(int aTip, int TipDesign);
// The keys a theme file holds for one kind, in the order of reading: the switches, then the custom
// fonts and colours. Sfx is "DATE" or "LISTE"; Tag the picture key's tag.
QStringList DesignKeys(const QString &Sfx, const QString &Tag);
// The picture key's tag of the running module: "SERV" for 0, "RAC" for 5, "SAuto" for 6.
QString DesignPictureTag();

// Reads the form palette from section VLE_FORMS_PALETTE of "DESIGN.INI" in the current folder.
void ReadFormsPalette();
