// SPDX-License-Identifier: MIT
#pragma once

namespace platform {
class Node;
}

// Looks of the reward and progression views. Every piece carries the name its behaviour binds.
namespace screen {

// Full-screen touch catcher with "blackBgObj" (hidden) and the spinner "circleObj".
void LookHoldingOn(platform::Node& root);
// The thanks letter: "titleText", "desText" and "getButton" with "btnText".
void LookThanks(platform::Node& root);
// A buff button: "iconObj", and "unlockText" or "timeText" below it.
void LookBuff(platform::Node& root);
// A buff offer: "titleText", "iconObj", "desText", "adsButton" with "btnText", "closeButton".
void LookBuffDes(platform::Node& root);
// The offline reward: "offLineTitleText", "offLineAwayText", "offLineDesText", "coinNumText", "diamondNumText",
// "offLineTipsText", "offLineButton" with "offLineBtnText", "offLineAdsButton" with "offLineAdsBtnText".
void LookOffLine(platform::Node& root);

// The golden weapon: "goldenWeaponTitleText", the big icon, "goldenWeaponDesText", "addCoinText",
// "leftTimesText", "serverTimeText", "addCoinButton" with "goldenWeaponBtnText", "closeButton".
void LookGoldenWeapon(platform::Node& root);

// The rebirth view: "rebirthTitleText", "rebirthDesText", "conditionText", "rewardNumText", four
// skill rows ("weaponAboutText" + "weaponAboutButton" with "weaponAboutBtnIconAndNumObj" /
// "weaponAboutCostNumText" / "weaponAboutMaxLvText", likewise coin, stage and worldBoss), "tipsButton",
// "rebirthButton", "closeButton" and the explanation panel "tipsObj" with its "tipsCloseButton".
void LookRebirth(platform::Node& root);

}  // namespace screen
