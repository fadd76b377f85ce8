// SPDX-License-Identifier: MIT
#pragma once

#include "app/options.h"

namespace app {
// Each returns the process exit status.
int RunHeadless(const Options& options);
int RunWindowed(const Options& options);
// Prints the name of every button of the battle screen and of each view, as scripts name them.
int ListNodes(const Options& options);
// --export FILE and --import FILE on the save of --save (or the player's own save).
int RunExport(const Options& options);
int RunImport(const Options& options);

class Runtime;
// Opens the runtime. A damaged save is offered its newest good backup: in a dialog when
// `windowed`, else with --restore-latest-backup. True once the runtime is open; otherwise the
// reason has been told and `status` is the exit status.
bool OpenOrRestore(Runtime& runtime, bool windowed, int& status);
}  // namespace app
