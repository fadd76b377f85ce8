// SPDX-License-Identifier: MIT
#include "screen/world_boss_looks.h"

#include "screen/art/art.h"
#include "screen/palette.h"
#include "screen/screen_kit.h"

namespace screen {

using platform::Node;
using platform::TextAlign;

namespace {

Node& CaptionButton(Node& parent, const char* name, const char* picture, platform::Vec2 at, platform::Vec2 size,
                    const char* label, float fontSize) {
  Node& b = kit::PushButton(parent, name, picture, at, size);
  kit::Label(b, label, {0, 5}, {size.x - 16, size.y - 24}, fontSize, palette::kWhite);
  return b;
}

// A counter pill with a currency icon and its number.
void PriceRow(Node& parent, const char* name, const char* icon, const char* label, float y) {
  Node& row = kit::Image(parent, name, art::kCounterPill, {0, y}, {320, 66});
  kit::Image(row, "Icon", icon, {-124, 0}, {56, 56});
  kit::Label(row, label, {24, 0}, {240, 50}, 32, palette::kTextGold);
}

// An inner panel over the whole view, with its own shade so nothing under it can be touched.
Node& InnerPanel(Node& root, const char* name, const char* title) {
  Node& view = kit::Group(root, name, {0, 0}, {750, 1334});
  kit::PushButton(view, "InnerShade", art::kShade, {0, 0}, {750, 1334});
  Node& panel = kit::Image(view, "InnerPanel", art::kOfferPanel, {0, -20}, {560, 440});
  panel.button.emplace();
  kit::Label(panel, title, {0, 171}, {440, 48}, 27, palette::kWhite);
  view.active = false;
  return panel;
}

}  // namespace

void LookWorldBoss(Node& root) {
  root.size = {750, 1334};
  // The shade takes every touch that misses the panel, so the battle screen under it stays still.
  kit::PushButton(root, "Shade", art::kShade, {0, 0}, {750, 1334});
  // The feature panel leaves the counters at the top in sight: the view switches them to blue diamonds.
  Node& panel = kit::Image(root, "Panel", art::kFeaturePanel, {0, -40}, {700, 960});
  panel.button.emplace();
  kit::Label(panel, "worldBossTitleText", {0, 427}, {520, 50}, 34, palette::kWhite);
  kit::PushButton(panel, "closeButton", art::kCloseButton, {318, 455}, {70, 70});

  // The boss stands on its own stage, the health bar at its feet.
  kit::Image(panel, "BossStage", art::kListInset, {0, 240}, {560, 290});
  kit::Image(panel, "BossPicture", art::kWorldBossPicture, {0, 244}, {276, 276});
  kit::Label(panel, "bossNameText", {0, 68}, {560, 42}, 29, palette::kTextGold);
  // The bar is laid out at the frame's own size and scaled as one, so the frame's ends stay round.
  Node& hp = kit::Group(panel, "BossHp", {0, 24}, {368, 30});
  hp.scale = {1.4f, 1.4f};
  Node& bar = kit::Group(hp, "bossHpScrollBar", {0, 0}, {360, 24});
  bar.bar = platform::FillBar{1.0f, {30, 16, 44, 230}, {236, 54, 72, 255}};
  kit::Image(hp, "BossHpFrame", art::kBarFrame, {0, 0}, {368, 30});
  kit::Label(panel, "bossHpText", {0, 24}, {300, 40}, 26, palette::kWhite);
  kit::Label(panel, "serverTimeText", {0, -16}, {560, 28}, 18, palette::kTextSoft);

  kit::Label(panel, "worldBossDesText", {0, -94}, {630, 120}, 18, palette::kTextSoft, TextAlign::Center, false);

  kit::Label(panel, "leftTimesText", {-40, -184}, {480, 44}, 23, palette::kWhite);
  Node& more = kit::PushButton(panel, "addTimesButton", art::kSmallButtonGreen, {248, -184}, {76, 58});
  kit::Label(more, "Plus", {0, 3}, {60, 58}, 38, palette::kWhite).text->content = "+";
  CaptionButton(panel, "fightButton", art::kButtonOrange, {0, -264}, {300, 88}, "worldBossFightBtnText", 32);

  // The attack bonus: what the next level gives, and the button that buys it with its price.
  Node& row = kit::Image(panel, "UpgradeRow", art::kListInset, {0, -394}, {640, 136});
  kit::Label(row, "upgradeDesText", {-104, 0}, {396, 116}, 19, palette::kWhite, TextAlign::Left, false);
  Node& up = kit::PushButton(row, "upgradeButton", art::kButtonGreen, {204, 0}, {196, 88});
  kit::Image(up, "CostIcon", art::kBlueDiamondIcon, {-52, 4}, {44, 44});
  kit::Label(up, "upgradeCostText", {28, 4}, {112, 44}, 28, palette::kWhite, TextAlign::Left);

  Node& buy = InnerPanel(root, "addTimesView", "worldBossBuyTimesTitleText");
  kit::PushButton(buy, "addTimesCloseButton", art::kCloseButton, {254, 194}, {64, 64});
  kit::Label(buy, "worldBossBuyTimesDesText", {0, 72}, {480, 110}, 21, palette::kTextSoft, TextAlign::Center, false);
  PriceRow(buy, "BuyTimesCostRow", art::kDiamondIcon, "buyTimesCostText", -40);
  CaptionButton(buy, "buyTimesButton", art::kButtonGreen, {0, -146}, {250, 84}, "worldBossBuyTimesBtnText", 28);

  // No close button: the reward is claimed to leave.
  Node& result = InnerPanel(root, "fightResultView", "worldBossFightResultTitleText");
  kit::Label(result, "fightResultText", {0, 66}, {490, 124}, 20, palette::kWhite, TextAlign::Center, false);
  PriceRow(result, "FightRewardRow", art::kBlueDiamondIcon, "fightResultRewardNumText", -46);
  CaptionButton(result, "getFightRewardButton", art::kButtonOrange, {0, -146}, {250, 84}, "worldBossFightResultBtnText",
                28);
}

}  // namespace screen
