// SPDX-License-Identifier: MIT
#include "game/fight_control.h"
#include "platform/scene/binding.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "progression/progression_templates.h"
#include "progression/world_boss.h"
#include "screen/world_boss_looks.h"
#include "ui/price_look.h"

namespace progression {

namespace {

using platform::Node;

// Sets up the world boss view on a root node: it applies the look, adds the WorldBoss behaviour,
// binds its node fields by name and connects the buttons and price looks to it. The register
// function hands this binder to the scene under the view's template key. The callbacks keep a
// plain pointer to the behaviour, so the behaviour has to live as long as the buttons that call
// it.
void BindWorldBoss(Node& root) {
  screen::LookWorldBoss(root);
  WorldBoss& w = root.AddBehaviour<WorldBoss>();
  platform::NodeBinder b(root);
  b.Fields(w, {{"bossNameText", &WorldBoss::bossNameText},
               {"bossHpScrollBar", &WorldBoss::bossHpScrollBar},
               {"bossHpText", &WorldBoss::bossHpText},
               {"leftTimesText", &WorldBoss::leftTimesText},
               {"upgradeDesText", &WorldBoss::upgradeDesText},
               {"upgradeCostText", &WorldBoss::upgradeCostText},
               {"addTimesView", &WorldBoss::addTimesView},
               {"buyTimesCostText", &WorldBoss::buyTimesCostText},
               {"fightResultView", &WorldBoss::fightResultView},
               {"fightResultText", &WorldBoss::fightResultText},
               {"fightResultRewardNumText", &WorldBoss::fightResultRewardNumText},
               {"serverTimeText", &WorldBoss::serverTimeText},
               {"worldBossTitleText", &WorldBoss::worldBossTitleText},
               {"worldBossDesText", &WorldBoss::worldBossDesText},
               {"worldBossFightBtnText", &WorldBoss::worldBossFightBtnText},
               {"worldBossBuyTimesTitleText", &WorldBoss::worldBossBuyTimesTitleText},
               {"worldBossBuyTimesDesText", &WorldBoss::worldBossBuyTimesDesText},
               {"worldBossBuyTimesBtnText", &WorldBoss::worldBossBuyTimesBtnText},
               {"worldBossFightResultTitleText", &WorldBoss::worldBossFightResultTitleText},
               {"worldBossFightResultBtnText", &WorldBoss::worldBossFightResultBtnText}});

  // Captured by value in the callbacks below. It points to the behaviour added to root, not to a
  // local, so it outlives this function.
  WorldBoss* p = &w;
  b.OnClick("fightButton", [p] { p->ClickFightBtn(); });
  b.OnClick("addTimesButton", [p] { p->ClickBuyTimesBtn(); });
  b.OnClick("closeButton", [p] { p->ClickCloseBtn(); });
  b.OnClick("buyTimesButton", [p] { p->ClickBuyBtnInAddTimesView(); });
  b.OnClick("addTimesCloseButton", [p] { p->ClickCloseBtnInAddTimesView(); });
  b.OnClick("getFightRewardButton", [p] { p->ClickGetFightRewardBtn(); });
  // This button needs press and release as well as a click, so it is fetched itself; if it isn't
  // found, the wiring is skipped.
  if (platform::Button* up = b.FindButton("upgradeButton")) {
    // A press starts the hold, a release ends it, and the click (after its release) buys once.
    up->onPress = [p] { p->StartPressingUpgradeButton(); };
    up->onRelease = [p] { p->EndPressingUpgradeButton(); };
    // The click also arrives at the end of a long hold, so it goes to TapUpgradeButton, which buys
    // nothing when the hold has already bought the levels.
    up->onClick = [p] { p->TapUpgradeButton(); };
  }
  // The bonus is bought with blue diamonds; the fight times have their own view with its price.
  AddPriceLook(b.Find("upgradeButton"), b.Find("upgradeCostText"),
               [p] { return !p->Started() || p->fightControl->blueDiamondNum >= p->upgradeCostNum; });
  // The test is true until the view has started: fightControl begins as null, and the || keeps it
  // from being read too early. An exact balance is enough, so a cost of 40 passes with 40 diamonds
  // and fails with 39.
  AddPriceLook(b.Find("buyTimesButton"), b.Find("buyTimesCostText"),
               [p] { return !p->Started() || p->fightControl->diamondNum >= p->buyTimesCostNum; });
}

}  // namespace

void RegisterWorldBossTemplates(platform::Scene& scene) {
  scene.RegisterTemplate(templates::kWorldBoss, BindWorldBoss);
}

}  // namespace progression
