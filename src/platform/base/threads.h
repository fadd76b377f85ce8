// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// False where no thread can be started: the browser build has none (a threaded page would need
// every library rebuilt for it). Work meant for a helper thread is then done where it is needed.
bool ThreadsAvailable();

}  // namespace platform
