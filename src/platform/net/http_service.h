// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/net/http_result.h"

namespace platform {

// GET requests driven from the frame loop, whatever carries them (libcurl on the desktop, the
// browser's fetch in a page). Nothing here waits on the network: answers arrive through Poll().
class HttpService {
 public:
  // Bodies above this are refused, on every backend, so the game meets the same failure.
  static constexpr size_t kMaxBodyBytes = 64 * 1024;

  virtual ~HttpService() = default;

  using RequestId = uint64_t;
  // Starts a GET. `done` is called later from Poll(), on the polling thread, exactly once, unless
  // Cancel() comes first.
  virtual RequestId Get(const std::string& url, std::function<void(HttpResult)> done) = 0;
  // After this the request's callback is never called.
  virtual void Cancel(RequestId id) = 0;
  // Once per frame: delivers the requests that have finished.
  virtual void Poll() = 0;
  virtual size_t InFlight() const = 0;
};

}  // namespace platform
