// SPDX-License-Identifier: MIT
#include "rewards/shop_state.h"

#include <algorithm>

#include "platform/base/dump_field.h"
#include "platform/store/store_values.h"

// Reads the shop's progress from the store, forcing damaged counters into range, and dumps the
// same fields to JSON. With no stored keys the shop starts with 5 claims, 100 advert claims and a
// claim that is ready.
void ShopState::Load(platform::KeyValueStore& s) {
  // Hero upgrades 0 .. 5 (more would overflow the hero count), counters never below 0, the claim
  // flag 0 or 1.
  heroAddLevel = std::clamp(s.GetInt(kHeroAddLevel, 0), 0, 5);
  shopDiamondAddLevel = std::max(s.GetInt(kShopDiamondAddLevel, 0), 0);
  shopDiamondLeftTime = std::clamp(s.GetInt(kShopDiamondLeftTime, 5), 0, 5);
  shopDiamondFreeAdsLeftTime = std::max(s.GetInt(kShopDiamondFreeAdsLeftTime, 100), 0);
  // Kept as stored, even when negative: TickShopCooldown subtracts it in unsigned arithmetic.
  shopBuyDateTime = s.GetInt(kShopBuyDateTime, 0);
  shopBuyDay = s.GetInt(kShopBuyDay, 0);
  shopCanBuy = s.GetInt(kShopCanBuy, 1) == 0 ? 0 : 1;
}

void ShopState::Dump(nlohmann::json& out) const {
  DUMP_FIELD(out, heroAddLevel);
  DUMP_FIELD(out, shopDiamondAddLevel);
  DUMP_FIELD(out, shopDiamondLeftTime);
  DUMP_FIELD(out, shopDiamondFreeAdsLeftTime);
  DUMP_FIELD(out, shopBuyDateTime);
  DUMP_FIELD(out, shopBuyDay);
  DUMP_FIELD(out, shopCanBuy);
}
