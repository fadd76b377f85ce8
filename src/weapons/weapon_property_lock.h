// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/scene/behaviour.h"

namespace platform {
class Node;
}
class WeaponPropertyView;

// The lock beside one property line: a locked line is never changed by a single reroll.
class WeaponPropertyLock final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "WeaponPropertyLock"; }

  platform::Node* spriteObj = nullptr;
  std::array<std::string, 2> lockSprite;  // open, closed
  int32_t id = 0;
  int32_t isLock = 0;
  WeaponPropertyView* weaponPropertyView = nullptr;

  void Init(WeaponPropertyView& view, int32_t id, int32_t isLock);
  void UpdateLockSprite();
  void ClickLockBtn();

  void Start() override { UpdateLockSprite(); }
  void DumpFields(nlohmann::json& out) const override;
};
