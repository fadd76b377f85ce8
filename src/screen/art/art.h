// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Every picture of the game is drawn by code. RegisterArt adds the painters to the picture
// library (painting happens when a picture is first drawn); calling it again changes nothing.
// Each picture is painted at the size noted here (about twice the size it is shown at, so it
// stays crisp); UI pieces are drawn at the size they are laid out at, because stretching a
// rounded panel would bend its corners.
namespace platform {
class PixelCanvas;
}

namespace art {

void RegisterArt();
// The launcher icon, painted to fill `canvas` (square, any size).
void PaintAppIcon(platform::PixelCanvas& canvas);

// Characters.
inline constexpr const char* kHeroPicture = "hero_knight";  // red armour
inline constexpr const char* kHeroBluePicture = "hero_knight_blue";
inline constexpr const char* kHeroGreenPicture = "hero_knight_green";
inline constexpr const char* kMonsterSlime = "monster_slime";
inline constexpr const char* kMonsterBat = "monster_bat";
inline constexpr const char* kMonsterMushroom = "monster_mushroom";
inline constexpr const char* kMonsterGolem = "monster_golem";
inline constexpr const char* kBossSlimeKing = "boss_slime_king";
inline constexpr const char* kBossDemon = "boss_demon";

// The world boss: a titan of its own, unlike the stage bosses (shown about 300 x 300).
inline constexpr const char* kWorldBossPicture = "world_boss_titan";

// Battle effects.
inline constexpr const char* kHitFlash = "fx_hit_star";
inline constexpr const char* kWhirlwind = "fx_whirlwind";
inline constexpr const char* kCrossCut = "fx_cross_cut";  // crescent facing +x
inline constexpr const char* kBeam = "fx_beam";           // horizontal, 720 x 60 layout
inline constexpr const char* kOctaCut = "fx_octa_cut";    // small slash facing +x

// Counter icons of the resource area (drop pictures are named in screen/looks.h).
inline constexpr const char* kCoinIcon = "icon_coin";
inline constexpr const char* kDiamondIcon = "icon_diamond";
inline constexpr const char* kBlueDiamondIcon = "icon_blue_diamond";
inline constexpr const char* kRebirthPointIcon = "icon_rebirth_point";
inline constexpr const char* kPowerIcon = "icon_power";  // crossed swords beside combat power
inline constexpr const char* kAdIcon = "icon_advert";    // a play badge: this button plays an advert

// Weapon-list icons by slot id 0..8 (shown about 110 x 110).
inline constexpr const char* kWeaponIcons[9] = {
    "weapon_axe",           "weapon_scepter",     "weapon_sword_ganjiang", "weapon_sword_moye", "weapon_scythe",
    "weapon_shadow_dagger", "weapon_golden_hand", "weapon_world_boss",     "weapon_rebirth",
};

// Buff-button icons by buff type - 1 (shown about 64 x 64).
inline constexpr const char* kBuffIcons[3] = {"buff_hero_count", "buff_hero_speed", "buff_coin_double"};

// UI pieces, with the layout size each is drawn for.
inline constexpr const char* kFieldBackdrop = "ui_field";                // 720 x 720
inline constexpr const char* kTopBar = "ui_top_bar";                     // 750 x 300
inline constexpr const char* kBottomBar = "ui_bottom_bar";               // 750 x 300
inline constexpr const char* kScreenBackdrop = "ui_screen_backdrop";     // stretched over 750 x 1334
inline constexpr const char* kMenuPanel = "ui_panel_menu";               // 740 x 232, a tab's panel
inline constexpr const char* kDialogPanel = "ui_panel_dialog";           // 640 x 780, feature views
inline constexpr const char* kWeaponViewPanel = "ui_panel_weapon_view";  // 700 x 1090, the weapon property view
// 700 x 960: a feature view low enough that the currency counters stay in sight above it.
inline constexpr const char* kFeaturePanel = "ui_panel_feature";
inline constexpr const char* kOfferPanel = "ui_panel_offer";         // 560 x 440, a buff offer
inline constexpr const char* kListInset = "ui_panel_inset";          // 560 x 456, behind the property lines
inline constexpr const char* kShade = "ui_shade";                    // stretched over 750 x 1334, dims the battle
inline constexpr const char* kSkillRowPanel = "ui_panel_skill_row";  // 660 x 120, a rebirth skill
inline constexpr const char* kRowPanel = "ui_panel_row";             // 660 x 64, a settings row
inline constexpr const char* kCardPanel = "ui_panel_card";           // 190 x 210, a weapon-list item
inline constexpr const char* kIconFrame = "ui_icon_frame";           // 110 x 110, behind an icon
inline constexpr const char* kCounterPill = "ui_counter_pill";       // 230 x 56, a currency counter
inline constexpr const char* kStageRibbon = "ui_stage_ribbon";       // 300 x 64
inline constexpr const char* kBarFrame = "ui_bar_frame";             // 368 x 30, a rim drawn over a fill bar
inline constexpr const char* kMsgBackdrop = "ui_msg_backdrop";       // 600 x 80
// The message pill at a given size (painted on first use, so a pill of any length keeps round ends).
std::string MsgBackdrop(int width, int height);
inline constexpr const char* kButtonGreen = "ui_button_green";  // 220 x 84
inline constexpr const char* kButtonOrange = "ui_button_orange";
inline constexpr const char* kButtonBlue = "ui_button_blue";
inline constexpr const char* kButtonGrey = "ui_button_grey";
inline constexpr const char* kSmallButtonGreen = "ui_button_small_green";  // 150 x 60
inline constexpr const char* kSmallButtonOrange = "ui_button_small_orange";
inline constexpr const char* kSmallButtonBlue = "ui_button_small_blue";
inline constexpr const char* kSmallButtonGrey = "ui_button_small_grey";
inline constexpr const char* kBossButton = "ui_button_boss";  // 230 x 96, red, demon on the left
inline constexpr const char* kTab = "ui_tab";                 // 182 x 62
inline constexpr const char* kTabSelected = "ui_tab_selected";
// A gold rim laid over the tab of the open panel (the panel carries it, so it follows the panel).
inline constexpr const char* kTabMarker = "ui_tab_marker";  // 182 x 62
inline constexpr const char* kRedDot = "ui_red_dot";        // 30 x 30
inline constexpr const char* kLockOpen = "ui_lock_open";    // 60 x 60
inline constexpr const char* kLockClosed = "ui_lock_closed";
inline constexpr const char* kCloseButton = "ui_close";           // 70 x 70
inline constexpr const char* kWaitBackdrop = "ui_wait_backdrop";  // stretched over 750 x 1334
inline constexpr const char* kSpinner = "ui_spinner";             // 120 x 120

}  // namespace art
