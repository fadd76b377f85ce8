// SPDX-License-Identifier: MIT
#include "platform/scene/scene.h"
#include "screen/art/art.h"
#include "screen/battle_screen_parts.h"
#include "screen/looks.h"
#include "screen/screen_kit.h"

namespace screen {

platform::Node& BuildBattleScreen(platform::Scene& scene) {
  art::RegisterArt();
  LimitCrowdDrawing();
  platform::Node& root = kit::Group(scene.Root(), "BattleScreen", {0, 0}, {750, 1334});
  kit::Image(root, "ScreenBackdrop", art::kScreenBackdrop, {0, 0}, {750, 1334}).staticLayer = true;
  kit::Image(root, "TopBar", art::kTopBar, {0, 517}, {750, 300}).staticLayer = true;
  kit::Image(root, "BottomBar", art::kBottomBar, {0, -517}, {750, 300}).staticLayer = true;
  // The HUD goes under the field so coins flying to the counters pass over it.
  parts::BuildHud(root);
  parts::BuildField(root);
  parts::BuildBossTimer(root);
  parts::BuildMenu(root);
  parts::BuildOverlays(root);
  kit::Group(root, "FightControl");
  return root;
}

}  // namespace screen
