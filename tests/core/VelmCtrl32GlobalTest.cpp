/*
 * Checks the helpers shared by the controls: a growing list of buttons with their enabled flags, a
 * list of text tokens with its replacement routine, setting object properties by name, the
 * hourglass cursor and a message that ends in an abort. The button list is tested alone with
 * made-up addresses. The token tests use the process-wide list, which their fixture must have set
 * up before they dereference it. The remaining tests create a harness first, so that it outlives
 * the components and records the message boxes.
 */
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "platform/rtl/TypInfo.h"
#include "core/VelmCtrl32Global.h"
#include "tests/common/qtprinters.h"
#include "tests/common/units.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ThrowsMessage;
using ::testing::StrEq;

// Gives a distinct non-null address for each number, such as 0x1020 for 2. It points at no real
// button, so it may be stored and compared but never dereferenced.
TButton *FakeButton(int N) { return reinterpret_cast<TButton *>(quintptr(0x1000 + 16 * N)); }

TEST(TVelmButtonList, GrowsBySixteenAndKeepsItsPairs)
{
    TVelmButtonList L;
    EXPECT_EQ(L.Capacity(), 0);
    for (int I = 0; I < 16; ++I)
        L.Add(FakeButton(I), I % 3 == 0);
    EXPECT_EQ(L.Capacity(), 16);
    // The seventeenth entry exceeds the capacity of 16 and forces growth to 32. The loop below
    // then proves that the first sixteen pairs survived it.
    L.Add(FakeButton(16), true);
    EXPECT_EQ(L.Capacity(), 32);
    EXPECT_EQ(L.Count(), 17);
    for (int I = 0; I < 16; ++I) {
        EXPECT_EQ(L.GetButton(I), FakeButton(I)) << I;
        EXPECT_EQ(L.GetEnabled(I), I % 3 == 0) << I;
    }
    EXPECT_TRUE(L.GetEnabled(16));
}

TEST(TVelmButtonList, IndexAtCountIsEmptyAndNegativeRaises)
{
    TVelmButtonList L;
    L.Add(FakeButton(0), true);
    EXPECT_EQ(L.GetButton(1), nullptr);
    EXPECT_FALSE(L.GetEnabled(1));
    // Writing at the index equal to Count is ignored and creates no entry, just as reading there
    // gives null or false.
    L.SetEnabled(1, true);
    EXPECT_EQ(L.Count(), 1);
    L.SetEnabled(0, false);
    EXPECT_FALSE(L.GetEnabled(0));
    EXPECT_THROW(L.GetButton(-1), ERangeError);
    EXPECT_THROW(L.GetEnabled(-1), ERangeError);
    EXPECT_THROW(L.SetEnabled(-1, true), ERangeError);
}

TEST(TVelmButtonList, HoldsAtMost8193Entries)
{
    TVelmButtonList L;
    for (int I = 0; I < 8193; ++I)
        L.Add(FakeButton(I), false);
    EXPECT_EQ(L.GetButton(8192), FakeButton(8192));
    // Index 8192 is the last one allowed. The refused add must leave the count unchanged.
    EXPECT_THROW(L.Add(FakeButton(0), true), ERangeError);
    EXPECT_EQ(L.Count(), 8193);
}

class ParsingTokens : public ::testing::Test {
protected:
    vltest::TUnits Units{"VelmCtrl32Global"};
};

TEST_F(ParsingTokens, NamesCompareWithoutRegardToCaseAndMarksCount)
{
    TCstParsingTokens &T = *CstParsingTokens;
    T.Add("X", "1", true);
    // The flag true wraps the name in marks before it is compared, so "x" meets the stored
    // "<<X>>". The unmarked "X" added next is a different name and is accepted.
    EXPECT_THAT([&] { T.Add("x", "2", true); },
                ThrowsMessage<Exception>(StrEq("TCstParsingTokens.Add: Item already exists!")));
    T.Add("X", "3", false);
    EXPECT_EQ(T.Count(), 2);
    EXPECT_EQ(T.GetItems(0), "<<X>>");
    EXPECT_EQ(T.GetItems(1), "X");
    // An index at the count or below zero gives an empty string here, where the button list raises
    // for a negative one.
    EXPECT_EQ(T.GetItems(2), "");
    EXPECT_EQ(T.GetItems(-1), "");
    EXPECT_EQ(T.GetItemValue("<<x>>"), "1");
    // Deleting takes the same flag as adding: this removes "<<X>>" and leaves "X". Deleting an
    // absent name passes silently.
    T.Del("x", true);
    EXPECT_EQ(T.Count(), 1);
    T.Del("absent", false);
    EXPECT_EQ(T.Count(), 1);
}

TEST_F(ParsingTokens, SetItemValueAddsEvenEmptyAndDeletesWithEmpty)
{
    TCstParsingTokens &T = *CstParsingTokens;
    // An empty value deletes only a name that already exists; an absent name is added with it.
    T.SetItemValue("NEW", "");
    ASSERT_EQ(T.Count(), 1);
    EXPECT_EQ(T.GetItems(0), "NEW");
    T.SetItemValue("new", "v");
    EXPECT_EQ(T.GetItemValue("NEW"), "v");
    EXPECT_EQ(T.Count(), 1);
    T.SetItemValue("New", "");
    EXPECT_EQ(T.Count(), 0);
}

TEST_F(ParsingTokens, ReplaceTokensUsesNamesAsStored)
{
    CstParsingTokens->Add("DATA", "2021", true);
    CstParsingTokens->Add("firma", "<<DATA>>-F", false);
    // The first entry turns C into "Firma 2021", then the second replaces "Firma" with
    // "<<DATA>>-F". That new token stays, because its entry has already had its turn.
    QString A = "an <<data>>", B = "an DATA", C = "Firma <<Data>>";
    TCstParsingTokens::ReplaceTokens(A);
    TCstParsingTokens::ReplaceTokens(B);
    TCstParsingTokens::ReplaceTokens(C);
    EXPECT_EQ(A, "an 2021");
    EXPECT_EQ(B, "an DATA") << "a marked token replaces only its marked form";
    EXPECT_EQ(C, "<<DATA>>-F 2021") << "lines apply in order, each once";

    FinalizeVelmCtrl32Global();
    QString D = "an <<DATA>>";
    TCstParsingTokens::ReplaceTokens(D);
    EXPECT_EQ(D, "an <<DATA>>") << "no process-wide list, no change";
}

// A component with an object property whose class the value must fit.
class TPropHolder : public TComponent {
    VL_CLASS(TPropHolder)
    using TComponent::TComponent;
    TButton *Target() const { return FTarget; }
    // Stores the pointer without taking ownership.
    void SetTarget(TButton *Value) { FTarget = Value; }

private:
    TButton *FTarget = nullptr;
};

}  // namespace

// Registration makes the property reachable by the name "Target", and its accessors give the class
// a value must fit.
VL_BEGIN_CLASS(TPropHolder, TComponent)
    .Prop("Target", &TPropHolder::Target, &TPropHolder::SetTarget)
VL_END_CLASS

namespace {

TEST(SetObjectPropByName, MissingPropertyIsTrueWithoutChangeAndWrongClassIsFalse)
{
    TTestHarness H;
    TPropHolder Holder(nullptr);
    TComponent NotAButton(nullptr);
    // Owned by Holder, which frees it.
    TButton *Button = new TButton(&Holder);
    // True does not prove that a value was set: a missing property counts as success and changes
    // nothing.
    EXPECT_TRUE(SetObjectPropByName(&Holder, "SQLConnection", Button));
    EXPECT_EQ(Holder.Target(), nullptr);
    EXPECT_TRUE(SetObjectPropByName(&Holder, "Target", Button));
    EXPECT_EQ(Holder.Target(), Button);
    // The refused value leaves the earlier button in place.
    EXPECT_FALSE(SetObjectPropByName(&Holder, "Target", &NotAButton));
    EXPECT_EQ(Holder.Target(), Button);
    EXPECT_EQ(GetPropText(&Holder, "Tag"), "0");
    // Reading a missing property as text raises, unlike setting an object property by name.
    EXPECT_THROW(GetPropText(&Holder, "Missing"), EPropertyError);
}

TEST(Hourglass, SetsAndResetsTheScreenCursor)
{
    TTestHarness H;
    HourglassOn();
    HourglassOn();
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    // One call undoes both earlier ones, so nested sections cannot rely on the cursor staying
    // until the outer one ends.
    HourglassOff();
    EXPECT_EQ(Screen->Cursor(), crDefault) << "no nesting";
}

TEST(ShowMessageAndAbort, ShowsThePlainBoxThenAbortsSilently)
{
    TTestHarness H;
    // EAbort is the exception that the application's handler does not report, so the user sees
    // only the one box.
    EXPECT_THROW(ShowMessageAndAbort("Gata"), EAbort);
    EXPECT_EQ(H.MessageBoxes, QStringList{"Gata"});
}

}  // namespace
