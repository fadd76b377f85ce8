// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "platform/scene/behaviour.h"

namespace platform {
class Node;
}

// A floating message: rises from the message area's origin and vanishes after its lifetime. Its
// pill is as big as its words; a newer message pushes it up instead of covering it.
class MsgShow final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "MsgShow"; }

  platform::Node* msgText = nullptr;
  float showTime = 1.5f;
  float nowTime = 0;
  float speed = 150;
  float lift = 0;      // still to rise to make room under it for a newer message
  float holdTime = 0;  // a message said again stands still this long

  void Init(const std::string& text);
  // The same words again while this one is up (a held button repeats them many times a second):
  // it lives anew and stands where it is until the repeats stop.
  void Refresh();
  const std::string& Words() const;
  float Height() const;
  void Update(float frameTime) override;
  void DumpFields(nlohmann::json& out) const override;

  // Rises at least this fast while making room for a newer message.
  static constexpr float kPushSpeed = 900;
  static constexpr float kGap = 8;
  // Longer than the first repeat of a held button (a quarter second) and than every one after.
  static constexpr float kRefreshHold = 0.3f;
};
