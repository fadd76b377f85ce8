// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/behaviour.h"

// The flash of a hit: grows from nothing and vanishes after a moment.
class HitEffect final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "HitEffect"; }
  void ResetTo(const platform::Behaviour& prototype) override { *this = static_cast<const HitEffect&>(prototype); }

  float showTime = 0.2f;
  float nowTime = 0;
  float scaleSpeed = 20;  // scale gained per second

  void Update(float frameTime) override;
  void DumpFields(nlohmann::json& out) const override;
};
