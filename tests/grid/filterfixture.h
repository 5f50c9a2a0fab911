#pragma once
// The filter grammar's fixture: the text module and message dialogs live, each warning the grammar
// shows collected (text and caption) and answered.
#include "core/VelmGlobals.h"
#include "core/VelmDBFilter.h"
#include "platform/vcl/TestHarness.h"
#include "tests/common/qtprinters.h"
#include "tests/common/units.h"

#include <gtest/gtest.h>

struct FilterFixture : ::testing::Test {
    vltest::TUnits Units;
    TTestHarness H;
    QStringList Shown;   // "caption: text" of each message
    bool WasPostgres = IsPostgres, WasInteractive = InteractiveMode;

    void SetUp() override
    {
        Units.Start("TexteCtrl32");
        InteractiveMode = true;
        IsPostgres = true;
    }
    void TearDown() override
    {
        IsPostgres = WasPostgres;
        InteractiveMode = WasInteractive;
        Units.Stop();
    }
    // Expects Count messages and answers each with OK. In filterfixture.cpp: the message form
    // stands on the forms layer, which the grammar's tests need not be rebuilt for.
    void ExpectMessages(int Count);
    struct TResult {
        QString Sql, Caption;
    };
    TResult Build(const QString &Cell, int Kind, const QString &Field = QStringLiteral("F"), const TStrings *List = nullptr)
    {
        TResult r;
        BuildFilterCondition(r.Sql, QStringLiteral("Titlu"), Field, Cell, Kind, r.Caption, List);
        return r;
    }
};
