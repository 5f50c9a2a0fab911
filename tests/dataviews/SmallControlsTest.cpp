// The customizers registry, the data-aware glass button, the arrow-key scroll box and the paper
// panel.
#include "core/VelmCustomizers.h"

#include "controls/VelmImageSource.h"
#include "dataviews/VelmDBButtons.h"
#include "dataviews/VelmMiscCtrl.h"
#include "tests/common/testenv.h"
#include "tests/common/units.h"

#include "platform/db/DataSource.h"
#include "platform/db/FDMemTable.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/TestHarness.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Adding and multiplying do not commute, so a Tag that both classes have touched shows the order
// in which they ran.
struct First : TVelmCustomizer {
    // The cast is unchecked: whatever is passed as Sender here must be a TComponent.
    void Customize(TObject *Sender) override { static_cast<TComponent *>(Sender)->Tag += 1; }
};
struct Second : TVelmCustomizer {
    void Customize(TObject *Sender) override { static_cast<TComponent *>(Sender)->Tag *= 10; }
};

}  // namespace

TEST(Customizers, RegisteredPerExactClassInOrder)
{
    TVelmGlobalCustomizersManager M;
    EXPECT_TRUE(M.GetCustomizers(&TForm::StaticClass()).empty()) << "a class never registered";
    M.RegisterCustomizer(&TForm::StaticClass(), &CustomizerClass<First>, false);
    M.RegisterCustomizer(&TCustomForm::StaticClass(), &CustomizerClass<Second>, true);
    M.RegisterCustomizer(&TForm::StaticClass(), &CustomizerClass<Second>, false);
    M.RegisterCustomizer(&TForm::StaticClass(), &CustomizerClass<First>, false);
    const TVelmCustomizerClasses &C = M.GetCustomizers(&TForm::StaticClass());
    ASSERT_EQ(C.size(), 3u);
    EXPECT_EQ(&M.GetCustomizers(&TForm::StaticClass()), &C) << "the registry's own list";
    EXPECT_EQ(M.GetCustomizers(&TCustomForm::StaticClass()).size(), 1u) << "a base class keeps its own";
    EXPECT_TRUE(M.GetCustomizers(&TDataModule::StaticClass()).empty());
    // the contract: one of each, in order
    TComponent Target(nullptr);
    // From Tag 0 the walk gives 0+1=1, 1*10=10, 10+1=11. Dropping the repeated First would end at
    // 10, and running both Firsts before Second would end at 20.
    for (TVelmCustomizerClass Make : C) {
        // The class entry is a factory whose result belongs to the caller, so the pointer frees it
        // at the end of the round.
        std::unique_ptr<TVelmCustomizer> One(Make());
        One->Customize(&Target);
    }
    EXPECT_EQ(Target.Tag, 11) << "+1, *10, +1";
}

namespace {

class SmallControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        Units.Start("VelmImageSource");
        Form = CreateNew<TForm>(nullptr);
        Form->SetBounds(0, 0, 300, 420);
    }
    void TearDown() override
    {
        // The form goes first and takes the controls it owns with it, while the unit is still
        // running.
        delete Form;
        Units.Stop();
    }
    TTestHarness H;
    TForm *Form = nullptr;
    vltest::TUnits Units;
};

}  // namespace

TEST_F(SmallControls, DataAwareGlassButtonFollowsTheEditingState)
{
    TFDMemTable T;
    T.FieldDefs()->Add("A", ftInteger);
    T.CreateDataSet();
    // The posted row gives Edit() a record to edit; on an empty table it would insert instead.
    T.Append();
    T.Post();
    TDataSource S;
    auto *Normal = new TVelmDBGlassButton(Form);
    auto *Inverted = new TVelmDBGlassButton(Form);
    Inverted->SetInvertDSState(true);
    for (TVelmDBGlassButton *B : {Normal, Inverted}) {
        B->SetParent(Form);
        B->SetEnabled(true);
        B->SetDataSource(&S);
    }
    // Both buttons were enabled by hand and already hold the data source, so the states checked
    // next come from the dataset arriving.
    S.SetDataSet(&T);
    EXPECT_FALSE(Normal->Enabled()) << "browsing";
    EXPECT_TRUE(Inverted->Enabled());
    T.Edit();
    EXPECT_TRUE(Normal->Enabled()) << "editing";
    EXPECT_FALSE(Inverted->Enabled());
    T.Cancel();
    EXPECT_FALSE(Normal->Enabled());
    // Inversion applies to the editing state only: without a dataset the inverted button is
    // disabled too.
    S.SetDataSet(nullptr);
    EXPECT_FALSE(Normal->Enabled()) << "no dataset";
    EXPECT_FALSE(Inverted->Enabled());
    EXPECT_TRUE(Normal->IsColorButton);
    EXPECT_FALSE(Normal->SkipOverButton) << "a plain nice button's defaults";
}

TEST_F(SmallControls, ScrollBoxWantsTheArrowKeys)
{
    auto *Box = new TVelmScrollBox(Form);
    Box->SetParent(Form);
    EXPECT_EQ(Box->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
}

TEST_F(SmallControls, PaperPanelPaintsItsStripToTheBottomAndStopsOnAnEmptyImage)
{
    // A reference to the slot in the shared image list, so assigning to Hartie changes the picture
    // that the panels paint with.
    TBitmap *&Hartie = ImageSource->FacesImg()->FacesImageList[faceHartie];
    TBitmap *Saved = Hartie;
    TBitmap Paper;
    Paper.SetSize(20, 100);
    Paper.Canvas()->Brush()->SetColor(0x00FF00);
    Paper.Canvas()->FillRect(QRect(0, 0, 20, 100));
    // Colour numbers hold red in the low byte, so 0x0000FF is red and 0x00FF00 above is green.
    Paper.Canvas()->Brush()->SetColor(0x0000FF);
    Paper.Canvas()->FillRect(QRect(0, 0, 20, 2));   // a red edge at the top of each sheet
    Hartie = &Paper;
    // Puts the old bitmap back on any way out, including a failed ASSERT. It is declared after
    // Paper and so runs before Paper is destroyed.
    struct Restore {
        TBitmap *&Slot;
        TBitmap *Old;
        ~Restore() { Slot = Old; }
    } Back{Hartie, Saved};

    auto *P = new TVelmPaperPanel(Form);
    EXPECT_EQ(P->Height(), 300);
    EXPECT_EQ(P->Width(), 32);
    P->SetParent(Form);
    // Sheets of 100 start at 0, 100, 200 and 300, and the last has 99 rows left. Row 398 is the
    // bottom row of the panel and row 98 of that sheet, below its red edge.
    P->SetHeight(399);
    Form->Show();
    const QImage Img = TTestHarness::Grab(P);
    ASSERT_FALSE(Img.isNull());
    Img.save(vltest::outputDir(QStringLiteral("dataviews")) + QStringLiteral("/paper_panel.png"));
    for (int Y : {0, 100, 200, 300})
        EXPECT_EQ(Img.pixelColor(16, Y), QColor(Qt::red)) << "a sheet begins at " << Y;
    EXPECT_EQ(Img.pixelColor(16, 398), QColor(Qt::green)) << "the fourth sheet, cut by the edge";

    TBitmap Empty;
    // An unsized bitmap has height 0, so a loop stepping down by that height would never reach the
    // bottom. Getting past the grab below is the real check.
    Hartie = &Empty;
    auto *Flat = new TVelmPaperPanel(Form);
    Flat->SetParent(Form);
    Flat->SetLeft(100);
    EXPECT_FALSE(TTestHarness::Grab(Flat).isNull()) << "the paint ends";
}
