#pragma once
// The start of every test program: one QApplication, on the offscreen platform unless the caller
// chose another, then StartUp (the framework's own start-up, in the system's programs), then the
// tests the command line selects.
namespace vltest {

int RunTests(int argc, char **argv, void (*StartUp)() = nullptr);

}  // namespace vltest
