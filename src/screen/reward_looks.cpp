// SPDX-License-Identifier: MIT
#include "screen/reward_looks.h"

#include <string>

#include "screen/art/art.h"
#include "screen/palette.h"
#include "screen/screen_kit.h"

namespace screen {

using platform::Node;
using platform::TextAlign;

namespace {

// A dimmed screen that takes every touch, with a panel on it.
Node& Dialog(Node& root, const char* picture, platform::Vec2 size) {
  root.size = {750, 1334};
  kit::PushButton(root, "Shade", art::kShade, {0, 0}, {750, 1334});
  Node& panel = kit::Image(root, "Panel", picture, {0, 0}, size);
  panel.button.emplace();
  return panel;
}

Node& CaptionButton(Node& parent, const char* name, const char* picture, platform::Vec2 at, platform::Vec2 size,
                    const char* label, float fontSize = 28) {
  Node& b = kit::PushButton(parent, name, picture, at, size);
  kit::Label(b, label, {0, 5}, {size.x - 12, size.y - 24}, fontSize, palette::kWhite);
  return b;
}

}  // namespace

void LookHoldingOn(Node& root) {
  root.size = {750, 1334};
  root.tag = "HoldingOn";
  root.button.emplace();  // nothing under the wait view can be touched
  Node& bg = kit::Image(root, "blackBgObj", art::kWaitBackdrop, {0, 0}, {750, 1334});
  bg.active = false;
  // A plain card under the spinner and its words, so neither is lost among the sparks of the fight.
  Node& card = kit::Image(root, "waitCardObj", art::kDialogPanel, {0, 0}, {460, 150});
  card.active = false;
  kit::Label(card, "connectingText", {62, 0}, {300, 56}, 32, palette::kWhite, platform::TextAlign::Left);
  kit::Image(root, "circleObj", art::kSpinner, {-150, 0}, {100, 100});
  Node& cancel = kit::PushButton(root, "holdingOnCancelButton", art::kButtonBlue, {0, -150}, {240, 84});
  kit::Label(cancel, "cancelBtnText", {0, 5}, {228, 56}, 28, palette::kWhite);
  cancel.active = false;
}

void LookThanks(Node& root) {
  Node& panel = Dialog(root, art::kDialogPanel, {640, 780});
  kit::Label(panel, "titleText", {0, 333}, {560, 52}, 30, palette::kWhite);
  // The letter is long: it gets the whole panel between the title and the button.
  kit::Label(panel, "desText", {0, 24}, {560, 550}, 22, palette::kTextSoft, TextAlign::Left, false);
  CaptionButton(panel, "getButton", art::kButtonGreen, {0, -300}, {280, 88}, "btnText");
}

void LookBuff(Node& root) {
  root.size = {66, 66};
  root.tag = "Buff";
  root.sprite = platform::Sprite{art::kIconFrame, palette::kWhite, true};
  root.button.emplace();
  kit::Image(root, "iconObj", art::kBuffIcons[0], {0, 0}, {56, 56});
  // Wider than the button, so kept wholly below the row of buttons, clear of the neighbours.
  Node& unlock = kit::Label(root, "unlockText", {0, -47}, {90, 26}, 16, palette::kWhite);
  // "Activate" plays an advert: the badge on the button's corner says so, and goes with the word.
  kit::Image(unlock, "adIconObj", art::kAdIcon, {25, 73}, {26, 26});
  Node& time = kit::Label(root, "timeText", {0, -47}, {90, 26}, 18, palette::kTextGold);
  time.active = false;
}

void LookBuffDes(Node& root) {
  Node& panel = Dialog(root, art::kOfferPanel, {560, 440});
  kit::Label(panel, "titleText", {0, 171}, {440, 48}, 28, palette::kWhite);  // clear of the close button
  kit::PushButton(panel, "closeButton", art::kCloseButton, {254, 194}, {64, 64});
  kit::Image(panel, "IconFrame", art::kIconFrame, {0, 72}, {110, 110});
  kit::Image(panel, "iconObj", art::kBuffIcons[0], {0, 72}, {92, 92});
  kit::Label(panel, "desText", {0, -38}, {480, 84}, 22, palette::kTextSoft, TextAlign::Center, false);
  Node& ads = CaptionButton(panel, "adsButton", art::kButtonOrange, {0, -146}, {240, 84}, "btnText");
  kit::Image(ads, "AdIcon", art::kAdIcon, {-92, 5}, {36, 36});
}

void LookOffLine(Node& root) {
  Node& panel = Dialog(root, art::kDialogPanel, {640, 780});
  kit::Label(panel, "offLineTitleText", {0, 333}, {560, 52}, 32, palette::kWhite);
  kit::Label(panel, "offLineAwayText", {0, 262}, {560, 40}, 26, palette::kTextGold);
  kit::Label(panel, "offLineDesText", {0, 194}, {580, 84}, 22, palette::kTextSoft, TextAlign::Center, false);
  Node& coins = kit::Image(panel, "CoinRow", art::kCounterPill, {0, 100}, {380, 76});
  kit::Image(coins, "CoinIcon", art::kCoinIcon, {-150, 0}, {64, 64});
  kit::Label(coins, "coinNumText", {30, 0}, {280, 56}, 36, palette::kWhite);
  Node& gems = kit::Image(panel, "DiamondRow", art::kCounterPill, {0, 6}, {380, 76});
  kit::Image(gems, "DiamondIcon", art::kDiamondIcon, {-150, 0}, {64, 64});
  kit::Label(gems, "diamondNumText", {30, 0}, {280, 56}, 36, palette::kWhite);
  kit::Label(panel, "offLineTipsText", {0, -112}, {560, 110}, 19, palette::kTextGold, TextAlign::Center, false);
  CaptionButton(panel, "offLineButton", art::kButtonBlue, {-150, -290}, {250, 88}, "offLineBtnText");
  CaptionButton(panel, "offLineAdsButton", art::kButtonOrange, {150, -290}, {250, 88}, "offLineAdsBtnText");
}

void LookGoldenWeapon(Node& root) {
  Node& panel = Dialog(root, art::kDialogPanel, {640, 780});
  kit::Label(panel, "goldenWeaponTitleText", {0, 333}, {460, 52}, 32, palette::kWhite);
  kit::PushButton(panel, "closeButton", art::kCloseButton, {292, 362}, {70, 70});
  kit::Image(panel, "IconFrame", art::kIconFrame, {0, 205}, {150, 150});
  kit::Image(panel, "Icon", art::kWeaponIcons[6], {0, 205}, {130, 130});
  kit::Label(panel, "goldenWeaponDesText", {0, 45}, {596, 150}, 20, palette::kTextSoft, TextAlign::Center, false);
  Node& grant = kit::Image(panel, "GrantRow", art::kCounterPill, {0, -75}, {420, 70});
  kit::Image(grant, "CoinIcon", art::kCoinIcon, {-170, 0}, {58, 58});
  kit::Label(grant, "addCoinText", {24, 0}, {340, 52}, 30, palette::kTextGold);
  kit::Label(panel, "leftTimesText", {0, -150}, {560, 40}, 22, palette::kWhite);
  kit::Label(panel, "serverTimeText", {0, -194}, {560, 34}, 19, palette::kTextSoft);
  CaptionButton(panel, "addCoinButton", art::kButtonOrange, {0, -292}, {280, 88}, "goldenWeaponBtnText");
}

namespace {
// One rebirth skill: its description on the left, the buy button with the price on the right.
Node& SkillRow(Node& panel, const char* skill, float y) {
  const std::string s = skill;
  Node& row = kit::Image(panel, (s + "Row").c_str(), art::kSkillRowPanel, {0, y}, {660, 120});
  kit::Label(row, (s + "AboutText").c_str(), {-96, 0}, {440, 112}, 18, palette::kWhite, TextAlign::Left, false);
  Node& button = kit::PushButton(row, (s + "AboutButton").c_str(), art::kSmallButtonGreen, {228, 0}, {176, 70});
  Node& price = kit::Group(button, (s + "AboutBtnIconAndNumObj").c_str(), {0, 4}, {170, 50});
  kit::Image(price, "Icon", art::kRebirthPointIcon, {-46, 0}, {38, 38});
  kit::Label(price, (s + "AboutCostNumText").c_str(), {36, 0}, {110, 40}, 24, palette::kWhite, TextAlign::Left);
  return button;
}
}  // namespace

void LookRebirth(Node& root) {
  root.size = {750, 1334};
  kit::PushButton(root, "Shade", art::kShade, {0, 0}, {750, 1334});
  Node& panel = kit::Image(root, "Panel", art::kFeaturePanel, {0, -40}, {700, 960});
  panel.button.emplace();
  kit::Label(panel, "rebirthTitleText", {0, 427}, {520, 50}, 34, palette::kWhite);
  kit::PushButton(panel, "closeButton", art::kCloseButton, {318, 455}, {70, 70});
  kit::Label(panel, "rebirthDesText", {0, 350}, {630, 80}, 18, palette::kTextSoft, TextAlign::Center, false);
  kit::Label(panel, "conditionText", {0, 282}, {630, 64}, 21, palette::kWhite, TextAlign::Center, false);
  Node& reward = kit::Image(panel, "RewardRow", art::kCounterPill, {0, 222}, {300, 56});
  kit::Image(reward, "Icon", art::kRebirthPointIcon, {-112, 0}, {50, 50});
  kit::Label(reward, "rewardNumText", {20, 0}, {220, 48}, 30, palette::kTextGold);

  Node& weapon = SkillRow(panel, "weapon", 122);
  // Shown in place of the price once the skill is at its highest level; its words are a label of
  // their own inside it, as on the hero button.
  Node& max =
      kit::Label(weapon, "weaponAboutMaxLvText", {0, 4}, {170, 56}, 18, palette::kWhite, TextAlign::Center, false);
  max.active = false;
  kit::Label(max, "rebirthUpgradeAboutWeaponBtnMaxText", {0, 0}, {170, 56}, 18, palette::kWhite, TextAlign::Center,
             false);
  SkillRow(panel, "coin", -2);
  SkillRow(panel, "stage", -126);
  SkillRow(panel, "worldBoss", -250);

  Node& tips = kit::PushButton(panel, "tipsButton", art::kButtonBlue, {-170, -402}, {260, 88});
  kit::Label(tips, "rebirthBtnTipsText", {0, 5}, {248, 60}, 24, palette::kWhite);
  Node& go = kit::PushButton(panel, "rebirthButton", art::kButtonOrange, {170, -402}, {260, 88});
  kit::Label(go, "rebirthBtnSureText", {0, 5}, {248, 60}, 30, palette::kWhite);

  // The explanation lies over the whole view while it is open, on a panel as big as the view's:
  // the English text runs to some twenty lines, all between the title band and the button.
  Node& panelTips = kit::Image(root, "tipsObj", art::kFeaturePanel, {0, -40}, {700, 960});
  panelTips.button.emplace();
  kit::Label(panelTips, "rebirthTipsTitleText", {0, 427}, {560, 50}, 30, palette::kWhite);
  Node& tipsText =
      kit::Label(panelTips, "rebirthTipsDesText", {0, 14}, {640, 704}, 22, palette::kTextSoft, TextAlign::Left, false);
  tipsText.text->valign = platform::TextVAlign::Top;
  Node& ok = kit::PushButton(panelTips, "tipsCloseButton", art::kButtonGreen, {0, -402}, {260, 88});
  kit::Label(ok, "rebirthTipsBtnText", {0, 5}, {248, 60}, 28, palette::kWhite);
  panelTips.active = false;

  // The question before a rebirth, over the whole view.
  Node& confirm = kit::Group(root, "rebirthConfirmObj", {0, 0}, {750, 1334});
  kit::PushButton(confirm, "ConfirmShade", art::kShade, {0, 0}, {750, 1334});
  Node& ask = kit::Image(confirm, "ConfirmPanel", art::kDialogPanel, {0, 0}, {640, 640});
  ask.button.emplace();
  kit::Label(ask, "rebirthConfirmTitleText", {0, 262}, {560, 52}, 32, palette::kWhite);
  kit::Label(ask, "rebirthConfirmDesText", {0, 20}, {560, 400}, 22, palette::kTextSoft, TextAlign::Left, false);
  Node& no = kit::PushButton(ask, "rebirthCancelButton", art::kButtonBlue, {-150, -240}, {250, 88});
  kit::Label(no, "rebirthCancelBtnText", {0, 5}, {238, 60}, 28, palette::kWhite);
  Node& yes = kit::PushButton(ask, "rebirthConfirmButton", art::kButtonOrange, {150, -240}, {250, 88});
  kit::Label(yes, "rebirthConfirmBtnText", {0, 5}, {238, 60}, 30, palette::kWhite);
  confirm.active = false;
}

}  // namespace screen
