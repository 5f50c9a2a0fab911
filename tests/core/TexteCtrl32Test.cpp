/*
 * Checks the text modules whose items are read from a resource and the copies of those texts kept
 * in the button table and the dialog titles. The path under test runs from a module's items
 * through CopyDialogTexts to listeners, which write plain values; a change to an item therefore
 * shows in the tables only after the next copy. The tables and the module pointers are shared by
 * the whole process, so tests that change them put them back or finalise the module. The fixture's
 * unit holder brings the dialog module up for each test.
 */
#include "platform/vcl/Forms.h"
#include "core/Texte.h"
#include "core/Texte1.h"
#include "core/Texte3.h"
#include "core/Texte5.h"
#include "core/TexteCtrl32.h"
#include "platform/rtl/TypInfo.h"
#include "controls/VelmButtons.h"
#include "core/VelmCtrl32Global.h"
#include "core/VelmGlobals.h"
#include "forms/VelmMultiLangDlg.h"
#include "core/uCustomStrings.h"
#include "tests/common/qtprinters.h"
#include "tests/common/units.h"

#include <gtest/gtest.h>

namespace {

class TextModules : public ::testing::Test {
protected:
    vltest::TUnits Units{"TexteCtrl32"};
};

// Every item of the resource is bound to its field, and every field has its item.
void ExpectItemsBound(const TComponent *Module)
{
    const auto &Fields = Module->ClassType().Fields;
    int Items = 0;
    // The count catches an item that has no field, and the lookup by name below catches a field
    // that has no item. Neither check is enough alone: one missing and one surplus item would
    // leave the count right.
    for (int I = 0; I < Module->ComponentCount(); ++I)
        if (dynamic_cast<TmlText *>(Module->Components(I)))
            ++Items;
    EXPECT_EQ(Items, int(Fields.size())) << Module->ClassName().toStdString();
    for (const TFieldEntry &F : Fields)
        EXPECT_TRUE(dynamic_cast<TmlText *>(Module->FindComponent(F.Name))) << F.Name.toStdString();
}

TEST_F(TextModules, DialogModuleReadsItsTextsFromTheResource)
{
    // A fatal check, because each following line dereferences the pointer.
    ASSERT_NE(MLCtrl32, nullptr);
    EXPECT_EQ(MLCtrl32->Owner(), nullptr);
    ExpectItemsBound(MLCtrl32);
    EXPECT_EQ(MLCtrl32->mlOk->Text(), "O&K");
    EXPECT_EQ(MLCtrl32->mlEroare->Text(), "Eroare");
    EXPECT_EQ(MLCtrl32->mlEroare1->Text(), "Eroare !");
    EXPECT_EQ(MLCtrl32->mlFirma->Text(), "Firma: ") << "trailing blanks are part of the text";
    EXPECT_EQ(MLCtrl32->mlIncepeCuTextul->Text(), "..incepe cu textul        ");
    EXPECT_EQ(MLCtrl32->mlPrecedentaaltP->Text(), "Precedenta#<Alt P>");
    EXPECT_EQ(MLCtrl32->mlAccesInterzis________________________nuAiDreptulLaAceastaOptiune->Text(),
              "ACCES INTERZIS !#________________________##Nu ai dreptul la aceasta optiune.");
    EXPECT_EQ(MLCtrl32->mlEroareInConditieSs->Text(), "Eroare in conditie! %s>%s");
}

TEST_F(TextModules, InitialisationCopiesTheDialogTextsAsValues)
{
    EXPECT_EQ(BtnInfoTable[mkOK].Caption, "O&K");
    EXPECT_EQ(BtnInfoTable[mkCancel].Caption, "&Renunt");
    EXPECT_EQ(BtnInfoTable[mkYesToAll].Caption, "Toate=DA");
    EXPECT_EQ(BtnInfoTable[mkHelp].Caption, "S&faturi");
    // Gathered into one list so that a failure shows the five titles together, in index order.
    const QStringList Titles{DialogTitles[0], DialogTitles[1], DialogTitles[2], DialogTitles[3], DialogTitles[4]};
    EXPECT_EQ(Titles, QStringList({"Atentie !", "Eroare !", "Informatie :", "Confirma :", ""}));

    // These two calls change the module's items only. The table still reads "O&K" until
    // CopyDialogTexts runs.
    MLCtrl32->mlOk->SetText("OK-tradus");
    MLCtrl32->mlConfirma1->SetText("Confirm:");
    EXPECT_EQ(BtnInfoTable[mkOK].Caption, "O&K") << "a copy, not a reference";
    CopyDialogTexts();
    EXPECT_EQ(BtnInfoTable[mkOK].Caption, "OK-tradus");
    EXPECT_EQ(DialogTitles[mtConfirmation], "Confirm:");
    EXPECT_EQ(BtnInfoTable[mkClose].Caption, "I&esire") << "rows outside the eleven keep their caption";

    // Building the module anew reads the resource again, which drops "OK-tradus" and copies "O&K"
    // back into the table.
    FinalizeTexteCtrl32();
    InitializeTexteCtrl32();
    EXPECT_EQ(BtnInfoTable[mkOK].Caption, "O&K");
}

// The copies are made by listeners: one added while the module exists copies at once, each copies
// again at every CopyDialogTexts, once however often it was added, and no more once removed.
TEST_F(TextModules, ListenersCopyTheDialogTextsUntilTheyAreRemoved)
{
    // Static, so the lambda can reach it without a capture. It outlives the test body, hence the
    // clearing before use.
    static QStringList Seen;
    Seen.clear();
    const TDialogTextsListener Listener = [](const TMLCtrl32 &Texts) { Seen << Texts.mlOk->Text(); };
    AddDialogTextsListener(Listener);
    EXPECT_EQ(Seen, QStringList({"O&K"}));
    AddDialogTextsListener(Listener);
    // Drops whatever the repeated add may have recorded, so the next comparison counts only the
    // copies made by CopyDialogTexts.
    Seen.clear();
    MLCtrl32->mlOk->SetText("OK-tradus");
    CopyDialogTexts();
    EXPECT_EQ(Seen, QStringList({"OK-tradus"})) << "one copy however often it was added";
    // One removal is enough even after two adds. The copy that follows must leave Seen at its
    // single entry.
    RemoveDialogTextsListener(Listener);
    CopyDialogTexts();
    EXPECT_EQ(Seen, QStringList({"OK-tradus"}));
    EXPECT_EQ(BtnInfoTable[mkOK].Caption, "OK-tradus") << "the button kinds' own listener still copies";
    // Puts the first caption back into the item and, through the copy, into the shared table.
    MLCtrl32->mlOk->SetText("O&K");
    CopyDialogTexts();
}

TEST_F(TextModules, ButtonKindTableKeepsItsCrossedPageNames)
{
    EXPECT_EQ(BtnInfoTable[mkPrevPag].Name, "BNextPag");
    EXPECT_EQ(BtnInfoTable[mkNextPag].Name, "BPrevPag");
    EXPECT_EQ(BtnInfoTable[mkCustom].Width, 90);
    EXPECT_EQ(BtnInfoTable[mkYes].ModalResult, mrYes);
    EXPECT_EQ(BtnInfoTable[mkNoToAll].ModalResult, mrNoToAll);
    EXPECT_EQ(BtnInfoTable[mkX1].Name, "X1");
    // Ties the last kind to the table size: a row added without moving this kind, or the reverse,
    // fails here.
    EXPECT_EQ(int(mkX1), BtnInfoCount - 1);
    EXPECT_EQ(EnumInfoOf(TVelmButtonKind{}).Names.size(), 276);
    EXPECT_EQ(EnumInfoOf(TVelmButtonKind{}).NameOf(mkColorPicker), "mkColorPicker");
}

TEST_F(TextModules, MainModuleIsOwnedByTheApplication)
{
    // CreateForm fills in the global pointer passed to it and makes the application the owner.
    Application->CreateForm(Ml);
    ASSERT_NE(Ml, nullptr);
    EXPECT_EQ(Ml->Owner(), Application);
    ExpectItemsBound(Ml);
    EXPECT_EQ(Ml->mlEroare->Text(), "Eroare");
    // Compares addresses, since both items hold the same text "Eroare".
    EXPECT_NE(Ml->mlEroare, MLCtrl32->mlEroare) << "the same key in two modules names two items";
    delete Ml;
    // Deleting does not clear the global, so it is reset here to leave no dangling pointer.
    Ml = nullptr;
}

TEST_F(TextModules, BusinessModulesLiveFromInitialisationToFinalisation)
{
    InitializeTexte1();
    InitializeTexte3();
    InitializeTexte5();
    ASSERT_NE(Ml1, nullptr);
    EXPECT_EQ(Ml1->Owner(), nullptr);
    EXPECT_EQ(Ml3->ClassName(), "TMl3");
    EXPECT_EQ(Ml5->ComponentCount(), 0);
    // Kept to show that a second initialisation returns to the same object. Initialisations are
    // not counted either: the single FinalizeTexte1 below is expected to null the pointer.
    TMl1 *First = Ml1;
    InitializeTexte1();
    EXPECT_EQ(Ml1, First) << "initialised once";
    FinalizeTexte1();
    FinalizeTexte3();
    FinalizeTexte5();
    EXPECT_EQ(Ml1, nullptr);
    EXPECT_EQ(Ml3, nullptr);
    EXPECT_EQ(Ml5, nullptr);
}

}  // namespace
