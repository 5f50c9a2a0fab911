#pragma once
// The system's units a test stands on. A test names the highest unit it needs; the guard starts, in
// the program's start-up order, every unit up to that one that does not run yet, and stops those it
// started, the last first, when the test ends: each test finds the texts, settings and globals of
// those units as a program that has just started them. What every test program keeps running from
// its start (the application, the classes and names registered for streaming) is started once by
// StartProgramUnits; those of them that stand above the units a guard starts or stops are stopped
// and started again around it, so that each unit starts after what it stands on, as in the program.
// The image source stays once a guard has started it: building its pictures costs a second under
// the sanitizers and no test changes them.
#include <string_view>
#include <vector>

struct TVelmUnit;

namespace vltest {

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
};

// The units every system test program runs from its start to its end.
void StartProgramUnits();

}  // namespace vltest
