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
  Counter(resources, "rebirthPointResourceObj", art::kRebirthPointIcon, "rebirthPointNumText", {-112, 485}).active = false;
  Counter(resources, "DiamondResourceObj", art::kDiamondIcon, "diamondNumText", {150, 485});

  Node& power = kit::Image(screen, "PowerPanel", art::kCounterPill, {0, 600}, {230, 56});
  kit::Image(power, "PowerIcon", art::kPowerIcon, {-94, 0}, {52, 52});
  // Combat power comes as a caption line and the figure, so two short lines must fit the pill.
  kit::Label(power, "powerPointText", {16, 0}, {180, 56}, 21, palette::kTextGold);

  Node& stage = kit::Group(screen, "StageDisplay", {0, 0}, {750, 120});
  kit::Image(stage, "StageRibbon", art::kStageRibbon, {0, 420}, {300, 64});
  kit::Label(stage, "stageText", {0, 425}, {220, 48}, 34, palette::kWhite);

  Node& rank = kit::Group(stage, "rankObj", {0, 376}, {640, 30});
  rank.active = false;
  kit::Label(rank, "rankText", {0, 0}, {640, 30}, 22, palette::kTextSoft);

  Node& boss = kit::PushButton(stage, "normalButCanFightBossButton", art::kBossButton, {262, 414}, {190, 80});
  boss.active = false;
  kit::Label(boss, "fightBossBtnText", {28, 4}, {124, 64}, 22, palette::kWhite);

  Node& timer = kit::Group(stage, "fightTimeBar", {0, 376}, {360, 24});
  timer.bar = platform::FillBar{1.0f, {30, 16, 44, 230}, {255, 150, 40, 255}};
  timer.active = false;
  kit::Image(timer, "FightTimeFrame", art::kBarFrame, {0, 0}, {368, 30});
  kit::Label(timer, "fightTimeText", {0, 0}, {360, 30}, 22, palette::kWhite);
}

}  // namespace screen::parts
