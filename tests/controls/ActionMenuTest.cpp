// The main window's menu bar in the module theme: the kind each part takes from its owner, the pixels of
// its entries and of the items of its drop-downs in every state, with and without the themes, the right
// click while translations are edited, and the bar and a drop-down of each theme as screenshots.
#include "controls/VelmActionMainMenu.h"
#include "controls/VelmDesign.h"
#include "controls/VelmImageSource.h"
#include "core/VelmGlobals.h"
#include "forms/VelmWindows.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "tests/common/testenv.h"
#include "tests/common/units.h"
#include "toolforms/VelmTreeHolder.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

QRgb Rgb(TColor C) { return ToQColor(C).rgb() & 0xFFFFFF; }

// Whether any pixel of R has exactly the colour C.
bool Shows(const QImage &Img, const QRect &R, TColor C)
{
    for (int y = R.top(); y <= R.bottom(); ++y)
        for (int x = R.left(); x <= R.right(); ++x)
            if (Img.pixel(x, y) == (Rgb(C) | 0xFF000000))
                return true;
    return false;
}

QRgb At(const QImage &Img, int X, int Y) { return Img.pixel(X, Y) & 0xFFFFFF; }

class ActionMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Units.Start("VelmImageSource");
    }
    void TearDown() override
    {
        NewDesignEnabled = true;
        TranslationEditMode = false;
        DesignObjects[mListe]->SetDark();
    }

    // A main window of kind mListe with a themed bar: "Fisier" (Deschide, a checked item, a separator,
    // a disabled item, two unused items around a separator, a sub-menu), "Ajutor" (its last item
    // unused) and "Inchide" (a disabled action of its own).
    void Make(TVelmModuleKind Kind = mListe)
    {
        Main.reset(CreateNew<TVelmMainWnd>(Application));
        Main->SetKind(Kind);
        Main->SetName("FrmMain");
        Main->SetBounds(0, 0, 420, 260);
        Manager = new TActionManager(Main.get());
        Main->MainActionManager = Manager;
        Bar = new TVelmActionMainMenuBar(Main.get());
        Bar->SetName("ActionMainMenuBar1");
        Bar->SetParent(Main.get());
        Bar->SetBounds(0, 0, 420, 24);
        Main->MakeNice(Bar, {fsBold});
        auto *BarItem = static_cast<TActionBarItem *>(Manager->ActionBars()->Add());
        BarItem->SetActionBar(Bar);
        File = BarItem->Items()->AddItem();
        File->SetCaption("&Fisier");
        add(File, "&Deschide");
        add(File, "&Bifat", true, true);
        File->Items()->AddItem()->SetCaption("-");
        add(File, "&Inactiv", false);
        add(File, "&Rar", true, false, true);
        File->Items()->AddItem()->SetCaption("-");
        add(File, "R&ar doi", true, false, true);
        TActionClientItem *Reports = File->Items()->AddItem();
        Reports->SetCaption("R&apoarte");
        add(Reports, "&Tipareste");
        Help = BarItem->Items()->AddItem();
        Help->SetCaption("&Ajutor");
        add(Help, "&Continut");
        add(Help, "&Despre", true, false, true);
        TActionClientItem *Close = BarItem->Items()->AddItem();
        add(BarItem->Items(), Close, "I&nchide", false);
    }
    TAction *add(TActionClientItem *Parent, const char *Caption, bool Enabled = true, bool Checked = false,
                 bool Unused = false)
    {
        return add(Parent->Items(), Parent->Items()->AddItem(), Caption, Enabled, Checked, Unused);
    }
    TAction *add(TActionClients *, TActionClientItem *Item, const char *Caption, bool Enabled = true,
                 bool Checked = false, bool Unused = false)
    {
        auto *A = new TAction(Main.get());
        A->SetCaption(Caption);
        A->SetEnabled(Enabled);
        A->SetChecked(Checked);
        A->SetActionList(Manager);
        Item->SetAction(A);
        Item->SetUnused(Unused);
        return A;
    }
    // The drop-down of an item, shown without a menu loop of its own.
    std::unique_ptr<TCustomActionPopupMenu> Popup(TActionClientItem *Item)
    {
        std::unique_ptr<TCustomActionPopupMenu> P(Bar->CreatePopup(Item));
        P->Menu()->popup(QPoint(600, 300));
        TTestHarness::ProcessEvents();
        return P;
    }

    vltest::TUnits Units;
    TTestHarness H;
    std::unique_ptr<TVelmMainWnd> Main;
    TActionManager *Manager = nullptr;
    TVelmActionMainMenuBar *Bar = nullptr;
    TActionClientItem *File = nullptr, *Help = nullptr;
};

TEST_F(ActionMenuTest, EveryPartTakesTheModuleKindFromItsOwner)
{
    struct Case {
        bool MainOwner;
        TVelmModuleKind Kind, Expected;
    };
    for (const Case &C : {Case{true, mListe, mListe}, Case{true, mService, mService}, Case{false, mListe, mDate}}) {
        Make(C.Kind);
        std::unique_ptr<TForm> Plain;
        if (!C.MainOwner) {
            // the same bar owned by a window that is not a main window
            Plain.reset(CreateNew<TForm>(Application));
            auto *Other = new TVelmActionMainMenuBar(Plain.get());
            Other->SetParent(Main.get());
            Manager->ActionBars()->ActionBars(0)->SetActionBar(Other);
            Bar = Other;
        }
        EXPECT_EQ(Bar->Kind, C.Expected);
        for (int i = 0; i < Bar->ItemCount(); ++i) {
            auto *B = dynamic_cast<TVelmCustomMenuButton *>(Bar->Button(i));
            ASSERT_NE(B, nullptr) << i;
            EXPECT_EQ(B->Owner(), Bar);
            EXPECT_EQ(B->Kind, C.Expected);
            EXPECT_EQ(B->Color(), 9);
            EXPECT_EQ(B->FMenuTrackingColor, 0x3686FE);
        }
        std::unique_ptr<TCustomActionPopupMenu> P(Bar->CreatePopup(File));
        auto *VP = dynamic_cast<TVelmCustomActionPopupMenu *>(P.get());
        ASSERT_NE(VP, nullptr);
        EXPECT_EQ(VP->Kind, C.Expected);
        EXPECT_EQ(VP->Color(), DesignObjects[C.Expected]->SubMenuColor);
        ASSERT_EQ(P->ItemCount(), 8);
        for (int i = 0; i < P->ItemCount(); ++i) {
            auto *I = dynamic_cast<TVelmMenuItem *>(P->Items(i));
            ASSERT_NE(I, nullptr) << i;
            EXPECT_EQ(I->Owner(), P.get());
            EXPECT_EQ(I->Kind, C.Expected);
        }
        // the sub-menu is the bar's too, so it paints in the same theme
        int Subs = 0;
        for (int i = 0; i < Bar->ComponentCount(); ++i)
            if (auto *S = dynamic_cast<TVelmCustomActionPopupMenu *>(Bar->Components(i)); S && S != VP) {
                ++Subs;
                EXPECT_EQ(S->ParentMenu(), VP);
                EXPECT_EQ(S->Kind, C.Expected);
                EXPECT_EQ(S->Items(0)->Caption(), "&Tipareste");
            }
        EXPECT_EQ(Subs, 1);
        P.reset();
        Bar = nullptr;
    }
    // parts made by anything but their own bar or drop-down take the first kind
    Make(mService);
    TVelmCustomMenuButton Loose(Main.get());
    TVelmMenuItem LooseItem(Bar);
    TVelmCustomActionPopupMenu LoosePopup(Main.get());
    TVelmActionMainMenuBar Fresh(Main.get());
    EXPECT_EQ(Fresh.Color(), 7500402) << "until the main window's theme code colours it";
    EXPECT_EQ(Loose.Kind, mDate);
    EXPECT_EQ(LooseItem.Kind, mDate);
    EXPECT_EQ(LoosePopup.Kind, mDate);
}

// The entries of the bar: hot under the mouse, pressed while their drop-down is open, disabled.
TEST_F(ActionMenuTest, EntriesHotPressedAndDisabled)
{
    for (const bool Themes : {true, false})
        for (const int Tip : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "themes " << Themes << " tip " << Tip);
            NewDesignEnabled = Themes;
            Tip ? DesignObjects[mListe]->SetLight() : DesignObjects[mListe]->SetDark();
            Make();
            Main->Show();
            const TDesignObj *T = DesignObjects[mListe];
            TCustomActionBarColorMap *Map = Bar->ColorMap();
            const TColor HotText = Themes ? T->MainMenuSelFontColor : 0x3686FE;
            ASSERT_NE(HotText, Map->FontColor());

            const QRect R0 = Bar->ItemRect(0), R2 = Bar->ItemRect(2);
            QImage Img = TTestHarness::Grab(Bar);
            EXPECT_EQ(At(Img, R0.left() + 1, R0.center().y()), Rgb(Map->Color())) << "no line on a plain entry";
            EXPECT_TRUE(Shows(Img, R0, Map->FontColor()));
            EXPECT_FALSE(Shows(Img, R0, HotText));

            TTestHarness::MouseMove(Bar, R0.center());
            Img = TTestHarness::Grab(Bar);
            if (Themes) {
                EXPECT_EQ(At(Img, R0.left() + 1, R0.top()), Rgb(T->MainMenuFontColor));
                EXPECT_EQ(At(Img, R0.left() + 1, R0.bottom()), Rgb(T->MainMenuFontColor));
                EXPECT_EQ(At(Img, R0.left(), R0.center().y()), Rgb(Map->SelectedColor()));
            } else {
                EXPECT_EQ(At(Img, R0.left(), R0.top()), Rgb(clBtnHighlight)) << "the platform's raised frame";
                EXPECT_EQ(At(Img, R0.right(), R0.bottom()), Rgb(clBtnShadow));
            }
            EXPECT_TRUE(Shows(Img, R0, HotText));

            TTestHarness::MouseMove(Bar, R2.center());   // the disabled entry
            Img = TTestHarness::Grab(Bar);
            EXPECT_EQ(At(Img, R2.left() + 1, R2.center().y()), Rgb(Map->Color())) << "no frame, no highlight";
            EXPECT_EQ(At(Img, R0.left() + 1, R0.center().y()), Rgb(Map->Color())) << "the first entry is cold again";
            EXPECT_FALSE(Shows(Img, R2, HotText));
            EXPECT_TRUE(Shows(Img, R2, Map->DisabledFontColor()));

            // pressed: the entry while its drop-down is open, with the mouse gone elsewhere
            TTestHarness::MouseMove(Bar, QPoint(410, 12));
            QImage Pressed;
            H.OnMenu([&](QMenu *M) {
                Pressed = TTestHarness::Grab(Bar);
                M->close();
            });
            Bar->ClickItem(0);
            ASSERT_FALSE(Pressed.isNull());
            EXPECT_TRUE(Shows(Pressed, R0, HotText));
            if (Themes)
                EXPECT_EQ(At(Pressed, R0.left() + 1, R0.top()), Rgb(T->MainMenuFontColor));
            else
                EXPECT_EQ(At(Pressed, R0.left(), R0.top()), Rgb(clBtnShadow)) << "the platform's sunken frame";
            EXPECT_EQ(Bar->Button(0)->State(), bsUp) << "up again once the menu is closed";
        }
}

// The items of a drop-down: backgrounds, the ">" of a selected item, the square of a checked one, the text
// of a disabled one, unused items and separators; the frame around them.
TEST_F(ActionMenuTest, ItemsInEveryState)
{
    enum TSel { None, Keys, Mouse };
    struct Case {
        const char *Name;
        int Index;
        TSel Sel;
    };
    for (const bool Themes : {true, false})
        for (const int Tip : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "themes " << Themes << " tip " << Tip);
            NewDesignEnabled = Themes;
            Tip ? DesignObjects[mListe]->SetLight() : DesignObjects[mListe]->SetDark();
            Make();
            Main->Show();
            const TDesignObj *T = DesignObjects[mListe];
            const TColor Back = T->SubMenuColor, Sep = ShadeColor(Back, 10, 2);
            const TColor Lit = Themes ? T->SubMenuSelColor : TColor(8388608);
            const TColor Unused = GetHighLightColor(Back, 19);
            ASSERT_NE(Unused, Back);
            const Case Cases[] = {
                {"plain", 0, None},       {"selected by keys", 0, Keys},   {"selected by mouse", 0, Mouse},
                {"checked", 1, None},     {"checked selected", 1, Keys},   {"separator", 2, None},
                {"disabled", 3, None},    {"disabled by keys", 3, Keys},   {"disabled by mouse", 3, Mouse},
                {"unused", 4, None},      {"separator among unused", 5, None},
            };
            for (const Case &C : Cases) {
                SCOPED_TRACE(C.Name);
                auto P = Popup(File);
                QAction *A = P->ActionOf(P->Items(C.Index));
                if (C.Sel == Keys) {
                    P->Menu()->setActiveAction(A);
                } else if (C.Sel == Mouse) {
                    const QRect G = P->Menu()->actionGeometry(A);
                    TTestHarness::MouseMove(P.get(), G.center() + QPoint(0, 1));
                    TTestHarness::MouseMove(P.get(), G.center());
                    ASSERT_EQ(P->Menu()->activeAction(), A);
                }
                const QImage Img = TTestHarness::Grab(P.get());
                const QRect R = P->Items(C.Index)->BoundsRect();
                const int W = R.width(), H = R.height(), MidY = R.top() + H / 2;
                const bool Selected = C.Sel != None;
                const bool Highlighted = Selected && (C.Index != 3 || C.Sel == Keys);
                // the background, right of the caption and left of the checked item's square
                const TColor Expected = Highlighted ? Lit : (C.Index == 4 || C.Index == 5) ? Unused : Back;
                EXPECT_EQ(At(Img, R.left() + W - 20, R.top() + 1), Rgb(Expected));
                EXPECT_EQ(At(Img, R.left(), MidY), Rgb(Expected)) << "no raised edge";
                // right of the glyph column, which a checked selected item fills over them
                if (Selected) {
                    EXPECT_EQ(At(Img, R.left() + 30, R.top()), Rgb(0x808080)) << "grey line along the top";
                    EXPECT_EQ(At(Img, R.left() + 30, R.top() + H - 1), Rgb(0x808080)) << "and the bottom";
                    // the ">" around the point 5 pixels inside the glyph column, at half its height
                    const int mx = R.left() + 15, my = R.top() + 1 + (H - 2) / 2;
                    EXPECT_EQ(At(Img, mx, my - 3), Rgb(T->MainMenuSelFontColor));
                    EXPECT_EQ(At(Img, mx, my + 3), Rgb(T->MainMenuSelFontColor));
                } else {
                    EXPECT_EQ(At(Img, R.left() + 30, R.top()), Rgb(Expected));
                }
                if (C.Index == 1) {
                    // the square at the right end, in the colour the background does not have
                    const int Right = R.left() + W - (Selected ? 1 : 0);
                    const int x = Right - 10, y = R.top() + (H - 4) / 2;
                    const TColor Square = Selected ? T->SubMenuColor : T->SubMenuSelColor;
                    EXPECT_EQ(At(Img, x, y), Rgb(Square));
                    EXPECT_EQ(At(Img, x + 3, y + 3), Rgb(Square));
                    EXPECT_EQ(At(Img, x + 1, y + 1), Rgb(Expected)) << "an outline only";
                }
                if (C.Index == 2 || C.Index == 5) {
                    EXPECT_EQ(At(Img, R.left() + W / 2, MidY), Rgb(Sep));
                }
                const QRect Text(R.left() + TStandardMenuItem::TextLeft, R.top(), 40, H);
                if (C.Index == 3) {
                    EXPECT_TRUE(Shows(Img, Text, Sep)) << "disabled text in the separator colour";
                    if (T->SubMenuFontColor != Sep && T->SubMenuFontColor != Expected) {
                        EXPECT_FALSE(Shows(Img, Text, T->SubMenuFontColor));
                    }
                } else if (C.Index == 0) {
                    EXPECT_TRUE(Shows(Img, Text, Selected ? T->SubMenuSelFontColor : T->SubMenuFontColor));
                }
            }
            // the frame: a raised outer edge, the rest in the selected colour; lowered at the bottom
            // under an unused last item
            for (TActionClientItem *Item : {File, Help}) {
                auto P = Popup(Item);
                const QImage Img = TTestHarness::Grab(P.get());
                const int W = Img.width(), H = Img.height();
                EXPECT_EQ(At(Img, 0, H / 2), Rgb(clBtnHighlight));
                EXPECT_EQ(At(Img, W / 2, 0), Rgb(clBtnHighlight));
                EXPECT_EQ(At(Img, W - 1, H / 2), Rgb(clBtnShadow));
                EXPECT_EQ(At(Img, 1, H / 2), Rgb(T->SubMenuSelColor));
                EXPECT_EQ(At(Img, W / 2, H - 2), Rgb(T->SubMenuSelColor));
                EXPECT_EQ(At(Img, W / 2, H - 1), Rgb(Item == Help ? clBtnHighlight : clBtnShadow));
            }
        }
}

TEST_F(ActionMenuTest, MenuRunsFromTheKeyboardAndTheMouse)
{
    Make();
    Main->Show();
    QStringList Ran;
    for (int i = 0; i < Manager->ActionCount(); ++i)
        if (auto *A = dynamic_cast<TAction *>(Manager->Actions(i)))
            A->OnExecute = [&Ran, A](TObject *) { Ran << A->Caption(); };
    H.OnMenu([&](QMenu *M) {
        // down over the separator to the disabled item, which may be selected but runs nothing, then on
        for (const int Key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return, Qt::Key_Down, Qt::Key_Return}) {
            if (!M->isVisible())
                break;
            QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier, Key == Qt::Key_Return ? QStringLiteral("\r") : QString());
            QApplication::sendEvent(M, &Press);
        }
    });
    Bar->ClickItem(0);
    EXPECT_EQ(Ran, QStringList{"&Rar"});
    H.OnMenu([&](QMenu *M) { TTestHarness::ChooseMenuItem(M, QStringLiteral("Rapoarte|Tipareste")); });
    Bar->ClickItem(0);
    EXPECT_EQ(Ran, (QStringList{"&Rar", "&Tipareste"}));
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
    for (int i = 0; i < Bar->ComponentCount(); ++i)
        EXPECT_EQ(dynamic_cast<TCustomActionPopupMenu *>(Bar->Components(i)), nullptr) << "no drop-down is left";
}

// A right click while translations are edited opens the menu tree of the window's bars, not a menu.
TEST_F(ActionMenuTest, RightClickInTranslationModeOpensTheMenuTree)
{
    Make();
    Main->Show();
    auto *Holder = New<TTreeHolder>(Application);
    Main->MenuTreeHolder = Holder;
    bool Dropped = false;
    H.OnMenu([&](QMenu *M) {
        Dropped = true;
        M->close();
    });
    QStringList Tree;
    H.OnModal([&](TCustomForm *F) {
        auto *T = dynamic_cast<TTreeHolder *>(F);
        ASSERT_NE(T, nullptr);
        for (int i = 0; i < T->MenuTree->Items()->Count(); ++i)
            Tree << T->MenuTree->Items()->Item(i)->Text();
        F->SetModalResult(mrCancel);
    });
    TranslationEditMode = true;
    TTestHarness::MouseDown(Bar, mbRight, Bar->ItemRect(0).center());
    EXPECT_TRUE(Tree.contains("Fisier")) << Tree.join(", ").toStdString();
    EXPECT_TRUE(Tree.contains("Rapoarte"));
    EXPECT_FALSE(Dropped);
    // without translation editing a right click does nothing; a left one drops the menu down
    TranslationEditMode = false;
    Tree.clear();
    TTestHarness::MouseDown(Bar, mbRight, Bar->ItemRect(0).center());
    EXPECT_TRUE(Tree.isEmpty());
    EXPECT_FALSE(Dropped);
    TTestHarness::MouseDown(Bar, mbLeft, Bar->ItemRect(0).center());
    EXPECT_TRUE(Dropped);
    Main->MenuTreeHolder = nullptr;
    Holder->Free();
}

// The bar with a hot entry and an open drop-down of each theme, and without the themes.
TEST_F(ActionMenuTest, Screenshots)
{
    const QString Dir = vltest::outputDir("controls");
    for (const int Shot : {0, 1, 2}) {
        NewDesignEnabled = Shot != 2;
        Shot == 1 ? DesignObjects[mListe]->SetLight() : DesignObjects[mListe]->SetDark();
        Make();
        Main->Show();
        const QString Name = Shot == 2 ? QStringLiteral("nothemes") : QStringLiteral("theme%1").arg(Shot);
        TTestHarness::MouseMove(Bar, Bar->ItemRect(1).center());
        ASSERT_TRUE(TTestHarness::SaveToPng(Bar, Dir + QStringLiteral("/menu_bar_%1.png").arg(Name)));
        bool Grabbed = false;
        H.OnMenu([&](QMenu *M) {
            M->setActiveAction(M->actions().value(1));
            Grabbed = M->grab().save(Dir + QStringLiteral("/menu_popup_%1.png").arg(Name));
            M->close();
        });
        Bar->ClickItem(0);
        EXPECT_TRUE(Grabbed);
    }
}

}  // namespace
