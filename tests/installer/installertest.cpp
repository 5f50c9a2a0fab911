#include "tests/installer/installertest.h"

#include "forms/VelmHolderWindow.h"
#include "forms/VelmMessage.h"
#include "forms/VelmProgres.h"

void InstallerTest::TearDown()
{
    CloseProgress();
    if (MsgHolder)
        delete MsgHolder;
    OverrideExeDir({});
    InstallConnection = nullptr;
    IsPostgres = InteractiveMode = TestareMode = false;
    Units.Stop();
}

void InstallerTest::AnswerMessagePictured(const QString &Shot)
{
    H.OnModal([this, Shot](TCustomForm *F) {
        auto *M = dynamic_cast<TMessageForm *>(F);
        ASSERT_NE(M, nullptr) << F->ClassName().toStdString();
        Messages << QString(M->CurrentMess).replace(u'\r', u'#');
        // the operator reads it whole and reaches its button
        EXPECT_TRUE(QRect(Screen->WorkAreaLeft(), Screen->WorkAreaTop(), Screen->WorkAreaWidth(), Screen->WorkAreaHeight())
                        .contains(F->BoundsRect()))
            << "a box of " << F->Width() << " x " << F->Height() << " at " << F->Left() << ", " << F->Top();
        EXPECT_TRUE(TTestHarness::SaveToPng(F, Shot)) << Shot.toStdString();
        F->SetModalResult(mrOk);
    });
}

void InstallerTest::AnswerMessages(int Count, int Result)
{
    for (int i = 0; i < Count; ++i)
        H.OnModal([this, Result](TCustomForm *F) {
            auto *M = dynamic_cast<TMessageForm *>(F);
            ASSERT_NE(M, nullptr) << F->ClassName().toStdString();
            Messages << QString(M->CurrentMess).replace(u'\r', u'#');
            TButton *B = M->ButtonOf(Result == mrYes ? mbYes : Result == mrNo ? mbNo : mbOK);
            F->SetModalResult(B && B->Visible() ? Result : mrOk);
        });
}
