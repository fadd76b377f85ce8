// SPDX-License-Identifier: MIT
#include "tools/sim/sim.h"

// Hands the command line to sim::Main and returns its exit code.
int main(int argc, char** argv) { return sim::Main(argc, argv); }
