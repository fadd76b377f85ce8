// SPDX-License-Identifier: MIT
#include "screen/art/art.h"
#include "screen/battle_screen_parts.h"
#include "screen/palette.h"
#include "screen/screen_kit.h"

namespace screen::parts {
namespace {

using platform::Node;
using platform::Vec2;

// A currency counter: a dark pill with the icon at its left end and the amount beside it.
// Drops fly to the pill's centre, so the centre is the counter's place.
Node& Counter(Node& parent, const char* panel, const char* icon, const char* label, Vec2 at) {
  Node& pill = kit::Image(parent, panel, art::kCounterPill, at, {230, 56});
  kit::Image(pill, "Icon", icon, {-98, 2}, {62, 62});
  kit::Label(pill, label, {18, 0}, {170, 48}, 30, palette::kWhite);
  return pill;
}

}  // namespace

void BuildHud(Node& screen) {
  Node& resources = kit::Group(screen, "ResourceArea", {0, 0}, {750, 300});
  Counter(resources, "coinResourceObj", art::kCoinIcon, "coinNumText", {-112, 485});
  Counter(resources, "blueDiamondResourceObj", art::kBlueDiamondIcon, "blueDiamondNumText", {-112, 485}).active = false;
  Counter(resources, "rebirthPointResourceObj", art::kRebirthPointIcon, "rebirthPointNumText", {-112, 485}).active =
      false;
  Counter(resources, "DiamondResourceObj", art::kDiamondIcon, "diamondNumText", {150, 485});

  // What comes next, in the strip of sky between the counters (top at 513) and the power plate
  // (bottom at 548): always in sight, whichever tab is open.
  kit::Label(screen, "nextGoalText", {0, 531}, {640, 30}, 19, palette::kTextGold);

  // Combat power is the number the player chases, so it gets the counters' type size; it comes as
  // a caption line over the figure, hence the taller plate.
  Node& power = kit::Image(screen, "PowerPanel", art::kCounterPill, {0, 592}, {280, 88});
  kit::Image(power, "PowerIcon", art::kPowerIcon, {-106, 0}, {70, 70});
  kit::Label(power, "powerPointText", {20, 0}, {220, 84}, 28, palette::kTextGold);

  Node& stage = kit::Group(screen, "StageDisplay", {0, 0}, {750, 120});
  // From the counters (bottom at 457) down to the gold rail (top at 377): the ribbon, then the
  // rank line on the dark sky, where its gold figure stays readable.
  kit::Image(stage, "StageRibbon", art::kStageRibbon, {0, 428}, {300, 58});
  kit::Label(stage, "stageText", {0, 430}, {220, 48}, 32, palette::kWhite);

  Node& rank = kit::Group(stage, "rankObj", {0, 390}, {640, 28});
  rank.active = false;
  kit::Label(rank, "rankText", {0, 0}, {640, 28}, 19, palette::kTextSoft);

  Node& boss = kit::PushButton(stage, "normalButCanFightBossButton", art::kBossButton, {262, 414}, {190, 80});
  boss.active = false;
  kit::Label(boss, "fightBossBtnText", {28, 4}, {124, 64}, 22, palette::kWhite);
}

void BuildBossTimer(Node& screen) {
  // Hung from the top of the lawn and drawn over the battle: between the ribbon and the field's
  // rail there is no room for a bar with its figure in it.
  Node& timer = kit::Group(screen, "fightTimeBar", {0, 334}, {360, 26});
  timer.bar = platform::FillBar{1.0f, {30, 16, 44, 230}, {255, 150, 40, 255}};
  timer.active = false;
  kit::Image(timer, "FightTimeFrame", art::kBarFrame, {0, 0}, {368, 32});
  kit::Label(timer, "fightTimeText", {0, 0}, {360, 32}, 20, palette::kWhite);
}

}  // namespace screen::parts
