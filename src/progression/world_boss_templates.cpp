#include <functional>

#include "platform/scene/node.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/scene.h"
#include "progression/progression_templates.h"
#include "progression/world_boss.h"
#include "screen/world_boss_looks.h"

namespace progression {

namespace {

using platform::Node;

void BindWorldBoss(Node& root) {
  screen::LookWorldBoss(root);
  WorldBoss& w = root.AddBehaviour<WorldBoss>();
  w.bossNameText = root.Find("bossNameText");
  w.bossHpScrollBar = root.Find("bossHpScrollBar");
  w.bossHpText = root.Find("bossHpText");
  w.leftTimesText = root.Find("leftTimesText");
  w.upgradeDesText = root.Find("upgradeDesText");
  w.upgradeCostText = root.Find("upgradeCostText");
  w.addTimesView = root.Find("addTimesView");
  w.buyTimesCostText = root.Find("buyTimesCostText");
  w.fightResultView = root.Find("fightResultView");
  w.fightResultText = root.Find("fightResultText");
  w.fightResultRewardNumText = root.Find("fightResultRewardNumText");
  w.serverTimeText = root.Find("serverTimeText");
  w.worldBossTitleText = root.Find("worldBossTitleText");
  w.worldBossDesText = root.Find("worldBossDesText");
  w.worldBossFightBtnText = root.Find("worldBossFightBtnText");
  w.worldBossBuyTimesTitleText = root.Find("worldBossBuyTimesTitleText");
  w.worldBossBuyTimesDesText = root.Find("worldBossBuyTimesDesText");
  w.worldBossBuyTimesBtnText = root.Find("worldBossBuyTimesBtnText");
  w.worldBossFightResultTitleText = root.Find("worldBossFightResultTitleText");
  w.worldBossFightResultBtnText = root.Find("worldBossFightResultBtnText");

  WorldBoss* p = &w;
  platform::OnClick(root.Find("fightButton"), [p] { p->ClickFightBtn(); });
  platform::OnClick(root.Find("addTimesButton"), [p] { p->ClickBuyTimesBtn(); });
  platform::OnClick(root.Find("closeButton"), [p] { p->ClickCloseBtn(); });
  platform::OnClick(root.Find("buyTimesButton"), [p] { p->ClickBuyBtnInAddTimesView(); });
  platform::OnClick(root.Find("addTimesCloseButton"), [p] { p->ClickCloseBtnInAddTimesView(); });
  platform::OnClick(root.Find("getFightRewardButton"), [p] { p->ClickGetFightRewardBtn(); });
  if (Node* up = root.Find("upgradeButton"); up && up->button) {
    // A press starts the hold, a release ends it, and the click (after its release) buys once.
    up->button->onPress = [p] { p->StartPressingUpgradeButton(); };
    up->button->onRelease = [p] { p->EndPressingUpgradeButton(); };
    up->button->onClick = [p] { p->TapUpgradeButton(); };
  }
}

}  // namespace

void RegisterWorldBossTemplates(platform::Scene& scene) { scene.RegisterTemplate(templates::kWorldBoss, BindWorldBoss); }

}  // namespace progression
