#pragma once

#include "app/options.h"

namespace app {
// Each returns the process exit status.
int RunHeadless(const Options& options);
int RunWindowed(const Options& options);
// Prints the name of every button of the battle screen and of each view, as scripts name them.
int ListNodes(const Options& options);
}  // namespace app
