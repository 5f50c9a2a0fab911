#include "tests/common/testmain.h"

#include "platform/rtl/SysUtils.h"

#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The sanitizers' settings live in the test programs themselves, so a test run by hand checks as
// much as one run by ctest: leaks are reported, and the first report of either sanitizer ends the
// program with a failure. Without the sanitizers these hooks are never called. They stand in the
// unit of RunTests, which every program's main calls, so the linker always takes them.
// The leak checker's tracking of dynamic thread-local blocks misreads this C library's layout and
// crashes at exit now and then (a bogus block at a low address); static TLS is still scanned.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:"
           "intercept_tls_get_addr=0";
}
extern "C" const char *__ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

namespace vltest {

namespace {

// Each test starts in an empty current folder of its own, removed after it: the system keeps its
// settings in files of the current folder (a form's place and size under the form's name,
// "Defaults.Ini", "DESIGN.INI"), so a test would otherwise read what an earlier one wrote there, and
// leave its own behind for the next run. A test that moves to another folder comes back.
class TScratchFolder : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        Home = QDir::currentPath();
        Dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vltest-cwd-XXXXXX"));
        if (Dir->isValid())
            QDir::setCurrent(Dir->path());
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        const QString Left = QDir::currentPath();
        QDir::setCurrent(Home);
        const QString Path = Dir->path();
        Dir.reset();
        EXPECT_EQ(Left, Path) << "the test changed the current folder and did not come back";
    }
    QString Home;
    std::unique_ptr<QTemporaryDir> Dir;
};

// A process-wide setting a test changes and does not set back is found by a later test, in
// whichever order the tests run, far from the one that changed it. So the test that changed one
// fails at its own end, naming the setting and its value before and after.
class TSettingsWatch : public ::testing::EmptyTestEventListener {
public:
    explicit TSettingsWatch(std::vector<TSetting> Watched) : Settings(std::move(Watched)) {}

private:
    void OnTestStart(const ::testing::TestInfo &) override { Before = Values(); }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        const QStringList After = Values();
        for (size_t I = 0; I < Settings.size(); ++I)
            if (After[I] != Before[I])
                ADD_FAILURE() << "the test left the setting " << Settings[I].Name << " changed: "
                              << Before[I].toStdString() << " before it, " << After[I].toStdString() << " after";
    }
    QStringList Values() const
    {
        QStringList L;
        for (const TSetting &S : Settings)
            L << S.Value();
        return L;
    }
    std::vector<TSetting> Settings;
    QStringList Before;
};

// The platform's own: every program formats numbers and dates with them.
const TSetting PlatformSettings[] = {
    VL_SETTING(FormatSettings.DecimalSeparator), VL_SETTING(FormatSettings.ThousandSeparator),
    VL_SETTING(FormatSettings.DateSeparator),    VL_SETTING(FormatSettings.TimeSeparator),
    VL_SETTING(FormatSettings.ShortDateFormat),  VL_SETTING(FormatSettings.LongTimeFormat),
    VL_SETTING(FormatSettings.ShortTimeFormat),
};

}  // namespace

int RunTests(int argc, char **argv, void (*StartUp)(), std::span<const TSetting> Settings)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (StartUp)
        StartUp();
    ::testing::InitGoogleTest(&argc, argv);
    std::vector<TSetting> Watched(std::begin(PlatformSettings), std::end(PlatformSettings));
    Watched.insert(Watched.end(), Settings.begin(), Settings.end());
    ::testing::TestEventListeners &Listeners = ::testing::UnitTest::GetInstance()->listeners();
    Listeners.Append(new TScratchFolder);
    Listeners.Append(new TSettingsWatch(std::move(Watched)));
    return RUN_ALL_TESTS();
}

}  // namespace vltest
