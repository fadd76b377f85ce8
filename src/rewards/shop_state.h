#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class KeyValueStore;
}

// The free-diamond shop with its cooldown and daily allowance, and the bought hero count.
struct ShopState {
  int32_t heroAddLevel = 0;
  int32_t shopDiamondAddLevel = 0, shopDiamondLeftTime = 0, shopDiamondFreeAdsLeftTime = 0;
  int32_t shopBuyDateTime = 0, shopBuyDay = 0, shopCanBuy = 0;

  void Load(platform::KeyValueStore& store);
  void Dump(nlohmann::json& out) const;
};
