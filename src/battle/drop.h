// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/scene/behaviour.h"
#include "battle/currency_state.h"
#include "platform/base/vec2.h"

class FightControl;

namespace battle {
// Drops on screen at full size; the ones made past this many are drawn small and faint.
inline constexpr size_t kFullSizeDrops = 40;
}  // namespace battle

// One pickup: bursts out from where it was made, rests, then flies to its counter and pays there.
class Drop final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "Drop"; }

  std::string coinSprite;
  std::string diamondSprite;
  std::string blueDiamondSprite;
  std::string rebirthPointSprite;
  FightControl* fightControl = nullptr;
  ResourceType resourceType = ResourceType::Coin;
  int64_t realDropNum = 0;
  float r = 0;
  platform::Vec2 boomPos;
  float boomTime = 0.2f;
  float existTime = 0;
  float flyTime = 0.75f;
  float nowTime = 0;
  platform::Vec2 startPos;
  platform::Vec2 targetPos;
  bool isAlive = true;
  bool fromPending = false;  // a reward stored as pending: arriving moves its share to the counter

  Drop();
  void Init(FightControl& fightControl, ResourceType resourceType, int64_t realDropNum, float r);
  ResourceType GetResourceType() const { return resourceType; }
  // Credits the drop at once, as if it had arrived; false when it has paid (or vanished) already.
  bool PayNow();

  void Start() override;
  void Update(float frameTime) override;
  void DumpFields(nlohmann::json& out) const override;

 private:
  void Pay();
};
