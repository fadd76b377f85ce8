// SPDX-License-Identifier: MIT
#pragma once

namespace platform::sdk {

// How the local ad stand-in answers, so that a settings file can walk the game through each path
// of its advert flow; a vendor SDK has no such switches.
enum class AdLoadMode {
  Always,  // every load is filled after the load latency
  Never,   // every load fails with "no fill" after the load latency
};

enum class AdOutcome {
  Reward,      // the video plays to its end and earns the reward
  CloseEarly,  // the video is closed halfway, before the reward
  Fail,        // the video cannot play
};

}  // namespace platform::sdk
