// SPDX-License-Identifier: MIT
#include "ui/price_look.h"

#include <nlohmann/json.hpp>

#include "platform/scene/node_helpers.h"

namespace {
constexpr platform::Color kPriceShort{235, 106, 44, 255};
constexpr platform::Color kPriceMet{255, 255, 255, 255};
// Dimmed, but still the button's own colour: it is there to tap, it only cannot buy yet.
constexpr platform::Color kButtonShort{120, 120, 138, 255};
constexpr platform::Color kButtonMet{255, 255, 255, 255};
}  // namespace

void PriceLook::Show(platform::Node* button, platform::Node* priceText, bool payable) {
  if (button && button->sprite) button->sprite->tint = payable ? kButtonMet : kButtonShort;
  platform::SetTextColor(priceText, payable ? kPriceMet : kPriceShort);
}

void PriceLook::Update(float) {
  // Without a predicate the colours and payable stay as they are, which leaves them to whoever
  // calls Show directly.
  if (!canPay) return;
  // Asked anew on each update, so whatever canPay captures must outlive this behaviour.
  payable = canPay();
  Show(&GetNode(), priceText, payable);
}

void PriceLook::DumpFields(nlohmann::json& out) const { out["payable"] = payable; }

PriceLook* AddPriceLook(platform::Node* button, platform::Node* priceText, std::function<bool()> canPay) {
  // A missing button yields null, so callers must check the result before using it; a missing
  // sprite merely skips the tint in Show.
  if (!button) return nullptr;
  PriceLook& look = button->AddBehaviour<PriceLook>();
  look.priceText = priceText;
  look.canPay = std::move(canPay);
  return &look;
}
