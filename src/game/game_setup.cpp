// SPDX-License-Identifier: MIT
#include "game/game_setup.h"

#include <cstdio>
#include <functional>

#include "battle/battle_templates.h"
#include "game/desktop_keys.h"
#include "game/fight_control.h"
#include "rewards/shop_prices.h"
#include "ui/price_look.h"
#include "game/save_transfer.h"
#include "platform/scene/binding.h"
#include "platform/scene/engine.h"
#include "screen/looks.h"
#include "ui/msg_show.h"
#include "progression/progression_templates.h"
#include "progression/statistics.h"
#include "rewards/reward_templates.h"
#include "weapons/weapon_templates.h"

namespace game {

namespace {
// Connects a tap on the named node to a handler. A missing button is only logged and the setup
// goes on, unlike a missing view, which makes BuildGame give up.
void OnClick(platform::Node& root, const char* name, std::function<void()> handler) {
  platform::Node* n = platform::FindNeeded(root, name);
  if (!n) {
    std::fprintf(stderr, "layout: button '%s' is missing\n", name);
    return;
  }
  // A node that already has a button part keeps it; only its onClick is replaced, so a second call
  // for the same name leaves just the later handler.
  if (!n->button) n->button.emplace();
  n->button->onClick = std::move(handler);
}
}  // namespace

// Order matters here: the templates are registered first, then the screen is built, the views are
// bound, the handlers attached, and Create runs last, when the controller can reach its nodes.
FightControl* BuildGame(platform::Engine& engine) {
  platform::Scene& scene = engine.GetScene();
  RegisterBattleTemplates(scene);
  weapons::RegisterWeaponTemplates(scene);
  rewards::RegisterRewardTemplates(scene);
  progression::RegisterProgressionTemplates(scene);
  progression::RegisterStatisticsTemplate(scene);
  scene.RegisterTemplate(templates::kMsgShow, [](platform::Node& n) {
    screen::LookMsgShow(n);
    n.AddBehaviour<MsgShow>();
  });

  platform::Node& screenRoot = screen::BuildBattleScreen(scene);
  platform::Node* controllerNode = screenRoot.Find("FightControl");
  // The controller sits on the layout's own "FightControl" node if there is one, else on a new
  // child of the root.
  if (!controllerNode) controllerNode = &scene.CreateNode(screenRoot, "FightControl");
  FightControl& fc = controllerNode->AddBehaviour<FightControl>();

  std::vector<std::string> missing = fc.BindViews(screenRoot);
  if (!missing.empty()) {
    for (auto& name : missing) std::fprintf(stderr, "layout: view '%s' is missing\n", name.c_str());
    // Returns before any handler or engine hook is set and before Create, so no save is loaded;
    // the caller must check for null.
    return nullptr;
  }
  fc.monsterSprite = screen::MonsterPictures();
  fc.bossSprite = screen::BossPictures();

  // The handlers and hooks below copy this raw pointer and do not own the controller, so it must
  // outlive them.
  FightControl* c = &fc;
  OnClick(screenRoot, "normalButCanFightBossButton", [c] { c->ClickFightBossButton(); });
  OnClick(screenRoot, "heroTabButton", [c] { c->ClickHeroTab(); });
  OnClick(screenRoot, "weaponTabButton", [c] { c->ClickWeaponTab(); });
  OnClick(screenRoot, "shopTabButton", [c] { c->ClickShopTab(); });
  OnClick(screenRoot, "settingTabButton", [c] { c->ClickSettingTab(); });
  OnClick(screenRoot, "shopButton", [c] { c->ClickAdsToGetDiamond(); });
  OnClick(screenRoot, "heroLvUpButton", [c] { c->ClickHeroLvUpButton(); });
  // Both buttons of an on/off pair call the same method, which gets no hint of which one was
  // tapped.
  OnClick(screenRoot, "musicOnButton", [c] { c->ClickMusicSettingButton(); });
  OnClick(screenRoot, "musicOffButton", [c] { c->ClickMusicSettingButton(); });
  OnClick(screenRoot, "autoFightBossOnButton", [c] { c->ClickAutoFightBossSettingButton(); });
  OnClick(screenRoot, "autoFightBossOffButton", [c] { c->ClickAutoFightBossSettingButton(); });
  OnClick(screenRoot, "showSkillEffectOnButton", [c] { c->ClickShowSkillEffectSettingButton(); });
  OnClick(screenRoot, "showSkillEffectOffButton", [c] { c->ClickShowSkillEffectSettingButton(); });
  OnClick(screenRoot, "batteryModeOnButton", [c] { c->ClickBatteryModeSettingButton(); });
  OnClick(screenRoot, "batteryModeOffButton", [c] { c->ClickBatteryModeSettingButton(); });
  OnClick(screenRoot, "notationButton", [c] { c->ClickNotationSettingButton(); });
  OnClick(screenRoot, "statisticsButton", [c] { c->OpenStatisticsView(); });
  OnClick(screenRoot, "exportSaveButton", [c] { c->ClickExportSave(); });
  OnClick(screenRoot, "importSaveButton", [c] { c->ClickImportSave(); });
  AttachSaveTransferLabels(screenRoot);
  // The condition is passed as a function, not as a result: the save is loaded only in Create
  // below, so a value taken here would predate the stored diamonds.
  AddPriceLook(screenRoot.Find("heroLvUpButton"), screenRoot.Find("heroLvUpCostDiamondNumText"),
               [c] { return rewards::HeroLvUpPayable(*c); });
  AddPriceLook(screenRoot.Find("shopButton"), nullptr, [c] { return rewards::ShopClaimReady(*c); });

  engine.onApplicationPause = [c](bool paused) { c->OnApplicationPause(paused); };
  engine.GetInput().onKey = [c](platform::Input::Key key) { HandleKey(*c, key); };
  // Comes after the pause and key hooks are in place; Start is left to the first frame.
  fc.Create();
  return &fc;
}

}  // namespace game
