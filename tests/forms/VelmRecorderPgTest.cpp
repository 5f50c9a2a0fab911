// The recorder end to end on the test server: a template of four steps recorded on a data-entry
// form over the document model's record-editing tables, saved, played on a fresh form, and the
// document it entered found on the server. The partner and the remark go in through data-aware
// controls: the first as a recorded default value, the second as the user's choice.
#include "tests/core/docmodel.h"
#include "dataviews/VelmListDlg.h"
#include "tests/forms/recorderfixture.h"

#include <optional>

namespace {

class RecorderOnServer : public DocModelTest {
protected:
    void SetUp() override
    {
        DocModelTest::SetUp();
        ShownMessages::Remove();   // the harness answers the forms; no message is shown
        H.emplace();
        ASSERT_TRUE(Dir.isValid());
        OverrideExeDir(Dir.path());
        ConfigFolder = Dir.path() + u'/';
        Units.Start("VelmPersistent");
    }
    void TearDown() override
    {
        EXPECT_TRUE(H->UnexpectedModal.isEmpty()) << H->UnexpectedModal.join(u',').toStdString();
        H.reset();
        ConfigFolder.clear();
        OverrideExeDir({});
        DocModelTest::TearDown();
    }
    void Choose(int Index)
    {
        H->OnModal([Index](TCustomForm *F) {
            auto *L = dynamic_cast<TVelmListDialogFrm *>(F);
            ASSERT_NE(L, nullptr) << F->ClassName().toStdString();
            L->Grid->SetRow(Index);
            L->ChooseCurrentRow();
        });
    }
    // The form on the document: the data-aware edit on the partner, the data-aware group on the
    // remark; its save button posts.
    std::unique_ptr<TTestEditForm> FormOn(DocTables &T)
    {
        std::unique_ptr<TTestEditForm> F(CreateNew<TTestEditForm>(nullptr));
        F->Build();
        F->AddDataControls({{"partener", "partener"}, {"tip", "obs"}});
        F->MainSource()->SetDataSet(&T.Master);
        F->BSalveaza->OnClick = [&T](TObject *) { T.Master.NetPost(); };
        return F;
    }

    std::optional<TTestHarness> H;
    QTemporaryDir Dir;
};

TEST_F(RecorderOnServer, ARecordedTemplateEntersADocument)
{
    VL_REQUIRE_PG();
    const QString Folder = Dir.path() + QStringLiteral("/Accel/FrmClient_Facturnrtest/");
    {
        DocTables T(&Velm);
        T.OpenAt(3);
        auto F = FormOn(T);
        F->Show();
        H->OnModal([](TCustomForm *E) { dynamic_cast<TVelmMemoEditFrm *>(E)->BStart->Click(); });
        F->PressKey(VK_F7);
        ASSERT_TRUE(F->VL_RecordMODE);
        ASSERT_EQ(F->DPartener->Text(), QStringLiteral("Gama SRL"));
        F->DPartener->SetText(QStringLiteral("Epsilon SRL"));
        F->SetActiveControl(F->DPartener);
        Choose(3);   // "Valoare implicita; Urmeaza editare"
        F->PressKey(VK_F8);
        F->SetActiveControl(F->DTip);
        Choose(1);   // "Editare": the user chooses while it plays
        F->PressKey(VK_F8);
        F->Tabs->SetActivePage(F->PagDetalii);
        F->SetActiveControl(F->Tabs);
        Choose(1);   // "Pagina curenta"
        F->PressKey(VK_F8);
        F->SetActiveControl(F->BSalveaza);
        Choose(1);   // "Click"
        F->PressKey(VK_F8);
        H->OnModal([](TCustomForm *E) { dynamic_cast<TVelmMemoEditFrm *>(E)->BSave->Click(); });
        F->PressKey(VK_F7);
        EXPECT_FALSE(F->VL_RecordMODE);
        EXPECT_EQ(Ask("SELECT count(*) FROM vldoc.doc"), "3") << "recording entered nothing";
        F->Hide();
    }
    ASSERT_TRUE(FileExists(Folder + QStringLiteral("Default.FDS")));
    {
        TFDMemTable Saved;
        LoadTemplateTable(&Saved, Folder + QStringLiteral("Default.FDS"));
        QStringList Steps;
        for (Saved.First(); !Saved.Eof(); Saved.Next())
            Steps << Saved.FieldByName(QStringLiteral("Name"))->AsString() + u'|' +
                         Saved.FieldByName(QStringLiteral("Label"))->AsString() + u'|' +
                         Saved.FieldByName(QStringLiteral("Value"))->AsString();
        EXPECT_EQ(Steps, (QStringList{"DPartener|Partener|Epsilon SRL", "DTip|Tip partener|", "Tabs|Tabs|PagDetalii",
                                      "BSalveaza|Salveaza|"}));
    }
    EXPECT_FALSE(FileExists(Folder + QStringLiteral("Wizzard.ini"))) << "the name stays the default one";

    DocTables T(&Velm);
    T.OpenAt(3);
    auto F = FormOn(T);
    F->Show();
    T.Master.NetAppend();
    H->OnModal([&](TCustomForm *Form) {
        auto *P = dynamic_cast<TVelmAccelPanelFrm *>(Form);
        ASSERT_NE(P, nullptr);
        EXPECT_EQ(F->DPartener->Text(), QStringLiteral("Epsilon SRL")) << "the recorded value is put in";
        EXPECT_EQ(T.Master.FieldByName(QStringLiteral("partener"))->AsString(), QStringLiteral("Epsilon SRL"))
            << "through the control into the field";
        P->BNext->Click();
    });
    H->OnModal([&](TCustomForm *Form) {
        auto *P = dynamic_cast<TVelmAccelPanelFrm *>(Form);
        ASSERT_NE(P, nullptr);
        EXPECT_EQ(F->DTip->Parent(), P->PData);
        TTestHarness::Click(F->DTip->Buttons().at(1));   // the user's choice, stored at once
        EXPECT_EQ(T.Master.FieldByName(QStringLiteral("obs"))->AsString(), QStringLiteral("Firma"));
        P->BNext->Click();
    });
    F->PressKey(VK_F8);
    EXPECT_EQ(F->Tabs->ActivePage(), F->PagDetalii);
    EXPECT_FALSE(F->VL_PlayMODE);
    const int Cod = T.Master.LastRecId();
    ASSERT_GT(Cod, 0) << "the save button posted the document";
    EXPECT_EQ(Ask(QStringLiteral("SELECT nrdoc || '|' || partener || '|' || obs FROM vldoc.doc WHERE coddoc = %1").arg(Cod)),
              "F-004|Epsilon SRL|Firma");
    F->Hide();
}

}  // namespace
