/*
 * Exercises pop-up menus, menu items and actions on a live form through simulated clicks. The
 * fixture creates and shows a new form for each test, and the form's handlers append to a log that
 * the tests compare with the expected order of events. A callback handed to the harness before a
 * right-click receives the menu that opens, and either chooses an item or closes it. A last test,
 * which needs no form, checks how hotkey markers are removed from captions.
 */
#include "ExtCtrls.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "TestHarness.h"
#include "TypInfo.h"

#include <QMenu>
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
    // Sender is the action even when a button or menu item started it, so both routes log "save by
    // ActSave".
    void ActSaveExecute(TObject *Sender) { Log << QStringLiteral("save by %1").arg(dynamic_cast<TComponent *>(Sender)->Name()); }
    // Relies on PopupComponent being set before the popup event fires, since it is dereferenced
    // without a check.
    void PanelMenuPopup(TObject *) { Log << QStringLiteral("popup for %1").arg(PanelMenu->PopupComponent()->Name()); }
    void MiDeepClick(TObject *Sender) { Log << QStringLiteral("click %1").arg(dynamic_cast<TComponent *>(Sender)->Name()); }
};

}  // namespace

// The component pointers start null and are filled by these registered names while New creates the
// form. The form menu's item has no field, so it appears in the tests only by its name, MiForm, in
// the log.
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
        // New also runs the steps that follow construction, which a plain new expression would
        // leave out.
        Dlg.reset(New<TMenuDlg>(nullptr));
        Dlg->Show();
    }
    // Declared before Dlg so that it is destroyed after it: the form goes away while the harness
    // still exists.
    TTestHarness H;
    std::unique_ptr<TMenuDlg> Dlg;
};

TEST_F(Menus, ResourceBuildsTheItemTree)
{
    TMenuItem *root = Dlg->PanelMenu->Items();
    // An assertion that stops the test, because the lines below index into the root's items.
    ASSERT_EQ(root->Count(), 3);
    EXPECT_EQ(root->Items(0), Dlg->MiSave);
    EXPECT_TRUE(root->Items(1)->IsLine());
    EXPECT_EQ(Dlg->MiMore->Count(), 2);
    EXPECT_EQ(Dlg->MiDeep->Parent(), Dlg->MiMore);
    // The item at index 0 is the hidden one, which is why the right-click test sees a single entry
    // under Altele.
    EXPECT_EQ(Dlg->MiDeep->MenuIndex(), 1);
    // A top-level item names the menu as its parent component, not the root item that Items()
    // returns.
    EXPECT_EQ(Dlg->MiSave->GetParentComponent(), Dlg->PanelMenu);
    // Find ignores both case and the hotkey marker: "altele" matches the caption "&Altele".
    EXPECT_EQ(root->Find(QStringLiteral("altele")), Dlg->MiMore);
    EXPECT_EQ(Dlg->ActSave->ActionList(), Dlg->Actions);
    EXPECT_EQ(Dlg->Actions->ActionCount(), 1);
}

TEST_F(Menus, RightClickShowsTheControlsMenuAndClicksTheChosenItem)
{
    QStringList shown;
    // Has to be installed before the right-click. The path given to ChooseMenuItem separates
    // levels with a bar and leaves out the ampersands that MenuCaptions reports.
    H.OnMenu([&](QMenu *m) {
        shown = TTestHarness::MenuCaptions(m);
        TTestHarness::ChooseMenuItem(m, QStringLiteral("Altele|Adanc"));
    });
    TTestHarness::RightClick(Dlg->Panel, QPoint(100, 60));
    EXPECT_EQ(shown, (QStringList{"&Salveaza", "-", "&Altele", "&Altele|A&danc"}));   // the hidden item is left out
    // The order matters: the popup handler runs before the menu is shown, so it can still adjust
    // the items, and the click comes last.
    EXPECT_EQ(Dlg->Log, (QStringList{"popup for Panel", "click MiDeep"}));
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
        // Installed anew on each pass because the lambda writes to that pass's own chosen string.
        H.OnMenu([&](QMenu *m) {
            // value(0) gives an empty string for a menu without entries, so the comparison below
            // fails cleanly instead of reading out of bounds.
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
    // The panel keeps its menu but no longer opens it by itself, so the search moves up to the
    // form and finds MiForm there.
    Dlg->PanelMenu->SetAutoPopup(false);
    H.OnMenu([](QMenu *m) { TTestHarness::ChooseMenuItem(m, QStringLiteral("Forma")); });
    TTestHarness::RightClick(Dlg->Panel, QPoint(50, 50));
    EXPECT_EQ(Dlg->Log, QStringList{"click MiForm"});
    Dlg->FormMenu->SetAutoPopup(false);
    TTestHarness::RightClick(Dlg->Panel, QPoint(50, 50));
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());   // no menu at all
}

TEST_F(Menus, ActionPropertiesReachItsMenuItemAndButton)
{
    EXPECT_EQ(Dlg->MiSave->Caption(), "&Salveaza");
    EXPECT_EQ(Dlg->BtnSave->Caption(), "&Salveaza");
    EXPECT_EQ(Dlg->BtnSave->Hint(), "Salveaza documentul");
    // The second of the three flags is Ctrl, as the text "Ctrl+S" on the next line confirms.
    EXPECT_EQ(Dlg->MiSave->ShortCut(), ShortCut('S', false, true, false));
    EXPECT_EQ(ShortCutToText(Dlg->MiSave->ShortCut()), "Ctrl+S");

    // Only the action is changed from here on; the item and the button must follow through their
    // link to it.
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
    // Execute runs OnUpdate first, which disables the action, so it returns false. The log must
    // stay at the two entries made above.
    EXPECT_FALSE(Dlg->ActSave->Execute());
    Dlg->MiSave->Click();
    EXPECT_EQ(Dlg->Log.size(), 2);
    EXPECT_FALSE(Dlg->BtnSave->Enabled());

    // the list sees the execution first and may take it
    Dlg->ActSave->OnUpdate = nullptr;
    // OnUpdate has to be cleared before this, or the next Execute would disable the action again.
    Dlg->ActSave->SetEnabled(true);
    Dlg->Actions->OnExecute = [this](TBasicAction *a, bool &handled) { Dlg->Log << "list " + a->Name(); handled = true; };
    EXPECT_TRUE(Dlg->ActSave->Execute());
    // Setting handled keeps ActSaveExecute from running; otherwise its "save by" entry would be
    // the last one. Execute still returns true, since the list dealt with the action.
    EXPECT_EQ(Dlg->Log.last(), "list ActSave");
}

TEST_F(Menus, FreedActionOrMenuIsForgottenByItsClients)
{
    // The form owns these components, so freeing one early must also detach it from the form, or
    // it would be freed again with it.
    delete Dlg->PanelMenu;
    EXPECT_EQ(Dlg->Panel->PopupMenu(), nullptr);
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
    // The item already sits under MiMore, and an item can have only one parent, so a second Add is
    // refused.
    EXPECT_THROW(Dlg->PanelMenu->Items()->Add(extra), EMenuError);
    more->Clear();
    EXPECT_EQ(more->Count(), 0);
}

TEST(MenuTexts, StripHotkey)
{
    // A doubled ampersand stands for a literal one and shrinks to "&", while a lone one at the end
    // marks no letter and is kept.
    const std::pair<const char *, const char *> cases[] = {
        {"&File", "File"}, {"Save &as", "Save as"}, {"A && B", "A & B"}, {"End&", "End&"}, {"", ""}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(StripHotkey(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}
