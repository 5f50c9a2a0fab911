#include "core/VelmUnits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using ::testing::ElementsAreArray;

// The program's start-up order, one name a unit; the parts give their entries in any order and the
// ranks must put them back here.
const char *const StartUpOrder[] = {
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

}  // namespace
