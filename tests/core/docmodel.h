#pragma once
// The document model of tests/fixtures/docmodel.sql in a database of the test's own on the test
// server (so that test programs and ctest -j share the server), sessions of the system on it, the
// record-editing tables of one document and the messages the system shows meanwhile.
#include "controls/VelmButtons.h"
#include "core/TexteCtrl32.h"
#include "core/VelmDBCtrl32Global.h"
#include "core/VelmDBTables.h"
#include "core/VelmErrors.h"
#include "core/VelmRights.h"
#include "dataviews/VelmDBDataView.h"
#include "forms/VelmMultiLangDlg.h"
#include "tests/core/coretest.h"

#include "platform/db/DataSource.h"
#include "platform/db/FDPhysScript.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/StdCtrls.h"

#include <deque>
#include <memory>

// Every operation a view's edit form may offer.
inline const TVelmDBEditMode EveryOperation{eoAdd, eoAddChild, eoView, eoEdit, eoDelete};

// Every message the system shows while a test runs: its text (line breaks as "#") and caption,
// answered from Answers, else with OK (or Yes).
struct ShownMessages {
    struct Message {
        QString Text, Caption;
    };
    QList<Message> List;
    std::deque<int> Answers;

    // The message form is read as it shows itself, by the names of its components: its class
    // stands on the forms layer, which the tests of the data layer need not be rebuilt for.
    void Install()
    {
        InteractiveMode = true;
        Application->ModalHook = [this](TCustomForm *F) {
            if (F->ClassName() != QLatin1String("TMessageForm")) {
                F->SetModalResult(mrCancel);
                return;
            }
            auto *Text = dynamic_cast<TLabel *>(F->FindComponent(QStringLiteral("MsgLAbel")));
            auto *Title = dynamic_cast<TLabel *>(F->FindComponent(QStringLiteral("Titlu")));
            auto *Ok = dynamic_cast<TControl *>(F->FindComponent(QStringLiteral("BtnOk")));
            if (!Text || !Title || !Ok) {
                ADD_FAILURE() << "the message form without its text, title or OK button";
                F->SetModalResult(mrCancel);
                return;
            }
            List.append({Text->Caption().replace(u'\r', u'#'), Title->Caption()});
            int Answer = Ok->Visible() ? mrOk : mrYes;
            if (!Answers.empty()) {
                Answer = Answers.front();
                Answers.pop_front();
            }
            F->SetModalResult(Answer);
        };
    }
    static void Remove()
    {
        if (Application)
            Application->ModalHook = nullptr;
        InteractiveMode = false;
    }
    QStringList Texts() const
    {
        QStringList T;
        for (const Message &M : List)
            T << M.Text;
        return T;
    }
    void Clear() { List.clear(); }
};

// An Oracle session on the scripted driver, with its admin schema, as the main connection.
struct OracleScript {
    TFDScript Script;
    TVelmSQLConnection Conn;
    explicit OracleScript(const QString &Admin)
    {
        IsPostgres = false;
        Script.Install(QStringLiteral("Ora"));
        Conn.Params()->SetText(QStringLiteral("DriverID=Ora\nUser_Name=SYSTEM\nPassword=x"));
        Conn.Open();
        Conn.SetAdmin(Admin);
        MainConnection = &Conn;
    }
    ~OracleScript()
    {
        if (MainConnection == &Conn)
            MainConnection = nullptr;
    }
    // What was sent, without the connection's own line.
    QStringList Sent() const { return Script.Log().mid(1); }
};

// A master table of TMP_DOC with the details of every work table its package loads, and the view
// whose current record it follows.
struct DocTables {
    TVelmDBDataViewInfo Info;
    TVelmDBSQLTable *View;
    TVelmDBDataViewProps *Props = nullptr;
    TVelmDBMasterTable Master;
    TDataSource MasterSource;
    TVelmDBDetailTable Lines, Remarks, Notes;

    explicit DocTables(TFDConnection *C, const QString &Package = QStringLiteral("PKG_DOC"))
    {
        Info.SetSQLConnection(C);
        Info.GetViewClosed = true;
        View = new TVelmDBSQLTable(&Info);
        View->SetConnection(C);
        View->SetSQL(QStringLiteral("SELECT coddoc, nrdoc FROM vldoc.doc ORDER BY coddoc"));
        Info.Package = Package;
        Info.SetTable(&Master);
        Props = new TVelmDBDataViewProps(View);
        Master.SetConnection(C);
        Master.SetTableName(QStringLiteral("TMP_DOC"));
        Master.SetCurrentView(Props);
        MasterSource.SetDataSet(&Master);
        Detail(Lines, QStringLiteral("TMP_DOCLIN"));
        Detail(Remarks, QStringLiteral("TMP_DOCOBS"));
        Detail(Notes, QStringLiteral("TMP_DOCNOTA"));
    }
    ~DocTables()
    {
        Master.Close();
        Master.SetCurrentView(nullptr);
    }
    void Detail(TVelmDBDetailTable &D, const QString &Table)
    {
        D.SetTableName(Table);
        D.SetMasterSource(&MasterSource);
        D.SetMasterFields(QStringLiteral("coddoc"));
        D.SetIndexFieldNames(QStringLiteral("coddoc"));
        D.SetMasterTable(&Master);
    }
    // Opens on the document Code (the view goes there first).
    void OpenAt(int Code)
    {
        View->Open();
        ASSERT_TRUE(View->Locate(QStringLiteral("coddoc"), Code));
        Master.Open();
    }
    // The values of a column of a detail's rows, in their order.
    static QStringList Column(TDataSet &D, const QString &Field)
    {
        QStringList L;
        for (D.First(); !D.Eof(); D.Next())
            L << D.FieldByName(Field)->AsString();
        return L;
    }
};

// The units the dataset layer stands on, started, and the messages shown meanwhile answered.
class DataLayerTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        Units.Start("VelmDBCtrl32Global");
        CurrentUserId = 7;
        CurrentUserName = QStringLiteral("Operator");
        Shown.Install();
    }
    void TearDown() override
    {
        ShownMessages::Remove();
        FreeUserRights();
        PendingModifRows = nullptr;
        CurrentUserId = 0;
        delete BalloonForm;
        Units.Stop();
        CoreTest::TearDown();
    }
    ShownMessages Shown;
    vltest::TRestore KeepUserName{CurrentUserName};
};

// Record operations one after another in one session, a letter each: E<n> edit document n,
// C cancel, P change and post, A append, D<n> delete document n, R<n> put the deleted document n
// back on the server.
struct RecordSequence {
    const char *Name;
    const char *Steps;
};
inline const RecordSequence RecordSequences[] = {
    {"EditCancelEdit", "E2 C E2 C E2 C E2"},
    {"EditPostEdit", "E2 P E2 P E2 P E2"},
    {"AppendCancelEdit", "A C E2 C A C E2 C A C E2"},
    {"EditCancelDelete", "E2 C D2 R2 E2 C D2 R2 E2 C D2"},
    {"EditCancelEditTwoDocuments", "E2 C E1 C E2"},
    {"EditPostEditTwoDocuments", "E2 P E1 P E2"},
    {"AppendCancelEditTwoDocuments", "E1 C A C E2"},
    {"EditCancelDeleteTwoDocuments", "E1 C D2 E1"},
};
struct RecordStep {
    char Op;
    int Doc;
};
inline QList<RecordStep> RecordSteps(const char *Steps)
{
    QList<RecordStep> L;
    for (const QString &S : QString::fromLatin1(Steps).split(u' '))
        L.append({char(S[0].unicode()), S.mid(1).toInt()});
    return L;
}
inline void PrintTo(const RecordSequence &S, std::ostream *Out) { *Out << S.Steps; }
// A sequence run with the details' work tables emptied by the package's procedure (true) or by
// direct deletes, and its name in the test list.
using RecordSequenceRun = std::tuple<RecordSequence, bool>;
inline std::string RecordSequenceName(const ::testing::TestParamInfo<RecordSequenceRun> &P)
{
    return std::string(std::get<0>(P.param).Name) + (std::get<1>(P.param) ? "ByPackage" : "ByDeletes");
}

class DocModelTest : public DataLayerTest {
protected:
    void SetUp() override
    {
        DataLayerTest::SetUp();
        if (!vltest::havePg())
            return;
        SetPgParams(Admin);
        Admin.Open();
        static int Made = 0;
        Database = QStringLiteral("vl_doc_%1_%2").arg(QCoreApplication::applicationPid()).arg(++Made);
        Admin.ExecSQL("DROP DATABASE IF EXISTS " + Database + " WITH (FORCE)");
        Admin.ExecSQL("CREATE DATABASE " + Database);
        Connect(Check);
        Check.ExecSQL(ReadTextFile(vltest::fixturesDir() + QStringLiteral("/docmodel.sql")));
        IsPostgres = true;
        OpenSession(Velm);
        MainConnection = &Velm;
    }
    void TearDown() override
    {
        Velm.Close();
        Velm2.Close();
        Check.Close();
        if (Admin.Connected())
            Admin.ExecSQL("DROP DATABASE IF EXISTS " + Database + " WITH (FORCE)");
        DataLayerTest::TearDown();
    }
    void Connect(TFDConnection &C)
    {
        SetPgParams(C);
        C.Params()->SetValues(QStringLiteral("DataBase"), Database);
        C.Open();
    }
    // A session of the system: its search path and work tables made as the session set-up makes them.
    void OpenSession(TVelmSQLConnection &C)
    {
        SetPgParams(C);
        C.Params()->SetValues(QStringLiteral("DataBase"), Database);
        C.SetAdmin(QStringLiteral("VLDOC"));
        C.SkipGetDateSkema = true;
        C.Open();
    }
    // One value, read on the checking connection (committed data only).
    QString Ask(const QString &SQL)
    {
        TFDQuery Q;
        Q.SetConnection(&Check);
        Q.SetSQL(SQL);
        Q.Open();
        return Q.Fields()->Fields(0)->AsString();
    }
    QStringList Rows(const QString &SQL) { return RowsOn(Check, SQL); }
    static QStringList RowsOn(TFDConnection &C, const QString &SQL)
    {
        TFDQuery Q;
        Q.SetConnection(&C);
        Q.SetSQL(SQL);
        Q.Open();
        QStringList L;
        for (; !Q.Eof(); Q.Next()) {
            QStringList Cells;
            for (TField *F : Q.Fields()->List())
                Cells << (F->IsNull() ? QStringLiteral("NULL") : F->AsString());
            L << Cells.join(u'|');
        }
        return L;
    }

    // How the work tables of the system's session differ from document Doc as the server holds
    // it: "stale <table> <row>" for a row the document lacks, "missing <table> <row>" for one the
    // work table lacks. Doc 0 is the blank record of an append (one TMP_DOC row under key 0 and no
    // detail rows), -1 no record at all. Read in that session: no other one sees its work tables.
    QStringList WorkTablesBeside(int Doc)
    {
        static const char *const Tables[][2] = {
            {"tmp_doc", "vldoc.doc"}, {"tmp_doclin", "vldoc.doclin"}, {"tmp_docobs", "vldoc.docobs"}, {"tmp_docnota", "vldoc.docnota"}};
        QStringList Found;
        for (const auto &[Work, Real] : Tables) {
            const QString W = QString::fromLatin1(Work);
            const QString Expected = Doc == 0 && W == u"tmp_doc"
                                         ? QStringLiteral("SELECT * FROM tmp_doc WHERE coddoc = 0")
                                         : QStringLiteral("SELECT * FROM %1 WHERE coddoc = %2").arg(QLatin1String(Real)).arg(Doc);
            Found << RowsOn(Velm, QStringLiteral("SELECT 'stale %1 ' || CAST(x AS text) FROM (SELECT * FROM %1 EXCEPT ALL %2) x "
                                                 "UNION ALL SELECT 'missing %1 ' || CAST(x AS text) FROM (%2 EXCEPT ALL SELECT * FROM %1) x")
                                      .arg(W, Expected));
        }
        if (Doc == 0)
            Found << RowsOn(Velm, QStringLiteral("SELECT count(*) || ' blank records in tmp_doc' FROM tmp_doc WHERE coddoc = 0 "
                                                 "HAVING count(*) <> 1"));
        return Found;
    }
    // A copy of the documents as the fixture made them, so that a deleted one can be put back.
    void KeepDocuments()
    {
        for (const char *T : {"doc", "doclin", "docobs", "docnota"})
            Check.ExecSQL(QStringLiteral("CREATE TABLE vldoc.kept_%1 AS TABLE vldoc.%1").arg(QLatin1String(T)));
    }
    void PutBack(int Doc)
    {
        for (const char *T : {"doc", "doclin", "docobs", "docnota"})
            Check.ExecSQL(QStringLiteral("INSERT INTO vldoc.%1 SELECT * FROM vldoc.kept_%1 WHERE coddoc = %2").arg(QLatin1String(T)).arg(Doc));
    }

    TFDConnection Admin, Check;
    TVelmSQLConnection Velm, Velm2;
    QString Database;
};
