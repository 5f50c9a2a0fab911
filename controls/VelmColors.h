#pragma once
// The framework's table of colour names: its own palette rows (clPaper, clEdit, ...), the platform's
// names and the web names. Form resources read and write colours by these names; the label markup
// reads its rows by number.
#include "platform/vcl/Graphics.h"

struct TVelmColorName {
    TColor Value;
    QString Name;
};

constexpr int VelmColorCount = 205;
// Rows 0 to 204; a value's name is that of its first row. Filled by the unit's initialisation.
extern TVelmColorName VelmColorNames[VelmColorCount];

// The framework's own names, with their values.
constexpr TColor clMenuTracking = 0x3686FE, clTitleBarEnd = 0x1ECDF9, cl1 = 0x9C9C9D, cl2 = 0xA9A9A9,
    clPaper = 0xB6B6B6, cl3 = 0xCFCFCF, clGrid = 0xDFDFDF, clEdit = 0xEFEFEF, clOther = 0xA7792E,
    clActiveTitleBar = 0x8A4507, clInactiveTitleBar = 0x9A9A9A, clIntrari = 0xCBAE7E, clIntrariT = 0xB69C71,
    clIesiri = 0xC1C1A8, clIesiriT = 0xADAD97, clInterne = 0xC1B09B, clInterneT = 0xAD9E8B, clTrezor = 0xACBDB1,
    clTrezorT = 0x96AB9C, clImplicit = 0xB7B7B7, clImplicitT = 0xA4A4A4;

// A name of the table (case-insensitive) or "$" and hexadecimal digits; white for an unknown name.
// ERangeError for an empty name, EConvertError for a "$" name that is no number.
TColor NameToColor(const QString &Name);
bool MapIdentToInt(const QString &Ident, int &Value, const TVelmColorName *Map, int HighIndex);
bool MapIntToIdent(int Value, QString &Ident, const TVelmColorName *Map, int HighIndex);
bool OwnIdentToColor(const QString &Ident, int &Color);
bool OwnColorToIdent(int Color, QString &Ident);

// The colour dialog with its custom colours kept in "MyColors.dat" beside the program; the chosen
// colour, or Color when the user cancels.
TColor ExecuteColorDialog(TColor Color);
class TControl;
// The panels a button sits in (its parent, and that panel's parent when it is a panel too) take
// their parents' colour.
void ParentPanelsUseParentColor(TControl *Button);
TColor MapThemeColor(TColor Color);

// Set from the start: the right mouse button acts as a command instead of picking a colour.
extern bool RightClickMode;

void InitializeVelmColors();
void FinalizeVelmColors();
