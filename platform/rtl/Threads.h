#pragma once
// Worker threads over QThread. A thread is always created suspended; Start runs Execute on a new
// thread. Synchronize runs a function on the main (GUI) thread and waits for it; a main thread
// that sits in WaitFor keeps serving such calls, so the two cannot deadlock.
#include "platform/rtl/Component.h"

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class QThread;

class TThread : public TObject {
public:
    TThread();
    // Terminates and waits when still running; a descendant whose Execute uses its own members
    // must WaitFor in its own destructor.
    ~TThread() override;
    TThread(const TThread &) = delete;
    TThread &operator=(const TThread &) = delete;

    void Start();                 // EInvalidOperation when already started
    void Resume() { Start(); }
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }
    bool Finished() const { return FFinished; }
    int WaitFor();                // returns ReturnValue

    std::atomic<int> ReturnValue{0};
    std::exception_ptr FatalException;   // what escaped Execute; read it after WaitFor

    // Runs Method on the main thread and waits; what Method raises is raised again here.
    static void Synchronize(const std::function<void()> &Method);

protected:
    virtual void Execute() = 0;

private:
    std::unique_ptr<QThread> FThread;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
};

// On the main thread: runs the Synchronize calls waiting now. True when it ran any.
bool CheckSynchronize();
