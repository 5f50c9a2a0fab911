#include "tests/common/testmain.h"

#include <QApplication>
#include <gtest/gtest.h>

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

int RunTests(int argc, char **argv, void (*Initialize)())
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (Initialize)
        Initialize();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace vltest
