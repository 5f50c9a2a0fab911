#pragma once
// Files and folders for the installer's tests.
#include <QDir>
#include <QFileDialog>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

// Writes Text into Dir/Rel, making the folders on the way.
inline void Put(const QString &Dir, const QString &Rel, const QByteArray &Text = "x")
{
    const QString Path = Dir + u'/' + Rel;
    QDir().mkpath(QFileInfo(Path).path());
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly)) << Path.toStdString();
    F.write(Text);
}

// Every file and folder under Dir, relative, sorted; folders end in "/".
inline QStringList Tree(const QString &Dir)
{
    QStringList R;
    QDirIterator It(Dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (It.hasNext()) {
        It.next();
        R << QDir(Dir).relativeFilePath(It.filePath()) + (It.fileInfo().isDir() && !It.fileInfo().isSymLink() ? "/" : "");
    }
    R.sort();
    return R;
}

#include "platform/rtl/Files.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "core/TexteCtrl32.h"
#include "installer/TexteService.h"
#include "core/VelmGlobals.h"
#include "forms/VelmMultiLangDlg.h"
#include "installer/MainInstallFrm.h"
#include "tests/common/testenv.h"
#include "tests/common/units.h"

#include <QTemporaryDir>

// The installer's units as the program starts them, the executable's folder in a temporary
// folder, and the operator played by the test: message dialogs recorded and answered, file
// dialogs answered with a chosen file.
class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Units.Start("TexteService");
        InteractiveMode = true;
        OverrideExeDir(Exe.path());
    }
    // The progress window and the message stack closed, with the units. In installertest.cpp, as
    // are the message dialogs below: their forms stand on the forms layer, which the tests that
    // include this header need not be rebuilt for.
    void TearDown() override;

    // The next Count message dialogs: their texts ("#" for a line break) go to Messages; each is
    // answered with Result when it offers that button, else with OK.
    void AnswerMessages(int Count, int Result = mrYes);
    // The next message dialog as AnswerMessages(1, mrOk) answers it, its picture saved first as
    // Shot (a PNG file's path); it must lie on the screen whole.
    void AnswerMessagePictured(const QString &Shot);
    // The next file dialog chooses FileName (the dialog's folder and name are kept in DialogDir,
    // DialogFile); an empty FileName cancels it.
    void ChooseFile(const QString &FileName)
    {
        H.OnDialog([this, FileName](QDialog *D) {
            auto *FD = qobject_cast<QFileDialog *>(D);
            ASSERT_NE(FD, nullptr);
            DialogDir = FD->directory().absolutePath();
            DialogFilters = FD->nameFilters();
            if (FileName.isEmpty())
                FD->reject();
            else
                TTestHarness::AcceptFileDialog(D, FileName);
        });
    }
    QString Unpacked() const { return Exe.path() + QStringLiteral("/VL_VERSTRUCT"); }

    QTemporaryDir Exe;
    TTestHarness H;
    QStringList Messages;
    QString DialogDir;
    QStringList DialogFilters;
    // the installer's units set the login's defaults at their start and clear them at their end
    vltest::TRestore KeepLogin{LoginUserName, LoginPassword};
    vltest::TUnits Units;
};

inline QString Archive(const QString &Name) { return vltest::binaryDir() + QStringLiteral("/fixtures/") + Name; }
