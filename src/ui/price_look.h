// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include "platform/scene/behaviour.h"
#include "platform/scene/node.h"

namespace platform {
class Node;
}

// Lets a price button show, before the tap, that it cannot be paid now: the button dims and its
// price turns red, as the weapon panel's price does. The tap still runs the button's own refusal.
class PriceLook final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "PriceLook"; }

  std::function<bool()> canPay;         // true when the tap would buy
  platform::Node* priceText = nullptr;  // optional: the label with the price
  bool payable = true;

  void Update(float frameTime) override;
  void DumpFields(nlohmann::json& out) const override;

  // The looks, also for views that decide by themselves when to change them.
  static void Show(platform::Node* button, platform::Node* priceText, bool payable);
};

// Adds a PriceLook to `button` (skipped when the layout has no such node).
PriceLook* AddPriceLook(platform::Node* button, platform::Node* priceText, std::function<bool()> canPay);
