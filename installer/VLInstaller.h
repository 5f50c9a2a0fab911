#pragma once
// The program: its units' initialisations in start-up order, the main block, the finalisations.
#include <functional>

// Exit codes of the program: what a script that runs it can tell apart. A login the operator
// closes is no failure. Once the main window has run, its last "Start" decides: finished (or none
// pressed) is ExitOk; stopped with an error, ExitStartFailed; cancelled or refused, ExitStartCancelled.
enum : int {
    ExitOk = 0, ExitNoServerAddress = 1, ExitFailure = 2, ExitLoginRefused = 3, ExitStartFailed = 4,
    ExitStartCancelled = 5
};

// Runs every unit initialisation in order; FinalizeUnits undoes those that ran, in reverse.
void InitializeUnits();
void FinalizeUnits();

// Reads the engine and the server from "DBParams.ini" beside the executable; false when PostgreSQL
// is chosen and the server address is missing.
bool ReadDBParams();

// The main block, between the two: returns the process's exit code.
int MainBlock();

// The whole program: units, main block, units again (a QApplication must exist). BeforeFinalization
// runs after the main block while every unit is still up.
int RunVLInstaller(const std::function<void()> &BeforeFinalization = {});
