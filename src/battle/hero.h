// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/behaviour.h"
#include "platform/base/vec2.h"

class FightControl;

// A hero flying straight across the field, bouncing off walls and monsters and hitting the latter.
class Hero final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "Hero"; }

  FightControl* fightControl = nullptr;
  platform::Vec2 dir;  // unit length
  float speed = 0;
  platform::Vec2 pastPos;  // where the current frame's move began

  void Init(FightControl& control, float heroSpeed);
  void Start() override;
  void Update(float frameTime) override;
  void OnTriggerEnter(platform::Node& other) override;
  // The direction after bouncing off `target`.
  platform::Vec2 ChangeDir(const platform::Node& target, platform::Vec2 oldDir);
  void DumpFields(nlohmann::json& out) const override;
};
