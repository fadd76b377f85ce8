// SPDX-License-Identifier: MIT
#include "game/fight_control.h"
#include "platform/scene/node.h"
#include "platform/scene/node_helpers.h"
#include "ui/fixed_format.h"
#include "ui/language.h"

// With automatic fights on, a boss that can be challenged is challenged at once.
void FightControl::TickAutoBossFight() {
  if (platform::Showing(normalButCanFightBossButton) && settingAutoFightBoss == 1)
    UpdateStage(false, 0, FightState::BossFight);
}

void FightControl::TickBossTimer(float frameTime) {
  if (fightState != FightState::BossFight) return;
  bossFightTimeLeft -= frameTime;
  if (bossFightTimeLeft <= 0) {
    // Pinned before the bar and the text below read it, so a long last frame does not show as
    // negative time.
    bossFightTimeLeft = 0;
    UpdateStage(true, 0, FightState::NormalFight);
    // Picked while the setting still holds its old value: after the reset below, the test would
    // choose the plain tips every time.
    ShowMsg(language->GetLanguageText(settingAutoFightBoss != 0 ? "FightBossFailCloseAutoTips" : "FightBossFailTips"),
            MsgLayer::Battle);
    // Left at 1, the setting would let TickAutoBossFight start the next challenge as soon as the
    // button shows again.
    UpdateAutoFightBossSetting(0);
  }
  if (fightTimeBar && fightTimeBar->bar) fightTimeBar->bar->fill = bossFightTimeLeft / bossFightTimeLimit;
  platform::SetText(fightTimeText,
                    language->GetLanguageText("FightBossLeftTime", ui::FormatFixed(bossFightTimeLeft, 1)));
}
