// The shared file dialogs driven through the harness: where they open, what they propose, and
// their re-prompt loops.
#include "forms/VelmFileDialogs.h"

#include "platform/rtl/Files.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "core/VelmGlobals.h"
#include "forms/VelmMessage.h"
#include "forms/VelmMultiLangDlg.h"
#include "tests/common/qtprinters.h"
#include "tests/common/units.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A copy of what a file dialog showed, taken while it was open, since the checks run after the
// dialog has closed.
struct DialogSeen {
    QString Title, Dir, Suffix;
    QStringList Selected;
};

// Dialog and Answer register replies in advance, and the calls under test use them up in order. A
// test therefore lists them in the sequence a user would meet them, such as a dialog, a message,
// then the dialog again.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Units.Start("TexteCtrl32");
        InteractiveMode = true;
        OverrideExeDir(Exe.path());
    }
    void TearDown() override
    {
        OverrideExeDir({});
        InteractiveMode = false;
        Units.Stop();
    }
    // The next file dialog: what it showed goes to Seen; it chooses Path (empty: cancels), and
    // removes the file right after when Vanish. The toolkit's own question before a file is
    // overwritten is answered Yes.
    void Dialog(const QString &Path, bool Vanish = false)
    {
        // Path and Vanish are captured by value because the lambda runs later, when the arguments
        // of this call are gone.
        H.OnDialog([this, Path, Vanish](QDialog *D) {
            // The timer is started before the file is accepted, because the overwrite question
            // would block inside that call. It fires in the question's own event loop, and does
            // nothing if no message box is active.
            QTimer::singleShot(0, [] {
                if (auto *Box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                    Box->button(QMessageBox::Yes)->click();
            });
            auto *FD = qobject_cast<QFileDialog *>(D);
            ASSERT_NE(FD, nullptr);
            Seen << DialogSeen{FD->windowTitle(), FD->directory().absolutePath(), FD->defaultSuffix(), FD->selectedFiles()};
            if (Path.isEmpty()) {
                FD->reject();
                return;
            }
            TTestHarness::AcceptFileDialog(D, Path);
            if (Vanish)
                QFile::remove(Path);
        });
    }
    void Answer(int Result)
    {
        H.OnModal([this, Result](TCustomForm *F) {
            auto *M = dynamic_cast<TMessageForm *>(F);
            ASSERT_NE(M, nullptr);
            // Carriage returns become # so that a message of several lines can be compared as one
            // readable string. The text is copied first, since replace changes it in place.
            Messages << QString(M->CurrentMess).replace(u'\r', u'#');
            F->SetModalResult(Result);
        });
    }
    QString Make(const QString &Name)
    {
        QFile F(Work.filePath(Name));
        EXPECT_TRUE(F.open(QIODevice::WriteOnly));
        return F.fileName();
    }
    // Two separate folders, so the folder a dialog starts in shows whether it came from the
    // program's place or from the proposed file name.
    QTemporaryDir Exe, Work;
    TTestHarness H;
    QList<DialogSeen> Seen;
    QStringList Messages;
    vltest::TUnits Units;
};

TEST_F(FileDialogTest, OpenWithoutAFolderStartsBesideTheProgram)
{
    const QString Chosen = Make("PGService.zip");
    Dialog(Chosen);
    QString FileName = "PGService.zip";
    EXPECT_TRUE(ExecuteOpenFileDialog("SERVICE  |PGService*.zip", FileName));
    EXPECT_EQ(FileName, Chosen);
    ASSERT_EQ(Seen.size(), 1);
    EXPECT_EQ(Seen[0].Title, "Deschide fisier");
    EXPECT_EQ(Seen[0].Dir, Exe.path());
    // The default suffix comes from the filter pattern: PGService*.zip gives zip.
    EXPECT_EQ(Seen[0].Suffix, "zip");
    ASSERT_EQ(Seen[0].Selected.size(), 1);
    EXPECT_EQ(QFileInfo(Seen[0].Selected[0]).fileName(), "PGService.zip");
}

TEST_F(FileDialogTest, OpenWithAFolderStartsThere)
{
    Dialog({});
    QString FileName = Work.path() + "/x.zip";
    EXPECT_FALSE(ExecuteOpenFileDialog("Arhiva|*.zip", FileName));
    ASSERT_EQ(Seen.size(), 1);
    EXPECT_EQ(Seen[0].Dir, Work.path());
    EXPECT_EQ(FileName, Work.path() + "/x.zip");
}

// The missing file leads to a message and then a second dialog, which is cancelled. The result is
// false, yet FileName holds the vanished path and not the x.zip it started with.
TEST_F(FileDialogTest, OpenAsksAgainWhenTheFileIsGoneAndCancelKeepsTheFailedChoice)
{
    const QString Gone = Make("gone.zip");
    Dialog(Gone, true);
    Answer(mrOk);
    Dialog({});
    QString FileName = "x.zip";
    EXPECT_FALSE(ExecuteOpenFileDialog("Arhiva|*.zip", FileName));
    EXPECT_EQ(FileName, Gone);
    EXPECT_EQ(Seen.size(), 2);
    EXPECT_THAT(Messages, ElementsAre("Nu gasesc fisierul#" + Gone));
    EXPECT_THAT(H.UnexpectedModal, IsEmpty());
}

// No brings the dialog back and Yes ends the loop, so two dialogs and two questions are counted. A
// name that does not exist yet is accepted without a question, which leaves the message count at
// two.
TEST_F(FileDialogTest, SaveOverAnExistingFileAsksFirst)
{
    const QString Existing = Make("board.abo");
    Dialog(Existing);
    Answer(mrNo);
    Dialog(Existing);
    Answer(mrYes);
    QString FileName = "board.abo";
    EXPECT_TRUE(ExecuteSaveFileDialog("Board|*.abo", FileName));
    EXPECT_EQ(FileName, Existing);
    EXPECT_EQ(Seen.size(), 2);
    EXPECT_EQ(Seen[0].Title, "Salveaza fisier");
    EXPECT_THAT(Messages, ElementsAre("Fisierul " + Existing + " exista deja. Salvezi noua versiune ?",
                                      "Fisierul " + Existing + " exista deja. Salvezi noua versiune ?"));

    Dialog(Work.path() + "/new.abo");
    FileName = "board.abo";
    EXPECT_TRUE(ExecuteSaveFileDialog("Board|*.abo", FileName));
    EXPECT_EQ(FileName, Work.path() + "/new.abo");
    EXPECT_EQ(Messages.size(), 2);
    EXPECT_THAT(H.UnexpectedModal, IsEmpty());
}

}  // namespace
