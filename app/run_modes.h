#pragma once

#include "app/options.h"

namespace app {
// Each returns the process exit status.
int RunHeadless(const Options& options);
int RunWindowed(const Options& options);
}  // namespace app
