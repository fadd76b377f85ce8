// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/behaviour.h"

// The puff left where a monster died: it swells and fades, then removes itself. It only shows;
// a one-hit kill would otherwise vanish before anything marks the spot.
class DeathEffect final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "DeathEffect"; }
  void ResetTo(const platform::Behaviour& prototype) override { *this = static_cast<const DeathEffect&>(prototype); }

  float showTime = 0.3f;
  float nowTime = 0;
  float startScale = 0.5f;
  float endScale = 1.4f;

  void Update(float frameTime) override;
  void DumpFields(nlohmann::json& out) const override;
};
