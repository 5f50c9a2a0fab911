#include "platform/rtl/Threads.h"

#include "platform/rtl/Exceptions.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

struct TSyncRequest {
    const std::function<void()> &Method;
    std::exception_ptr Error;
    bool Done = false;
};

// One lock and one condition for the queue of Synchronize calls and for thread ends, so that a
// main thread waiting in WaitFor wakes for either.
std::mutex Lock;
std::condition_variable Signal;
std::deque<TSyncRequest *> Queue;

bool IsMainThread()
{
    const QCoreApplication *App = QCoreApplication::instance();
    return !App || QThread::currentThread() == App->thread();
}

}  // namespace

bool CheckSynchronize()
{
    bool Any = false;
    for (;;) {
        TSyncRequest *R;
        {
            std::lock_guard G(Lock);
            if (Queue.empty())
                return Any;
            R = Queue.front();
            Queue.pop_front();
        }
        Any = true;
        try {
            R->Method();
        } catch (...) {
            R->Error = std::current_exception();
        }
        {
            std::lock_guard G(Lock);
            R->Done = true;
        }
        Signal.notify_all();
    }
}

void TThread::Synchronize(const std::function<void()> &Method)
{
    if (IsMainThread()) {
        Method();
        return;
    }
    TSyncRequest R{Method, {}, false};
    {
        std::lock_guard G(Lock);
        Queue.push_back(&R);
    }
    Signal.notify_all();
    // Served by the event loop when the main thread runs one, or by WaitFor when it waits.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { CheckSynchronize(); }, Qt::QueuedConnection);
    {
        std::unique_lock G(Lock);
        Signal.wait(G, [&] { return R.Done; });
    }
    if (R.Error)
        std::rethrow_exception(R.Error);
}

TThread::TThread() = default;

TThread::~TThread()
{
    // Finished is set just before the thread's function returns: wait for the thread itself to end,
    // or QThread is destroyed while still running
    if (FThread) {
        if (!FFinished)
            Terminate();
        WaitFor();
    }
}

void TThread::Start()
{
    if (FThread)
        throw EInvalidOperation(QStringLiteral("Cannot call Start on a running or finished thread"));
    FThread.reset(QThread::create([this] {
        try {
            Execute();
        } catch (...) {
            FatalException = std::current_exception();
        }
        {
            std::lock_guard G(Lock);
            FFinished = true;
        }
        Signal.notify_all();
    }));
    FThread->start();
}

int TThread::WaitFor()
{
    if (!FThread)
        return ReturnValue;
    if (QThread::currentThread() == FThread.get())
        throw EInvalidOperation(QStringLiteral("Cannot call WaitFor on the thread itself"));
    if (IsMainThread()) {
        for (;;) {
            CheckSynchronize();
            std::unique_lock G(Lock);
            if (FFinished)
                break;
            Signal.wait(G, [&] { return FFinished || !Queue.empty(); });
        }
    }
    FThread->wait();
    return ReturnValue;
}
