// SPDX-License-Identifier: MIT
#include "platform/base/threads.h"

namespace platform {

bool ThreadsAvailable() { return true; }

}  // namespace platform
