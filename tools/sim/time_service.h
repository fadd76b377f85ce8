// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace sim {

// The network time for a simulated game: a loopback HTTP service that answers with the game's
// own device clock, which runs far ahead of the wall clock. The game asks it through its real
// HTTP client, so the offline check, the golden weapon and the world boss take their usual path.
class TimeService {
 public:
  TimeService();
  ~TimeService();
  TimeService(const TimeService&) = delete;
  TimeService& operator=(const TimeService&) = delete;

  // Listens on a free loopback port; false (with `error`) when no port could be had.
  bool Start(std::string& error);
  int Port() const { return port_; }
  // The time the next answers give, in Unix seconds; set from the main thread.
  void SetNow(double unixSeconds) { now_.store(unixSeconds, std::memory_order_relaxed); }
  int64_t Answered() const { return answered_.load(std::memory_order_relaxed); }
  // Every time answered so far, in order (for a replay's time server).
  std::vector<long long> Answers() const {
    std::lock_guard lock(answersMutex_);
    return answers_;
  }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<double> now_{0};
  std::atomic<int64_t> answered_{0};
  std::atomic<bool> listenEnded_{false};
  mutable std::mutex answersMutex_;
  std::vector<long long> answers_;
};

}  // namespace sim
