// SPDX-License-Identifier: MIT
#include "platform/scene/node.h"
#include "screen/art/art.h"
#include "screen/looks.h"

namespace screen {

// A pale, monster-sized star: read as a puff of dust once it swells and fades.
void LookMonsterDeath(platform::Node& root) {
  root.size = {120, 120};
  root.sprite = platform::Sprite{art::kHitFlash, {255, 246, 220, 255}, true};
}

}  // namespace screen
