#pragma once
// The installer as the program runs it: its units started, its folder a temporary one, the
// operator played by the test (login typed, buttons clicked, dialogs answered).
#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/Forms.h"
#include "installer/LoginInstallFrm.h"
#include "installer/MainInstallFrm.h"
#include "core/OptiuniVizualizare.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "installer/VLInstaller.h"
#include "core/VelmGlobals.h"
#include "forms/VelmHolderWindow.h"
#include "forms/VelmMessage.h"
#include "forms/VelmMultiLangDlg.h"
#include "forms/VelmProgres.h"
#include "tests/common/formtools.h"
#include "tests/common/testenv.h"
#include "tests/common/units.h"
#include "platform/vcl/Translations.h"

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A message dialog as the operator saw it: its kind and its text ("#" for each line break).
struct TShownMessage {
    TMsgDlgType Kind;
    QString Text;
    bool operator==(const TShownMessage &) const = default;
};
inline void PrintTo(const TShownMessage &M, std::ostream *os)
{
    *os << "{" << int(M.Kind) << ", \"" << M.Text.toStdString() << "\"}";
}

class E2ETest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OverrideExeDir(Exe.path());
        InitializeUnits();
        H = std::make_unique<TTestHarness>();
    }
    void TearDown() override
    {
        if (OptObj) {
            delete OptObj;
            OptObj = nullptr;
        }
        H.reset();
        FinalizeUnits();   // frees the application and every form it owns
        UnloadToolkitTranslations();
        CurrentLanguage = QStringLiteral("RO");
        MultiLanguage = TranslationEditMode = false;
        MsgHolder = nullptr;
        MsgHolderCreated = false;
        MainConnection = InstallConnection = nullptr;
        FrmMainInstall = nullptr;
        IsPostgres = InteractiveMode = false;
        OverrideExeDir({});
        vltest::StartProgramUnits();   // what the test program keeps running, for the tests after
    }

    void WriteExeFile(const QString &Name, const QByteArray &Text)
    {
        QFile F(Exe.filePath(Name));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Text);
    }
    bool ExeFileExists(const QString &Name) const { return QFile::exists(Exe.filePath(Name)); }

    // The next Count message dialogs are recorded, their text checked to show whole, and answered:
    // Answer (mrYes or mrNo) where they offer its button, else OK. Shot names a PNG of each under
    // build/test-output/installer.
    void AnswerMessages(int Count, int Answer = mrYes, const QString &Shot = {})
    {
        for (int i = 0; i < Count; ++i)
            H->OnModal([this, Answer, Shot](TCustomForm *F) {
                auto *M = dynamic_cast<TMessageForm *>(F);
                ASSERT_NE(M, nullptr) << "expected a message, got " << F->ClassName().toStdString();
                Shown.push_back({M->Tip, QString(M->CurrentMess).replace(u'\r', u'#')});
                ExpectTextWhole(M->MsgLAbel);
                if (!Shot.isEmpty()) {
                    const QString File = vltest::outputDir(QStringLiteral("installer")) + u'/' + Shot +
                                         QString::number(Shown.size()) + QStringLiteral(".png");
                    EXPECT_TRUE(TTestHarness::SaveToPng(F, File));
                }
                TButton *B = M->ButtonOf(Answer == mrNo ? mbNo : mbYes);
                F->SetModalResult(B && B->Visible() ? Answer : mrOk);
            });
    }
    // The login: types User and Password and clicks OK.
    void Login(const QString &User, const QString &Password)
    {
        H->OnModal([User, Password](TCustomForm *F) {
            auto *L = dynamic_cast<TFrmLoginInstall *>(F);
            ASSERT_NE(L, nullptr) << "expected the login, got " << F->ClassName().toStdString();
            L->oUsers->SetText(User);
            L->oPassw->SetText(Password);
            TTestHarness::Click(L->oOk);
        });
    }
    // The next file dialog chooses FileName; an empty one cancels it.
    void ChooseFile(const QString &FileName)
    {
        H->OnDialog([FileName](QDialog *D) {
            if (FileName.isEmpty())
                D->reject();
            else
                TTestHarness::AcceptFileDialog(D, FileName);
        });
    }
    // Runs Session once the main block's message loop runs (the login has closed), then closes the
    // main window, which ends the loop.
    void InMainLoop(std::function<void()> Session)
    {
        TTestHarness::Post([this, Session] {
            if (!FrmMainInstall || !FrmMainInstall->Visible()) {
                InMainLoop(Session);
                return;
            }
            Session();
            FrmMainInstall->Close();
        });
    }
    void ClickStart() { TTestHarness::Click(FrmMainInstall->oBtnInstall); }

    // What the program sets from its files, its login and its options and leaves set when it ends:
    // the text module it made (freed with the application), the server, the login and what the
    // message stack remembers.
    vltest::TRestore KeepProgramState{Ml, DatabaseName, ServerName, ServerAddress, ServerPort,
                                      LoginUserName, LoginPassword, UseMsgHolder, MsgHolderTrace,
                                      MsgHolderSQL, MsgHolderQuiet, BeepMsgHolder, AutoSaveMsgHolder,
                                      MsgHolderAB, MsgHolderW, MsgHolderH, MsgHolderT, MsgHolderL};
    vltest::TKeepLayoutStore KeepStore;
    QTemporaryDir Exe;
    std::unique_ptr<TTestHarness> H;
    std::vector<TShownMessage> Shown;
};

inline QString FixtureArchive(const QString &Name) { return vltest::binaryDir() + QStringLiteral("/fixtures/") + Name; }
