// The progress window: stage and step texts, the gauge's redraw threshold, cancel, and the
// caller's controls disabled while it is open and restored after.
#include "forms/VelmProgres.h"

#include "controls/VelmTitle.h"

#include "controls/VelmButtons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "core/VelmGlobals.h"
#include "tests/common/qtprinters.h"
#include "tests/common/testenv.h"
#include "tests/common/units.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test gets a form with three buttons to act as the caller's controls, and drives the
// progress functions through the global ProgressForm. The tests read the window's own controls to
// see what a call did, and a null ProgressForm means no window is open.
class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // InitProgress opens a window only with an operator present, so the tests that expect one
        // depend on this switch.
        InteractiveMode = true;
        Owner = CreateNew<TForm>(Application);
        for (TButton *&B : Buttons) {
            B = new TButton(Owner);
            B->SetParent(Owner);
        }
        // One button starts disabled, so a restore that simply enabled every control would be
        // caught.
        Buttons[1]->SetEnabled(false);
    }
    void TearDown() override
    {
        // The window goes first because it may be owned by one of the buttons, which are freed
        // with Owner. This also runs after tests that left no window, so CloseProgress has to
        // accept a null ProgressForm.
        CloseProgress();
        delete Owner;
        InteractiveMode = TestareMode = false;
    }
    // Valid only while the window is open, since ProgressForm is dereferenced unchecked.
    QString Text() const { return ProgressForm->Mesaj->Caption(); }
    TTestHarness H;
    TForm *Owner = nullptr;
    TButton *Buttons[3] = {};
};

TEST_F(ProgressTest, NothingOpensUnderTestOrWithoutAnOperator)
{
    // The first pass has test mode on with an operator, the second has test mode off without one.
    for (bool Testare : {true, false}) {
        TestareMode = Testare;
        InteractiveMode = Testare;   // either switch alone keeps the window shut
        InitProgress(Buttons[0], nullptr, nullptr, "Titlu", true);
        StartProgress("Etapa", 0, 10, " ");
        EXPECT_EQ(ProgressForm, nullptr);
        EXPECT_FALSE(StepProgress(" "));
        EXPECT_TRUE(Buttons[0]->Enabled());
    }
    // StartProgress without a window stays silent here, whereas in interactive mode it raises a
    // question.
    EXPECT_THAT(H.MessageBoxes, IsEmpty());
}

TEST_F(ProgressTest, StageAndStepTextsCountOnlyAboveTwo)
{
    InitProgress(nullptr, nullptr, nullptr, "Titlu", false);
    ASSERT_NE(ProgressForm, nullptr);
    EXPECT_TRUE(ProgressForm->Visible());
    EXPECT_FALSE(ProgressForm->oBtCancel->Visible());
    EXPECT_EQ(ProgressForm->TitleBar1->Caption(), "Titlu");
    StartProgress("  Etapa ", 0, 2, "Alt titlu");
    EXPECT_EQ(Text(), "Etapa");
    EXPECT_EQ(ProgressForm->TitleBar1->Caption(), "Alt titlu");
    EXPECT_TRUE(StepProgress("Pas"));
    EXPECT_EQ(Text(), "Pas");
    // A title of one space keeps the current caption, while the empty string further down clears
    // it.
    StartProgress("Etapa", 0, 3, " ");
    EXPECT_EQ(Text(), "Etapa(3)");
    EXPECT_EQ(ProgressForm->TitleBar1->Caption(), "Alt titlu");
    EXPECT_TRUE(StepProgress(" Pas "));
    // The count restarts with each stage: the step taken in the previous stage is not included.
    EXPECT_EQ(Text(), "Pas(1/3)");
    EXPECT_EQ(ProgressForm->ProgressCounter, 1);
    StartProgress("Fara", -1, 5, "");
    EXPECT_EQ(ProgressForm->gauge->MaxValue(), 3) << "a negative bound leaves the range";
    EXPECT_EQ(ProgressForm->TitleBar1->Caption(), "");
    // The counter takes the lower bound even when that bound is negative and the gauge keeps its
    // old range.
    EXPECT_EQ(ProgressForm->ProgressCounter, -1);
}

TEST_F(ProgressTest, GaugeFollowsAboutEveryFivePixels)
{
    InitProgress(nullptr, nullptr, nullptr, "Titlu", false);
    StartProgress("Rand", 0, 1000, " ");
    ASSERT_EQ(ProgressForm->gauge->Width(), 333);
    // Five pixels' worth of steps: 1000 / 333 * 5 = 15.015. Fifteen steps stay below it, and the
    // sixteenth passes it and moves the gauge.
    EXPECT_NEAR(ProgressForm->ProgressStep, 15.015, 0.001);
    for (int i = 1; i <= 15; ++i)
        StepProgress(" ");
    EXPECT_EQ(ProgressForm->gauge->Progress(), 0);
    EXPECT_EQ(Text(), "Rand(1000)");
    StepProgress(" ");
    EXPECT_EQ(ProgressForm->gauge->Progress(), 16);
    EXPECT_EQ(Text(), "Rand(16/1000)");
    StepProgress("Cu text");   // a step with its own text always rewrites the label
    EXPECT_EQ(Text(), "Cu text(17/1000)");
    // Only one step has passed since the last redraw at 16, so the gauge stays while the label
    // moves on to 17.
    EXPECT_EQ(ProgressForm->gauge->Progress(), 16);
}

TEST_F(ProgressTest, Screenshot)
{
    vltest::TUnits Units("VelmImageSource");   // the buttons' pictures
    InitProgress(Buttons[0], nullptr, nullptr, "Incarcare structura", true);
    StartProgress("Tabele", 0, 40, " ");
    for (int i = 0; i < 25; ++i)
        StepProgress(" ");
    ASSERT_TRUE(ProgressForm->oBtCancel->Visible());
    // Pending paint events are handled before the window is captured.
    TTestHarness::ProcessEvents();
    EXPECT_TRUE(TTestHarness::SaveToPng(ProgressForm, vltest::outputDir(QStringLiteral("controls")) + "/progress.png"));
}

TEST_F(ProgressTest, CancelRestoresTheControlsAtOnceAndStopsTheSteps)
{
    InitProgress(Buttons[0], Buttons[1], Buttons[2], "Titlu", true);
    ASSERT_NE(ProgressForm, nullptr);
    EXPECT_FALSE(Buttons[0]->Enabled());
    EXPECT_FALSE(Buttons[2]->Enabled());
    // Had this call replaced the stored controls with nulls, the buttons checked below would stay
    // disabled.
    InitProgress(nullptr, nullptr, nullptr, "Altul", false);   // a second call changes nothing
    EXPECT_EQ(ProgressForm->TitleBar1->Caption(), "Titlu");
    StartProgress("Etapa", 0, 10, " ");
    EXPECT_TRUE(StepProgress(" "));
    TTestHarness::Click(ProgressForm->oBtCancel);
    EXPECT_TRUE(Buttons[0]->Enabled());
    EXPECT_FALSE(Buttons[1]->Enabled());
    // The false result is how a caller's loop learns of the cancel.
    EXPECT_FALSE(StepProgress(" "));
    EXPECT_NE(ProgressForm, nullptr) << "the caller closes the window";
    CloseProgress();
    EXPECT_EQ(ProgressForm, nullptr);
    EXPECT_TRUE(Buttons[2]->Enabled());
    // Closing after a cancel must also leave the originally disabled button disabled.
    EXPECT_FALSE(Buttons[1]->Enabled());
}

TEST_F(ProgressTest, AControlFreedWhileOpenIsNotRestored)
{
    InitProgress(Buttons[2], nullptr, nullptr, "Titlu", false);
    delete Buttons[2];   // owns the window, which goes with it
    EXPECT_EQ(ProgressForm, nullptr);
    // Passed second, the button is freed before CloseProgress runs, which must then skip it rather
    // than write to a dangling pointer.
    InitProgress(nullptr, Buttons[0], nullptr, "Titlu", false);
    delete Buttons[0];
    CloseProgress();
    EXPECT_EQ(ProgressForm, nullptr);
}

TEST_F(ProgressTest, StartWithoutInitAsksAndHasNoCancel)
{
    // With no window open, StartProgress creates one itself after raising the question, and steps
    // then work as usual.
    StartProgress("Etapa", 0, 5, "T");
    ASSERT_NE(ProgressForm, nullptr);
    EXPECT_THAT(H.MessageBoxes, ElementsAre("Fara InitProgress?"));
    EXPECT_FALSE(ProgressForm->oBtCancel->Visible());
    EXPECT_TRUE(StepProgress(" "));
}

}  // namespace
