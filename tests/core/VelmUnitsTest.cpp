#include "core/VelmUnits.h"

#include "controls/VelmImageSource.h"
#include "core/Texte1.h"
#include "core/TexteCtrl32.h"
#include "controls/VelmTitle.h"
#include "tests/common/units.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using ::testing::ElementsAreArray;

// The program's start-up order, one name a unit; the parts give their entries in any order and the
// ranks must put them back here.
const char *const StartUpOrder[] = {
    "FormsEntries",   "DataViewsEntries", "ToolFormsEntries",
    "Forms",          "VelmColors",      "VelmButtons",      "VelmActives",      "VelmTabCtrl32",
    "VelmDBActives",  "VelmAlphaKeys",   "VelmDBAlphaKeys",  "TouchMenu",        "VelmDBGrids",
    "VelmDBSearchBaseForm", "VelmDBDataSource", "VelmDBButtons", "VelmImageSource", "VelmMultiLangDlg",
    "VelmFileDialogs", "TexteCtrl32",    "DataClasses",      "Texte1",           "VelmErrors",
    "VelmDBTables",   "VelmVora32Global", "VelmCtrl32Global", "VelmDBCtrl32Global", "VelmRights",
    "Texte2",         "Texte3",          "Texte4",           "Texte5",           "VelmPersistent",
    "VelmTranslate",  "VelmTitle",       "VelmPanels",       "VelmForms",        "PozaFrm",
    "FindText",       "InstallConstants", "FileUtils",       "TexteService",     "OraToPGTools",
};

TEST(VelmUnits, TheMergedPartsKeepTheProgramsStartUpOrder)
{
    std::vector<std::string> Names;
    for (const TVelmUnit &U : VelmUnits()) {
        Names.emplace_back(U.Name);
        EXPECT_TRUE(U.Initialize || U.Finalize) << U.Name;
    }
    EXPECT_THAT(Names, ElementsAreArray(StartUpOrder));
    EXPECT_THROW(SetVelmUnits({}), std::logic_error) << "the list is not replaced while its units run";
    EXPECT_EQ(VelmUnits().size(), std::size(StartUpOrder));
}

TEST(VelmUnits, PartsMergeByRankAndATwinRankIsRefused)
{
    const TVelmUnit A[] = {{"a3", nullptr, nullptr, 3}, {"a1", nullptr, nullptr, 1}};
    const TVelmUnit B[] = {{"b2", nullptr, nullptr, 2}, {"b4", nullptr, nullptr, 4}};
    std::vector<std::string> Names;
    for (const TVelmUnit &U : MergeVelmUnits({A, B}))
        Names.emplace_back(U.Name);
    EXPECT_THAT(Names, ElementsAreArray({"a1", "b2", "a3", "b4"}));

    const TVelmUnit C[] = {{"c2", nullptr, nullptr, 2}};
    EXPECT_THROW(MergeVelmUnits({A, B, C}), std::logic_error);
}

// A test's guard starts the units its highest one stands on, in order, and stops just those: what the
// program keeps running stays, and a unit started twice by hand is not started again.
TEST(VelmUnits, AGuardStartsTheFrontUpToItsUnitAndStopsWhatItStarted)
{
    const TVelmUnit &Texte1 = VelmUnit("Texte1");
    ASSERT_TRUE(VelmUnitRunning(VelmUnit("Forms"))) << "the program's own units run from its start";
    ASSERT_FALSE(VelmUnitRunning(Texte1));
    {
        vltest::TUnits Units("Texte1");
        for (const TVelmUnit &U : VelmUnits()) {
            if (U.Rank <= Texte1.Rank) {
                EXPECT_TRUE(VelmUnitRunning(U)) << U.Name;
            }
        }
        EXPECT_FALSE(VelmUnitRunning(VelmUnit("VelmErrors"))) << "nothing after the named unit";
        EXPECT_FALSE(VelmUnitRunning(VelmUnit("VelmPersistent")));
        ASSERT_NE(Ml1, nullptr);
        ASSERT_NE(MLCtrl32, nullptr);
        TMl1 *First = Ml1;
        StartVelmUnit(Texte1);
        EXPECT_EQ(Ml1, First) << "a running unit is not started again";
    }
    EXPECT_FALSE(VelmUnitRunning(Texte1));
    EXPECT_EQ(Ml1, nullptr);
    EXPECT_EQ(MLCtrl32, nullptr);
    EXPECT_TRUE(VelmUnitRunning(VelmUnit("Forms")));
    EXPECT_TRUE(VelmUnitRunning(VelmUnit("VelmImageSource"))) << "kept once started";
    EXPECT_NE(ImageSource, nullptr);
    StopVelmUnit(Texte1);   // not running: nothing to stop
    EXPECT_EQ(Ml1, nullptr);
    EXPECT_THROW(vltest::TUnits("NoSuchUnit"), std::invalid_argument);

    // the title bar's unit runs from the program's start and stands above the texts: it is started
    // again after them, and after they stop (its start puts the built-in palette back)
    ASSERT_TRUE(VelmUnitRunning(VelmUnit("VelmTitle")));
    const TColor Built = BuiltInFormsPalette[0][0];
    FormsPalette[0][0] = Built ^ 0xFFFFFF;
    vltest::TUnits Texts("Texte1");
    EXPECT_EQ(FormsPalette[0][0], Built);
    FormsPalette[0][0] = Built ^ 0xFFFFFF;
    Texts.Stop();
    EXPECT_EQ(FormsPalette[0][0], Built);
    EXPECT_TRUE(VelmUnitRunning(VelmUnit("VelmTitle")));
    EXPECT_THROW(StartVelmUnit(TVelmUnit{"Loose", nullptr, nullptr, 1}), std::invalid_argument)
        << "only the list's own entries";
}

}  // namespace
