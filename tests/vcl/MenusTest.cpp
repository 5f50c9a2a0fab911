/*
 * Exercises pop-up menus, actions shared by a menu item and a button, and a menu bar fed by an
 * action manager. Two form classes register their fields and handlers by name, and the fixtures
 * build them with New, after which the tests use the fields without assigning them. Handlers
 * append to the form's Log, so a test drives the form through TTestHarness and then compares the
 * log with the calls it expects. A menu callback has to be installed with OnMenu before the click
 * that opens the menu. Several tests delete a component and check that those pointing at it now
 * return null.
 */
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ActnMan.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "platform/rtl/TypInfo.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// A panel, a label and the form, each with its own pop-up menu; a button and a menu item on one action.
class TMenuDlg : public TForm {
    VL_CLASS(TMenuDlg)
    using TForm::TForm;
    TPanel *Panel = nullptr;
    TLabel *Tag = nullptr;
    TButton *BtnSave = nullptr;
    TActionList *Actions = nullptr;
    TAction *ActSave = nullptr;
    TPopupMenu *PanelMenu = nullptr, *LabelMenu = nullptr, *FormMenu = nullptr;
    TMenuItem *MiSave = nullptr, *MiMore = nullptr, *MiDeep = nullptr;
    QStringList Log;
    // A button click and a menu item click both log "save by ActSave", because the Sender that
    // arrives here is the action, not the control that was clicked.
    void ActSaveExecute(TObject *Sender) { Log << QStringLiteral("save by %1").arg(dynamic_cast<TComponent *>(Sender)->Name()); }
    // Reads PopupComponent while the handler runs, so it has to be set before the pop-up event
    // fires; a right click on the panel logs "popup for Panel".
    void PanelMenuPopup(TObject *) { Log << QStringLiteral("popup for %1").arg(PanelMenu->PopupComponent()->Name()); }
    // Serves more than one item: choosing "Forma" in the form's menu also ends here and logs
    // "click MiForm".
    void MiDeepClick(TObject *Sender) { Log << QStringLiteral("click %1").arg(dynamic_cast<TComponent *>(Sender)->Name()); }
};

}  // namespace

// The strings are the names by which fields and handlers are looked up at run time. Renaming a
// member without its string, or leaving out an entry, breaks that link without a compile error.
VL_BEGIN_CLASS(TMenuDlg, TForm)
    .Field("Panel", &TMenuDlg::Panel)
    .Field("Tag", &TMenuDlg::Tag)
    .Field("BtnSave", &TMenuDlg::BtnSave)
    .Field("Actions", &TMenuDlg::Actions)
    .Field("ActSave", &TMenuDlg::ActSave)
    .Field("PanelMenu", &TMenuDlg::PanelMenu)
    .Field("LabelMenu", &TMenuDlg::LabelMenu)
    .Field("FormMenu", &TMenuDlg::FormMenu)
    .Field("MiSave", &TMenuDlg::MiSave)
    .Field("MiMore", &TMenuDlg::MiMore)
    .Field("MiDeep", &TMenuDlg::MiDeep)
    .Method("ActSaveExecute", &TMenuDlg::ActSaveExecute)
    .Method("PanelMenuPopup", &TMenuDlg::PanelMenuPopup)
    .Method("MiDeepClick", &TMenuDlg::MiDeepClick)
VL_END_CLASS

class Menus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The owner is null, so the unique_ptr alone frees the form. It is shown before the test
        // body starts, since the tests send mouse input to it.
        Dlg.reset(New<TMenuDlg>(nullptr));
        Dlg->Show();
    }
    // Declared before Dlg, so the harness is constructed first and outlives the form when the
    // fixture is torn down.
    TTestHarness H;
    std::unique_ptr<TMenuDlg> Dlg;
};

TEST_F(Menus, ResourceBuildsTheItemTree)
{
    // Items() is an unnamed root; its children are the entries of the menu's top level.
    TMenuItem *root = Dlg->PanelMenu->Items();
    ASSERT_EQ(root->Count(), 3);
    EXPECT_EQ(root->Items(0), Dlg->MiSave);
    EXPECT_TRUE(root->Items(1)->IsLine());
    // Two children although the open menu lists one: MiDeep is at index 1, and the hidden item
    // takes index 0. Count and MenuIndex include hidden items.
    EXPECT_EQ(Dlg->MiMore->Count(), 2);
    EXPECT_EQ(Dlg->MiDeep->Parent(), Dlg->MiMore);
    EXPECT_EQ(Dlg->MiDeep->MenuIndex(), 1);
    // For a top-level item the parent component is the menu itself, not the root item that holds
    // it.
    EXPECT_EQ(Dlg->MiSave->GetParentComponent(), Dlg->PanelMenu);
    // The caption is "&Altele", so Find ignores both letter case and the hotkey mark.
    EXPECT_EQ(root->Find(QStringLiteral("altele")), Dlg->MiMore);
    EXPECT_EQ(Dlg->ActSave->ActionList(), Dlg->Actions);
    EXPECT_EQ(Dlg->Actions->ActionCount(), 1);
}

TEST_F(Menus, RightClickShowsTheControlsMenuAndClicksTheChosenItem)
{
    QStringList shown;
    // Runs while the menu is open, before RightClick returns, which is why shown can be checked
    // straight afterwards. MenuCaptions keeps the & marks, whereas the path given to
    // ChooseMenuItem leaves them out and separates levels with "|".
    H.OnMenu([&](QMenu *m) {
        shown = TTestHarness::MenuCaptions(m);
        TTestHarness::ChooseMenuItem(m, QStringLiteral("Altele|Adanc"));
    });
    TTestHarness::RightClick(Dlg->Panel, QPoint(100, 60));
    EXPECT_EQ(shown, (QStringList{"&Salveaza", "-", "&Altele", "&Altele|A&danc"}));   // the hidden item is left out
    // The order matters: the pop-up event comes before the menu is shown, the click after the
    // choice.
    EXPECT_EQ(Dlg->Log, (QStringList{"popup for Panel", "click MiDeep"}));
    // PopupComponent keeps its value after the menu has closed, so a click handler can still ask
    // which control was right-clicked.
    EXPECT_EQ(Dlg->PanelMenu->PopupComponent(), Dlg->Panel);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

TEST_F(Menus, EachPlaceShowsItsOwnMenu)
{
    struct Case {
        TControl *target;
        QPoint pos;
        QString item;
    } cases[] = {
        {Dlg->Tag, QPoint(3, 3), QStringLiteral("Eticheta")},   // a graphic control's menu, through its parent
        {Dlg->BtnSave, QPoint(5, 5), QStringLiteral("Forma")},  // no menu of its own: its form's
        {Dlg.get(), QPoint(250, 150), QStringLiteral("Forma")},
    };
    for (const Case &c : cases) {
        QString chosen;
        // Installed anew in each pass because it captures chosen, which lives for one pass. The
        // menu must be closed here, as nothing is chosen from it.
        H.OnMenu([&](QMenu *m) {
            // value(0) gives an empty string for a menu without entries, so the comparison below
            // fails instead of reading out of range.
            chosen = TTestHarness::MenuCaptions(m).value(0);
            m->close();
        });
        TTestHarness::RightClick(c.target, c.pos);
        EXPECT_EQ(chosen, c.item) << c.target->Name().toStdString();
    }
    EXPECT_TRUE(Dlg->Log.isEmpty());   // closed without a choice: nothing clicked
}

TEST_F(Menus, AutoPopupOffLeavesTheRightClickToTheParent)
{
    // The panel keeps its menu but no longer opens it by itself, so the search goes on to the form
    // and finds "Forma".
    Dlg->PanelMenu->SetAutoPopup(false);
    H.OnMenu([](QMenu *m) { TTestHarness::ChooseMenuItem(m, QStringLiteral("Forma")); });
    TTestHarness::RightClick(Dlg->Panel, QPoint(50, 50));
    EXPECT_EQ(Dlg->Log, QStringList{"click MiForm"});
    // The panel's menu is still off, so with this one off too the second click finds nothing to
    // open.
    Dlg->FormMenu->SetAutoPopup(false);
    TTestHarness::RightClick(Dlg->Panel, QPoint(50, 50));
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());   // no menu at all
}

TEST_F(Menus, ActionPropertiesReachItsMenuItemAndButton)
{
    EXPECT_EQ(Dlg->MiSave->Caption(), "&Salveaza");
    EXPECT_EQ(Dlg->BtnSave->Caption(), "&Salveaza");
    EXPECT_EQ(Dlg->BtnSave->Hint(), "Salveaza documentul");
    // Of the three flags the second stands for Ctrl, as the text form "Ctrl+S" on the next line
    // confirms.
    EXPECT_EQ(Dlg->MiSave->ShortCut(), ShortCut('S', false, true, false));
    EXPECT_EQ(ShortCutToText(Dlg->MiSave->ShortCut()), "Ctrl+S");

    // From here on the changes go to the action alone; the item and the button are just read,
    // which proves that the action passes them on.
    Dlg->ActSave->SetCaption(QStringLiteral("Scrie"));
    Dlg->ActSave->SetEnabled(false);
    Dlg->ActSave->SetChecked(true);
    Dlg->ActSave->SetImageIndex(4);
    EXPECT_EQ(Dlg->MiSave->Caption(), "Scrie");
    EXPECT_EQ(Dlg->BtnSave->Caption(), "Scrie");
    EXPECT_FALSE(Dlg->MiSave->Enabled());
    EXPECT_FALSE(Dlg->BtnSave->Enabled());
    EXPECT_TRUE(Dlg->MiSave->Checked());
    EXPECT_EQ(Dlg->MiSave->ImageIndex(), 4);

    Dlg->ActSave->SetVisible(false);
    EXPECT_FALSE(Dlg->BtnSave->Visible());
    EXPECT_FALSE(Dlg->MiSave->Visible());
}

TEST_F(Menus, ClickingAButtonOrItemExecutesTheActionUnlessDisabled)
{
    TTestHarness::Click(Dlg->BtnSave);
    Dlg->MiSave->Click();
    EXPECT_EQ(Dlg->Log, (QStringList{"save by ActSave", "save by ActSave"}));

    // OnUpdate decides the state before each execution
    Dlg->ActSave->OnUpdate = [this](TObject *) { Dlg->ActSave->SetEnabled(false); };
    // Execute runs OnUpdate first; that disables the action, so Execute returns false and the log
    // stays at its two entries. The button turns disabled as well.
    EXPECT_FALSE(Dlg->ActSave->Execute());
    Dlg->MiSave->Click();
    EXPECT_EQ(Dlg->Log.size(), 2);
    EXPECT_FALSE(Dlg->BtnSave->Enabled());

    // the list sees the execution first and may take it
    Dlg->ActSave->OnUpdate = nullptr;
    // The last update left the action disabled, and with OnUpdate cleared nothing else would
    // enable it again before Execute.
    Dlg->ActSave->SetEnabled(true);
    // Setting handled stops the action's own handler. Had it run too, the last entry would be
    // "save by ActSave" rather than "list ActSave".
    Dlg->Actions->OnExecute = [this](TBasicAction *a, bool &handled) { Dlg->Log << "list " + a->Name(); handled = true; };
    EXPECT_TRUE(Dlg->ActSave->Execute());
    EXPECT_EQ(Dlg->Log.last(), "list ActSave");
}

TEST_F(Menus, FreedActionOrMenuIsForgottenByItsClients)
{
    delete Dlg->PanelMenu;
    EXPECT_EQ(Dlg->Panel->PopupMenu(), nullptr);
    // Deleting the action has to clear two references: the button's Action and the entry in the
    // action list.
    delete Dlg->ActSave;
    EXPECT_EQ(Dlg->BtnSave->Action(), nullptr);
    EXPECT_EQ(Dlg->Actions->ActionCount(), 0);
    TTestHarness::Click(Dlg->BtnSave);   // no action left: nothing runs
    EXPECT_TRUE(Dlg->Log.isEmpty());
}

TEST_F(Menus, FreedItemLeavesItsParent)
{
    TMenuItem *more = Dlg->MiMore;
    delete Dlg->MiDeep;
    EXPECT_EQ(more->Count(), 1);
    auto *extra = new TMenuItem(Dlg.get());
    more->Add(extra);
    // The item already sits under MiMore, and an item can have one parent at a time, so a second
    // Add raises EMenuError rather than moving it.
    EXPECT_THROW(Dlg->PanelMenu->Items()->Add(extra), EMenuError);
    more->Clear();
    EXPECT_EQ(more->Count(), 0);
}

TEST(MenuTexts, StripHotkey)
{
    // A doubled & stands for a literal one, so "A && B" becomes "A & B"; a lone & at the end marks
    // no letter and stays.
    const std::pair<const char *, const char *> cases[] = {
        {"&File", "File"}, {"Save &as", "Save as"}, {"A && B", "A & B"}, {"End&", "End&"}, {"", ""}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(StripHotkey(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

// ---- action manager -------------------------------------------------------------------------------

namespace {
// A form whose menu bar takes its entries from an action manager; the three actions log their bare
// names through one shared handler.
class TMainBarDlg : public TForm {
    VL_CLASS(TMainBarDlg)
    using TForm::TForm;
    TActionMainMenuBar *Bar = nullptr;
    TActionManager *Manager = nullptr;
    TAction *ActOpen = nullptr, *ActPrint = nullptr, *ActExit = nullptr;
    QStringList Log;
    void ActExecute(TObject *Sender) { Log << dynamic_cast<TComponent *>(Sender)->Name(); }
};

// The captions of the visible items under Items, as a menu tree shows them.
QStringList walk(TActionClients *Items, const QString &Prefix = {})
{
    QStringList out;
    for (int i = 0; i < Items->Count(); ++i) {
        TActionClientItem *item = Items->ActionClients(i);
        // Skipping an item also skips whatever lies below it, because the recursion comes after
        // this check.
        if (!item->Visible() || item->Caption() == QLatin1String("-"))
            continue;
        out << Prefix + StripHotkey(item->Caption());
        // Two more spaces for each level: "Fisier", then "  Rapoarte", then "    Tipareste". The
        // recursion ends at an item with no sub-items, whose loop runs zero times.
        out += walk(item->Items(), Prefix + QLatin1String("  "));
    }
    return out;
}
}  // namespace

VL_BEGIN_CLASS(TMainBarDlg, TForm)
    .Field("Bar", &TMainBarDlg::Bar)
    .Field("Manager", &TMainBarDlg::Manager)
    .Field("ActOpen", &TMainBarDlg::ActOpen)
    .Field("ActPrint", &TMainBarDlg::ActPrint)
    .Field("ActExit", &TMainBarDlg::ActExit)
    .Method("ActExecute", &TMainBarDlg::ActExecute)
VL_END_CLASS

class ActionManager : public ::testing::Test {
protected:
    TTestHarness H;
    // Built in the member initializer, so H has to be declared above it. The form is not shown
    // here; tests that click or paint call Show themselves.
    std::unique_ptr<TMainBarDlg> Dlg{New<TMainBarDlg>(nullptr)};
};

TEST_F(ActionManager, BarsItemsAndActionsFromTheResource)
{
    ASSERT_EQ(Dlg->Manager->ActionBars()->Count(), 1);
    TActionBarItem *bar = Dlg->Manager->ActionBars()->ActionBars(0);
    EXPECT_EQ(bar->ActionBar(), Dlg->Bar);
    EXPECT_EQ(Dlg->Bar->ActionClient(), bar);
    EXPECT_EQ(Dlg->Manager->ActionCount(), 3);
    EXPECT_EQ(Dlg->ActPrint->ActionList(), Dlg->Manager);
    EXPECT_EQ(walk(bar->Items()), (QStringList{"Fisier", "  Deschide", "  Rapoarte", "    Tipareste", "Iesire"}));
    // Index 3, although walk lists "Rapoarte" second: two of the three entries before it are
    // separators or hidden, and positions count those too.
    TActionClientItem *print = bar->Items()->ActionClients(0)->Items()->ActionClients(3)->Items()->ActionClients(0);
    EXPECT_EQ(print->Action(), Dlg->ActPrint);
    EXPECT_EQ(print->ParentItem()->Caption(), "&Rapoarte");

    Dlg->ActPrint->SetCaption(QStringLiteral("&Listeaza"));   // items follow their action
    EXPECT_EQ(print->Caption(), "&Listeaza");
    // The item outlives its action, and below the bar item outlives its bar; in both cases the
    // reference turns null instead of dangling.
    delete Dlg->ActPrint;
    EXPECT_EQ(print->Action(), nullptr);
    delete Dlg->Bar;
    EXPECT_EQ(bar->ActionBar(), nullptr);
}

TEST_F(ActionManager, ClickingTheBarDropsItsItemsDownAndRunsTheChosenAction)
{
    Dlg->Show();
    ASSERT_EQ(Dlg->Bar->ItemCount(), 2);
    QStringList shown;
    H.OnMenu([&](QMenu *m) {
        shown = TTestHarness::MenuCaptions(m);
        TTestHarness::ChooseMenuItem(m, QStringLiteral("Rapoarte|Tipareste"));
    });
    // The press on "Fisier" opens its drop-down, where the callback above picks the entry that
    // runs ActPrint.
    TTestHarness::MouseDown(Dlg->Bar, mbLeft, Dlg->Bar->ItemRect(0).center());
    TTestHarness::MouseUp(Dlg->Bar, mbLeft, Dlg->Bar->ItemRect(0).center());
    EXPECT_EQ(shown, (QStringList{"&Deschide", "-", "&Rapoarte", "&Rapoarte|&Tipareste"}));
    TTestHarness::MouseDown(Dlg->Bar, mbLeft, Dlg->Bar->ItemRect(1).center());   // no sub-items: runs at once
    EXPECT_EQ(Dlg->Log, (QStringList{"ActPrint", "ActExit"}));
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

TEST_F(ActionManager, BarPaintsInTheColoursOfItsMap)
{
    // Kept to compare at the end: replacing the bar's own map must not destroy it.
    TCustomActionBarColorMap *map = Dlg->Bar->ColorMap();
    map->SetColor(TColor(0x203040));
    map->SetSelectedColor(TColor(0x00FFFF));
    map->SetFontColor(clWhite);
    Dlg->Bar->SetVerticalMargin(-1);
    EXPECT_EQ(Dlg->Bar->VerticalMargin(), -1);
    Dlg->Show();
    const QRect second = Dlg->Bar->ItemRect(1);
    QImage shot = TTestHarness::Grab(Dlg->Bar);
    EXPECT_EQ(shot.pixelColor(second.left() + 1, 1), ToQColor(TColor(0x203040)));
    EXPECT_EQ(shot.pixelColor(390, 12), ToQColor(TColor(0x203040)));
    TTestHarness::MouseDown(Dlg->Bar, mbLeft, QPoint(390, 12));   // no item there: nothing runs
    // A move with no button held, sent straight to the bar's widget, makes the second item hot
    // without pressing it. The image has to be grabbed again afterwards, since the first one is a
    // snapshot.
    QMouseEvent move(QEvent::MouseMove, QPointF(second.center()), QPointF(Dlg->Bar->ClientToScreen(second.center())),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Dlg->Bar->Widget(), &move);
    shot = TTestHarness::Grab(Dlg->Bar);
    EXPECT_EQ(shot.pixelColor(second.left() + 1, 1), ToQColor(TColor(0x00FFFF)));   // the hot item
    EXPECT_TRUE(Dlg->Log.isEmpty());

    auto *shared = new TCustomActionBarColorMap(Dlg.get());
    Dlg->Bar->SetColorMap(shared);
    EXPECT_EQ(Dlg->Bar->ColorMap(), shared);
    delete shared;   // back to its own
    EXPECT_EQ(Dlg->Bar->ColorMap(), map);
}
