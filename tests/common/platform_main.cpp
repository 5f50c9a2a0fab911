#include "tests/common/testmain.h"

// The platform's test programs: the platform layer alone, as a program that has not started the
// framework would find it.
int main(int argc, char **argv) { return vltest::RunTests(argc, argv); }
