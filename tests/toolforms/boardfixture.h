#pragma once
// A main window carrying an ActiveBoard, with a few actions found by name and by tag, the messages
// the board shows meanwhile, and helpers to make icons and read back the files the board writes.
#include "core/OptiuniVizualizare.h"
#include "core/VelmGlobals.h"
#include "core/VelmPersistent.h"
#include "dataviews/VelmDBDataSource.h"
#include "dataviews/VelmDBGrids.h"
#include "forms/VelmDBEditForm.h"
#include "forms/VelmMessage.h"
#include "forms/VelmMultiLangDlg.h"
#include "forms/VelmTranslate.h"
#include "forms/VelmWindows.h"
#include "platform/db/DBClasses.h"
#include "platform/db/FDMemTable.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "tests/common/testenv.h"
#include "toolforms/VelmGraphTools.h"
#include "tests/common/units.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Actions by name (their component name) and by tag; list names "Lista <tag>".
class TBoardWnd : public TVelmMainWnd {
    VL_CLASS(TBoardWnd)
    explicit TBoardWnd(TComponent *AOwner) : TVelmMainWnd(AOwner) {}
    TAction *GetActionByName(const QString &Name) override { return dynamic_cast<TAction *>(FindComponent(Name)); }
    TAction *GetActionByTag(int Tag) override
    {
        for (int i = 0; i < ComponentCount(); ++i)
            if (auto *A = dynamic_cast<TAction *>(Components(i)); A && A->Tag == Tag && A != NullAction)
                return A;
        return NullAction;
    }
    QString GetListNameByTag(int Tag) override { return QStringLiteral("Lista %1").arg(Tag); }
    TAction *AddAction(const QString &Name, const QString &Caption, int Tag)
    {
        auto *A = new TAction(this);
        A->SetName(Name);
        A->SetCaption(Caption);
        A->Tag = Tag;
        A->OnExecute = [this](TObject *S) { Ran << static_cast<TAction *>(S)->Name() + u'#' + QString::number(static_cast<TAction *>(S)->Tag); };
        return A;
    }
    QStringList Ran;   // "name#tag" of every action run, the tag it had while it ran
};

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        OverrideExeDir(Dir.path());
        ConfigFolder = Dir.path() + u'/';
        Units.Start("VelmTranslate");
        InteractiveMode = true;
        ApplicationId = 1;
        Screen->SetPixelsPerInch(96);
    }
    void TearDown() override
    {
        Board.reset();
        if (W)
            std::exchange(W, nullptr)->Free();
        Screen->SetPixelsPerInch(96);
        InteractiveMode = false;
        ApplicationId = 1;
        ModuleNumber = 0;
        CurrentGroupCode = 0;
        Units.Stop();
        // no store for the forms of the next test, as when the program started
        TVelmPersistenceConfig::SetReaderClass(nullptr);
        TVelmPersistenceConfig::SetWriterClass(nullptr);
        ConfigFolder.clear();
        OverrideExeDir({});
        EXPECT_TRUE(H.UnexpectedModal.isEmpty()) << H.UnexpectedModal.join(u',').toStdString();
    }
    // The window (1000 x 700, shown) and its board on the window's design menu, locked.
    TABO_Obj *Make(TVelmModuleKind Kind = mDate, bool Local = true, bool WithLoad = false)
    {
        W = CreateNew<TBoardWnd>(Application);
        W->SetName(QStringLiteral("MainFormA"));
        W->SetKind(Kind);
        if (!W->NullAction) {
            W->NullAction = new TAction(W);
            W->NullAction->Tag = -1;
            W->NullAction->SetCaption(QStringLiteral("...?..."));
        }
        W->SetBounds(0, 0, 1000, 700);
        W->Show();
        Menu = new TPopupMenu(W);
        auto *Own = new TMenuItem(Menu);
        Own->SetCaption(QStringLiteral("Host item"));
        Menu->Items()->Add(Own);
        Board = std::make_unique<TABO_Obj>(W, Menu, WithLoad, Local);
        return Board.get();
    }
    // An icon as a load makes it: a plain rectangle of the board, at the given bounds.
    TVelmGraph *Icon(const QRect &R, const QString &Text = {}, int Index = 0)
    {
        auto *I = new TVelmGraph(W);
        I->SetParent(W);
        I->FABOObj = Board.get();
        I->OnClick = [this](TObject *S) { Board->OnClickItem(S); };
        I->OnSetAction = [this](TObject *S) { Board->DoOnSetAction(S); };
        I->SetBoundsRect(R);
        I->SetText(Text);
        I->IndexLocal = Index ? Index : int(Board->IconsColl.size()) + 1;
        I->SetEnabledColor(0x94AD65);
        I->SetColor(0x94AD65);
        I->Font()->SetColor(clBlack);
        Board->MaxActionIndex = std::max(Board->MaxActionIndex, I->IndexLocal);
        Board->IconsColl.append(I);
        return I;
    }
    // The next message the board shows: its text, answered with OK.
    void CatchMessage(QString *Text)
    {
        H.OnModal([Text](TCustomForm *F) {
            auto *M = dynamic_cast<TMessageForm *>(F);
            ASSERT_NE(M, nullptr) << F->ClassName().toStdString();
            *Text = M->MsgLAbel->Caption();
            F->SetModalResult(mrOk);
        });
    }
    QString Path(const QString &Name) const { return Dir.path() + u'/' + Name; }
    // The rows of a board file as "field=value" lines, nulls as "NULL", in file order.
    static QStringList FileRows(const QString &FileName, const QStringList &Fields)
    {
        TClientDataSet C;
        C.LoadFromFile(FileName);
        QStringList Rows;
        for (C.First(); !C.Eof(); C.Next()) {
            QStringList Cells;
            for (const QString &F : Fields) {
                TField *Fd = C.FieldByName(F);
                const bool Text = Fd->DataType() == ftString || Fd->DataType() == ftWideString;
                Cells << (Fd->IsNull() && !Text ? QStringLiteral("NULL") : Fd->AsString());
            }
            Rows << Cells.join(u'|');
        }
        return Rows;
    }
    static QStringList Captions(TPopupMenu *M)
    {
        QStringList L;
        for (int i = 0; i < M->Items()->Count(); ++i)
            if (M->Items()->Items(i)->Visible())
                L << M->Items()->Items(i)->Caption();
        return L;
    }

    QTemporaryDir Dir;
    TTestHarness H;
    vltest::TUnits Units;
    TBoardWnd *W = nullptr;
    TPopupMenu *Menu = nullptr;
    std::unique_ptr<TABO_Obj> Board;
};
