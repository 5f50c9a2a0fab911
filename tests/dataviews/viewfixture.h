#pragma once
// Views on the document model of tests/fixtures/docmodel.sql: a data module on the system's session
// holding a view definition, and the statements the server received from that session, read from
// the test server's own log.
#include "core/VelmDBDataModule.h"
#include "dataviews/VelmDBDataView.h"
#include "tests/common/serverlog.h"
#include "tests/core/docmodel.h"

// A module "DM" on the system's session with one view definition "ViewDoc" over vldoc.doc.
class ViewTest : public DocModelTest {
protected:
    void SetUp() override
    {
        DocModelTest::SetUp();
        if (!vltest::havePg())
            return;
        Module = new TVelmDBModule(nullptr, &Velm);
        Module->SetName(QStringLiteral("DM"));
        Info = new TVelmDBDataViewInfo(Module);
        Info->SetName(QStringLiteral("ViewDoc"));
        Log.Start(Velm);
    }
    void TearDown() override
    {
        if (Application)
            Application->Tag = 0;
        Views.clear();
        delete Module;
        Module = nullptr;
        DocModelTest::TearDown();
    }
    // A view of the definition, owned by the test.
    TDataSet *View(int Ident = 1)
    {
        TDataSet *V = Info->GetView(Ident);
        if (V && !Info->Detailed)
            Views.emplace_back(V);
        return V;
    }
    static QStringList Column(TDataSet *D, int Field = 0)
    {
        QStringList L;
        for (D->First(); !D->Eof(); D->Next())
            L << D->Fields()->Fields(Field)->AsString();
        return L;
    }
    void SetSQL(const QString &Text)
    {
        TVelmDBSQLProperty P;
        P.SetText(Text);
        Info->SetSQL(&P);
    }

    TVelmDBModule *Module = nullptr;
    TVelmDBDataViewInfo *Info = nullptr;
    ServerLog Log;
    std::vector<std::unique_ptr<TDataSet>> Views;
};
