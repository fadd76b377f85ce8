// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class KeyValueStore;
}

// The most claims of the free diamonds there can be: one per 59-second cooldown over the whole
// 32-bit clock. The level stops there (and an import refuses more), so the diamonds of a claim,
// 100 + 20 per level, stay far inside 32 bits.
inline constexpr int32_t kShopDiamondAddLevelMax = INT32_MAX / 59 + 1;

// The free-diamond shop with its cooldown and daily allowance, and the bought hero count.
struct ShopState {
  int32_t heroAddLevel = 0;
  int32_t shopDiamondAddLevel = 0, shopDiamondLeftTime = 0, shopDiamondFreeAdsLeftTime = 0;
  int32_t shopBuyDateTime = 0, shopBuyDay = 0, shopCanBuy = 0;

  // The keys it is stored under.
  static constexpr std::string_view kHeroAddLevel = "heroAddLevel";
  static constexpr std::string_view kShopDiamondAddLevel = "shopDiamondAddLevel";
  static constexpr std::string_view kShopDiamondLeftTime = "shopDiamondLeftTime";
  static constexpr std::string_view kShopDiamondFreeAdsLeftTime = "shopDiamondFreeAdsLeftTime";
  static constexpr std::string_view kShopBuyDateTime = "shopBuyDateTime";
  static constexpr std::string_view kShopBuyDay = "shopBuyDay";
  static constexpr std::string_view kShopCanBuy = "shopCanBuy";

  void Load(platform::KeyValueStore& store);
  void Dump(nlohmann::json& out) const;
};
