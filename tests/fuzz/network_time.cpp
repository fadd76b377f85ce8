// SPDX-License-Identifier: MIT
// The network time service's answer body, as the offline check, the Midas touch and the world
// boss read it.

#include <charconv>
#include <cstdlib>
#include <string>

#include "fuzz_bytes.h"
#include "platform/net/http_result.h"
#include "progression/network_time.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const std::optional<int32_t> t = progression::ParseNetworkTimeBody(body);
  if (t) {
    // A time read from the body must be what its characters 2 to 11 print.
    fuzz::Require(body.size() >= 12, "a time from a body shorter than 12 characters");
    std::string digits(body.substr(2, 10));
    if (digits[0] == '+') digits.erase(0, 1);
    int64_t v = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    fuzz::Require(ec == std::errc() && ptr == digits.data() + digits.size() && v == *t,
                  "the time differs from the body's digits");
  }

  platform::HttpResult answer;
  answer.ok = size > 0 && (data[0] & 1);
  answer.status = answer.ok ? 200 : 503;
  answer.body = std::string(body);
  constexpr int32_t kDeviceNow = 1766448000;
  const progression::NetworkTime read = progression::ReadNetworkTime(answer, kDeviceNow);
  if (!answer.ok)
    fuzz::Require(read.outcome == progression::NetworkTime::Outcome::Failed, "a failed answer read as a time");
  if (read.outcome == progression::NetworkTime::Outcome::Ok)
    fuzz::Require(
        read.seconds >= 0 && std::llabs(int64_t{read.seconds} - kDeviceNow) <= progression::kNetworkTimeSkewMax,
        "an implausible time was taken");
  return 0;
}
