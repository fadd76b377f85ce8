// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace platform {

// Whether a window can be shown here. On a desktop without a display SDL would quietly fall back
// to an invisible offscreen driver and burn a core for nothing; `why` says what is missing.
bool DisplayAvailable(std::string& why);

}  // namespace platform
