// SPDX-License-Identifier: MIT
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "battle/hurt_show.h"
#include "game/fight_control.h"
#include "platform/scene/binding.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/engine.h"
#include "platform/scene/node.h"
#include "platform/store/store.h"
#include "ricochet_version.h"
#include "screen/looks.h"
#include "ui/language.h"
#include "ui/msg_show.h"
#include "ui/notation.h"
#include "ui/settings_state.h"

namespace {
// The battery, notation and statistics rows are looked up by name when used rather than bound as
// views: they are late additions that nothing but these settings reads. The lookup is checked all
// the same.
platform::Node* ScreenNode(platform::Node& controllerNode, const char* name) {
  platform::Node* root = controllerNode.Parent();
  return root ? platform::FindNeeded(*root, name) : nullptr;
}
}  // namespace

std::string FightControl::ChangeLongNumToStringK(double num) const { return ::ChangeLongNumToStringK(num); }

void FightControl::InitUITextLanguage() {
  const Language& l = *language;
  platform::SetText(fightBossBtnText, l.GetLanguageText("FightBossBtn"));
  platform::SetText(menuHeroToggleText, l.GetLanguageText("MenuHeroToggle"));
  platform::SetText(menuWeaponToggleText, l.GetLanguageText("MenuWeaponToggle"));
  platform::SetText(menuShopToggleText, l.GetLanguageText("MenuShopToggle"));
  platform::SetText(menuSettingToggleText, l.GetLanguageText("MenuSettingToggle"));
  platform::SetText(menuHeroDesText, l.GetLanguageText("MenuHeroDes"));
  platform::SetText(menuHeroBuyBtnMaxText, l.GetLanguageText("MenuHeroBuyBtnMax"));
  platform::SetText(menuShopDesText, l.GetLanguageText("MenuShopDes"));
  platform::SetText(menuShopBtnText, l.GetLanguageText("MenuShopBtn"));
  platform::SetText(menuSettingMusicText, l.GetLanguageText("MenuSettingMusic"));
  platform::SetText(menuSettingAutoFightBossText, l.GetLanguageText("MenuSettingAutoFightBoss"));
  platform::SetText(menuSettingShowSkillEffectText, l.GetLanguageText("MenuSettingShowSkillEffect"));
  platform::SetText(ScreenNode(GetNode(), "menuSettingBatteryModeText"), l.GetLanguageText("MenuSettingBatteryMode"));
  const std::string on = l.GetLanguageText("MenuSettingBtnOn");
  const std::string off = l.GetLanguageText("MenuSettingBtnOff");
  platform::SetText(menuSettingMusicBtnOnText, on);
  platform::SetText(menuSettingAutoFightBossBtnOnText, on);
  platform::SetText(menuSettingShowSkillEffectBtnOnText, on);
  platform::SetText(menuSettingMusicBtnOffText, off);
  platform::SetText(menuSettingAutoFightBossBtnOffText, off);
  platform::SetText(menuSettingShowSkillEffectBtnOffText, off);
  platform::SetText(ScreenNode(GetNode(), "menuSettingBatteryModeBtnOnText"), on);
  platform::SetText(ScreenNode(GetNode(), "menuSettingBatteryModeBtnOffText"), off);
  platform::SetText(menuSettingTipsText, l.GetLanguageText("MenuSettingTips"));
  platform::SetText(ScreenNode(GetNode(), "menuSettingNotationText"), l.GetLanguageText("MenuSettingNotation"));
  platform::SetText(ScreenNode(GetNode(), "menuSettingStatisticsText"), l.GetLanguageText("MenuSettingStatistics"));
  platform::SetText(ScreenNode(GetNode(), "menuSettingStatisticsBtnText"),
                    l.GetLanguageText("MenuSettingStatisticsBtn"));
  // Not a text to translate, but a label like the others: its key's text is "v[0]" in each language.
  platform::SetText(ScreenNode(GetNode(), "menuSettingVersionText"),
                    l.GetLanguageText("MenuSettingVersion", ricochet::kVersion));
}

namespace {
// Live messages of both layers, newest first: they share one place on screen and stack as one.
std::vector<MsgShow*> LiveMessages(std::initializer_list<platform::Node*> areas) {
  std::vector<MsgShow*> out;
  for (platform::Node* area : areas)
    if (area)
      for (auto& n : area->Children())
        if (MsgShow* m = n->IsAlive() ? n->GetBehaviour<MsgShow>() : nullptr) out.push_back(m);
  std::sort(out.begin(), out.end(), [](MsgShow* a, MsgShow* b) { return a->GetNode().Id() > b->GetNode().Id(); });
  return out;
}
}  // namespace

void FightControl::ShowMsg(const std::string& s, MsgLayer layer) {
  platform::Node* area = layer == MsgLayer::Battle && battleMsgArea ? battleMsgArea : msgArea;
  if (!area) return;
  // Said again while it is still up: the one on screen stays and lives on, rather than a pile
  // of copies (a held button repeats its message twenty times a second).
  for (auto& n : area->Children())
    if (MsgShow* m = n->IsAlive() ? n->GetBehaviour<MsgShow>() : nullptr; m && m->Words() == s) {
      m->Refresh();
      return;
    }
  platform::Node& node = GetScene().Instantiate(templates::kMsgShow, *area, {0, 0});
  MsgShow* fresh = node.GetBehaviour<MsgShow>();
  if (!fresh) return;
  fresh->Init(s);
  // Each older message moves up until it clears the one below it; they all rise alike after.
  float below = 0.5f * fresh->Height();
  for (MsgShow* m : LiveMessages({msgArea, battleMsgArea})) {
    if (m == fresh) continue;
    platform::Node& n = m->GetNode();
    const float lowest = below + MsgShow::kGap + 0.5f * m->Height();
    const float bound = n.position.y + m->lift;
    if (bound < lowest) m->lift += lowest - bound;
    below = std::max(bound, lowest) + 0.5f * m->Height();
  }
}

void FightControl::ReduceAllTab() {
  platform::SetActive(heroTab, false);
  platform::SetActive(weaponTab, false);
  platform::SetActive(shopTab, false);
  platform::SetActive(settingTab, false);
}

void FightControl::ClickHeroTab() {
  ReduceAllTab();
  platform::SetActive(heroTab, true);
}

void FightControl::ClickWeaponTab() {
  ReduceAllTab();
  platform::SetActive(weaponTab, true);
}

void FightControl::ClickShopTab() {
  ReduceAllTab();
  platform::SetActive(shopTab, true);
}

void FightControl::ClickSettingTab() {
  ReduceAllTab();
  platform::SetActive(settingTab, true);
}

namespace {
void ShowPair(platform::Node* onButton, platform::Node* offButton, int32_t v) {
  platform::SetActive(onButton, v != 0);
  platform::SetActive(offButton, v == 0);
}
}  // namespace

void FightControl::UpdateMusicSetting(int32_t v) {
  ShowPair(musicOnButton, musicOffButton, v);
  if (platform::MusicPlayer* music = GetEngine().music) {
    if (v != 0)
      music->Play();
    else
      music->Stop();
  }
  if (v != settingMusic) {
    settingMusic = v;
    Store().SetInt(SettingsState::kSettingMusic, v);
  }
}

void FightControl::ClickMusicSettingButton() { UpdateMusicSetting(settingMusic != 0 ? 0 : 1); }

void FightControl::UpdateAutoFightBossSetting(int32_t v) {
  ShowPair(autoFightBossOnButton, autoFightBossOffButton, v);
  if (v != settingAutoFightBoss) {
    settingAutoFightBoss = v;
    Store().SetInt(SettingsState::kSettingAutoFightBoss, v);
  }
}

void FightControl::ClickAutoFightBossSettingButton() { UpdateAutoFightBossSetting(settingAutoFightBoss != 0 ? 0 : 1); }

void FightControl::UpdateShowSkillEffectSetting(int32_t v) {
  ShowPair(showSkillEffectOnButton, showSkillEffectOffButton, v);
  if (v != settingShowSkillEffect) {
    settingShowSkillEffect = v;
    Store().SetInt(SettingsState::kSettingShowSkillEffect, v);
  }
}

void FightControl::ClickShowSkillEffectSettingButton() {
  UpdateShowSkillEffectSetting(settingShowSkillEffect != 0 ? 0 : 1);
}

void FightControl::UpdateBatteryModeSetting(int32_t v) {
  ShowPair(ScreenNode(GetNode(), "batteryModeOnButton"), ScreenNode(GetNode(), "batteryModeOffButton"), v);
  // Only the drawing slows down; frame time stays game time, so a battle plays out the same.
  GetEngine().frameRateCap = v != 0 ? 30 : 0;
  if (v != settingBatteryMode) {
    settingBatteryMode = v;
    Store().SetInt(SettingsState::kSettingBatteryMode, v);
  }
}

void FightControl::ClickBatteryModeSettingButton() { UpdateBatteryModeSetting(settingBatteryMode != 0 ? 0 : 1); }

namespace {
constexpr const char* kNotationNames[kNotationCount] = {"MenuSettingNotationLetters", "MenuSettingNotationScientific",
                                                        "MenuSettingNotationEngineering"};
}  // namespace

void FightControl::UpdateNotationSetting(int32_t v) {
  if (v < 0 || v >= kNotationCount) v = 0;
  SetNotation(static_cast<Notation>(v));
  if (language)
    platform::SetText(ScreenNode(GetNode(), "menuSettingNotationBtnText"),
                      language->GetLanguageText(kNotationNames[v]));
  if (v != settingNotation) {
    settingNotation = v;
    Store().SetInt(SettingsState::kSettingNotation, v);
    RefreshAmounts();
  }
}

void FightControl::ClickNotationSettingButton() { UpdateNotationSetting((settingNotation + 1) % kNotationCount); }

void FightControl::RefreshAmounts() {
  // The counters, the combat power and the damage numbers in flight are what the battle screen
  // shows in the notation; the feature views cover the settings tab while they are open.
  UpdateCoinNum(0);
  UpdateDiamondNum(0);
  UpdateBlueDiamondNum(0);
  UpdateRebirthPointNum(0);
  UpdatePowerPointShow();
  if (hurtArea)
    for (auto& n : hurtArea->Children())
      if (auto* show = n->IsAlive() ? n->GetBehaviour<HurtShow>() : nullptr) show->ShowHurt();
}
