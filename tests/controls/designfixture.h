#pragma once
// A theme file beside a program that runs from a folder of its own (in memory where the system
// offers one), with module 0 running; the six themes dark again afterwards.
#include "controls/VelmDesign.h"
#include "controls/VelmImageSource.h"
#include "core/VelmGlobals.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/TestHarness.h"
#include "tests/common/fuzz.h"
#include "tests/common/testenv.h"
#include "tests/common/units.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class DesignTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Units.Start("VelmImageSource");
        ASSERT_TRUE(Dir.isValid());
        OverrideExeDir(Dir.path());
        SavedModule = CurrentModule;
        CurrentModule = 0;
        // the six themes were made when the repository was, beside whatever program ran then
        for (TDesignObj *D : DesignObjects)
            D->DesignPath = Dir.path() + u'/';
    }
    void TearDown() override
    {
        OverrideExeDir(QString());
        CurrentModule = SavedModule;
        for (TDesignObj *D : DesignObjects)
            D->SetDark();
    }
    QString Path(const QString &Name) const { return Dir.path() + u'/' + Name; }
    void WriteFile(const QString &Name, const QString &Text) const { WriteTextFile(Path(Name), Text); }
    vltest::TUnits Units;
    TTestHarness H;
    QTemporaryDir Dir{vlfuzz::ScratchTemplate()};
    int SavedModule = 0;
};
