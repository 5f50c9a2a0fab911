/*
 * Checks the replaceable function pointers through which core code reaches features provided by
 * other folders. A table names each entry, the start-up unit that fills it and the fallback it
 * holds otherwise, and one parameterised test runs for every row. The test stops the providing
 * unit, looks at the entry and starts the unit again. Units are process-wide state, so the
 * provider has to be running again when a test ends, or the tests after it would find the
 * fallbacks.
 */
#include "core/VelmEntries.h"

#include "core/VelmUnits.h"
#include "platform/vcl/Controls.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// An entry: the start-up entry of the folder that fills it, whether it holds its fallback, and what
// the fallback answers.
struct TEntryCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char *Name;
    const char *Provider;
    // Compares when called, not when the table is built, so the same case can be asked before and
    // after the unit stops.
    std::function<bool()> AtFallback;
    // Calls the fallback directly by its own name. It is empty for the entries where only the
    // pointer is compared.
    std::function<void()> ExpectFallbackAnswer;
};

// GoogleTest finds this overload by its name and prints the case as its entry name instead of as
// raw bytes.
void PrintTo(const TEntryCase &E, std::ostream *os) { *os << E.Name; }

const TEntryCase Entries[] = {
    {"CallVelmMessageDlg", "FormsEntries", [] { return CallVelmMessageDlg == UnshownMessageDlg; },
     [] { EXPECT_EQ(UnshownMessageDlg("fallback of the message entry", {}, mtError, {mbOK}, mbOK, 0), 0); }},
    {"CallShowBalloon", "FormsEntries", [] { return CallShowBalloon == UnshownBalloon; }, [] {}},
    {"CallOpenLocalLexicon", "FormsEntries", [] { return CallOpenLocalLexicon == NoLocalLexicon; },
     [] { EXPECT_EQ(NoLocalLexicon("LexiconLocal_EN"), nullptr); }},
    {"CallCloseLocalLexicon", "FormsEntries", [] { return CallCloseLocalLexicon == NoLocalLexiconToClose; },
     [] {}},
    {"CallEditObjectTranslation", "FormsEntries",
     [] { return CallEditObjectTranslation == NoObjectTranslation; }, [] {}},
    {"CallHiddenColor", "FormsEntries", [] { return CallHiddenColor == NoHiddenColor; },
     [] { EXPECT_EQ(NoHiddenColor("Edit1", 0x123456), std::nullopt); }},
    {"CallAlphaKeys", "FormsEntries", [] { return CallAlphaKeys == NoAlphaKeys; },
     [] {
         // The text is passed by reference, so it is checked as well: a cancelled input must leave
         // what was typed as it was.
         QString Text = "typed";
         EXPECT_EQ(NoAlphaKeys(false, true, nullptr, Text), mrCancel);
         EXPECT_EQ(Text, "typed");
     }},
    {"CallDBAlphaKeys", "DataViewsEntries", [] { return CallDBAlphaKeys == NoDBAlphaKeys; },
     [] {
         QString Text = "typed";
         EXPECT_EQ(NoDBAlphaKeys(false, nullptr, nullptr, "NUME", Text, false), 0);
         EXPECT_EQ(Text, "typed");
     }},
    {"CallShowPoza", "ToolFormsEntries", [] { return CallShowPoza == UnshownPicture; }, [] {}},
    {"CallSelectColor", "ToolFormsEntries", [] { return CallSelectColor == UnpickedColor; },
     [] { EXPECT_EQ(UnpickedColor(0x80C27C, "Culoare"), 0x80C27C); }},
    {"CallFindTreeText", "ToolFormsEntries", [] { return CallFindTreeText == NoTreeSearch; }, [] {}},
    {"CallFindTreeNext", "ToolFormsEntries", [] { return CallFindTreeNext == NoTreeSearchNext; }, [] {}},
};

class VelmEntries : public ::testing::TestWithParam<TEntryCase> {};

// Every entry is filled while the start-up entry of its folder runs (the test program, like the
// program, runs it from its start, before every other unit), holds its fallback once that stops,
// and is filled again when it starts again.
TEST_P(VelmEntries, FilledWhileItsProviderRunsAndAtItsFallbackAfter)
{
    const TEntryCase &E = GetParam();
    const TVelmUnit &Provider = VelmUnit(E.Provider);
    // The provider must rank below each unit that is not itself an entries unit, so that no unit
    // can start while the entry still holds its fallback. The entries units are not compared with
    // one another.
    for (const TVelmUnit &U : VelmUnits())
        if (!std::string_view(U.Name).ends_with("Entries")) {
            EXPECT_LT(Provider.Rank, U.Rank) << E.Provider << " starts before " << U.Name;
        }
    ASSERT_TRUE(VelmUnitRunning(Provider));
    EXPECT_FALSE(E.AtFallback()) << E.Name << " is filled while " << E.Provider << " runs";
    // Starts the provider again on leaving the test, also when an exception cuts it short. It is
    // set up before the stop for that reason. On the normal way out the unit has been started
    // already and this is a second call.
    struct TRestart {
        const TVelmUnit &Unit;
        ~TRestart() { StartVelmUnit(Unit); }
    } Restart{Provider};
    StopVelmUnit(Provider);
    EXPECT_TRUE(E.AtFallback()) << E.Name << " is back at its fallback after " << E.Provider << " stops";
    E.ExpectFallbackAnswer();
    StartVelmUnit(Provider);
    EXPECT_FALSE(E.AtFallback());
}

INSTANTIATE_TEST_SUITE_P(Entries, VelmEntries, ::testing::ValuesIn(Entries),
                         [](const ::testing::TestParamInfo<TEntryCase> &Info) { return std::string(Info.param.Name); });

}  // namespace
