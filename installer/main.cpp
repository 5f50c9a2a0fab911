#include "installer/VLInstaller.h"

#include "installer/InstallerUnits.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/Forms.h"
#include "forms/VelmHolderWindow.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

// The Debug build is sanitized; the desktop's message-bus library keeps a buffer to the end that
// the leak checker would report at every exit on a real display.
extern "C" const char *__lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
// ... and its tracking of dynamic thread-local blocks misreads this C library's layout and may crash
// at exit (static TLS is still scanned).
extern "C" const char *__asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace {

int TermPipe[2] = {-1, -1};

void OnTerm(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(TermPipe[1], &c, 1);
}

// The unattended demo (VL_DEMO_MSGLOG names a file): the message stack traces from the start, its
// text is written to that file at the end, and SIGTERM closes the main window, as nothing on a
// display without a window manager can.
void PrepareDemo(QObject *Parent)
{
    MsgHolderTrace = true;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, TermPipe) != 0)
        return;
    auto *N = new QSocketNotifier(TermPipe[0], QSocketNotifier::Read, Parent);
    QObject::connect(N, &QSocketNotifier::activated, [] {
        char c;
        [[maybe_unused]] const ssize_t n = ::read(TermPipe[0], &c, 1);
        if (Application && Application->MainForm())
            Application->MainForm()->Close();
    });
    std::signal(SIGTERM, OnTerm);
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication App(argc, argv);
    SetVelmUnits(VLInstallerUnits());
    const QString DemoLog = qEnvironmentVariable("VL_DEMO_MSGLOG");
    if (DemoLog.isEmpty())
        return RunVLInstaller();
    PrepareDemo(&App);
    return RunVLInstaller([&DemoLog] {
        if (MsgHolder)
            WriteTextFile(DemoLog, MsgHolder->MsgLines()->Text());
    });
}
