#pragma once

#include "platform/scene/behaviour.h"

namespace platform {
class Node;
}

// The wait view: a spinner over the screen while a request or an advert payment the player started
// is outstanding. The backdrop dims the screen only after a second, so a quick answer never flashes.
class HoldingOn final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "HoldingOn"; }

  platform::Node* blackBgObj = nullptr;
  platform::Node* circleObj = nullptr;
  float nowTime = 0;
  float angleSpeed = 200;

  void Update(float frameTime) override;
  void DumpFields(nlohmann::json& out) const override;
};
