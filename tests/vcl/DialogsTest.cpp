// The file dialog as an operator meets it: its detail view and its side panel show whole.
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TestHarness.h"
#include "tests/common/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Every column of the detail view is as wide as its title and its widest entry, and all of them lie
// within the view; the side panel is as wide as its widest place.
TEST(FileDialog, ColumnsAndSidePanelShowWhole)
{
    TTestHarness H;
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    for (const char *Name : {"PGService.zip", "PGService_2025-12-14_inainte_de_actualizare.zip"}) {
        QFile F(Dir.filePath(QString::fromLatin1(Name)));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(QByteArray(35 * 1024 + 300, 'x'));
    }
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("VL_VERSTRUCT")));
    TOpenDialog Open(nullptr);
    Open.SetFilter(QStringLiteral("Arhiva service  |PGService*.zip"));
    Open.SetInitialDir(Dir.path());
    Open.SetOptions({ofFileMustExist});
    H.OnDialog([&](QDialog *D) {
        auto *Tree = D->findChild<QTreeView *>(QStringLiteral("treeView"));
        auto *Side = D->findChild<QListView *>(QStringLiteral("sidebar"));
        ASSERT_TRUE(Tree && Side);
        ASSERT_TRUE(Tree->isVisible()) << "the detail view";
        const QModelIndex Root = Tree->rootIndex();
        ASSERT_TRUE(TTestHarness::WaitFor([&] { return Tree->model()->rowCount(Root) == 3; }))
            << "the folder's entries";
        QHeaderView *Header = Tree->header();
        const QAbstractItemView *View = Tree;   // the entries' widths, through the public base
        // the dialog fits itself to the entries as they come in
        TTestHarness::WaitFor([&] {
            int Need = 0;
            for (int C = 0; C < Header->count(); ++C)
                Need += std::max(View->sizeHintForColumn(C), Header->sectionSizeHint(C));
            return Need <= Tree->viewport()->width();
        }, 1000);
        int Span = 0;
        for (int C = 0; C < Header->count(); ++C) {
            SCOPED_TRACE(Tree->model()->headerData(C, Qt::Horizontal).toString().toStdString());
            if (Header->isSectionHidden(C))
                continue;
            EXPECT_GE(Header->sectionSize(C), View->sizeHintForColumn(C)) << "an entry cut";
            EXPECT_GE(Header->sectionSize(C), Header->sectionSizeHint(C)) << "the title cut";
            Span += Header->sectionSize(C);
        }
        EXPECT_LE(Span, Tree->viewport()->width()) << "columns past the view's right edge";
        EXPECT_GE(Side->viewport()->width(), Side->sizeHintForColumn(0)) << "a place cut";
        EXPECT_TRUE(D->grab().save(vltest::outputDir(QStringLiteral("vcl")) + QStringLiteral("/open_dialog.png")));
        TTestHarness::AcceptFileDialog(D, QStringLiteral("PGService.zip"));
    });
    ASSERT_TRUE(Open.Execute());
    EXPECT_EQ(QFileInfo(Open.FileName()).fileName(), QStringLiteral("PGService.zip"));
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

}  // namespace
