#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
struct HttpResult;
struct Settings;
}  // namespace platform

// The network time: asked of a public time service by the features that must not trust the
// device clock. Each caller issues its own request inside its own timed routine:
//
//   const std::string url = progression::NetworkTimeUrl(settings);
//   platform::HttpResult answer = co_await platform::HttpGet{http, url};
//   progression::NetworkTime t = progression::ReadNetworkTime(answer);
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

NetworkTime ReadNetworkTime(const platform::HttpResult& answer);

}  // namespace progression
