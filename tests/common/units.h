#pragma once
// The system's units a test stands on. A test names the highest unit it needs; the guard starts, in
// the program's start-up order, every unit up to that one that does not run yet, and stops those it
// started, the last first, when the test ends: each test finds the texts, settings and globals of
// those units as a program that has just started them. What every test program keeps running from
// its start (the application, the classes and names registered for streaming) is started once by
// StartProgramUnits; those of them that stand above the units a guard starts or stops are stopped
// and started again around it, so that each unit starts after what it stands on, as in the program.
// The image source stays once a guard has started it: building its pictures costs a second under
// the sanitizers and no test changes them. The layout store that the settings unit configures is
// set back when the guard stops that unit (TKeepLayoutStore).
#include <optional>
#include <string_view>
#include <vector>

class IVelmReader;
class IVelmWriter;
struct TVelmUnit;

namespace vltest {

// The layout store's classes, set back at the guard's end to what they were at its start. The
// settings unit configures them when it starts and keeps them when it stops, so a test that ran it
// (alone or in the whole program) would leave the forms of the tests after it reading and writing
// layouts that a program which never ran it has none of.
class TKeepLayoutStore {
public:
    TKeepLayoutStore();
    ~TKeepLayoutStore();
    TKeepLayoutStore(const TKeepLayoutStore &) = delete;
    TKeepLayoutStore &operator=(const TKeepLayoutStore &) = delete;

private:
    IVelmReader *(*FReader)();
    IVelmWriter *(*FWriter)();
};

class TUnits {
public:
    TUnits() = default;
    explicit TUnits(std::string_view Last) { Start(Last); }
    TUnits(const TUnits &) = delete;
    TUnits &operator=(const TUnits &) = delete;
    ~TUnits() { Stop(); }

    // Starts the units up to and including the one named Last that do not run yet.
    void Start(std::string_view Last);
    // Stops what Start started, the last first; the guard's end does it too.
    void Stop();

private:
    std::vector<const TVelmUnit *> Started;
    std::optional<TKeepLayoutStore> KeepStore;   // while the settings unit runs from this guard
};

// The units every system test program runs from its start to its end.
void StartProgramUnits();

}  // namespace vltest
