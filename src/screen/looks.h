// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/vec2.h"

namespace platform {
class Node;
class Scene;
}  // namespace platform

// Collision categories: only pairs that something reacts to are ever created.
namespace layers {
constexpr uint16_t kHero = 0x0001;
constexpr uint16_t kMonster = 0x0002;
constexpr uint16_t kWall = 0x0004;
constexpr uint16_t kEffect = 0x0008;
}  // namespace layers

// Template names used with Scene::Instantiate.
namespace templates {
inline constexpr const char* kHero = "Hero";
inline constexpr const char* kMonster = "Monster";
inline constexpr const char* kBoss = "Boss";
inline constexpr const char* kHitEffect = "HitEffect";
inline constexpr const char* kMonsterDeath = "MonsterDeath";
inline constexpr const char* kHurtShow = "HurtShow";
inline constexpr const char* kRoundEffect = "RoundEffect";
inline constexpr const char* kRowColEffect = "RowColEffect";
inline constexpr const char* kRowEffect = "RowEffect";
inline constexpr const char* kColEffect = "ColEffect";
inline constexpr const char* kXRowColEffect = "XRowColEffect";
inline constexpr const char* kDrop = "Drop";
inline constexpr const char* kMsgShow = "MsgShow";
}  // namespace templates

// The look of each template: pictures, sizes, texts, bars and collision areas. The gameplay code
// registers the templates, adding its behaviours on top of these.
namespace screen {

// Picture names of the four drop kinds.
inline constexpr const char* kCoinPicture = "drop_coin";
inline constexpr const char* kDiamondPicture = "drop_diamond";
inline constexpr const char* kBlueDiamondPicture = "drop_blue_diamond";
inline constexpr const char* kRebirthPointPicture = "drop_rebirth_point";

std::vector<std::string> MonsterPictures();  // at least four kinds
std::vector<std::string> BossPictures();     // at least two kinds

// How many hit flashes, skill pictures, puffs and damage numbers a frame draws at most, each kind
// on its own (the renderer's draw budget; the game keeps and counts every one).
void LimitCrowdDrawing();

void LookHero(platform::Node& root);
// Root: layout size and collider; child "MonsterSprite" (picture, with an Animator holding the
// clip "MonsterHurted"); child "HpBar" (FillBar).
void LookMonster(platform::Node& root);
void LookBoss(platform::Node& root);
void LookHitEffect(platform::Node& root);
void LookMonsterDeath(platform::Node& root);  // picture on the root, no collider
void LookHurtShow(platform::Node& root);      // a Text on the root, damage-number style
void LookRoundEffect(platform::Node& root);   // picture on the root
void LookRowColEffect(platform::Node& root);
void LookRowEffect(platform::Node& root);  // picture on child "SpriteObj", collider spans the field
void LookColEffect(platform::Node& root);
void LookXRowColEffect(platform::Node& root);
void LookDrop(platform::Node& root);  // sprite on the root (picture set by the drop)
// A drop made while the screen is already crowded with them: smaller and fainter.
void LookCrowdedDrop(platform::Node& root);
void LookMsgShow(platform::Node& root);  // the pill on the root, child "MsgText" with a Text
// Words of a message wrap at this width; the pill is as big as they are, plus its margins.
inline constexpr float kMsgTextMaxWidth = 560;
// Drawn at the size they are shown, lines come out up to a few per cent wider than measured
// (whole pixel font sizes and advances): the label is that much wider than its widest line, and
// the words are measured at a width that leaves room for it under the cap.
inline constexpr float kMsgTextSlack = 1.08f;
inline constexpr float kMsgTextMeasureWidth = (kMsgTextMaxWidth - 4) / kMsgTextSlack;
void FitMsgShow(platform::Node& root, platform::Node& label, platform::Vec2 words);

// Builds the whole battle screen under the scene root and returns the screen's root node.
// Every area, panel, label and button carries the name the game code looks up.
platform::Node& BuildBattleScreen(platform::Scene& scene);

}  // namespace screen
