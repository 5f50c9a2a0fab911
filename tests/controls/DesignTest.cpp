// The module themes: dark and light values, the theme file's sections, key families and defaults, the
// custom theme's round trip, the built-in presets, the form palette and the background pictures.
#include "controls/VelmDesign.h"
#include "controls/VelmImageSource.h"
#include "core/VelmGlobals.h"
#include "controls/VelmTitle.h"
#include "forms/VelmMessage.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "tests/common/testenv.h"
#include "tests/controls/designfixture.h"

#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>

namespace {


// The constructor alone gives the dark values, so nothing is read before the first checks.
// SetLight then overwrites the same object in place, which makes its result depend on what it
// leaves alone as well as on what it sets.
TEST_F(DesignTest, FreshThemeIsDark)
{
    TDesignObj D;
    // The letter starts as "?" and not as an empty text, because an empty text is a real result of
    // Modul() for modules 1 and 7.
    EXPECT_EQ(D.fModul, "?");
    EXPECT_TRUE(D.sBMP.isEmpty());
    EXPECT_EQ(D.TipDesign, 0);
    // The path ends in a slash, so a file name can be appended to it directly.
    EXPECT_EQ(D.DesignPath, Dir.path() + u'/');
    EXPECT_EQ(D.StartTabColor, 0x414141);
    EXPECT_EQ(D.StartTabInactivColor, 0x343434);
    EXPECT_EQ(D.EndTabInactivColor, 0x343434);
    EXPECT_EQ(D.StartVTitleColor, 0x414141);
    EXPECT_EQ(D.FirmaLunaFontColor, 0x949494);
    EXPECT_EQ(D.ModulSelFontColor, 0xEFAE00);
    EXPECT_EQ(D.ViewSelColor, 0x9FD258);
    D.ViewColor = 123;
    D.SetLight();
    EXPECT_EQ(D.TipTitleBAR, 1);
    EXPECT_EQ(D.StartTabColor, 0xCCCCCC);
    EXPECT_EQ(D.StartTabInactivColor, 0xA3A3A3);
    EXPECT_EQ(D.MainMenuFontColor, 0);
    EXPECT_EQ(D.FirmaLunaFontColor, 0);
    EXPECT_EQ(D.SubMenuColor, 0x4B4B4B);
    EXPECT_EQ(D.ViewColor, 123);   // the light values leave the view colours alone
}

TEST_F(DesignTest, ModuleLetterFollowsTheModuleNumber)
{
    // Modules 1 and 7 have no letter. These rows matter most for the second check below: if
    // Modul() took an empty text to mean "not computed yet", it would compute again and give "x"
    // there.
    const std::pair<int, const char *> Letters[] = {{0, "s"}, {1, ""}, {2, "x"}, {3, "y"}, {4, "z"}, {5, "w"}, {6, "q"}, {7, ""}};
    for (const auto &[Module, Letter] : Letters) {
        CurrentModule = Module;
        // A new object is needed for each row, since the letter is kept in the object after the
        // first call and would otherwise carry over from the row before.
        TDesignObj D;
        EXPECT_EQ(D.Modul(), QString::fromLatin1(Letter)) << Module;
        CurrentModule = 2;
        EXPECT_EQ(D.Modul(), QString::fromLatin1(Letter)) << "computed once";
    }
}

TEST_F(DesignTest, DesignNewUsesTheModulesSectionAndTheKindsKeys)
{
    // Each right key has a decoy beside it: the section without the "s", the picture key without
    // SERV, and DATE keys that a LISTE read must pass over. BVert_DATE=1 therefore leaves BVert at
    // 0, and the tab colour is 255, not 65280.
    WriteFile("DesignNew.ini", "[VLE_DESIGN]\nCfg_User=wrong\n"
                               "[VLE_DESIGNs]\nCfg_User=ana\nBOriz_LISTE=1\nBVert_DATE=1\nBMP_LISTESERV=NORI.BMP\n"
                               "BMP_LISTE=WRONG.BMP\nTIPDESIGN_LISTE=2\nTITLEBAR_LISTE=4\nCOLOR_TABLISTE_START=255\n"
                               "COLOR_TABDATE_START=65280\nNAME_TAB_LISTE=Arial\n");
    TDesignObj D;
    D.ReadDesignValues(mListe, "designnew.ini");   // any letter case names the theme file
    EXPECT_EQ(D.Cfg_sUser, "ana");
    EXPECT_EQ(D.BOriz, 1);
    EXPECT_EQ(D.BVert, 0);
    EXPECT_EQ(D.sBMP, "NORI.BMP");
    EXPECT_EQ(D.TipDesign, 2);
    EXPECT_EQ(D.TipTitleBAR, 4);
    EXPECT_EQ(D.StartTabColor, 255);
    EXPECT_EQ(D.TabFontNAME, "Arial");
    // NewEntry stays false because TIPDESIGN_LISTE was found. A theme whose kind is missing sets
    // it to true.
    EXPECT_FALSE(D.NewEntry);
    // The INI object lives only during the read; afterwards the field must be null again, so that
    // no later code uses a closed file.
    EXPECT_EQ(D.IniFile, nullptr);
}

TEST_F(DesignTest, AnotherFileUsesThePlainSectionAndTheDateKeysAndKeepsTheKind)
{
    // The decoys are now the other way round: the section with the "s", the SERV picture key and
    // the LISTE colour are the wrong ones, although the caller asks for mListe.
    WriteFile("Other.ini", "[VLE_DESIGNs]\nCfg_User=wrong\n[VLE_DESIGN]\nCfg_User=ion\nBMP_DATE=A.BMP\n"
                           "BMP_DATESERV=WRONG.BMP\nTIPDESIGN_DATE=0\nCOLOR_TABDATE_START=255\n"
                           "COLOR_TABLISTE_START=65280\n");
    TDesignObj D;
    // The kind has to be set before the read. The file's TIPDESIGN_DATE=0 is ignored, and 2 is the
    // custom kind, whose colours come from the file.
    D.TipDesign = 2;
    D.ReadDesignValues(mListe, Path("Other.ini"));
    EXPECT_EQ(D.Cfg_sUser, "ion");
    EXPECT_EQ(D.sBMP, "A.BMP");
    EXPECT_EQ(D.TipDesign, 2) << "TIPDESIGN is read from the theme file only";
    EXPECT_EQ(D.StartTabColor, 255);
}

TEST_F(DesignTest, MissingKindSelectsAPresetAndTabFillsAreNeverGradients)
{
    WriteFile("DesignNew.ini", "[VLE_DESIGNs]\nTIPDESIGN_LISTE=2\nCOLOR_TABLISTE_START=255\nCOLOR_TABLISTE_END=65280\n"
                               "COLOR_TABINACTIVLISTE_START=1\nCOLOR_TABINACTIVLISTE_END=2\n");
    // Date finds the file but no TIPDESIGN_DATE, and gets preset 3. Liste finds its kind and reads
    // its colours. Missing has no file at all, which counts as a missing key and gives preset 5,
    // since the fallback depends on the module kind.
    TDesignObj Date, Liste, Missing;
    Date.ReadDesignValues(mDate, "DesignNew.ini");
    EXPECT_TRUE(Date.NewEntry);
    EXPECT_EQ(Date.TipDesign, 3);
    EXPECT_EQ(Date.StartTabColor, 7500402);   // preset 3
    Liste.ReadDesignValues(mListe, "DesignNew.ini");
    EXPECT_FALSE(Liste.NewEntry);
    EXPECT_EQ(Liste.StartTabColor, 255);
    // The start colour replaces the end colour read from the file: 65280 gives way to 255 here,
    // and 2 gives way to 1 for the inactive tabs.
    EXPECT_EQ(Liste.EndTabColor, 255);
    EXPECT_EQ(Liste.EndTabInactivColor, 1);
    QFile::remove(Path("DesignNew.ini"));
    Missing.ReadDesignValues(mListe, "DesignNew.ini");
    EXPECT_TRUE(Missing.NewEntry);
    EXPECT_EQ(Missing.TipDesign, 5);
    EXPECT_EQ(Missing.StartTabColor, 16777215);
}

// A custom theme fills missing keys from values already read, so the order of the reads is part of
// the result. The inactive tab's font is shaded from the end colour before the start is copied
// over it; with the copy first, it would be derived from 8421504 and not from 9923112.
TEST_F(DesignTest, CustomDefaultsComeFromTheFieldsAsRead)
{
    WriteFile("DesignNew.ini", "[VLE_DESIGNs]\nTIPDESIGN_DATE=2\nBOLD_LTITFONT_DATE=11\nSIZE_LTITFONT_DATE=0\n"
                               "COLOR_TABDATE_START=8421504\nNAME_MENUFONT_DATE=" + QString(120, u'x') + u'\n');
    TDesignObj D;
    D.ReadDesignValues(mDate, "DesignNew.ini");
    // BOLD_LTITFONT holds the title's size and SIZE_LTITFONT its bold flag. Existing theme files
    // depend on this, so uncrossing the keys on either side would swap the two values.
    EXPECT_EQ(D.VTitleFontSIZE, 11);   // the crossed keys
    EXPECT_EQ(D.VTitleFontBold, 0);
    EXPECT_EQ(D.StartVTitleColor, 8421504);
    EXPECT_EQ(D.StartTabInactivColor, DarkenColor(8421504, 5));
    // the end colours as read at that moment: the missing end key's default, not the start
    EXPECT_EQ(D.TabInactivFontColor, ShadeColor(DarkenColor(9923112, 5), 20, 2));
    // The name of 120 characters is cut to its first 100, not replaced by the default font.
    EXPECT_EQ(D.MainMenuFontName, QString(100, u'x'));
    EXPECT_EQ(D.MainMenuSelFontColor, 0x3686FE);
    EXPECT_EQ(D.BaraColor, 0xB6B6B6);
    EXPECT_EQ(D.BDColor, 0x9C9C9D);
    EXPECT_EQ(D.VTitleFontColor, 0xFFFFFF);
    EXPECT_EQ(D.StartBkColor, 0xBFBFBF);
    EXPECT_EQ(D.FirmaLunaFontColor, 0x7F7F7F);
    TDesignObj L;
    // This replaces the file written above, so the DATE keys are gone. The two kinds have defaults
    // of their own: the missing background start is 0xBFBFBF for DATE and 0xB7B7B7 for LISTE.
    WriteFile("DesignNew.ini", "[VLE_DESIGNs]\nTIPDESIGN_LISTE=2\nCOLOR_LISTE_START=abc\n");
    L.ReadDesignValues(mListe, "DesignNew.ini");
    EXPECT_EQ(L.StartBkColor, 0xB7B7B7) << "a value that is no number reads as the default";
    EXPECT_EQ(L.StartTabColor, 0xCCCCCC);
    EXPECT_EQ(L.FirmaLunaSelFontColor, 0xC89200);
    EXPECT_EQ(L.TipTitleBAR, 1);
}

// A font size or badge kind outside its range is damage and reads as its default, as a value that is
// no integer does; the ends of the ranges are read. Colours take any int.
TEST_F(DesignTest, CustomValuesOutOfTheirRangeReadAsTheDefault)
{
    // Each row names one key, the text put in the file and the field it must reach. 20 is just
    // past the badge range and gives the default 0, while -19 is its end and is kept; 99999999999
    // does not fit an int and so counts as no number.
    const struct {
        const char *Key;
        QString Value;
        int TDesignObj::*Field;
        int Expected;
    } Cases[] = {
        {"SIZE_MENUFONT_DATE", "-2147483648", &TDesignObj::MainMenuFontSIZE, 8},
        {"SIZE_TAB_DATE", "2147483647", &TDesignObj::TabFontSIZE, 10},
        {"SIZE_BARA_DATE", QString::number(MaxFontSize + 1), &TDesignObj::BaraMenuFontSIZE, 8},
        {"BOLD_LTITFONT_DATE", "99999999999", &TDesignObj::VTitleFontSIZE, 8},   // the title's size
        {"SIZE_FLFONT_DATE", QString::number(MaxFontSize), &TDesignObj::FirmaLunaFontSIZE, MaxFontSize},
        {"SIZE_ModulFONT_DATE", QString::number(-MaxFontSize), &TDesignObj::ModulFontSIZE, -MaxFontSize},
        {"TipBulinaF_DATE", "-2147483648", &TDesignObj::TipBulinaF, 4},
        {"TipBulinaD_DATE", "20", &TDesignObj::TipBulinaD, 0},
        {"TipBulinaF_DATE", "-19", &TDesignObj::TipBulinaF, -19},
        {"COLOR_VIEW_DATE", "-2147483648", &TDesignObj::ViewColor, INT_MIN},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Key);
        // The file is written anew with a single ranged key, so a value from the row before cannot
        // influence this one.
        WriteFile("DesignNew.ini", QStringLiteral("[VLE_DESIGNs]\nTIPDESIGN_DATE=2\n%1=%2\n").arg(QLatin1String(C.Key), C.Value));
        TDesignObj D;
        D.ReadDesignValues(mDate, "DesignNew.ini");
        EXPECT_EQ(D.*C.Field, C.Expected);
    }
}

// Every field of a custom theme given a value of its own goes out under its key and comes back.
TEST_F(DesignTest, CustomThemeRoundTripsThroughItsKeys)
{
    TDesignObj Out;
    Out.TipDesign = 2;
    Out.Cfg_sUser = QStringLiteral("maria");
    Out.sBMP = QStringLiteral("X.BMP");
    Out.TipTitleBAR = 3;
    Out.ABO_Invisible = 1;
    Out.BOriz = 1;
    Out.BVert = 1;
    // Counting up gives every field a different value, so two keys swapped between writing and
    // reading show up. The 48 integers take 100 to 147 and the names Font148 to Font153.
    int v = 100;
    // The position in this list decides the value. VTitleFontSIZE is the 37th and gets 136, the
    // largest font size here; it must stay within MaxFontSize or it reads back as the default.
    // EndTabColor and EndTabInactivColor are left out because a read sets them from their start
    // colours.
    std::vector<int TDesignObj::*> ints = {
        &TDesignObj::MainMenuFontBold, &TDesignObj::MainMenuFontSIZE, &TDesignObj::MainMenuFontColor,
        &TDesignObj::MainMenuSelFontColor, &TDesignObj::FirmaLunaFontColor, &TDesignObj::FirmaLunaSelFontColor,
        &TDesignObj::ModulFontColor, &TDesignObj::ModulSelFontColor, &TDesignObj::FirmaLunaFontBold,
        &TDesignObj::ModulFontBold, &TDesignObj::FirmaLunaFontSIZE, &TDesignObj::ModulFontSIZE,
        &TDesignObj::SubMenuColor, &TDesignObj::SubMenuSelColor, &TDesignObj::SubMenuFontColor,
        &TDesignObj::SubMenuSelFontColor, &TDesignObj::BaraColor, &TDesignObj::ButoaneBaraColor,
        &TDesignObj::BaraMenuFontColor, &TDesignObj::BaraMenuFontBold, &TDesignObj::BaraMenuFontSIZE,
        &TDesignObj::TabFontBOLD, &TDesignObj::TabFontSIZE, &TDesignObj::TabFontColor,
        &TDesignObj::ClaimModuleFontColor, &TDesignObj::LUsersFontColor, &TDesignObj::InactiveAsort,
        &TDesignObj::TipBulinaF, &TDesignObj::TipBulinaD, &TDesignObj::StartTabColor, &TDesignObj::ViewSelColor,
        &TDesignObj::ViewColor, &TDesignObj::ViewGColor, &TDesignObj::StartVTitleColor, &TDesignObj::EndVTitleColor,
        &TDesignObj::VTitleFontColor, &TDesignObj::VTitleFontSIZE, &TDesignObj::VTitleFontBold,
        &TDesignObj::StartTabInactivColor, &TDesignObj::BFColor, &TDesignObj::BFFColor, &TDesignObj::BDColor,
        &TDesignObj::BDFColor, &TDesignObj::SubunitFColor, &TDesignObj::UserFColor, &TDesignObj::TabInactivFontColor,
        &TDesignObj::StartBkColor, &TDesignObj::EndBkColor};
    for (auto f : ints)
        Out.*f = v++;
    // The counter gave the two badge kinds 127 and 128, which are outside -19 to 19 and would come
    // back as their defaults.
    Out.TipBulinaF = 7;   // badge kinds within theirs
    Out.TipBulinaD = -3;
    std::vector<QString TDesignObj::*> names = {&TDesignObj::MainMenuFontName, &TDesignObj::FirmaLunaFontName,
                                                &TDesignObj::ModulFontName, &TDesignObj::BaraMenuFontName,
                                                &TDesignObj::TabFontNAME, &TDesignObj::VTitleFontName};
    for (auto f : names)
        Out.*f = QStringLiteral("Font%1").arg(v++);
    Out.EndTabColor = 1;   // writing copies the start onto the end
    Out.WriteDesignValues(mListe, "DesignNew.ini");
    EXPECT_EQ(Out.EndTabColor, Out.StartTabColor);

    // The file is opened without TDesignObj to see the keys as they stand on disk. A wrong key
    // name used by both the writer and the reader would pass the round trip unnoticed.
    TMemIniFile File(Path("DesignNew.ini"));
    TStringList Keys;
    File.ReadSection(QStringLiteral("VLE_DESIGNs"), Keys);
    QStringList Written;
    for (int i = 0; i < Keys.Count(); ++i)
        Written << Keys[i].toUpper();
    // Both lists are upper-cased and sorted, so the order and letter case of the keys are free,
    // but a key too many or too few fails.
    QStringList Expected;
    for (const QString &k : DesignKeys(QStringLiteral("LISTE"), QStringLiteral("SERV")))
        Expected << k.toUpper();
    Written.sort();
    Expected.sort();
    EXPECT_EQ(Written, Expected);
    // The crossed pair is checked in the file itself, since the round trip would also succeed with
    // the keys uncrossed on both sides.
    EXPECT_EQ(File.ReadInteger("VLE_DESIGNs", "BOLD_LTITFONT_LISTE", 0), Out.VTitleFontSIZE);
    EXPECT_EQ(File.ReadInteger("VLE_DESIGNs", "SIZE_LTITFONT_LISTE", 0), Out.VTitleFontBold);

    // Reading into a new object makes sure that the values come from the file and not from Out.
    TDesignObj In;
    In.ReadDesignValues(mListe, "DesignNew.ini");
    for (auto f : ints)
        EXPECT_EQ(In.*f, Out.*f);
    for (auto f : names)
        EXPECT_EQ(In.*f, Out.*f);
    EXPECT_EQ(In.Cfg_sUser, "maria");
    EXPECT_EQ(In.sBMP, "X.BMP");
    EXPECT_EQ(In.TipTitleBAR, 3);
    EXPECT_EQ(In.EndTabColor, Out.StartTabColor);
    EXPECT_EQ(In.EndTabInactivColor, Out.StartTabInactivColor);
    EXPECT_EQ((std::array{In.ABO_Invisible, In.BOriz, In.BVert}), (std::array{1, 1, 1}));
}

// The object has kind 0, so just six general keys are written and no colours. The section of
// another owner survives, which means that writing updates the file and does not replace it.
TEST_F(DesignTest, OnlyACustomThemeWritesItsColours)
{
    WriteFile("DesignNew.ini", "[Other]\nKeep=1\n");
    TDesignObj D;
    D.WriteDesignValues(mDate, "DesignNew.ini");
    TMemIniFile File(Path("DesignNew.ini"));
    TStringList Keys;
    File.ReadSection(QStringLiteral("VLE_DESIGNs"), Keys);
    EXPECT_EQ(Keys.Count(), 6);
    EXPECT_EQ(File.ReadString("VLE_DESIGNs", "TIPDESIGN_DATE", ""), "0");
    EXPECT_EQ(File.ReadString("Other", "Keep", ""), "1");
}

TEST_F(DesignTest, AFileThatCannotBeWrittenRaises)
{
    TDesignObj D;
    EXPECT_THROW(D.WriteDesignValues(mDate, Path("no/such/folder/Theme.ini")), Exception);
    // The INI object must be released on the failing path too, so the pointer is null after the
    // exception as it is after a successful call.
    EXPECT_EQ(D.IniFile, nullptr);
}

// The same object goes through several kinds in turn, so each switch has to overwrite what the one
// before left. Kinds 0 and 1 need no file, hence the empty name; kind 2 reads the file passed in,
// here with the plain section and the DATE keys.
TEST_F(DesignTest, SetDesignValuesSwitchesTheKind)
{
    TDesignObj D;
    D.SetDesignValues(1, mDate, "");
    EXPECT_EQ(D.StartTabColor, 0xCCCCCC);
    D.SetDesignValues(0, mDate, "");
    EXPECT_EQ(D.StartTabColor, 0x414141);
    // Kind 14 keeps its number, while the colours are the dark ones.
    D.SetDesignValues(14, mDate, "");
    EXPECT_EQ(D.TipDesign, 14);
    EXPECT_EQ(D.StartTabColor, 0x414141);
    WriteFile("Custom.ini", "[VLE_DESIGN]\nCOLOR_TABDATE_START=255\n");
    D.SetDesignValues(2, mDate, Path("Custom.ini"));
    EXPECT_EQ(D.StartTabColor, 255);
}

// ---- presets ------------------------------------------------------------------------------------

struct PresetCase {
    // This becomes the last part of the test's name, so it must be unique and hold only letters,
    // digits and underscores, as GoogleTest requires.
    const char *name;
    int Tip;
    TVelmModuleKind Kind;
    int BOriz, BVert, TitleBar, TabSize, TipBulinaF, TipBulinaD;
    TColor MenuFont, StartTab, EndTab, EndTabInactiv, Bara, View, TitleFont, SubunitF;
    const char *User, *Bmp;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PresetCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const PresetCase &c, std::ostream *os) { *os << c.name; }
// The columns follow the order of the struct's fields. Only P6 has different start and end tab
// colours (11974326 and 9408399), so it is the row that shows a kept gradient. The P12 rows match
// the defaults of a custom theme for each kind. A View of 0xB1AC81 is the default, as for preset
// 5, whose text has no COLOR_VIEW line.
const PresetCase kPresets[] = {
    {"P3", 3, mDate, 1, 0, 1, 8, 4, 0, 1, 7500402, 7500402, 15047949, 8289918, 0xB1AC81, 16777215, 0, "", "?"},
    {"P4Gradients", 4, mDate, 0, 0, 0, 8, 4, 0, 1, 9934743, 9934743, 15134962, 9079434, 13029371, 1, 13624039, "", "?"},
    {"P5PictureKeyOfRac", 5, mDate, 1, 0, 0, 8, 4, 0, 1, 16777215, 16777215, 15047949, 15527148, 0xB1AC81, 16777215, 0, "", "?"},
    {"P6NoBadgeLines", 6, mDate, 0, 0, 1, 8, 4, 0, 0, 11974326, 9408399, 10724259, 13816530, 0xB1AC81, 0, 0, "Admin", "?"},
    {"P7", 7, mDate, 0, 1, 0, 8, 4, 0, 0, 13487565, 13487565, 7971824, 13816530, 0xB1AC81, 0, 0, "Master", "?"},
    {"P8", 8, mDate, 0, 1, 0, 8, 4, 0, 1, 9943238, 9943238, 6710886, 9943238, 7767951, 0, 0, "Master", "?"},
    {"P9Liste", 9, mListe, 0, 0, 1, 10, 4, 0, 16777215, 7971824, 7971824, 10724259, 9605778, 0xB1AC81, 0, 0, "Admin", "?"},
    {"P10KindTwo", 10, mDate, 1, 0, 0, 8, 5, 2, 1, 13029371, 13029371, 9084407, 13357543, 13029371, 1, 13624039, "", "?"},
    {"P12Defaults", 12, mDate, 0, 0, 0, 10, 4, 0, 4208934, 9923112, 9923112, DarkenColor(9923112, 5), 0xB6B6B6, 0xB1AC81, 0, 0, "", "?"},
    {"P12ListeDefaults", 12, mListe, 0, 0, 1, 10, 4, 0, 4208934, 0xCCCCCC, 0xCCCCCC, 0xA3A3A3, 0xB6B6B6, 0xB1AC81, 0, 0, "", "?"},
};
class PresetTest : public DesignTest, public ::testing::WithParamInterface<PresetCase> {};
TEST_P(PresetTest, Values)
{
    const PresetCase &c = GetParam();
    TDesignObj D;
    // A picture name left from an earlier theme must not survive the switch: every row expects "?"
    // in its place.
    D.sBMP = QStringLiteral("OLD.BMP");
    D.SetDesignValues(c.Tip, c.Kind, "");
    // For preset 10 this also shows that the number asked for wins, since that preset's own text
    // says TIPDESIGN_DATE=2.
    EXPECT_EQ(D.TipDesign, c.Tip);
    EXPECT_EQ(D.BOriz, c.BOriz);
    EXPECT_EQ(D.BVert, c.BVert);
    EXPECT_EQ(D.TipTitleBAR, c.TitleBar);
    EXPECT_EQ(D.TabFontSIZE, c.TabSize);
    EXPECT_EQ(D.TipBulinaF, c.TipBulinaF);
    EXPECT_EQ(D.TipBulinaD, c.TipBulinaD);
    EXPECT_EQ(D.MainMenuFontColor, c.MenuFont);
    EXPECT_EQ(D.StartTabColor, c.StartTab);
    EXPECT_EQ(D.EndTabColor, c.EndTab) << "a chosen preset keeps its gradients";
    EXPECT_EQ(D.EndTabInactivColor, c.EndTabInactiv);
    EXPECT_EQ(D.BaraColor, c.Bara);
    EXPECT_EQ(D.ViewColor, c.View);
    EXPECT_EQ(D.VTitleFontColor, c.TitleFont);
    EXPECT_EQ(D.SubunitFColor, c.SubunitF);
    EXPECT_EQ(D.Cfg_sUser, c.User);
    EXPECT_EQ(D.sBMP, c.Bmp);
    EXPECT_EQ(D.VTitleFontSIZE, 8);
    EXPECT_EQ(D.VTitleFontBold, 1);
}
// The lambda names the tests after their rows, so a failure reads as a preset and not as an index.
INSTANTIATE_TEST_SUITE_P(Themes, PresetTest, ::testing::ValuesIn(kPresets),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(DesignTest, PresetTextsHoldTheirLinesInOrder)
{
    // The first argument picks the preset and the second is the number written in its TIPDESIGN
    // line. Preset 10 ignores the second and writes 2. Presets without a text give an empty
    // string, and the last line has no line break after it.
    const QString P5 = DesignPresetText(5, 7);
    EXPECT_TRUE(P5.startsWith("[VLE_DESIGN]\nCfg_User=\nABO_Invisible_DATE=0\nBOriz_DATE=1\nBVert_DATE=0\n"
                              "BMP_DATERAC=?\nTIPDESIGN_DATE=7\n"));
    EXPECT_FALSE(P5.contains("COLOR_VIEW_DATE"));
    EXPECT_TRUE(DesignPresetText(10, 7).contains("TIPDESIGN_DATE=2\n"));
    EXPECT_TRUE(DesignPresetText(8, 0).endsWith("NAME_BARA_DATE=Tahoma\nCOLOR_VIEW_DATE=7767951"));
    EXPECT_TRUE(DesignPresetText(11, 0).isEmpty());
    EXPECT_TRUE(DesignPresetText(2, 0).isEmpty());
}

TEST_F(DesignTest, PresetKeepsTheKindsSwitchOrEverythingInDesignState)
{
    // The switch is taken from the shared object of the module kind, not from D, so it is set
    // there before D changes its theme.
    DesignObjects[mDate]->ABO_Invisible = 1;
    TDesignObj D;
    D.SetDesignValues(12, mDate, "");
    EXPECT_EQ(D.ABO_Invisible, 1);
    D.SetDesignValues(9, mDate, "");
    EXPECT_EQ(D.ABO_Invisible, 1) << "preset 9's own line gives way to the kind's switch";
    // With the shared switch back at 0, the 1 expected after SetCustom can only be the one D
    // already holds.
    DesignObjects[mDate]->ABO_Invisible = 0;
    D.Cfg_sUser = QStringLiteral("eu");
    D.BOriz = 7;
    D.BVert = 8;
    D.sBMP = QStringLiteral("MINE.BMP");
    // The last argument turns on the design state, where the user, the switch, both line flags and
    // the picture stay as they are. Otherwise preset 7 would bring "Master", 0, 1 and "?", as its
    // row above shows; here only its colours arrive, such as 13487565.
    D.SetCustom(mDate, 7, true);
    EXPECT_EQ(D.Cfg_sUser, "eu");
    EXPECT_EQ(D.ABO_Invisible, 1);
    EXPECT_EQ((std::array{D.BOriz, D.BVert}), (std::array{7, 8}));
    EXPECT_EQ(D.sBMP, "MINE.BMP");
    EXPECT_EQ(D.StartTabColor, 13487565);
}

// ---- palette and pictures --------------------------------------------------------------------------

TEST_F(DesignTest, FormsPaletteFromDesignIniInTheCurrentFolder)
{
    const QString Saved = QDir::currentPath();
    QDir::setCurrent(Dir.path());
    // The keys count rows and columns from 1 and the array from 0, so 2.3 lands in [1][2]. Both a
    // value that is no number (3.3) and a missing key (1.2) leave the built-in colour.
    WriteFile("Design.ini", "[VLE_FORMS_PALETTE]\n1.1=255\n2.3=65280\n3.3=bad\n");
    ReadFormsPalette();
    QDir::setCurrent(Saved);
    EXPECT_EQ(FormsPalette[0][0], 255);
    EXPECT_EQ(FormsPalette[1][2], 65280);
    EXPECT_EQ(FormsPalette[2][2], BuiltInFormsPalette[2][2]);
    EXPECT_EQ(FormsPalette[0][1], BuiltInFormsPalette[0][1]);
    // The palette is global, so its nine colours are put back for the tests that follow.
    std::copy(&BuiltInFormsPalette[0][0], &BuiltInFormsPalette[0][0] + 9, &FormsPalette[0][0]);
}

QString WritePicture(const QString &FileName, QRgb Colour)
{
    // The unusual size of 12 by 8 lets a test recognise this picture by its width.
    QImage img(12, 8, QImage::Format_RGB32);
    img.fill(Colour);
    img.save(FileName, "BMP");
    return FileName;
}

TEST_F(DesignTest, InitNewDesignLoadsTheThemesAndTheirPictures)
{
    ForceDirectories(Path("Fundal"));
    WritePicture(Path("Fundal/nori.bmp"), qRgb(10, 20, 30));
    WriteFile("DesignNew.ini", "[VLE_DESIGNs]\nTIPDESIGN_DATE=2\nCOLOR_TABDATE_START=255\nBMP_DATESERV=NORI.BMP\n"
                               "TIPDESIGN_LISTE=1\n");
    // Face points to the live bitmap that the themes load into, so the new picture is seen through
    // the same pointer. Its content is copied first and put back at the end, because ImageSource
    // outlives this test.
    TBitmap *Face = ImageSource->FacesImg()->FacesGetImage(faceMain);
    TBitmap Saved;
    Saved.Assign(Face);
    ImageSource->InitNewDesign();
    EXPECT_EQ(DesignObjects[mDate]->StartTabColor, 255);
    EXPECT_EQ(DesignObjects[mListe]->StartTabColor, 0xCCCCCC);
    EXPECT_EQ(Face->Width(), 12);
    // A TColor holds blue, green and red from the high byte down: 30, 20 and 10 become 0x1E, 0x14
    // and 0x0A.
    EXPECT_EQ(Face->Canvas()->Pixel(3, 3), 0x1E140A);
    Face->Assign(&Saved);
}

// The folder is made with its stub on first use; a picture from elsewhere is copied in under its
// upper-case name; the stub brings the built-in face back; a file that is no bitmap is refused.
TEST_F(DesignTest, DesignExecutePicksAndCopiesBackgroundPictures)
{
    Units.Start("TexteCtrl32");
    InteractiveMode = true;
    // The destructor resets the global flag however the test is left, including by an exception.
    struct TEnd {
        ~TEnd() { InteractiveMode = false; }
    } end;
    const QString Elsewhere = WritePicture(Path("valuri.bmp"), qRgb(200, 100, 50));
    TOpenDialog Dlg(nullptr);
    TVelmFacesImageProvider *Faces = ImageSource->FacesImg();
    // The call may put another bitmap in this slot, so both the pointer and a copy of its content
    // are kept and restored at the end.
    TBitmap *const Own = Faces->FacesImageList[faceListe];
    TBitmap Saved;
    Saved.Assign(Own);
    QString sBMP = QStringLiteral("?");
    // The handler is registered before the call because DesignExecute does not return until its
    // dialog is closed.
    H.OnDialog([&](QDialog *D) { TTestHarness::AcceptFileDialog(D, Elsewhere); });
    ImageSource->DesignExecute(nullptr, faceListe, &Dlg, sBMP);
    EXPECT_EQ(sBMP, "VALURI.BMP");
    EXPECT_EQ(Dlg.InitialDir(), Path("FUNDAL"));
    // The stub carries a .bmp name so that the dialog can offer it, but it is an INI text, which
    // is how it can be told from a picture.
    TMemIniFile Stub(Path("FUNDAL/Default.bmp"));
    EXPECT_EQ(Stub.ReadString("VLE", "BMP", ""), "Forteaza BMP implicit");
    EXPECT_TRUE(FileExists(Path("FUNDAL/VALURI.BMP")));
    EXPECT_EQ(Faces->FacesGetImage(faceListe)->Canvas()->Pixel(1, 1), 0x3264C8);

    // chosen inside the folder: not written again
    const QDateTime Stamp = QFileInfo(Path("FUNDAL/VALURI.BMP")).lastModified();
    H.OnDialog([&](QDialog *D) { TTestHarness::AcceptFileDialog(D, Path("FUNDAL/VALURI.BMP")); });
    ImageSource->DesignExecute(nullptr, faceListe, &Dlg, sBMP);
    EXPECT_EQ(sBMP, "VALURI.BMP");
    EXPECT_EQ(QFileInfo(Path("FUNDAL/VALURI.BMP")).lastModified(), Stamp);

    H.OnDialog([&](QDialog *D) { TTestHarness::AcceptFileDialog(D, Path("FUNDAL/Default.bmp")); });
    ImageSource->DesignExecute(nullptr, faceListe, &Dlg, sBMP);
    EXPECT_EQ(sBMP, "?");
    EXPECT_NE(Faces->FacesGetImage(faceListe)->Canvas()->Pixel(1, 1), 0x3264C8) << "the built-in face is back";

    WriteFile("FUNDAL/text.bmp", "not a picture");
    H.OnDialog([&](QDialog *D) { TTestHarness::AcceptFileDialog(D, Path("FUNDAL/text.bmp")); });
    QString Shown;
    // The refusal appears in a modal form, so the handler reads its text first and then closes it;
    // without a modal result the call would not return.
    H.OnModal([&](TCustomForm *F) {
        Shown = static_cast<TMessageForm *>(F)->MsgLAbel->Caption();
        F->SetModalResult(mrCancel);
    });
    // The name is set to a real picture first, so the "?" afterwards must come from the refusal. A
    // bad file drops the earlier choice, unlike a cancelled dialog.
    sBMP = QStringLiteral("VALURI.BMP");
    ImageSource->DesignExecute(nullptr, faceListe, &Dlg, sBMP);
    EXPECT_EQ(sBMP, "?");
    EXPECT_TRUE(Shown.startsWith("Nu pot incarca")) << Shown.toStdString();
    EXPECT_TRUE(Shown.contains("TEXT.BMP")) << Shown.toStdString();

    H.OnDialog([](QDialog *D) { D->reject(); });
    sBMP = QStringLiteral("VALURI.BMP");
    ImageSource->DesignExecute(nullptr, faceListe, &Dlg, sBMP);
    EXPECT_EQ(sBMP, "VALURI.BMP") << "a cancelled choice changes nothing";
    // The last pick was text.bmp, so this name shows that the dialog is given the current picture
    // before it opens.
    EXPECT_EQ(Dlg.FileName(), "VALURI.BMP");
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
    // The content goes back into the original bitmap before the slot is pointed at it again, so
    // later tests find the built-in face.
    Own->Assign(&Saved);
    Faces->FacesImageList[faceListe] = Own;
}

}  // namespace
