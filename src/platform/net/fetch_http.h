// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/net/http_service.h"

namespace platform {

// The browser's HTTP: each GET is an asynchronous emscripten_fetch. The page's event loop runs
// its callbacks between frames; they only queue the answer, which Poll() hands on, so the game
// sees answers at the same point of a frame as on the desktop. The time-out is kept here, with the
// desktop's words, rather than left to the browser.
class FetchHttp final : public HttpService {
 public:
  explicit FetchHttp(double timeoutSeconds = 10);
  ~FetchHttp() override;
  FetchHttp(const FetchHttp&) = delete;
  FetchHttp& operator=(const FetchHttp&) = delete;

  RequestId Get(const std::string& url, std::function<void(HttpResult)> done) override;
  void Cancel(RequestId id) override;
  void Poll() override;
  size_t InFlight() const override { return live_.size(); }

  // A fetch in flight; shared with the browser's callback, which may come after the client is gone.
  struct Pending;

 private:
  struct Live {
    std::function<void(HttpResult)> done;
    double deadline;  // seconds on the page's monotonic clock
    std::shared_ptr<Pending> pending;
  };
  const double timeoutSeconds_;
  RequestId nextId_ = 1;
  std::unordered_map<RequestId, Live> live_;
};

}  // namespace platform
