// SPDX-License-Identifier: MIT
#include "platform/base/threads.h"

namespace platform {

// Built without -pthread: starting a std::thread would abort the page.
bool ThreadsAvailable() { return false; }

}  // namespace platform
