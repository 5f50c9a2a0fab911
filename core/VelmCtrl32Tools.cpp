#include "VelmCtrl32Tools.h"

#include "VelmGlobals.h"

void ProfilerBegin(const QString &Key)
{
    if (!Profiler)
        return;
    TProcAnaliza &e = Profiler->Entries[Key];
    e.Start = Now();
}

void ProfilerEnd(const QString &Key)
{
    if (!Profiler)
        return;
    auto it = Profiler->Entries.find(Key);
    if (it == Profiler->Entries.end())
        return;
    ++it->Apeluri;
    it->Timp += Now() - it->Start;
}
