// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
struct HttpResult;
struct Settings;
}  // namespace platform

#include "platform/net/http_await.h"
#include "platform/scene/routine.h"

class FightControl;
namespace platform {
class Engine;
}

// The network time: asked of a public time service by the features that must not trust the
// device clock. Each caller issues its own request inside its own timed routine:
//
//   progression::NetworkTime t = co_await progression::AskNetworkTime{&engine};
namespace progression {

struct NetworkTime {
  enum class Outcome {
    Ok,       // seconds holds the network time
    Failed,   // no completed answer, or an HTTP error status
    BadBody,  // an answer whose characters 2 to 11 are no decimal number
  };
  Outcome outcome = Outcome::Failed;
  int32_t seconds = 0;
};

std::string NetworkTimeUrl(const platform::Settings& settings);

// Characters 2 to 11 of the body as a signed 32-bit decimal number.
std::optional<int32_t> ParseNetworkTimeBody(std::string_view body);

// A time is taken only from a 2xx answer (a redirect is no time), and only when it is plausible:
// not before 1970 and within a day of the device clock `deviceNow`. Anything else reads as a failed
// request, so one wild answer can neither set a day in 2038 nor store a negative time.
NetworkTime ReadNetworkTime(const platform::HttpResult& answer, int32_t deviceNow);
inline constexpr int64_t kNetworkTimeSkewMax = 86400;

// "Never opened" for the day keys of the golden weapon and the world boss: the key is absent. Day 0
// (network times before 1970-01-01 16:00 UTC) is a day like any other.
inline constexpr int32_t kNeverOpenedDay = INT32_MIN;

// What a daily feature does with the day it last refreshed, `lastDay` (kNeverOpenedDay when never
// opened), on network day `today`. A stored day ahead of today (a wild answer once stored, a save
// from another clock) counts as a new day too, so the refresh never stops for years.
enum class DayChange { FirstOpen, SameDay, NewDay };
DayChange CompareDays(int32_t lastDay, int32_t today);

// co_await AskNetworkTime{&engine}: one request on the engine's HTTP client (a game without one
// fails at once). Like HttpGet, it holds nothing that needs destroying.
struct AskNetworkTime {
  platform::Engine* engine;
  platform::HttpGet get{nullptr, {}};

  bool await_ready() const noexcept;
  void await_suspend(platform::Routine::Handle h);
  NetworkTime await_resume();
};

// For a request the player started: removes the wait view and says so when the network failed.
// True when `t` holds a time to use.
bool TakeNetworkTimeForPlayer(FightControl& fc, const NetworkTime& t);

}  // namespace progression
