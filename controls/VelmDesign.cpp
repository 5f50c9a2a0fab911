/*
 * Fills a theme object with the fonts, colours and switches of the interface, and reads or writes
 * them in an ini section. One table of keys drives the custom themes: reading walks it in order,
 * because some defaults come from values read a moment earlier, while writing follows an order of
 * its own. The kind number in TipDesign decides whether a read ends in the dark set, the light
 * set, a preset or the keys of the file. Presets are ini text built in memory and pass through the
 * same reader. That reader takes its file from the member IniFile, so its callers must set it
 * first.
 */
#include "controls/VelmDesign.h"

#include "controls/VelmColors.h"
#include "controls/VelmImageSource.h"
#include "core/VelmGlobals.h"
#include "controls/VelmTitle.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"

#include <climits>
#include <memory>

namespace {

// The font of both fixed sets, and the fallback for a font key that is absent.
const QString TahomaName = QStringLiteral("Tahoma");

// A font name as the theme keeps it: at most 100 characters.
QString FontName(const QString &Name) { return Name.left(100); }

// One key of the custom family: Head + Sfx + Tail, read into an integer (or colour) field or a
// font name. Its default is computed from the theme as it stands when the key is read; it also
// stands for a value outside the key's range, as for one that is no integer.
struct TKeyDef {
    // Head and Tail stand on either side of the key family, so two entries may share a Head and
    // differ only in Tail, as the start and end colours do.
    const char *Head;
    const char *Tail;
    // An entry sets either Int or Name and leaves the other null. Reader and writer test Name
    // first and otherwise go through Int, so an entry with neither would dereference a null member
    // pointer.
    int TDesignObj::*Int;
    QString TDesignObj::*Name;
    // Null for font names, which have a fixed fallback. D is the theme being filled, Liste picks
    // between two defaults where they differ, and TitleFontDefault serves the view title's font
    // colour.
    TColor (*Default)(const TDesignObj &D, bool Liste, TColor TitleFontDefault);
    // Both ends are allowed values.
    int Min = INT_MIN, Max = INT_MAX;
};

// The badge kinds the buttons know (faces up to 19), either sign: the icon strip goes by the
// absolute value.
constexpr int MaxBadgeKind = 19;

// Def is pasted into a lambda, so it may use D, L and T and is worked out at each read, not when
// the table is built. The lambda must capture nothing, or it would not convert to the plain
// function pointer in TKeyDef.
#define VL_RANGED(Head, Tail, Field, Def, Min, Max) \
    {Head, Tail, &TDesignObj::Field, nullptr, [](const TDesignObj &D, bool L, TColor T) -> TColor { \
         (void)D, (void)L, (void)T; return Def; }, Min, Max}
#define VL_INT(Head, Tail, Field, Def) VL_RANGED(Head, Tail, Field, Def, INT_MIN, INT_MAX)
// Negative sizes pass as well; only the magnitude is limited.
#define VL_SIZE(Head, Field, Def) VL_RANGED(Head, "", Field, Def, -MaxFontSize, MaxFontSize)
// With a limit of 19, the values 19 and -19 are kept, while 20 gives the entry's default.
#define VL_BADGE(Head, Field, Def) VL_RANGED(Head, "", Field, Def, -MaxBadgeKind, MaxBadgeKind)
#define VL_NAME(Head, Field) {Head, "", nullptr, &TDesignObj::Field, nullptr}

// In the order of reading. The view title's BOLD_ key holds its size and its SIZE_ key its bold
// switch: files written by the system and the presets rely on the crossing.
const TKeyDef CustomKeys[] = {
    VL_NAME("NAME_MENUFONT_", MainMenuFontName),
    VL_INT("BOLD_MENUFONT_", "", MainMenuFontBold, 0),
    VL_SIZE("SIZE_MENUFONT_", MainMenuFontSIZE, 8),
    VL_INT("COLOR_MENUFONT_", "", MainMenuFontColor, 4208934),
    VL_INT("COLOR_MENUSELFONT_", "", MainMenuSelFontColor, NameToColor(QStringLiteral("clMenuTracking"))),
    VL_INT("COLOR_FLFont", "", FirmaLunaFontColor, L ? 0 : 0x7F7F7F),
    VL_INT("COLOR_FLSELFont", "", FirmaLunaSelFontColor, L ? 0xC89200 : 0xEFAE00),
    VL_INT("COLOR_MODULFont", "", ModulFontColor, L ? 0 : 0x7F7F7F),
    VL_INT("COLOR_ModulSELFont", "", ModulSelFontColor, L ? 0xC89200 : 0xEFAE00),
    VL_INT("BOLD_FLFONT_", "", FirmaLunaFontBold, 1),
    VL_INT("BOLD_MODULFONT_", "", ModulFontBold, 1),
    VL_NAME("NAME_FLFONT_", FirmaLunaFontName),
    VL_SIZE("SIZE_FLFONT_", FirmaLunaFontSIZE, 8),
    VL_NAME("NAME_ModulFONT_", ModulFontName),
    VL_SIZE("SIZE_ModulFONT_", ModulFontSIZE, 8),
    VL_INT("COLOR_SUBMENU_", "", SubMenuColor, 0xCFCFCF),
    VL_INT("COLOR_SUBMENUSEL_", "", SubMenuSelColor, 0xEFEFEF),
    VL_INT("COLOR_SUBMENUFONT_", "", SubMenuFontColor, 0),
    VL_INT("COLOR_SUBMENUSELFONT_", "", SubMenuSelFontColor, 0),
    VL_INT("COLOR_BARA_", "", BaraColor, NameToColor(QStringLiteral("clPaper"))),
    VL_INT("COLOR_BUTBARA_", "", ButoaneBaraColor, NameToColor(QStringLiteral("cl3"))),
    VL_INT("COLOR_BARAFONT_", "", BaraMenuFontColor, 0),
    VL_NAME("NAME_BARA_", BaraMenuFontName),
    VL_INT("BOLD_BARA_", "", BaraMenuFontBold, 1),
    VL_SIZE("SIZE_BARA_", BaraMenuFontSIZE, 8),
    VL_NAME("NAME_TAB_", TabFontNAME),
    VL_INT("BOLD_TAB_", "", TabFontBOLD, 1),
    VL_SIZE("SIZE_TAB_", TabFontSIZE, 10),
    VL_INT("COLOR_TAB_", "", TabFontColor, 0),
    VL_INT("COLOR_MODULE_", "", ClaimModuleFontColor, 0),
    VL_INT("COLOR_ACTIVI_", "", LUsersFontColor, 0),
    VL_INT("COLOR_TABASORT_", "", InactiveAsort, 1),
    VL_BADGE("TipBulinaF_", TipBulinaF, 4),
    VL_BADGE("TipBulinaD_", TipBulinaD, 0),
    VL_INT("COLOR_TAB", "_START", StartTabColor, L ? 0xCCCCCC : 9923112),
    VL_INT("COLOR_TAB", "_END", EndTabColor, L ? 0xCCCCCC : 9923112),
    VL_INT("COLOR_VIEWSEL_", "", ViewSelColor, 0x9FD258),
    VL_INT("COLOR_VIEW_", "", ViewColor, 0xB1AC81),
    VL_INT("COLOR_VIEWGRID_", "", ViewGColor, 0xC0C0C0),
    VL_INT("COLOR_LTIT", "_START", StartVTitleColor, D.StartTabColor),
    VL_INT("COLOR_LTIT", "_END", EndVTitleColor, D.EndTabColor),
    VL_INT("COLOR_LTITFont", "", VTitleFontColor, T),
    VL_NAME("NAME_LTITFONT_", VTitleFontName),
    VL_SIZE("BOLD_LTITFONT_", VTitleFontSIZE, 8),
    VL_INT("SIZE_LTITFONT_", "", VTitleFontBold, 1),
    VL_INT("COLOR_TABINACTIV", "_START", StartTabInactivColor, DarkenColor(D.StartTabColor, 5)),
    VL_INT("COLOR_TABINACTIV", "_END", EndTabInactivColor, DarkenColor(D.EndTabColor, 5)),
    VL_INT("BFColor", "_START", BFColor, NameToColor(QStringLiteral("clPaper"))),
    VL_INT("BFFColor", "_START", BFFColor, 0xF0F0F0),
    VL_INT("BDColor", "_START", BDColor, NameToColor(QStringLiteral("cl1"))),
    VL_INT("BDFColor", "_START", BDFColor, 0xF0F0F0),
    VL_INT("SubunitFColor", "_START", SubunitFColor, 0),
    VL_INT("UserFColor", "_START", UserFColor, 0),
    VL_INT("COLOR_TABINACTIV_", "", TabInactivFontColor, ShadeColor(D.EndTabInactivColor, 20, 2)),
    VL_INT("COLOR_", "_START", StartBkColor, L ? 0xB7B7B7 : 0xBFBFBF),
    VL_INT("COLOR_", "_END", EndBkColor, L ? 0xB7B7B7 : 0xBFBFBF),
};
#undef VL_RANGED
#undef VL_INT
#undef VL_SIZE
#undef VL_BADGE
#undef VL_NAME

// The order in which a custom theme is written; names as written ("NAME_MODULFONT_" is the key read
// as "NAME_ModulFONT_": keys are compared without regard to case).
const std::pair<const char *, const char *> WriteOrder[] = {
    {"COLOR_FLFont", ""}, {"COLOR_FLSELFont", ""}, {"COLOR_MODULFont", ""}, {"COLOR_ModulSELFont", ""},
    {"BOLD_FLFONT_", ""}, {"BOLD_MODULFONT_", ""}, {"NAME_FLFONT_", ""}, {"NAME_MODULFONT_", ""},
    {"SIZE_FLFONT_", ""}, {"SIZE_ModulFONT_", ""}, {"NAME_MENUFONT_", ""}, {"BOLD_MENUFONT_", ""},
    {"SIZE_MENUFONT_", ""}, {"COLOR_MENUFONT_", ""}, {"NAME_TAB_", ""}, {"BOLD_TAB_", ""}, {"SIZE_TAB_", ""},
    {"COLOR_TAB_", ""}, {"COLOR_TABINACTIV_", ""}, {"COLOR_MODULE_", ""}, {"COLOR_ACTIVI_", ""},
    {"COLOR_TABASORT_", ""}, {"TipBulinaF_", ""}, {"TipBulinaD_", ""}, {"COLOR_", "_START"}, {"COLOR_", "_END"},
    {"COLOR_TAB", "_START"}, {"COLOR_TAB", "_END"}, {"COLOR_TABINACTIV", "_START"}, {"COLOR_TABINACTIV", "_END"},
    {"COLOR_MENUSELFONT_", ""}, {"COLOR_SUBMENU_", ""}, {"COLOR_SUBMENUSEL_", ""}, {"COLOR_SUBMENUFONT_", ""},
    {"COLOR_SUBMENUSELFONT_", ""}, {"COLOR_VIEWSEL_", ""}, {"COLOR_VIEW_", ""}, {"COLOR_VIEWGRID_", ""},
    {"COLOR_LTIT", "_START"}, {"COLOR_LTIT", "_END"}, {"COLOR_LTITFont", ""}, {"NAME_LTITFONT_", ""},
    {"BOLD_LTITFONT_", ""}, {"SIZE_LTITFONT_", ""}, {"BFColor", "_START"}, {"BFFColor", "_START"},
    {"BDColor", "_START"}, {"BDFColor", "_START"}, {"SubunitFColor", "_START"}, {"UserFColor", "_START"},
    {"COLOR_BARA_", ""}, {"COLOR_BUTBARA_", ""}, {"COLOR_BARAFONT_", ""}, {"BOLD_BARA_", ""}, {"SIZE_BARA_", ""},
    {"NAME_BARA_", ""},
};
// Stops the build when a key is added to one table and not to the other. It compares only the
// counts, so a misspelt name in WriteOrder still gets through to KeyDefOf.
static_assert(std::size(WriteOrder) == std::size(CustomKeys));

// With the family DATE, COLOR_TAB and _START give COLOR_TABDATE_START, while COLOR_TAB_ with an
// empty tail gives COLOR_TAB_DATE, which is a different setting.
QString KeyOf(const char *Head, const QString &Sfx, const char *Tail)
{
    return QString::fromLatin1(Head) + Sfx + QString::fromLatin1(Tail);
}

// Finds the reading entry for a pair from WriteOrder. Head is compared without regard to case,
// because the two tables spell some keys differently; Tail must match exactly.
const TKeyDef &KeyDefOf(const char *Head, const char *Tail)
{
    for (const TKeyDef &k : CustomKeys)
        if (qstricmp(k.Head, Head) == 0 && qstrcmp(k.Tail, Tail) == 0)
            return k;
    // Reaching this point is undefined behaviour, so each pair in WriteOrder needs its entry in
    // CustomKeys.
    Q_UNREACHABLE();
}

// Where a theme lives: the file, its section, the key family and the picture key's tag.
struct TDesignPlace {
    // Tag is added to the picture key alone; the other keys end with the family or their own tail.
    QString File, Section, Sfx, Tag;
};

// D is not const because Modul() stores the letter it works out. Callers reset that letter first,
// so that the section belongs to the module now running.
TDesignPlace PlaceOf(TDesignObj &D, TVelmModuleKind Kind, const QString &DesignName)
{
    // The shared file keeps one section per module letter and two key families in it, for lists
    // and for the other kinds. In module 5, for example, the section is VLE_DESIGNw and the
    // picture key for a list is BMP_LISTERAC.
    if (DesignName.compare(QStringLiteral("DESIGNNEW.INI"), Qt::CaseInsensitive) == 0)
        return {ResolveFileCase(D.DesignPath + DesignName), QStringLiteral("VLE_DESIGN") + D.Modul(),
                Kind == mListe ? QStringLiteral("LISTE") : QStringLiteral("DATE"), DesignPictureTag()};
    // Any other file holds a single theme: the name is used as given, and the DATE family serves
    // every module kind.
    return {DesignName, QStringLiteral("VLE_DESIGN"), QStringLiteral("DATE"), QString()};
}

}  // namespace

// Gives some modules a picture key of their own: module 5 uses BMP_DATERAC where a module without
// a case here uses BMP_DATE.
QString DesignPictureTag()
{
    switch (CurrentModule) {
    case 0: return QStringLiteral("SERV");
    case 5: return QStringLiteral("RAC");
    case 6: return QStringLiteral("SAuto");
    default: return {};
    }
}

// Lists the key names of one family. The first seven are spelled out by hand and must follow the
// fixed keys in ReadDesignValues and WriteDesignValues; the rest come from CustomKeys, so a new
// entry there appears by itself.
QStringList DesignKeys(const QString &Sfx, const QString &Tag)
{
    QStringList keys{QStringLiteral("Cfg_User"), QStringLiteral("ABO_Invisible_") + Sfx, QStringLiteral("BOriz_") + Sfx,
                     QStringLiteral("BVert_") + Sfx, QStringLiteral("BMP_") + Sfx + Tag,
                     QStringLiteral("TIPDESIGN_") + Sfx, QStringLiteral("TITLEBAR_") + Sfx};
    for (const TKeyDef &k : CustomKeys)
        keys << KeyOf(k.Head, Sfx, k.Tail);
    return keys;
}

TDesignObj::TDesignObj()
{
    // Removing a trailing delimiter before adding one leaves exactly one slash, whichever way
    // ExeDir returns the folder.
    DesignPath = ExcludeTrailingPathDelimiter(ExeDir()) + u'/';
    SetDark();
    // The question mark means that the letter is not worked out yet. An empty string could not
    // serve, as it is a valid result for some modules.
    fModul = QStringLiteral("?");
}

// Works out the letter once and keeps it, so a later change of CurrentModule is not noticed until
// fModul is set back to the question mark, as each read and write does.
QString TDesignObj::Modul()
{
    if (fModul == u'?') {
        switch (CurrentModule) {
        case 0: fModul = QStringLiteral("s"); break;
        case 2: fModul = QStringLiteral("x"); break;
        case 3: fModul = QStringLiteral("y"); break;
        case 4: fModul = QStringLiteral("z"); break;
        case 5: fModul = QStringLiteral("w"); break;
        case 6: fModul = QStringLiteral("q"); break;
        // These modules use the section name without a letter.
        default: fModul.clear(); break;
        }
    }
    return fModul;
}

// Sets the dark theme by plain assignment, without a file. It leaves TipDesign, the user, the
// picture and the layout switches alone, so the caller has to record the kind itself. Some lines
// copy or darken a colour assigned earlier, which makes their order matter.
void TDesignObj::SetDark()
{
    TipTitleBAR = 0;
    ViewSelColor = 0x9FD258;
    ClaimModuleFontColor = 0x828282;
    LUsersFontColor = 0x828282;
    MainMenuFontColor = 0x949494;
    MainMenuFontName = TahomaName;
    MainMenuFontBold = 0;
    MainMenuFontSIZE = 8;
    TabFontColor = 0xEFAE00;
    TabFontNAME = TahomaName;
    TabFontBOLD = 1;
    TabFontSIZE = 8;
    TabInactivFontColor = 0x696969;
    BaraColor = 0x575757;
    ButoaneBaraColor = 0x6C6C6C;
    BaraMenuFontColor = 0;
    BaraMenuFontName = TahomaName;
    BaraMenuFontBold = 1;
    BaraMenuFontSIZE = 8;
    MainMenuSelFontColor = 0xEFAE00;
    SubMenuColor = 0xCFCFCF;
    SubMenuFontColor = 0;
    SubMenuSelColor = 0xEFEFEF;
    SubMenuSelFontColor = 0;
    TipBulinaF = 4;
    TipBulinaD = 0;
    InactiveAsort = 1;
    StartBkColor = 0x5E5E5E;
    EndBkColor = 0x5E5E5E;
    ViewColor = 0xB1AC81;
    ViewGColor = 0xC0C0C0;
    StartTabColor = 0x414141;
    EndTabColor = 0x414141;
    // Needs StartTabColor from the lines above; moved before them it would darken the previous
    // theme's colour.
    StartTabInactivColor = DarkenColor(StartTabColor, 5);
    StartVTitleColor = StartTabColor;
    EndVTitleColor = EndTabColor;
    VTitleFontColor = 0xFFFFFF;
    VTitleFontName = TahomaName;
    VTitleFontSIZE = 8;
    VTitleFontBold = 1;
    FirmaLunaFontName = TahomaName;
    ModulFontName = TahomaName;
    FirmaLunaFontSIZE = 8;
    ModulFontSIZE = 8;
    // The FirmaLuna and Modul texts take the main menu's colours, here 0x949494 and, when
    // selected, 0xEFAE00, so those must be set by now.
    FirmaLunaFontColor = MainMenuFontColor;
    FirmaLunaFontBold = 1;
    FirmaLunaSelFontColor = MainMenuSelFontColor;
    ModulFontColor = MainMenuFontColor;
    ModulFontBold = 1;
    ModulSelFontColor = MainMenuSelFontColor;
    BFColor = 0x727272;
    BFFColor = 0xF0F0F0;
    BDColor = 0x4C4C4C;
    BDFColor = 0xF0F0F0;
    SubunitFColor = 0;
    UserFColor = 0;
    // Start and end are made equal, which gives plain fills. The inactive tab's end colour gets
    // its value only here.
    EndTabColor = StartTabColor;
    EndTabInactivColor = StartTabInactivColor;
}

// The light counterpart of SetDark, with the same need to keep copied colours after their sources.
void TDesignObj::SetLight()
{
    TipTitleBAR = 1;
    ClaimModuleFontColor = 0x828282;
    LUsersFontColor = 0x828282;
    MainMenuFontColor = 0;
    MainMenuFontName = TahomaName;
    MainMenuFontBold = 0;
    MainMenuFontSIZE = 8;
    TabFontColor = 0xC89200;
    TabFontNAME = TahomaName;
    TabFontBOLD = 1;
    TabFontSIZE = 8;
    TabInactivFontColor = 0x666666;
    BaraColor = 0xD2D2D2;
    ButoaneBaraColor = 0xC9C9C9;
    BaraMenuFontColor = 0x777777;
    BaraMenuFontName = TahomaName;
    BaraMenuFontBold = 1;
    BaraMenuFontSIZE = 8;
    MainMenuSelFontColor = 0xC89200;
    SubMenuColor = 0x4B4B4B;
    SubMenuFontColor = 0xBEBEBE;
    SubMenuSelColor = 0x161616;
    SubMenuSelFontColor = 0xBEBEBE;
    TipBulinaF = 4;
    TipBulinaD = 0;
    InactiveAsort = 1;
    StartBkColor = 0xB7B7B7;
    EndBkColor = 0xB7B7B7;
    StartTabColor = 0xCCCCCC;
    EndTabColor = 0xCCCCCC;
    // A fixed number here, where the dark set derives this colour from the active tab.
    StartTabInactivColor = 0xA3A3A3;
    StartVTitleColor = StartTabColor;
    EndVTitleColor = EndTabColor;
    VTitleFontColor = 0;
    VTitleFontName = TahomaName;
    VTitleFontSIZE = 8;
    VTitleFontBold = 1;
    FirmaLunaFontName = TahomaName;
    ModulFontName = TahomaName;
    FirmaLunaFontSIZE = 8;
    ModulFontSIZE = 8;
    FirmaLunaFontColor = MainMenuFontColor;
    FirmaLunaFontBold = 1;
    FirmaLunaSelFontColor = MainMenuSelFontColor;
    ModulFontColor = MainMenuFontColor;
    ModulFontBold = 1;
    ModulSelFontColor = MainMenuSelFontColor;
    BFColor = 0xB6B6B6;
    BFFColor = 0xFFFFFF;
    BDColor = 0x9C9C9D;
    BDFColor = 0xFFFFFF;
    SubunitFColor = 0;
    UserFColor = 0;
    EndTabColor = StartTabColor;
    EndTabInactivColor = StartTabInactivColor;
}

// Reads the custom family from IniFile, which must be set on entry. Each field in the table is
// assigned on every call, from the file or from its default, so nothing of the previous theme
// remains in those fields.
void TDesignObj::ReadCustomValues(const QString &Section, const QString &Sfx, bool Liste, TColor TitleFontDefault)
{
    // The table order matters: when the file lacks COLOR_LTITDATE_START, the title takes
    // StartTabColor, which has to be read by then. Moving an entry ahead of its source would take
    // the colour of the previous theme.
    for (const TKeyDef &k : CustomKeys) {
        const QString key = KeyOf(k.Head, Sfx, k.Tail);
        if (k.Name)
            this->*k.Name = FontName(IniFile->ReadString(Section, key, TahomaName));
        else {
            const int Default = k.Default(*this, Liste, TitleFontDefault);
            const int Value = IniFile->ReadInteger(Section, key, Default);
            // A value out of range is replaced, not cut to the nearest limit: TipBulinaF with 25
            // in the file becomes 4, not 19, while -3 stays.
            this->*k.Int = Value >= k.Min && Value <= k.Max ? Value : Default;
        }
    }
}

// Loads a theme in two steps: first the general switches from the file, then the look according to
// TipDesign. The dark, light and preset kinds overwrite part of what the first step read.
void TDesignObj::ReadDesignValues(TVelmModuleKind Kind, const QString &DesignName)
{
    // Forces the section letter to be worked out again for the current module, before PlaceOf uses
    // it.
    fModul = QStringLiteral("?");
    const TDesignPlace place = PlaceOf(*this, Kind, DesignName);
    const bool designNew = DesignName.compare(QStringLiteral("DESIGNNEW.INI"), Qt::CaseInsensitive) == 0;
    auto ini = std::make_unique<TMemIniFile>(place.File);
    IniFile = ini.get();
    // IniFile does not own the file object. This guard is declared after ini and so runs before it
    // is destroyed, leaving no dangling pointer even when a read raises.
    struct TRelease {
        TDesignObj *D;
        ~TRelease() { D->IniFile = nullptr; }
    } release{this};
    Cfg_UserID = 0;
    const QString &S = place.Section, &Sfx = place.Sfx;
    Cfg_sUser = IniFile->ReadString(S, QStringLiteral("Cfg_User"), QString());
    ABO_Invisible = IniFile->ReadInteger(S, QStringLiteral("ABO_Invisible_") + Sfx, 0);
    BOriz = IniFile->ReadInteger(S, QStringLiteral("BOriz_") + Sfx, 0);
    BVert = IniFile->ReadInteger(S, QStringLiteral("BVert_") + Sfx, 0);
    sBMP = IniFile->ReadString(S, QStringLiteral("BMP_") + Sfx + place.Tag, QStringLiteral("?"));
    // Only the shared file decides the kind. For another file TipDesign stays as the caller left
    // it, which is how SetDesignValues gets its 2 through to the custom branch below.
    if (designNew) {
        TipDesign = IniFile->ReadInteger(S, QStringLiteral("TIPDESIGN_") + Sfx, -1);
        // No stored kind, or a stored -1, marks the theme as new and starts it from preset 5 for
        // lists and 3 for the rest.
        if (TipDesign == -1) {
            NewEntry = true;
            TipDesign = Kind == mListe ? 5 : 3;
        }
    }
    // This value lasts only for a theme read from its keys; the two fixed sets and the presets
    // assign their own title bar below.
    TipTitleBAR = IniFile->ReadInteger(S, QStringLiteral("TITLEBAR_") + Sfx, Kind == mListe ? 1 : 0);
    // Kind 2 and any number without a case of its own take the keys of the file. A preset also
    // replaces the user, layout and picture values read above.
    if (TipDesign == 0)
        SetDark();
    else if (TipDesign == 1)
        SetLight();
    else if (TipDesign >= 3 && TipDesign <= 13)
        SetCustom(Kind, TipDesign, false);
    else
        ReadCustomValues(S, Sfx, Kind == mListe, 0xFFFFFF);
    // Tab and inactive-tab fills are never gradients after a read, whatever the file held.
    EndTabColor = StartTabColor;
    EndTabInactivColor = StartTabInactivColor;
}

// Writes the theme to the place a read with the same arguments would use. The general switches and
// the kind are written each time, the colours and fonts only for a custom theme.
void TDesignObj::WriteDesignValues(TVelmModuleKind Kind, const QString &DesignName)
{
    fModul = QStringLiteral("?");
    const TDesignPlace place = PlaceOf(*this, Kind, DesignName);
    auto ini = std::make_unique<TMemIniFile>(place.File);
    IniFile = ini.get();
    struct TRelease {
        TDesignObj *D;
        ~TRelease() { D->IniFile = nullptr; }
    } release{this};
    const QString &S = place.Section, &Sfx = place.Sfx;
    IniFile->WriteString(S, QStringLiteral("Cfg_User"), Cfg_sUser);
    IniFile->WriteInteger(S, QStringLiteral("ABO_Invisible_") + Sfx, ABO_Invisible);
    IniFile->WriteInteger(S, QStringLiteral("BOriz_") + Sfx, BOriz);
    IniFile->WriteInteger(S, QStringLiteral("BVert_") + Sfx, BVert);
    IniFile->WriteString(S, QStringLiteral("BMP_") + Sfx + place.Tag, sBMP);
    IniFile->WriteInteger(S, QStringLiteral("TIPDESIGN_") + Sfx, TipDesign);
    // The other kinds are rebuilt from their number on the next read, so their colours need no
    // keys. Custom keys already in the file are left as they are.
    if (TipDesign == 2) {
        IniFile->WriteInteger(S, QStringLiteral("TITLEBAR_") + Sfx, TipTitleBAR);
        for (const auto &[Head, Tail] : WriteOrder) {
            const TKeyDef &k = KeyDefOf(Head, Tail);
            const QString key = KeyOf(Head, Sfx, Tail);
            if (k.Name)
                IniFile->WriteString(S, key, this->*k.Name);
            else
                IniFile->WriteInteger(S, key, this->*k.Int);
        }
    }
    // Done after the writes, so the file receives the end colours as they stood, while the object
    // is left with plain fills as after a read.
    EndTabColor = StartTabColor;
    EndTabInactivColor = StartTabInactivColor;
    // The writes above change only the copy in memory; without this call nothing reaches the disk,
    // and an exception before it leaves the file as it was.
    IniFile->UpdateFile();
}

void TDesignObj::SetDesignValues(int aTip, TVelmModuleKind Kind, const QString &aCustomDesign)
{
    // Must come first: ReadDesignValues keeps this kind for a file other than the shared one, and
    // SetCustom passes it on to the preset text.
    TipDesign = aTip;
    const QString name = aCustomDesign.isEmpty() ? QStringLiteral("DesignNew.ini") : aCustomDesign;
    switch (aTip) {
    case 0: SetDark(); break;
    case 1: SetLight(); break;
    // With the shared file, the kind stored there replaces the 2 just set, so the result may be
    // another kind than the one asked for.
    case 2: ReadDesignValues(Kind, name); break;
    default:
        if (aTip >= 3 && aTip <= 13)
            SetCustom(Kind, aTip, false);
        // A number outside 0 to 13 is recorded in TipDesign but changes no colour or font.
        break;
    }
}

// ---- presets ------------------------------------------------------------------------------------

namespace {

// One line of the presets 3 to 10: its key and the value of each preset; nullptr: the preset has no
// such line; "T": the theme's current kind.
struct TPresetLine {
    // The full key, with the DATE family already in it, so SetCustom must read with that family
    // too.
    const char *Key;
    // Indexed by preset number minus 3. A null entry lets the reader's default apply: preset 6 has
    // no TipBulinaF line and so gets 4.
    const char *Values[8];
};
#define SAME(v) {v, v, v, v, v, v, v, v}
// Colours are decimal here: 15707648 is the 0xEFAE00 of the dark set, and 13144576 the 0xC89200 of
// the light one.
const TPresetLine PresetLines[] = {
    {"Cfg_User", {"", "", "", "Admin", "Master", "Master", "Admin", ""}},
    {"ABO_Invisible_DATE", {"0", "0", "0", "0", "0", "0", "1", "0"}},
    {"BOriz_DATE", {"1", "0", "1", "0", "0", "0", "0", "1"}},
    {"BVert_DATE", {"0", "0", "0", "0", "1", "1", "0", "0"}},
    {"BMP_DATE", {"?", "?", nullptr, "?", nullptr, nullptr, "?", "?"}},
    {"BMP_DATERAC", {nullptr, nullptr, "?", nullptr, "?", "?", nullptr, nullptr}},
    {"TIPDESIGN_DATE", {"T", "T", "T", "T", "T", "T", "T", "2"}},
    {"TITLEBAR_DATE", {"1", "0", "0", "1", "0", "0", "1", "0"}},
    {"COLOR_FLFontDATE", {"1", "0", "1", "0", "1", "13624039", "0", "14608639"}},
    {"COLOR_FLSELFontDATE", {"16777215", "16777215", "16777215", "13144576", "4342527", "4342527", "13144576", "16777215"}},
    {"COLOR_MODULFontDATE", {"15047949", "15047949", "13676718", "0", "4179448", "4179448", "0", "9084407"}},
    {"COLOR_ModulSELFontDATE", {"15707648", "15707648", "15707648", "13144576", "4342527", "4342527", "13144576", "16777215"}},
    {"BOLD_FLFONT_DATE", {"1", "1", "1", "1", "1", "0", "1", "0"}},
    {"BOLD_MODULFONT_DATE", {"1", "1", "1", "1", "0", "0", "1", "1"}},
    {"NAME_FLFONT_DATE", SAME("Tahoma")},
    {"NAME_MODULFONT_DATE", SAME("Tahoma")},
    {"SIZE_FLFONT_DATE", SAME("8")},
    {"SIZE_ModulFONT_DATE", SAME("8")},
    {"NAME_MENUFONT_DATE", SAME("Tahoma")},
    {"BOLD_MENUFONT_DATE", {"1", "1", "1", "0", "1", "1", "1", "1"}},
    {"SIZE_MENUFONT_DATE", SAME("8")},
    {"COLOR_MENUFONT_DATE", {"1", "1", "1", "0", "0", "1", "16777215", "1"}},
    {"NAME_TAB_DATE", SAME("Tahoma")},
    {"BOLD_TAB_DATE", SAME("1")},
    {"SIZE_TAB_DATE", {"8", "8", "8", "8", "8", "8", "10", "8"}},
    {"COLOR_TAB_DATE", {"14590721", "16777215", "14590721", "16777215", "7767951", "15134962", "0", "1"}},
    {"COLOR_TABINACTIV_DATE", {"16777215", "1", "16777215", "6710886", "0", "13624039", "14145495", "4406584"}},
    {"COLOR_MODULE_DATE", {"0", "8553090", "0", "8553090", "16777215", "16777215", "4013373", "8553090"}},
    {"COLOR_ACTIVI_DATE", {"0", "8553090", "0", "8553090", "16777215", "16777215", "4079166", "8553090"}},
    {"COLOR_TABASORT_DATE", SAME("1")},
    {"TipBulinaF_DATE", {"4", "4", "4", nullptr, "4", "4", nullptr, "5"}},
    {"TipBulinaD_DATE", {"0", "0", "0", nullptr, "0", "0", nullptr, "2"}},
    {"COLOR_DATE_START", {"8289918", "9079434", "14804970", "13027014", "11645361", "10003883", "10132122", "14935011"}},
    {"COLOR_DATE_END", {"6052956", "10790052", "11780040", "4473924", "13624039", "10466235", "10132122", "13357543"}},
    {"COLOR_TABDATE_START", {"7500402", "9934743", "16777215", "11974326", "13487565", "9943238", "7971824", "13029371"}},
    {"COLOR_TABDATE_END", {"7500402", "9934743", "16777215", "9408399", "13487565", "9943238", "7971824", "13029371"}},
    {"COLOR_TABINACTIVDATE_START", {"15047949", "12950682", "15047949", "10724259", "7971824", "6710886", "10724259", "9084407"}},
    {"COLOR_TABINACTIVDATE_END", {"15047949", "15134962", "15047949", "10724259", "7971824", "6710886", "10724259", "9084407"}},
    {"COLOR_MENUSELFONT_DATE", {"3573502", "4633081", "3573502", "13144576", "255", "13624039", "723723", "4633081"}},
    {"COLOR_SUBMENU_DATE", {"13619151", "4934475", "13619151", "4934475", "16777215", "16777215", "4934475", "13619151"}},
    {"COLOR_SUBMENUSEL_DATE", {"15724527", "1447446", "15724527", "1447446", "0", "0", "1447446", "15724527"}},
    {"COLOR_SUBMENUFONT_DATE", {"0", "12500670", "0", "12500670", "0", "0", "12500670", "0"}},
    {"COLOR_SUBMENUSELFONT_DATE", {"0", "12500670", "0", "12500670", "8454143", "8454143", "12500670", "0"}},
    {"COLOR_LTITDATE_START", {"14590721", "13421772", "14590721", "16777215", "12632256", "12632256", "16777215", "13421772"}},
    {"COLOR_LTITDATE_END", {"14590721", "13421772", "14590721", "16777215", "12632256", "12632256", "16777215", "13421772"}},
    {"COLOR_LTITFontDATE", {"16777215", "1", "16777215", "0", "0", "0", "0", "1"}},
    {"NAME_LTITFONT_DATE", SAME("Tahoma")},
    {"BOLD_LTITFONT_DATE", SAME("8")},   // the title's size
    {"SIZE_LTITFONT_DATE", SAME("1")},   // the title's bold switch
    {"BFColorDATE_START", {"11974326", "11974326", "11974326", "7500402", "11974326", "11974326", "10461087", "11974326"}},
    {"BFFColorDATE_START", {"16777215", "16777215", "16777215", "16777215", "16777215", "16777215", "4868424", "16777215"}},
    {"BDColorDATE_START", {"10263709", "10263709", "10263709", "5000268", "10263709", "10263709", "9539985", "10263709"}},
    {"BDFColorDATE_START", SAME("16777215")},
    {"SubunitFColorDATE_START", {"0", "13624039", "0", "0", "0", "0", "0", "13624039"}},
    {"UserFColorDATE_START", SAME("0")},
    {"COLOR_BARA_DATE", {"8289918", "9079434", "15527148", "13816530", "13816530", "9943238", "9605778", "13357543"}},
    {"COLOR_BUTBARA_DATE", {"9079434", "9934743", "15527148", "13224393", "12632256", "10466235", "9539985", "14870257"}},
    {"COLOR_BARAFONT_DATE", {"0", "1", "0", "7829367", "0", "0", "4671303", "1"}},
    {"BOLD_BARA_DATE", {"1", "0", "1", "1", "1", "1", "1", "0"}},
    {"SIZE_BARA_DATE", SAME("8")},
    {"NAME_BARA_DATE", SAME("Tahoma")},
    {"COLOR_VIEW_DATE", {nullptr, "13029371", nullptr, nullptr, nullptr, "7767951", nullptr, "13029371"}},
};
#undef SAME

}  // namespace

// Builds the ini text of one preset. For preset 7 the index is 4, so one of its lines is
// COLOR_TABDATE_START=13487565. A number outside 3 to 10 gives empty text, from which SetCustom
// reads nothing but defaults.
QString DesignPresetText(int aTip, int TipDesign)
{
    if (aTip < 3 || aTip > 10)
        return {};
    QStringList lines{QStringLiteral("[VLE_DESIGN]")};
    for (const TPresetLine &l : PresetLines) {
        const char *v = l.Values[aTip - 3];
        if (!v)
            continue;
        // The T stands in the TIPDESIGN line, where preset 10 has a literal 2 instead.
        const QString value = qstrcmp(v, "T") == 0 ? QString::number(TipDesign) : QString::fromLatin1(v);
        lines << QString::fromLatin1(l.Key) + u'=' + value;
    }
    return lines.join(u'\n');
}

// Applies a preset by running its text through the reader used for files. With IsDesignState set,
// only the title bar, colours and fonts change; the user, layout switches and picture stay as they
// are.
void TDesignObj::SetCustom(TVelmModuleKind Kind, int aTip, bool IsDesignState)
{
    // In memory only: no file on disk takes part.
    TMemIniFile ini(QStringLiteral("DesignNew.ini"));
    // Opening by name loads a file of that name if there is one, so its content is dropped here.
    // Nothing is written back, because UpdateFile is not called.
    ini.Clear();
    TStringList text;
    text.SetText(DesignPresetText(aTip, TipDesign));
    ini.SetStrings(text);
    // The preset lines exist only in this section and family, so lists read them too; Kind then
    // matters just for defaults and for the switch below.
    const QString S = QStringLiteral("VLE_DESIGN"), Sfx = QStringLiteral("DATE");
    if (!IsDesignState) {
        // The preset keeps the module kind's current switch.
        if (TDesignObj *Own = DesignObjects[Kind])
            ini.WriteInteger(S, QStringLiteral("ABO_Invisible_DATE"), Own->ABO_Invisible);
        Cfg_UserID = 0;
        Cfg_sUser = ini.ReadString(S, QStringLiteral("Cfg_User"), QString());
        // Gives back the switch written above when the kind has a theme object, and the preset's
        // own value otherwise.
        ABO_Invisible = ini.ReadInteger(S, QStringLiteral("ABO_Invisible_DATE"), 0);
        BOriz = ini.ReadInteger(S, QStringLiteral("BOriz_DATE"), 0);
        BVert = ini.ReadInteger(S, QStringLiteral("BVert_DATE"), 0);
        sBMP = ini.ReadString(S, QStringLiteral("BMP_DATE") + DesignPictureTag(), QStringLiteral("?"));
    }
    TipTitleBAR = ini.ReadInteger(S, QStringLiteral("TITLEBAR_DATE"), Kind == mListe ? 1 : 0);
    // ReadDesignValues calls this method while its own file is in IniFile, so that pointer is kept
    // and put back. The reader needs the member to point at the preset meanwhile.
    TMemIniFile *const saved = IniFile;
    IniFile = &ini;
    struct TRestore {
        TDesignObj *D;
        TMemIniFile *Saved;
        ~TRestore() { D->IniFile = Saved; }
    } restore{this, saved};
    // The title font falls back to 0 here and to 0xFFFFFF for a file. Presets 3 to 10 each carry
    // that key, so the fallback shows only for numbers without text.
    ReadCustomValues(S, Sfx, Kind == mListe, 0);
}

// Fills the 3 by 3 palette of the forms, independently of the theme objects.
void ReadFormsPalette()
{
    // By bare name: the current folder, as the title bar's palette square writes it.
    TMemIniFile ini(ResolveFileCase(QStringLiteral("DESIGN.INI")));
    // Keys count from 1 and the array from 0: key 2.3 goes to FormsPalette[1][2]. A missing key
    // takes the built-in colour of the same cell, so without a file the whole palette is the
    // built-in one.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            FormsPalette[i - 1][j - 1] = ini.ReadInteger(QStringLiteral("VLE_FORMS_PALETTE"),
                                                         QStringLiteral("%1.%2").arg(i).arg(j),
                                                         BuiltInFormsPalette[i - 1][j - 1]);
}
