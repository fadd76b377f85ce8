// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>

#include "platform/scene/behaviour.h"

namespace platform {
class Node;
}
class FightControl;

// What every skill effect shares: a fixed damage dealt to each monster it starts to touch.
class SkillEffect : public platform::Behaviour {
 public:
  FightControl* fightControl = nullptr;
  double hurt = 0;  // fixed when the skill is released

  void OnTriggerEnter(platform::Node& other) override;

 protected:
  // Shows or hides `picture`'s sprite; the effect keeps moving and hitting either way.
  static void ShowPicture(platform::Node* picture, int32_t showEffect);
  void DumpShared(nlohmann::json& out) const;
};

// Whirlwind: spins around where it was released for a moment.
class RoundEffect final : public SkillEffect {
 public:
  const char* TypeName() const override { return "RoundEffect"; }
  void ResetTo(const platform::Behaviour& prototype) override { *this = static_cast<const RoundEffect&>(prototype); }

  float rangeMultiple = 1;
  float lastTime = 0;
  float angleSpeed = 0;  // degrees per second
  float nowTime = 0;

  void Init(FightControl& control, double hurtDealt, float range, float turnSpeed, float lifetime, int32_t showEffect);
  void Update(float frameTime) override;
  void DumpFields(nlohmann::json& out) const override;
};

// A cut that flies straight out from the hero until it passes `bound` on either axis.
class CutEffect : public SkillEffect {
 public:
  float rangeMultiple = 1;
  float speed = 0;  // units per second on each moving axis
  float nowTime = 0;
  int32_t dirX = 0, dirY = 0;

  void Init(FightControl& control, double hurtDealt, float range, int32_t directionX, int32_t directionY,
            float cutSpeed, int32_t showEffect);
  void Update(float frameTime) override;
  void DumpFields(nlohmann::json& out) const override;

 protected:
  explicit CutEffect(float boundValue) : bound(boundValue) {}

 private:
  float bound;
};

// Cross cut: four cuts along the axes.
class RowColEffect final : public CutEffect {
 public:
  RowColEffect() : CutEffect(315.0f) {}
  const char* TypeName() const override { return "RowColEffect"; }
  void ResetTo(const platform::Behaviour& prototype) override { *this = static_cast<const RowColEffect&>(prototype); }
};

// Octadirectional cut: eight cuts, diagonals included; they stop a little earlier.
class XRowColEffect final : public CutEffect {
 public:
  XRowColEffect() : CutEffect(300.0f) {}
  const char* TypeName() const override { return "XRowColEffect"; }
  void ResetTo(const platform::Behaviour& prototype) override { *this = static_cast<const XRowColEffect&>(prototype); }
};

// A beam across the field that lasts a moment; its picture is the child "SpriteObj".
class BeamEffect : public SkillEffect {
 public:
  platform::Node* spriteObj = nullptr;
  float lastTime = 0;
  float nowTime = 0;

  void Init(FightControl& control, double hurtDealt, float lifetime, int32_t showEffect);
  void Update(float frameTime) override;
  void DumpFields(nlohmann::json& out) const override;
};

// Horizontal beam.
class RowEffect final : public BeamEffect {
 public:
  const char* TypeName() const override { return "RowEffect"; }
  void ResetTo(const platform::Behaviour& prototype) override { *this = static_cast<const RowEffect&>(prototype); }
};

// Vertical beam: the horizontal one turned upright.
class ColEffect final : public BeamEffect {
 public:
  const char* TypeName() const override { return "ColEffect"; }
  void ResetTo(const platform::Behaviour& prototype) override { *this = static_cast<const ColEffect&>(prototype); }
  void Init(FightControl& control, double hurtDealt, float lifetime, int32_t showEffect);
};
