// SPDX-License-Identifier: MIT
#pragma once

namespace platform {
class Node;
}

namespace screen {

// The world boss view. Main panel: "worldBossTitleText", "closeButton", the boss picture,
// "bossNameText", "bossHpScrollBar" (a fill bar) with "bossHpText", "serverTimeText",
// "worldBossDesText", "leftTimesText" with "addTimesButton", "fightButton" with
// "worldBossFightBtnText", "upgradeDesText" and "upgradeButton" with "upgradeCostText".
// Buy panel "addTimesView" (hidden): "worldBossBuyTimesTitleText", "worldBossBuyTimesDesText",
// "buyTimesCostText", "buyTimesButton" with "worldBossBuyTimesBtnText", "addTimesCloseButton".
// Result panel "fightResultView" (hidden): "worldBossFightResultTitleText", "fightResultText",
// "fightResultRewardNumText", "getFightRewardButton" with "worldBossFightResultBtnText".
void LookWorldBoss(platform::Node& root);

}  // namespace screen
