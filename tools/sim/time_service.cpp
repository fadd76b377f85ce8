// SPDX-License-Identifier: MIT
#include "tools/sim/time_service.h"

#include <httplib.h>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace sim {

TimeService::TimeService() = default;

TimeService::~TimeService() {
  if (!thread_.joinable()) return;
  // A stop that lands before the accept loop has begun would be lost: repeat it until the loop
  // has ended.
  while (!listenEnded_.load()) {
    server_->stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  thread_.join();
}

bool TimeService::Start(std::string& error) {
  server_ = std::make_unique<httplib::Server>();
  // One request per connection: an idle kept-alive connection would hold up the stop.
  server_->set_keep_alive_max_count(1);
  server_->Get("/cgi-bin/gts/time5a.pr", [this](const httplib::Request&, httplib::Response& res) {
    const double now = std::floor(now_.load(std::memory_order_relaxed));
    const auto t = static_cast<long long>(now < 0 ? 0 : now);
    char body[32];
    std::snprintf(body, sizeof body, "t=%010lld;", t);
    {
      std::lock_guard lock(answersMutex_);
      answers_.push_back(t);
    }
    res.set_content(body, "text/plain");
    answered_.fetch_add(1, std::memory_order_relaxed);
  });
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    error = "cannot listen on a loopback port";
    server_.reset();
    port_ = 0;
    return false;
  }
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    listenEnded_.store(true);
  });
  return true;
}

}  // namespace sim
