// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class KeyValueStore;
}

// What the resource type of a drop or a counter is.
enum class ResourceType : int32_t { Coin = 1, Diamond = 2, BlueDiamond = 3, RebirthPoint = 4 };
inline constexpr ResourceType kResourceTypes[] = {ResourceType::Coin, ResourceType::Diamond, ResourceType::BlueDiamond,
                                                  ResourceType::RebirthPoint};

// The float nearest 9e18: the counters' top (they only ever hold single-precision values).
inline constexpr int64_t kCounterMax = 9000000202358128640;

// The four currency counters, each kept as decimal text under its "...Long" key.
struct CurrencyState {
  int64_t coinNum = 0, diamondNum = 0, blueDiamondNum = 0, rebirthPointNum = 0;
  // Rewards whose cost is stored but whose drops have not all arrived ("pending...NumLong"): a
  // reward is stored here in the same commit as its cost, each arriving drop moves its share to
  // the counter, and a start pays what is left.
  int64_t pendingCoinNum = 0, pendingDiamondNum = 0, pendingBlueDiamondNum = 0, pendingRebirthPointNum = 0;

  int64_t& PendingOf(ResourceType type);
  static std::string_view PendingKey(ResourceType type);

  // The keys it is stored under.
  static constexpr std::string_view kCoinNumLong = "coinNumLong";
  static constexpr std::string_view kDiamondNumLong = "diamondNumLong";
  static constexpr std::string_view kBlueDiamondNumLong = "blueDiamondNumLong";
  static constexpr std::string_view kRebirthPointNumLong = "rebirthPointNumLong";
  static constexpr std::string_view kPendingCoinNumLong = "pendingCoinNumLong";
  static constexpr std::string_view kPendingDiamondNumLong = "pendingDiamondNumLong";
  static constexpr std::string_view kPendingBlueDiamondNumLong = "pendingBlueDiamondNumLong";
  static constexpr std::string_view kPendingRebirthPointNumLong = "pendingRebirthPointNumLong";
  // The 32-bit forms, only read: older saves have them.
  static constexpr std::string_view kCoinNum = "coinNum";
  static constexpr std::string_view kDiamondNum = "diamondNum";
  static constexpr std::string_view kBlueDiamondNum = "blueDiamondNum";
  static constexpr std::string_view kRebirthPointNum = "rebirthPointNum";

  void Load(platform::KeyValueStore& store);
  void Dump(nlohmann::json& out) const;
};
