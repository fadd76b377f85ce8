#include "game/fight_control.h"
#include "platform/engine.h"
#include "platform/node.h"
#include "platform/store.h"
#include "screen/looks.h"
#include "ui/language.h"
#include "ui/msg_show.h"
#include "ui/notation.h"

std::string FightControl::ChangeLongNumToStringK(double num) const { return ::ChangeLongNumToStringK(num); }

void FightControl::InitUITextLanguage() {
  const Language& l = *language;
  SetText(fightBossBtnText, l.GetLanguageText("FightBossBtn"));
  SetText(menuHeroToggleText, l.GetLanguageText("MenuHeroToggle"));
  SetText(menuWeaponToggleText, l.GetLanguageText("MenuWeaponToggle"));
  SetText(menuShopToggleText, l.GetLanguageText("MenuShopToggle"));
  SetText(menuSettingToggleText, l.GetLanguageText("MenuSettingToggle"));
  SetText(menuHeroDesText, l.GetLanguageText("MenuHeroDes"));
  SetText(menuHeroBuyBtnMaxText, l.GetLanguageText("MenuHeroBuyBtnMax"));
  SetText(menuShopDesText, l.GetLanguageText("MenuShopDes"));
  SetText(menuShopBtnText, l.GetLanguageText("MenuShopBtn"));
  SetText(menuSettingMusicText, l.GetLanguageText("MenuSettingMusic"));
  SetText(menuSettingAutoFightBossText, l.GetLanguageText("MenuSettingAutoFightBoss"));
  SetText(menuSettingShowSkillEffectText, l.GetLanguageText("MenuSettingShowSkillEffect"));
  const std::string on = l.GetLanguageText("MenuSettingBtnOn");
  const std::string off = l.GetLanguageText("MenuSettingBtnOff");
  SetText(menuSettingMusicBtnOnText, on);
  SetText(menuSettingAutoFightBossBtnOnText, on);
  SetText(menuSettingShowSkillEffectBtnOnText, on);
  SetText(menuSettingMusicBtnOffText, off);
  SetText(menuSettingAutoFightBossBtnOffText, off);
  SetText(menuSettingShowSkillEffectBtnOffText, off);
  SetText(menuSettingTipsText, l.GetLanguageText("MenuSettingTips"));
}

void FightControl::ShowMsg(const std::string& s) {
  if (!msgArea) return;
  platform::Node& n = GetScene().Instantiate(templates::kMsgShow, *msgArea, {0, 0});
  if (auto* msg = n.GetBehaviour<MsgShow>()) msg->Init(s);
}

void FightControl::ReduceAllTab() {
  SetActive(heroTab, false);
  SetActive(weaponTab, false);
  SetActive(shopTab, false);
  SetActive(settingTab, false);
}

void FightControl::ClickHeroTab() {
  ReduceAllTab();
  SetActive(heroTab, true);
}

void FightControl::ClickWeaponTab() {
  ReduceAllTab();
  SetActive(weaponTab, true);
}

void FightControl::ClickShopTab() {
  ReduceAllTab();
  SetActive(shopTab, true);
}

void FightControl::ClickSettingTab() {
  ReduceAllTab();
  SetActive(settingTab, true);
}

namespace {
void ShowPair(platform::Node* onButton, platform::Node* offButton, int32_t v) {
  FightControl::SetActive(onButton, v != 0);
  FightControl::SetActive(offButton, v == 0);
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
    Store().SetInt("settingMusic", v);
  }
}

void FightControl::ClickMusicSettingButton() { UpdateMusicSetting(settingMusic != 0 ? 0 : 1); }

void FightControl::UpdateAutoFightBossSetting(int32_t v) {
  ShowPair(autoFightBossOnButton, autoFightBossOffButton, v);
  if (v != settingAutoFightBoss) {
    settingAutoFightBoss = v;
    Store().SetInt("settingAutoFightBoss", v);
  }
}

void FightControl::ClickAutoFightBossSettingButton() { UpdateAutoFightBossSetting(settingAutoFightBoss != 0 ? 0 : 1); }

void FightControl::UpdateShowSkillEffectSetting(int32_t v) {
  ShowPair(showSkillEffectOnButton, showSkillEffectOffButton, v);
  if (v != settingShowSkillEffect) {
    settingShowSkillEffect = v;
    Store().SetInt("settingShowSkillEffect", v);
  }
}

void FightControl::ClickShowSkillEffectSettingButton() {
  UpdateShowSkillEffectSetting(settingShowSkillEffect != 0 ? 0 : 1);
}
