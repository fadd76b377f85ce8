// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class KeyValueStore;
}

// Milestone counters (the highest value reached and the highest milestone reported, each stored)
// and the fixed milestone tables.
// Adverts watched for the shop's diamonds: at most one per shop claim (see kShopDiamondAddLevelMax),
// where the count stops.
inline constexpr int32_t kAdsGetDiamondCountMax = INT32_MAX / 59 + 1;

struct AnalyticsState {
  int32_t unlockStageMax = 0, unlockStageRecord = 0, unlockWeaponRecord = 0;
  int32_t unlockHeroNumMax = 0, unlockHeroNumRecord = 0, adsGetDiamondMax = 0, adsGetDiamondRecord = 0;
  double costDiamondMax = 0, costDiamondRecord = 0;

  // The keys it is stored under.
  static constexpr std::string_view kUnlockStageMax = "unlockStageMax";
  static constexpr std::string_view kUnlockStageRecord = "unlockStageRecord";
  static constexpr std::string_view kUnlockWeaponRecord = "unlockWeaponRecord";
  static constexpr std::string_view kUnlockHeroNumMax = "unlockHeroNumMax";
  static constexpr std::string_view kUnlockHeroNumRecord = "unlockHeroNumRecord";
  static constexpr std::string_view kAdsGetDiamondMax = "adsGetDiamondMax";
  static constexpr std::string_view kAdsGetDiamondRecord = "adsGetDiamondRecord";
  static constexpr std::string_view kCostDiamondMax = "costDiamondMax";
  static constexpr std::string_view kCostDiamondRecord = "costDiamondRecord";

  std::array<int32_t, 38> recordStage{};
  std::array<int32_t, 9> recordWeapon{};
  std::array<std::string_view, 9> recordWeaponStr{};
  std::array<int32_t, 7> recordHeroNum{};
  std::array<int32_t, 24> recordAdsGetDiamond{};
  std::array<double, 25> recordCostDiamond{};

  AnalyticsState();
  void Load(platform::KeyValueStore& store);
  void Dump(nlohmann::json& out) const;
};
