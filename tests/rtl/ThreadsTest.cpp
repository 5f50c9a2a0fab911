/*
 * Checks how TThread starts, ends, reports its result and hands calls to the main thread. A Worker
 * runs the closure in Body on its own thread, so Body must be set before Start. Synchronized calls
 * wait until the main thread serves them, in WaitFor or in the event loop.
 */
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Threads.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

class Worker : public TThread {
public:
    std::function<void(Worker &)> Body;
    // The wait must happen here: by the time the base destructor runs, Body is destroyed while
    // Execute could still be using it.
    ~Worker() override { WaitFor(); }
    using TThread::Synchronize;
protected:
    void Execute() override { Body(*this); }
};

TEST(TThread, SynchronizeIsServedWhileTheMainThreadSitsInWaitFor)
{
    // Needs no lock: it is filled in the main thread and read there after WaitFor.
    std::vector<QThread *> RanOn;
    Worker W;
    W.Body = [&](Worker &Self) {
        for (int I = 0; I < 3; ++I)
            Self.Synchronize([&] { RanOn.push_back(QThread::currentThread()); });
        Self.ReturnValue = 7;
    };
    EXPECT_FALSE(W.Finished()) << "created suspended";
    W.Start();
    EXPECT_EQ(W.WaitFor(), 7);
    EXPECT_TRUE(W.Finished());
    ASSERT_EQ(RanOn.size(), 3u);
    for (QThread *T : RanOn)
        EXPECT_EQ(T, QCoreApplication::instance()->thread());
    EXPECT_FALSE(W.FatalException);
    EXPECT_THROW(W.Start(), EInvalidOperation);
}

TEST(TThread, SynchronizeIsServedByTheEventLoop)
{
    bool Ran = false;
    Worker W;
    W.Body = [&](Worker &Self) { Self.Synchronize([&] { Ran = true; }); };
    W.Start();
    QElapsedTimer Clock;
    Clock.start();
    // The time limit makes an unserved call end the loop instead of spinning forever.
    while (!W.Finished() && Clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(W.Finished());
    EXPECT_TRUE(Ran);
}

TEST(TThread, ExceptionsReachTheirCallers)
{
    Worker W;
    W.Body = [](Worker &Self) {
        try {
            Self.Synchronize([] { throw EConvertError("in the main thread"); });
        } catch (const EConvertError &E) {
            Self.ReturnValue = E.Message == "in the main thread" ? 1 : 2;
        }
        // ReturnValue was set before this escapes, so WaitFor still reports it beside
        // FatalException.
        throw std::runtime_error("escaped Execute");
    };
    W.Start();
    EXPECT_EQ(W.WaitFor(), 1) << "what the synchronized call raised is raised in the worker";
    ASSERT_TRUE(W.FatalException);
    EXPECT_THROW(std::rethrow_exception(W.FatalException), std::runtime_error);
}

TEST(TThread, TerminateIsAskedNotForced)
{
    Worker W;
    W.Body = [](Worker &Self) {
        while (!Self.Terminated())
            QThread::msleep(1);
        Self.ReturnValue = 3;
    };
    W.Start();
    QThread::msleep(20);
    EXPECT_FALSE(W.Finished());
    W.Terminate();
    EXPECT_EQ(W.WaitFor(), 3);

    Worker NeverStarted;
    // Waiting on a thread that was not started returns at once, which the Worker destructor also
    // depends on.
    EXPECT_EQ(NeverStarted.WaitFor(), 0);
}

TEST(TThread, SynchronizeOnTheMainThreadRunsAtOnce)
{
    int Calls = 0;
    TThread::Synchronize([&] { ++Calls; });
    EXPECT_EQ(Calls, 1);
    EXPECT_FALSE(CheckSynchronize());
}

}  // namespace
