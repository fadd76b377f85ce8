// SPDX-License-Identifier: MIT
#include "screen/looks.h"

#include <algorithm>
#include <cmath>

#include "platform/render/draw_budget.h"
#include "platform/scene/animator.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "screen/art/art.h"
#include "screen/palette.h"

namespace screen {
namespace {

using platform::Collider;
using platform::Node;
using platform::Sprite;

Sprite Picture(const char* name) { return Sprite{name, palette::kWhite, true}; }

Collider Box(float w, float h, uint16_t category, uint16_t mask) {
  Collider c;
  c.shape = Collider::Shape::Box;
  c.size = {w, h};
  c.category = category;
  c.mask = mask;
  return c;
}

Collider Round(float radius, uint16_t category, uint16_t mask) {
  Collider c;
  c.shape = Collider::Shape::Circle;
  c.radius = radius;
  c.size = {radius * 2, radius * 2};
  c.category = category;
  c.mask = mask;
  return c;
}

constexpr uint16_t kEffectMask = layers::kMonster;

// Monsters and bosses share one build; only the size and the default picture differ. The hit
// box is the whole visual, because the hero's bounce reads the root's layout height.
// The bar rests just on the head: wave places are 220 apart with up to 35 of jitter each way and
// monsters grow up to 1.2 times, so the one above may stand only 150 higher with its body down to
// 84 above this one's centre; a bar top above 70 (before scaling) would run into it.
void LookEnemy(Node& root, float size, const char* picture, float barWidth, float barHeight) {
  root.tag = "Monster";
  root.size = {size, size};
  root.collider = Box(size, size, layers::kMonster, layers::kHero | layers::kEffect);
  Node& sprite = root.GetScene().CreateNode(root, "MonsterSprite");
  sprite.size = {size, size};
  sprite.sprite = Picture(picture);
  auto& animator = sprite.AddBehaviour<platform::Animator>();
  animator.AddClip("MonsterHurted", platform::MakeHurtFlashClip());
  Node& bar = root.GetScene().CreateNode(root, "HpBar");
  bar.position = {0, size * 0.5f + barHeight * 0.5f + 1};
  bar.size = {barWidth, barHeight};
  bar.bar = platform::FillBar{1.0f, {34, 18, 40, 230}, {255, 70, 86, 255}};
}

}  // namespace

std::vector<std::string> MonsterPictures() {
  return {art::kMonsterSlime, art::kMonsterBat, art::kMonsterMushroom, art::kMonsterGolem};
}

std::vector<std::string> BossPictures() { return {art::kBossSlimeKing, art::kBossDemon}; }

void LimitCrowdDrawing() {
  // Chosen so that the busiest battle (every skill on every hit of 70 heroes) blends about twice
  // the canvas a frame: beyond these the field is covered already and more only paint over it.
  // Damage numbers are not limited: a frame's hits on a monster share one number and numbers take
  // free spots, so even the busiest battle has few, and hiding some would hide readable ones.
  auto& budget = platform::DrawBudget::Instance();
  budget.Limit(templates::kHitEffect, 48);
  budget.Limit(templates::kMonsterDeath, 8);
  budget.Limit(templates::kRoundEffect, 3);
  budget.Limit(templates::kRowColEffect, 24);
  budget.Limit(templates::kRowEffect, 4);
  budget.Limit(templates::kColEffect, 4);
  budget.Limit(templates::kXRowColEffect, 32);
}

void LookHero(Node& root) {
  root.tag = "Hero";
  root.size = {72, 72};
  root.sprite = Picture(art::kHeroPicture);
  root.collider = Round(30, layers::kHero, layers::kMonster | layers::kWall);
}

void LookMonster(Node& root) { LookEnemy(root, 110, art::kMonsterSlime, 84, 10); }

void LookBoss(Node& root) { LookEnemy(root, 220, art::kBossSlimeKing, 180, 18); }

void LookHitEffect(Node& root) {
  root.size = {36, 36};
  root.sprite = Picture(art::kHitFlash);
}

void LookHurtShow(Node& root) {
  root.size = {260, 48};
  platform::Text text;
  text.fontSize = 30;
  text.color = {255, 236, 96, 255};
  text.outline = true;
  text.wrap = false;
  text.mayWait = true;  // a new number every hit: a frame's delay is not seen
  root.text = text;
}

void LookRoundEffect(Node& root) {
  root.size = {300, 300};
  root.sprite = Picture(art::kWhirlwind);
  root.collider = Round(150, layers::kEffect, kEffectMask);
}

void LookRowColEffect(Node& root) {
  root.size = {80, 80};
  root.sprite = Picture(art::kCrossCut);
  root.collider = Box(80, 80, layers::kEffect, kEffectMask);
}

// Both beams use the same horizontal box: the vertical one is turned by 90 degrees when it starts.
void LookRowEffect(Node& root) {
  root.size = {720, 60};
  root.collider = Box(720, 60, layers::kEffect, kEffectMask);
  Node& sprite = root.GetScene().CreateNode(root, "SpriteObj");
  sprite.size = {720, 60};
  sprite.sprite = Picture(art::kBeam);
}

void LookColEffect(Node& root) { LookRowEffect(root); }

void LookXRowColEffect(Node& root) {
  root.size = {70, 70};
  root.sprite = Picture(art::kOctaCut);
  root.collider = Box(80, 80, layers::kEffect, kEffectMask);
}

void LookDrop(Node& root) {
  root.tag = "Drop";
  root.size = {40, 40};
  root.sprite = Picture(kCoinPicture);
}

void LookCrowdedDrop(Node& root) {
  root.scale = {0.5f, 0.5f};
  if (root.sprite) root.sprite->tint.a = 150;
}

void LookMsgShow(Node& root) {
  root.size = {600, 80};
  root.sprite = Picture(art::kMsgBackdrop);
  Node& label = root.GetScene().CreateNode(root, "MsgText");
  label.size = {kMsgTextMaxWidth, 80};
  platform::Text text;
  text.fontSize = 30;
  text.color = palette::kWhite;
  text.wrap = true;
  label.text = text;
}

void FitMsgShow(Node& root, Node& label, platform::Vec2 words) {
  constexpr float kPadX = 30, kPadY = 14, kMinWidth = 220, kMinHeight = 72;
  // The label wraps at its own width: a little more than the widest line keeps the same breaks
  // whatever the resolution the text is drawn at (4 units were too few for a 0.6 window).
  const float width = std::min(std::ceil(words.x * kMsgTextSlack) + 4, kMsgTextMaxWidth);
  label.size = {width, std::ceil(words.y)};
  // Pill sizes come in steps, so a few pictures serve every message.
  const int w = static_cast<int>(std::ceil(std::max(width + 2 * kPadX, kMinWidth) / 20) * 20);
  const int h = static_cast<int>(std::ceil(std::max(words.y + 2 * kPadY, kMinHeight) / 4) * 4);
  root.size = {static_cast<float>(w), static_cast<float>(h)};
  if (root.sprite) root.sprite->picture = art::MsgBackdrop(w, h);
}

}  // namespace screen
