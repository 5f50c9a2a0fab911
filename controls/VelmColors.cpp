/*
 * Keeps one table of named colours and translates between names and colour values in both
 * directions by a linear search, where the first matching row wins. InitializeVelmColors fills the
 * table and registers its rows as TColor identifiers; the name lookups depend on that call, and
 * FinalizeVelmColors takes the registration back and blanks the rows. The remaining functions
 * stand apart from the table: a colour dialog that keeps its custom colours in a file, and a
 * helper that makes a control's enclosing panels follow their parents' colour.
 */
#include "controls/VelmColors.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"

#include <QColor>

// Row order matters: when several rows share a value, a search by value gives the name in the
// lowest row.
TVelmColorName VelmColorNames[VelmColorCount];
// False until InitializeVelmColors turns it on; FinalizeVelmColors leaves it on.
bool RightClickMode = false;

namespace {

// Rows 66 to 194: the web colours, whose values are the CSS colours of the same names.
const char *const WebNames[] = {
    "Snow", "FloralWhite", "LavenderBlush", "OldLace", "Ivory", "CornSilk", "Beige", "AntiqueWhite", "Wheat",
    "AliceBlue", "GhostWhite", "Lavender", "Seashell", "LightYellow", "PapayaWhip", "NavajoWhite", "Moccasin",
    "Burlywood", "Azure", "Mintcream", "Honeydew", "Linen", "LemonChiffon", "BlanchedAlmond", "Bisque", "PeachPuff",
    "Tan", "Yellow", "DarkOrange", "Red", "DarkRed", "Maroon", "IndianRed", "Salmon", "Coral", "Gold", "Tomato",
    "Crimson", "Brown", "Chocolate", "SandyBrown", "LightSalmon", "LightCoral", "Orange", "OrangeRed", "Firebrick",
    "SaddleBrown", "Sienna", "Peru", "DarkSalmon", "RosyBrown", "PaleGoldenrod", "LightGoldenrodYellow", "Olive",
    "ForestGreen", "GreenYellow", "Chartreuse", "LightGreen", "Aquamarine", "SeaGreen", "GoldenRod", "Khaki",
    "OliveDrab", "Green", "YellowGreen", "LawnGreen", "PaleGreen", "MediumAquamarine", "MediumSeaGreen",
    "DarkGoldenRod", "DarkKhaki", "DarkOliveGreen", "Darkgreen", "LimeGreen", "Lime", "SpringGreen",
    "MediumSpringGreen", "DarkSeaGreen", "LightSeaGreen", "PaleTurquoise", "LightCyan", "LightBlue", "LightSkyBlue",
    "CornFlowerBlue", "DarkBlue", "Indigo", "MediumTurquoise", "Turquoise", "Cyan", "Aqua", "PowderBlue", "SkyBlue",
    "RoyalBlue", "MediumBlue", "MidnightBlue", "DarkTurquoise", "CadetBlue", "DarkCyan", "Teal", "DeepskyBlue",
    "DodgerBlue", "Blue", "Navy", "DarkViolet", "DarkOrchid", "Magenta", "Fuchsia", "DarkMagenta", "MediumVioletRed",
    "PaleVioletRed", "BlueViolet", "MediumOrchid", "MediumPurple", "Purple", "DeepPink", "LightPink", "Violet",
    "Orchid", "Plum", "Thistle", "HotPink", "Pink", "LightSteelBlue", "MediumSlateBlue", "LightSlateGray", "White",
    "Lightgrey", "Gray", "SteelBlue"};
// Rows 66 to 194 make 194 - 66 + 1 = 129 names; a changed count would shift the rows that follow.
static_assert(std::size(WebNames) == 129);

// The list exactly as it was registered, kept so that the same pairs can be unregistered. Being
// non-empty also marks the table as initialised.
std::vector<std::pair<QString, qint64>> Registered;

// Writes the rows in sequence through one running index: 11 + 55 + 129 + 10 = 205. The index is
// not checked on each write, so VelmColorCount has to grow along with any list here.
void FillTable()
{
    int row = 0;
    auto add = [&row](TColor Value, const char *Name) { VelmColorNames[row++] = {Value, QString::fromLatin1(Name)}; };
    add(clMenuTracking, "clMenuTracking");
    add(clTitleBarEnd, "clTitleBarEnd");
    add(cl1, "cl1");
    add(cl2, "cl2");
    add(clPaper, "clPaper");
    add(cl3, "cl3");
    add(clGrid, "clGrid");
    add(clEdit, "clEdit");
    add(clOther, "clOther");
    add(clActiveTitleBar, "clActiveTitleBar");
    add(clInactiveTitleBar, "clInactiveTitleBar");
    // Rows 11 to 65. clLtGray and clDkGray repeat the values of clSilver and clGray, so they are
    // found by name, while a search by value answers clSilver or clGray.
    const std::pair<TColor, const char *> Platform[] = {
        {clSystemColor, "clSystemColor"}, {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"},
        {clActiveCaption, "clActiveCaption"}, {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"},
        {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"},
        {clWindowText, "clWindowText"}, {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"},
        {clInactiveBorder, "clInactiveBorder"}, {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"},
        {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"},
        {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"}, {clInactiveCaptionText, "clInactiveCaptionText"},
        {clBtnHighlight, "clBtnHighlight"}, {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"},
        {clInfoText, "clInfoText"}, {clInfoBk, "clInfoBk"}, {clHotLight, "clHotLight"},
        {clGradientActiveCaption, "clGradientActiveCaption"},
        {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clMenuHighlight, "clMenuHighlight"},
        {clMenuBar, "clMenuBar"}, {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"},
        {clOlive, "clOlive"}, {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
        {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"}, {clBlue, "clBlue"},
        {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clSilver, "clLtGray"}, {clGray, "clDkGray"},
        {clWhite, "clWhite"}, {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"},
        {clMedGray, "clMedGray"}, {clNone, "clNone"}, {clDefault, "clDefault"}};
    for (const auto &[value, name] : Platform)
        add(value, name);
    for (const char *web : WebNames) {
        // TColor holds red in the low byte, the reverse of the usual RRGGBB notation: Tomato, 255,
        // 99, 71, becomes $4763FF.
        const QColor c = QColor::fromString(QString::fromLatin1(web).toLower());
        VelmColorNames[row++] = {TColor(c.red() | c.green() << 8 | c.blue() << 16),
                                 QStringLiteral("clWeb") + QString::fromLatin1(web)};
    }
    // Rows 195 to 204, the last ones, so an earlier row with an equal value takes precedence when
    // searching by value.
    const std::pair<TColor, const char *> Own[] = {
        {clIntrari, "clIntrari"}, {clIntrariT, "clIntrariT"}, {clIesiri, "clIesiri"}, {clIesiriT, "clIesiriT"},
        {clInterne, "clInterne"}, {clInterneT, "clInterneT"}, {clTrezor, "clTrezor"}, {clTrezorT, "clTrezorT"},
        {clImplicit, "clImplicit"}, {clImplicitT, "clImplicitT"}};
    for (const auto &[value, name] : Own)
        add(value, name);
    Q_ASSERT(row == VelmColorCount);
}

}  // namespace

// Ignores case. HighIndex is the last index searched, not a count, so -1 searches nothing. Value
// is left untouched when the name isn't found.
bool MapIdentToInt(const QString &Ident, int &Value, const TVelmColorName *Map, int HighIndex)
{
    for (int i = 0; i <= HighIndex; ++i)
        if (Map[i].Name.compare(Ident, Qt::CaseInsensitive) == 0) {
            Value = Map[i].Value;
            return true;
        }
    return false;
}

// Compares values exactly, so a system colour matches its own constant and not the RGB colour it
// currently shows as. Ident is left untouched when nothing matches.
bool MapIntToIdent(int Value, QString &Ident, const TVelmColorName *Map, int HighIndex)
{
    for (int i = 0; i <= HighIndex; ++i)
        if (Map[i].Value == Value) {
            Ident = Map[i].Name;
            return true;
        }
    return false;
}

bool OwnIdentToColor(const QString &Ident, int &Color)
{
    return MapIdentToInt(Ident, Color, VelmColorNames, VelmColorCount - 1);
}

bool OwnColorToIdent(int Color, QString &Ident)
{
    return MapIntToIdent(Color, Ident, VelmColorNames, VelmColorCount - 1);
}

// Reads "$" followed by hex digits as a number, so "$FF" gives 255, pure red; other text must be a
// name in the table. An unknown name, which includes plain decimal digits, gives clWhite, so the
// caller can't tell it from a real white. An empty name raises ERangeError, which also protects
// the look at the first character.
TColor NameToColor(const QString &Name)
{
    if (Name.isEmpty())
        throw ERangeError(QStringLiteral("Range check error"));
    if (Name[0] == u'$')
        return StrToInt(Name);
    // Needs no initial value: it is read only when the lookup succeeded and so has set it.
    int Value;
    return OwnIdentToColor(Name, Value) ? Value : clWhite;
}

TColor ExecuteColorDialog(TColor Color)
{
    TColorDialog Dlg(nullptr);
    Dlg.SetOptions({cdFullOpen, cdAnyColor});
    // The custom colours are loaded before the dialog opens and written back after it closes,
    // which carries them from one call to the next.
    const QString File = ExeFilePath(QStringLiteral("MyColors.dat"));
    if (FileExists(File))
        Dlg.CustomColors()->LoadFromFile(File);
    Dlg.SetColor(Color);
    // Cancelled, the dialog gives back what it was given, a system colour too.
    const TColor Result = Dlg.Execute() ? Dlg.Color() : Color;
    // Saved after a cancel too; an empty list leaves an existing file as it was.
    if (Dlg.CustomColors()->Count() > 0)
        Dlg.CustomColors()->SaveToFile(File);
    return Result;
}

// Reaches two levels at most: the direct parent, and that panel's own parent if it is a panel as
// well. A null button, or one whose parent isn't a panel, changes nothing.
void ParentPanelsUseParentColor(TControl *Button)
{
    auto *Panel = dynamic_cast<TPanel *>(Button ? Button->Parent() : nullptr);
    if (!Panel)
        return;
    Panel->SetParentColor(true);
    if (auto *Outer = dynamic_cast<TPanel *>(Panel->Parent()))
        Outer->SetParentColor(true);
}

// The identity: callers get their colour back unchanged.
TColor MapThemeColor(TColor Color) { return Color; }

// A repeated call does nothing while the registration stands; after FinalizeVelmColors it builds
// everything again.
void InitializeVelmColors()
{
    if (!Registered.empty())
        return;
    RegisterGraphicsIdents();   // the platform's names first, so that the table's are searched before them
    FillTable();
    RightClickMode = true;
    Registered.clear();
    for (const TVelmColorName &c : VelmColorNames)
        Registered.emplace_back(c.Name, c.Value);
    RegisterIntegerConsts(QStringLiteral("TColor"), Registered);
}

// Unregisters before clearing, because the call needs the same pairs that were registered.
void FinalizeVelmColors()
{
    UnregisterIntegerConsts(QStringLiteral("TColor"), Registered);
    Registered.clear();
    for (TVelmColorName &c : VelmColorNames)
        c = {};
}
