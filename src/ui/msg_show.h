#pragma once

#include <string>

#include "platform/scene/behaviour.h"

namespace platform {
class Node;
}

// A floating message: rises from the message area's origin and vanishes after its lifetime.
class MsgShow final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "MsgShow"; }

  platform::Node* msgText = nullptr;
  float showTime = 1.5f;
  float nowTime = 0;
  float speed = 150;

  void Init(const std::string& text);
  void Update(float frameTime) override;
  void DumpFields(nlohmann::json& out) const override;
};
