#pragma once

#include <cstdint>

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
  static const char* PendingKey(ResourceType type);

  void Load(platform::KeyValueStore& store);
  void Dump(nlohmann::json& out) const;
};
