#pragma once
// The SQL timing profiler. Callers time only while the process-wide Profiler (VelmGlobals.h)
// exists.
#include "Component.h"
#include "DateUtils.h"

#include <QHash>
#include <QString>

class TProcAnaliza : public TObject {
public:
    int Apeluri = 0;       // completed timings
    TDateTime Start = 0;   // start of the running timing
    TDateTime Timp = 0;    // total of the completed timings
};

class TVelmProfiler : public TObject {
public:
    QHash<QString, TProcAnaliza> Entries;
};

// A second begin before the end restarts the timing; an end without a begin does nothing.
void ProfilerBegin(const QString &Key);
void ProfilerEnd(const QString &Key);
