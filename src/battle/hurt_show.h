// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/behaviour.h"

class FightControl;

// A floating damage number: rises with a little sideways drift and vanishes.
class HurtShow final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "HurtShow"; }
  void ResetTo(const platform::Behaviour& prototype) override { *this = static_cast<const HurtShow&>(prototype); }

  FightControl* fightControl = nullptr;
  double hurt = 0;
  float xDir = 0;  // sideways drift per unit of rise
  float showTime = 0.25f;
  float nowTime = 0;
  float speed = 150;
  bool shown = true;  // false: no room of its own in the crowd, so it lives its life unseen

  // The ticket of a hit that joined this number: its start draws the drift it would have had.
  static constexpr uint32_t kMergedHit = 0;

  void Init(FightControl& control, double hurtShown);
  // Another hit of the same frame on the same monster.
  void Add(double moreHurt);
  void Start() override;
  void StartQueued(uint32_t ticket) override;
  // Writes the number in the current notation (nothing for an unseen one).
  void ShowHurt();
  void Update(float frameTime) override;
  void DumpFields(nlohmann::json& out) const override;
};
