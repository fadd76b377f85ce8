// SPDX-License-Identifier: MIT
#include "screen/art/art.h"
#include "screen/battle_screen_parts.h"
#include "screen/palette.h"
#include "screen/save_transfer_looks.h"
#include "screen/screen_kit.h"

namespace screen::parts {
namespace {

// Shows `caption` only while `live` has no text, so the two never stand on the button together.
class CaptionUntilText final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "CaptionUntilText"; }
  void Update(float) override {
    bool empty = !live->text || live->text->content.empty();
    caption->active = empty;
    live->active = !empty;
  }
  platform::Node* caption = nullptr;
  platform::Node* live = nullptr;
};

using platform::Node;
using platform::TextAlign;
using platform::Vec2;

constexpr float kTabY = -636;
constexpr float kPanelY = -490;
constexpr float kTabX[4] = {-277.5f, -92.5f, 92.5f, 277.5f};

// A tab's panel, carrying the marker over its own tab so the open tab lights up with it.
Node& Panel(Node& menu, const char* name, int tab) {
  Node& panel = kit::Image(menu, name, art::kMenuPanel, {0, kPanelY}, {740, 232});
  kit::Image(panel, "TabMarker", art::kTabMarker, {kTabX[tab], kTabY - kPanelY}, {182, 62});
  return panel;
}

Node& RedDot(Node& parent, const char* name, Vec2 at) {
  Node& dot = kit::Image(parent, name, art::kRedDot, at, {30, 30});
  dot.active = false;
  return dot;
}

void BuildHeroPanel(Node& panel) {
  Node& portrait = kit::Image(panel, "HeroPortrait", art::kIconFrame, {-284, 4}, {120, 120});
  kit::Image(portrait, "Icon", art::kBuffIcons[0], {0, 0}, {100, 100});
  kit::Label(panel, "heroLvUpTitleText", {-46, 56}, {328, 44}, 30, palette::kTextGold);
  // The text box ends short of the button, which starts at x = 130.
  kit::Label(panel, "menuHeroDesText", {-46, -16}, {328, 84}, 20, palette::kTextSoft, TextAlign::Center, false);
  Node& button = kit::PushButton(panel, "heroLvUpButton", art::kButtonGreen, {240, -4}, {220, 84});
  kit::Image(button, "heroLvUpIconCostObj", art::kDiamondIcon, {-58, 5}, {44, 44});
  kit::Label(button, "heroLvUpCostDiamondNumText", {18, 5}, {110, 44}, 30, palette::kWhite);
  Node& max = kit::Label(button, "heroLvUpMaxLvText", {0, 5}, {200, 44}, 30, palette::kWhite);
  max.active = false;
  kit::Label(max, "menuHeroBuyBtnMaxText", {0, 0}, {200, 44}, 30, palette::kWhite);
}

void BuildWeaponPanel(Node& panel) {
  // The weapon list fills "weaponView", the content of a viewport that scrolls sideways; the
  // content's width is set when the list is built.
  Node& viewport = kit::Group(panel, "WeaponListViewport", {0, 0}, {716, 222});
  viewport.scroll.emplace();
  viewport.clipChildren = true;
  kit::Group(viewport, "weaponView", {0, 0}, {716, 214});
}

void BuildShopPanel(Node& panel) {
  Node& pile = kit::Image(panel, "ShopPortrait", art::kIconFrame, {-284, 4}, {120, 120});
  kit::Image(pile, "IconBack", art::kDiamondIcon, {-16, -12}, {64, 64});
  kit::Image(pile, "IconFront", art::kDiamondIcon, {12, -4}, {80, 80});
  kit::Label(panel, "shopTitleText", {-46, 64}, {328, 54}, 30, palette::kTextGold);
  kit::Label(panel, "menuShopDesText", {-46, -8}, {328, 88}, 20, palette::kTextSoft, TextAlign::Center, false);
  kit::Label(panel, "shopLeftTimesText", {-46, -76}, {328, 30}, 20, palette::kTextSoft);
  Node& button = kit::PushButton(panel, "shopButton", art::kButtonOrange, {240, -4}, {220, 84});
  kit::Image(button, "AdIcon", art::kAdIcon, {-84, 5}, {34, 34});
  // One line on the button: the fixed caption until the game writes the live text (a countdown,
  // or the caption again once it is over), which then takes its place.
  Node& caption = kit::Label(button, "menuShopBtnText", {0, 4}, {200, 40}, 28, palette::kWhite);
  Node& live = kit::Label(button, "shopButtonText", {0, 4}, {200, 40}, 28, palette::kWhite);
  auto& swap = button.AddBehaviour<CaptionUntilText>();
  swap.caption = &caption;
  swap.live = &live;
}

void SettingRow(Node& panel, const char* row, float y, const char* nameLabel, const char* onButton, const char* onLabel,
                const char* offButton, const char* offLabel, bool onShown) {
  Node& r = kit::Image(panel, row, art::kRowPanel, {0, y}, {660, 44});
  kit::Label(r, nameLabel, {-130, 0}, {360, 40}, 24, palette::kWhite, TextAlign::Left);
  // The lip under the button's face takes its lowest 10 of 60 units, so the caption centres on
  // the face, a little above the button's middle.
  Node& on = kit::PushButton(r, onButton, art::kSmallButtonGreen, {240, 0}, {140, 42});
  kit::Label(on, onLabel, {0, 2}, {130, 32}, 22, palette::kWhite);
  Node& off = kit::PushButton(r, offButton, art::kSmallButtonGrey, {240, 0}, {140, 42});
  kit::Label(off, offLabel, {0, 2}, {130, 32}, 22, palette::kWhite);
  on.active = onShown;
  off.active = !onShown;
}

// A row with one button that carries its own caption (the notation cycles, statistics opens).
void SettingButtonRow(Node& list, const char* row, float y, const char* nameLabel, const char* button,
                      const char* picture, const char* caption) {
  Node& r = kit::Image(list, row, art::kRowPanel, {0, y}, {660, 44});
  kit::Label(r, nameLabel, {-150, 0}, {320, 40}, 24, palette::kWhite, TextAlign::Left);
  Node& b = kit::PushButton(r, button, picture, {220, 0}, {180, 42});
  kit::Label(b, caption, {0, 2}, {170, 32}, 22, palette::kWhite);
}

// The settings scroll up and down in the panel. The list starts with the first four rows where
// they have always been, and the fifth cut by the panel's edge, so the player sees there is more.
constexpr float kSettingListHeight = 222;  // the viewport, the panel's inside
constexpr float kSettingRowTop = 26;       // from the list's top to the first row's middle
constexpr float kSettingRowPitch = 48;
constexpr int kSettingRows = 7;  // the tip line comes after them
constexpr float kSettingListLength = kSettingRowTop + kSettingRowPitch * (kSettingRows - 1) + 37 + 12 + 10;

float SettingRowY(int slot) {
  return 0.5f * kSettingListLength - kSettingRowTop - kSettingRowPitch * static_cast<float>(slot);
}

void BuildSettingPanel(Node& panel) {
  Node& viewport = kit::Group(panel, "SettingListViewport", {0, 0}, {700, kSettingListHeight});
  viewport.scroll.emplace();
  viewport.scroll->axis = platform::ScrollArea::Axis::Vertical;
  viewport.clipChildren = true;
  // The content's top at the viewport's top: the list shows its start.
  Node& list = kit::Group(viewport, "SettingList", {0, 0.5f * (kSettingListHeight - kSettingListLength)},
                          {700, kSettingListLength});

  SettingRow(list, "MusicRow", SettingRowY(0), "menuSettingMusicText", "musicOnButton", "menuSettingMusicBtnOnText",
             "musicOffButton", "menuSettingMusicBtnOffText", true);
  SettingRow(list, "AutoFightBossRow", SettingRowY(1), "menuSettingAutoFightBossText", "autoFightBossOnButton",
             "menuSettingAutoFightBossBtnOnText", "autoFightBossOffButton", "menuSettingAutoFightBossBtnOffText",
             false);
  SettingRow(list, "ShowSkillEffectRow", SettingRowY(2), "menuSettingShowSkillEffectText", "showSkillEffectOnButton",
             "menuSettingShowSkillEffectBtnOnText", "showSkillEffectOffButton", "menuSettingShowSkillEffectBtnOffText",
             true);
  SettingRow(list, "BatteryModeRow", SettingRowY(3), "menuSettingBatteryModeText", "batteryModeOnButton",
             "menuSettingBatteryModeBtnOnText", "batteryModeOffButton", "menuSettingBatteryModeBtnOffText", false);
  SettingButtonRow(list, "NotationRow", SettingRowY(4), "menuSettingNotationText", "notationButton",
                   art::kSmallButtonBlue, "menuSettingNotationBtnText");
  SettingButtonRow(list, "StatisticsRow", SettingRowY(5), "menuSettingStatisticsText", "statisticsButton",
                   art::kSmallButtonOrange, "menuSettingStatisticsBtnText");
  // Slot 6 is the save transfer row.
  kit::Label(list, "menuSettingTipsText", {0, SettingRowY(kSettingRows - 1) - 37}, {660, 24}, 16, palette::kTextSoft,
             TextAlign::Center, false);
  // The program's version at the right end of the tip line, where the centred tip leaves room.
  kit::Label(list, "menuSettingVersionText", {300, SettingRowY(kSettingRows - 1) - 37}, {60, 24}, 14,
             palette::kTextSoft, TextAlign::Right, false);
  BuildSaveTransferRow(list, {0, SettingRowY(6)});
}

}  // namespace

void BuildMenu(Node& screen) {
  Node& menu = kit::Group(screen, "Menu", {0, 0}, {750, 300});
  const char* buttons[4] = {"heroTabButton", "weaponTabButton", "shopTabButton", "settingTabButton"};
  const char* labels[4] = {"menuHeroToggleText", "menuWeaponToggleText", "menuShopToggleText", "menuSettingToggleText"};
  Node* tabs[4];
  for (int i = 0; i < 4; ++i) {
    tabs[i] = &kit::PushButton(menu, buttons[i], art::kTab, {kTabX[i], kTabY}, {182, 62});
    kit::Label(*tabs[i], labels[i], {0, -2}, {170, 44}, 26, palette::kWhite);
  }
  RedDot(*tabs[0], "heroLvUpRedDotObj", {74, 10});
  RedDot(*tabs[1], "weaponRedDotObj", {74, 10});
  Node& shopDot = RedDot(*tabs[2], "shopRedDotObj", {74, 10});
  kit::Label(shopDot, "shopRedDotText", {0, 0}, {30, 30}, 16, palette::kWhite, TextAlign::Center, false);

  // The weapon list is open at start; the tab logic shows and hides the panels from then on.
  Node& hero = Panel(menu, "heroTab", 0);
  BuildHeroPanel(hero);
  Node& weapon = Panel(menu, "weaponTab", 1);
  BuildWeaponPanel(weapon);
  Node& shop = Panel(menu, "shopTab", 2);
  BuildShopPanel(shop);
  Node& setting = Panel(menu, "settingTab", 3);
  BuildSettingPanel(setting);
  hero.active = false;
  shop.active = false;
  setting.active = false;
}

}  // namespace screen::parts
