// SPDX-License-Identifier: MIT
#include "game/fight_control.h"
#include "platform/scene/binding.h"
#include "platform/scene/node.h"

namespace {

// Every view reference with the node name the layout gives it.
const platform::NodeField<FightControl> kViews[] = {
    {"coinNumText", &FightControl::coinNumText},
    {"diamondNumText", &FightControl::diamondNumText},
    {"blueDiamondNumText", &FightControl::blueDiamondNumText},
    {"rebirthPointNumText", &FightControl::rebirthPointNumText},
    {"coinResourceObj", &FightControl::coinResourceObj},
    {"blueDiamondResourceObj", &FightControl::blueDiamondResourceObj},
    {"rebirthPointResourceObj", &FightControl::rebirthPointResourceObj},
    {"stageText", &FightControl::stageText},
    {"rankObj", &FightControl::rankObj},
    {"rankText", &FightControl::rankText},
    {"fightTimeBar", &FightControl::fightTimeBar},
    {"fightTimeText", &FightControl::fightTimeText},
    {"normalButCanFightBossButton", &FightControl::normalButCanFightBossButton},
    {"fightBossBtnText", &FightControl::fightBossBtnText},
    {"powerPointText", &FightControl::powerPointText},
    {"heroArea", &FightControl::heroArea},
    {"monsterArea", &FightControl::monsterArea},
    {"effectArea", &FightControl::effectArea},
    {"hurtArea", &FightControl::hurtArea},
    {"dropArea", &FightControl::dropArea},
    {"heroTab", &FightControl::heroTab},
    {"weaponTab", &FightControl::weaponTab},
    {"shopTab", &FightControl::shopTab},
    {"settingTab", &FightControl::settingTab},
    {"weaponView", &FightControl::weaponView},
    {"musicOnButton", &FightControl::musicOnButton},
    {"musicOffButton", &FightControl::musicOffButton},
    {"autoFightBossOnButton", &FightControl::autoFightBossOnButton},
    {"autoFightBossOffButton", &FightControl::autoFightBossOffButton},
    {"showSkillEffectOnButton", &FightControl::showSkillEffectOnButton},
    {"showSkillEffectOffButton", &FightControl::showSkillEffectOffButton},
    {"heroLvUpTitleText", &FightControl::heroLvUpTitleText},
    {"heroLvUpIconCostObj", &FightControl::heroLvUpIconCostObj},
    {"heroLvUpCostDiamondNumText", &FightControl::heroLvUpCostDiamondNumText},
    {"heroLvUpMaxLvText", &FightControl::heroLvUpMaxLvText},
    {"heroLvUpRedDotObj", &FightControl::heroLvUpRedDotObj},
    {"shopTitleText", &FightControl::shopTitleText},
    {"shopLeftTimesText", &FightControl::shopLeftTimesText},
    {"shopButtonText", &FightControl::shopButtonText},
    {"shopRedDotObj", &FightControl::shopRedDotObj},
    {"shopRedDotText", &FightControl::shopRedDotText},
    {"msgArea", &FightControl::msgArea},
    {"battleMsgArea", &FightControl::battleMsgArea},
    {"offLineArea", &FightControl::offLineArea},
    {"holdingOnArea", &FightControl::holdingOnArea},
    {"thanksArea", &FightControl::thanksArea},
    {"buffArea", &FightControl::buffArea},
    {"menuHeroToggleText", &FightControl::menuHeroToggleText},
    {"menuWeaponToggleText", &FightControl::menuWeaponToggleText},
    {"menuShopToggleText", &FightControl::menuShopToggleText},
    {"menuSettingToggleText", &FightControl::menuSettingToggleText},
    {"menuHeroDesText", &FightControl::menuHeroDesText},
    {"menuHeroBuyBtnMaxText", &FightControl::menuHeroBuyBtnMaxText},
    {"menuShopDesText", &FightControl::menuShopDesText},
    {"menuShopBtnText", &FightControl::menuShopBtnText},
    {"menuSettingMusicText", &FightControl::menuSettingMusicText},
    {"menuSettingAutoFightBossText", &FightControl::menuSettingAutoFightBossText},
    {"menuSettingShowSkillEffectText", &FightControl::menuSettingShowSkillEffectText},
    {"menuSettingMusicBtnOnText", &FightControl::menuSettingMusicBtnOnText},
    {"menuSettingMusicBtnOffText", &FightControl::menuSettingMusicBtnOffText},
    {"menuSettingAutoFightBossBtnOnText", &FightControl::menuSettingAutoFightBossBtnOnText},
    {"menuSettingAutoFightBossBtnOffText", &FightControl::menuSettingAutoFightBossBtnOffText},
    {"menuSettingShowSkillEffectBtnOnText", &FightControl::menuSettingShowSkillEffectBtnOnText},
    {"menuSettingShowSkillEffectBtnOffText", &FightControl::menuSettingShowSkillEffectBtnOffText},
    {"menuSettingTipsText", &FightControl::menuSettingTipsText},
};
}  // namespace

// Reads the names from kViews, the same table that BindViews walks, so the list a caller gets here
// is the list the binding asks for. It needs no controller and no built screen, as the function is
// static and the table is constant. A name is the string in the row, not the C++ member: if the
// two are spelled differently, the string is what the layout has to contain.
std::vector<std::string> FightControl::ViewNames() {
  std::vector<std::string> names;
  // Each name is copied into its own std::string, in table order, so the caller may change or keep
  // the result without touching kViews.
  for (const auto& view : kViews) names.emplace_back(view.name);
  return names;
}

// Works only from the rows of kViews. A new platform::Node* member therefore needs a row as well;
// without one it stays nullptr and its name is not in the returned list, so BuildGame would go on
// as if the layout were complete. A row that pairs a name with the wrong member also compiles,
// since the members all have the same type: {"heroTab", &FightControl::shopTab} would put the hero
// tab's node in shopTab.
std::vector<std::string> FightControl::BindViews(platform::Node& screenRoot) {
  // This has to run before Start, which already uses bound nodes such as shopRedDotObj. The
  // `language` pointer has no row because it is no node: Start sets it from the table the
  // controller owns. Buttons that are only tapped, such as "heroTabButton", have no row either;
  // BuildGame finds them by name when it attaches their handlers.
  return platform::BindByName(screenRoot, *this, kViews);
}
