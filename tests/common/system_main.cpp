#include "tests/common/testmain.h"
#include "tests/common/units.h"

int main(int argc, char **argv) { return vltest::RunTests(argc, argv, vltest::StartProgramUnits); }
