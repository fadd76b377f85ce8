// SPDX-License-Identifier: MIT
#include "battle/skill_effects.h"

#include <nlohmann/json.hpp>
#include <string>

#include "game/fight_control.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"

namespace {

// Facing of a cut, in degrees; the left one is -180 rather than 180.
float CutAngle(int32_t dx, int32_t dy) {
  // Only the signs of dx and dy count: (1, 1) gives 45, (-1, -1) gives -135, and (0, 0) falls
  // through to 0.
  if (dx > 0) return dy > 0 ? 45.0f : dy < 0 ? -45.0f : 0.0f;
  if (dx < 0) return dy > 0 ? 135.0f : dy < 0 ? -135.0f : -180.0f;
  return dy > 0 ? 90.0f : dy < 0 ? -90.0f : 0.0f;
}

// Battery mode hides the pictures the same way the skill-effect switch does; the effects still hit.
int32_t PictureShown(const FightControl& control, int32_t showEffect) {
  // Each Init asks this once, so a change of battery mode does not alter effects already released.
  return showEffect != 0 && control.settingBatteryMode == 0 ? 1 : 0;
}

}  // namespace

void SkillEffect::OnTriggerEnter(platform::Node& other) {
  // No list of monsters already hit is kept: each enter event from a monster deals the full hurt.
  // Before Init there is no controller and contacts are ignored.
  if (other.tag == "Monster" && fightControl) fightControl->AttackHurt(other, hurt);
}

void SkillEffect::ShowPicture(platform::Node* picture, int32_t showEffect) {
  // A null picture or one without a sprite is skipped, which covers a beam whose child "SpriteObj"
  // is not found.
  if (picture && picture->sprite) picture->sprite->visible = showEffect != 0;
}

void SkillEffect::DumpShared(nlohmann::json& out) const {
  out["fightControl"] = fightControl ? fightControl->GetNode().Path() : std::string();
  out["hurt"] = hurt;
}

void RoundEffect::Init(FightControl& control, double hurtDealt, float range, float turnSpeed, float lifetime,
                       int32_t showEffect) {
  fightControl = &control;
  hurt = hurtDealt;
  rangeMultiple = range;
  angleSpeed = turnSpeed;
  lastTime = lifetime;
  GetNode().scale = {rangeMultiple, rangeMultiple};
  ShowPicture(&GetNode(), PictureShown(control, showEffect));
}

void RoundEffect::Update(float frameTime) {
  nowTime += frameTime;
  // Set from the total time rather than added to, so the angle does not depend on frame length:
  // 0.5 s at 360 degrees per second gives 180. Any rotation the node had before is overwritten.
  GetNode().rotation = nowTime * angleSpeed;
  if (nowTime >= lastTime) GetScene().Destroy(GetNode());
}

void RoundEffect::DumpFields(nlohmann::json& out) const {
  DumpShared(out);
  out["rangeMultiple"] = rangeMultiple;
  out["lastTime"] = lastTime;
  out["angleSpeed"] = angleSpeed;
  out["nowTime"] = nowTime;
}

void CutEffect::Init(FightControl& control, double hurtDealt, float range, int32_t directionX, int32_t directionY,
                     float cutSpeed, int32_t showEffect) {
  fightControl = &control;
  hurt = hurtDealt;
  rangeMultiple = range;
  dirX = directionX;
  dirY = directionY;
  speed = cutSpeed;
  GetNode().rotation = CutAngle(dirX, dirY);
  GetNode().scale = {rangeMultiple, rangeMultiple};
  ShowPicture(&GetNode(), PictureShown(control, showEffect));
}

void CutEffect::Update(float frameTime) {
  nowTime += frameTime;
  platform::Vec2& pos = GetNode().position;
  // The direction is not normalised. At speed 300 a 0.1 s frame moves a diagonal cut 30 units on
  // both axes, so it covers about 1.4 times the distance of a straight one.
  pos.x += speed * static_cast<float>(dirX) * frameTime;
  pos.y += speed * static_cast<float>(dirY) * frameTime;
  // Tested after the move, so a cut may overshoot the bound by up to one frame's step. This is the
  // only end of a cut, as nowTime is not consulted; Init therefore needs at least one nonzero
  // direction.
  if (pos.x >= bound || pos.x <= -bound || pos.y >= bound || pos.y <= -bound) GetScene().Destroy(GetNode());
}

void CutEffect::DumpFields(nlohmann::json& out) const {
  DumpShared(out);
  out["rangeMultiple"] = rangeMultiple;
  out["speed"] = speed;
  out["nowTime"] = nowTime;
  out["dirX"] = dirX;
  out["dirY"] = dirY;
}

void BeamEffect::Init(FightControl& control, double hurtDealt, float lifetime, int32_t showEffect) {
  spriteObj = GetNode().Child("SpriteObj");
  fightControl = &control;
  hurt = hurtDealt;
  lastTime = lifetime;
  ShowPicture(spriteObj, PictureShown(control, showEffect));
}

void BeamEffect::Update(float frameTime) {
  nowTime += frameTime;
  if (nowTime >= lastTime) GetScene().Destroy(GetNode());
}

void BeamEffect::DumpFields(nlohmann::json& out) const {
  out["SpriteObj"] = spriteObj ? spriteObj->Path() : std::string();
  DumpShared(out);
  out["lastTime"] = lastTime;
  out["nowTime"] = nowTime;
}

void ColEffect::Init(FightControl& control, double hurtDealt, float lifetime, int32_t showEffect) {
  // Init is not virtual: this version hides the base one, so it must be called on a ColEffect. A
  // call through a BeamEffect reference would leave the beam horizontal.
  BeamEffect::Init(control, hurtDealt, lifetime, showEffect);
  GetNode().rotation = 90.0f;
}
