// SPDX-License-Identifier: MIT
#pragma once

#include "platform/scene/node.h"

// One palette for the whole game, so characters, effects and menus read as one set.
namespace palette {

using platform::Color;

// Dark ink for character outlines and text outlines: a warm purple-black, softer than pure black.
inline constexpr Color kInk{42, 24, 48, 255};
inline constexpr Color kWhite{255, 255, 255, 255};
inline constexpr Color kShadow{20, 12, 36, 110};

// Menus: deep indigo panels with light rims and gold accents.
inline constexpr Color kPanelTop{70, 84, 168, 255};
inline constexpr Color kPanelBottom{40, 46, 112, 255};
inline constexpr Color kPanelRim{150, 176, 255, 255};
inline constexpr Color kPanelEdge{22, 20, 60, 255};
inline constexpr Color kInsetTop{28, 30, 78, 255};
inline constexpr Color kInsetBottom{44, 50, 116, 255};
inline constexpr Color kTopBarTop{38, 30, 96, 255};
inline constexpr Color kTopBarBottom{76, 58, 150, 255};
inline constexpr Color kGold{255, 206, 64, 255};
inline constexpr Color kGoldLight{255, 240, 150, 255};
inline constexpr Color kGoldDark{196, 122, 20, 255};

// Buttons.
inline constexpr Color kGreenTop{128, 232, 92, 255};
inline constexpr Color kGreenBottom{42, 164, 64, 255};
inline constexpr Color kOrangeTop{255, 204, 84, 255};
inline constexpr Color kOrangeBottom{238, 112, 28, 255};
inline constexpr Color kBlueTop{104, 206, 255, 255};
inline constexpr Color kBlueBottom{38, 112, 226, 255};
inline constexpr Color kGreyTop{196, 200, 212, 255};
inline constexpr Color kGreyBottom{118, 124, 142, 255};
inline constexpr Color kRed{240, 58, 72, 255};
inline constexpr Color kRedDark{150, 20, 40, 255};

// Battle field.
inline constexpr Color kGrassLight{138, 214, 102, 255};
inline constexpr Color kGrassDark{84, 170, 74, 255};
inline constexpr Color kStone{214, 186, 132, 255};
inline constexpr Color kStoneDark{150, 112, 70, 255};

// Characters.
inline constexpr Color kSkin{255, 214, 178, 255};
inline constexpr Color kSteel{200, 214, 232, 255};
inline constexpr Color kSteelDark{110, 124, 150, 255};
inline constexpr Color kBlush{255, 120, 140, 150};

// Currencies.
inline constexpr Color kCoin{255, 196, 40, 255};
inline constexpr Color kCoinDark{206, 120, 16, 255};
inline constexpr Color kDiamond{140, 240, 255, 255};
inline constexpr Color kDiamondDark{40, 160, 220, 255};
inline constexpr Color kBlueGem{70, 110, 255, 255};
inline constexpr Color kBlueGemDark{26, 34, 160, 255};
inline constexpr Color kRebirth{206, 110, 255, 255};
inline constexpr Color kRebirthDark{110, 40, 180, 255};

// Text colours used on the HUD.
inline constexpr Color kTextGold{255, 237, 84, 255};
inline constexpr Color kTextSoft{206, 214, 255, 255};

}  // namespace palette
