// SPDX-License-Identifier: MIT
#include "screen/weapon_looks.h"

#include <string>

#include "screen/art/art.h"
#include "screen/palette.h"
#include "screen/screen_kit.h"

namespace screen {

using platform::Node;
using platform::TextAlign;

namespace {

Node& SmallButton(Node& parent, const char* name, const char* picture, const char* label) {
  Node& b = kit::PushButton(parent, name, picture, {0, -80}, {150, 46});
  kit::Label(b, label, {0, 3}, {144, 36}, 22, palette::kWhite);
  return b;
}

// A big button with its caption on top and a currency icon with the cost below.
Node& CostButton(Node& parent, const char* name, const char* picture, float x, const char* caption, const char* icon,
                 const char* cost) {
  Node& b = kit::PushButton(parent, name, picture, {x, 0}, {210, 88});
  kit::Label(b, caption, {0, 18}, {200, 34}, 24, palette::kWhite);
  if (icon) {
    kit::Image(b, "CostIcon", icon, {-26, -13}, {30, 30});
    kit::Label(b, cost, {51, -13}, {110, 32}, 22, palette::kWhite, TextAlign::Left);
  }
  return b;
}

Node& TwoLineButton(Node& parent, const char* name, const char* picture, float x, const char* label) {
  Node& b = kit::PushButton(parent, name, picture, {x, 0}, {210, 88});
  kit::Label(b, label, {0, 5}, {200, 64}, 21, palette::kWhite);
  return b;
}

}  // namespace

void LookWeapon(Node& root) {
  root.size = {190, 210};
  root.sprite = platform::Sprite{art::kCardPanel, palette::kWhite, true};
  Node& bg = kit::Image(root, "weaponIconBg", art::kIconFrame, {0, 38}, {104, 104});
  (void)bg;
  kit::Image(root, "weaponIconObj", art::kWeaponIcons[0], {0, 38}, {92, 92});
  Node& lock = kit::Image(root, "lockOverlayObj", art::kLockClosed, {0, 38}, {56, 56});
  lock.active = false;
  // Two lines of name end just above the button (top at -57).
  Node& name = kit::Label(root, "weaponNameText", {0, -29}, {180, 56}, 19, palette::kWhite, TextAlign::Center, true);
  name.text->wrap = true;
  // A weapon's name comes with its level on a second line, a feature's alone: both start at the top.
  name.text->valign = platform::TextVAlign::Top;
  // The card itself opens the slot as "View" does (its own buttons lie above it), so the icon
  // and the name open the panel while "UP" buys on the spot.
  root.button.emplace();
  Node& dot = kit::Image(root, "redDotObj", art::kRedDot, {72, 86}, {30, 30});
  dot.active = false;
  SmallButton(root, "buttonLookObj", art::kSmallButtonBlue, "weaponLookBtnText");
  SmallButton(root, "buttonCanUpgadeObj", art::kSmallButtonGreen, "weaponCanUpgradeBtnText");
  SmallButton(root, "buttonUnlockObj", art::kSmallButtonOrange, "weaponUnlockBtnText");
  SmallButton(root, "buttonUnlockBlackObj", art::kSmallButtonGrey, "weaponUnlockBlackBtnText");
}

void LookWeaponPropertyView(Node& root) {
  root.size = {750, 1334};
  // The shade takes every touch that misses the panel, so the battle screen under it stays still.
  Node& shade = kit::PushButton(root, "Shade", art::kShade, {0, 0}, {750, 1334});
  (void)shade;
  Node& panel = kit::Image(root, "Panel", art::kFeaturePanel, {0, -40}, {700, 960});
  panel.button.emplace();  // touches on the panel's empty parts stop here too

  kit::Label(panel, "weaponNameText", {0, 427}, {520, 50}, 34, palette::kWhite);
  kit::PushButton(panel, "closeButton", art::kCloseButton, {318, 455}, {70, 70});

  kit::Image(panel, "IconFrame", art::kIconFrame, {-250, 334}, {120, 120});
  kit::Image(panel, "weaponIconObj", art::kWeaponIcons[0], {-250, 334}, {104, 104});
  kit::Label(panel, "weaponDesText", {70, 338}, {470, 112}, 19, palette::kTextSoft, TextAlign::Left, false);

  kit::Label(panel, "propertyNormalTitleText", {0, 258}, {620, 38}, 26, palette::kTextGold);
  kit::Label(panel, "weaponNormalPropertyText", {0, 212}, {620, 64}, 21, palette::kWhite, TextAlign::Center, false);
  kit::Label(panel, "propertyRandTitleText", {0, 166}, {620, 38}, 26, palette::kTextGold);

  // The lists and the locks share one frame: line k at y = 186 - 46k, its lock at x = -280.
  Node& lists = kit::Group(panel, "PropertyLists", {0, -62}, {700, 500});
  kit::Image(lists, "ListInset", art::kListInset, {30, -21}, {560, 456});
  Node& current = kit::Group(lists, "weaponRandomPropertyText", {0, 0}, {700, 500});
  Node& fresh = kit::Group(lists, "newRandomPropertyText", {0, 0}, {700, 500});
  for (int k = 0; k < 10; ++k) {
    const float y = 186.0f - 46.0f * static_cast<float>(k);
    const std::string n = std::to_string(k);
    // 19 units keeps the longest English line ("Octadirectional cut ATK range +30%,Final DMG +100%（7S）")
    // on one line.
    kit::Label(current, ("weaponRandomPropertyText" + n).c_str(), {32, y}, {548, 42}, 19, palette::kWhite,
               TextAlign::Left, false);
    Node& line = kit::Label(fresh, ("newRandomPropertyText" + n).c_str(), {32, y}, {548, 42}, 19, palette::kWhite,
                            TextAlign::Left, false);
    line.active = false;
  }
  kit::Group(lists, "lockArea", {0, 0}, {700, 500});

  kit::Label(panel, "propertyTipsText", {0, -348}, {640, 60}, 18, palette::kTextSoft, TextAlign::Center, false);

  Node& upgrades = kit::Group(panel, "upgradeButtonArea", {0, -422}, {660, 96});
  CostButton(upgrades, "upgradeButton", art::kButtonGreen, -218, "propertyUpgradeBtnText", art::kCoinIcon,
             "upgradeCostCoinText");
  Node& max = kit::PushButton(upgrades, "upgradeMaxLvButton", art::kButtonGrey, {-218, 0}, {210, 88});
  kit::Label(max, "propertyUpgradeMaxBtnText", {0, 5}, {200, 40}, 28, palette::kWhite);
  max.active = false;
  CostButton(upgrades, "randomAllButton", art::kButtonBlue, 0, "propertyRandAllBtnText", art::kDiamondIcon,
             "randomAllCostDiamondText");
  CostButton(upgrades, "randomOneButton", art::kButtonOrange, 218, "propertyRandOneBtnText", art::kDiamondIcon,
             "randomOneCostDiamondText");

  Node& pending = kit::Group(panel, "randomButtonArea", {0, -422}, {660, 96});
  TwoLineButton(pending, "notSaveNewPropertyButton", art::kButtonGrey, -218, "propertyNotSaveBtnText");
  TwoLineButton(pending, "lookOldPropertyButton", art::kButtonBlue, 0, "propertyLookOldBtnText");
  TwoLineButton(pending, "saveNewPropertyButton", art::kButtonGreen, 218, "propertySaveBtnText");
  pending.active = false;
}

void LookWeaponPropertyLock(Node& root) {
  root.size = {44, 44};
  root.sprite = platform::Sprite{art::kLockOpen, palette::kWhite, true};
  root.button.emplace();
}

}  // namespace screen
