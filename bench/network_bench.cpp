// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/runtime.h"
#include "platform/net/http.h"
#include "platform/store/store.h"
#include "support.h"

namespace {

using Clock = std::chrono::steady_clock;

// A time service that has hung: it takes connections on a free loopback port and never answers
// (nor finishes a TLS handshake).
class SilentServer {
 public:
  SilentServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      return;
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] {
      while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) {
          const int fd = ::accept(listener_, nullptr, nullptr);
          if (fd >= 0) held_.push_back(fd);
        }
      }
    });
  }
  ~SilentServer() {
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    for (int fd : held_) ::close(fd);
    if (listener_ >= 0) ::close(listener_);
  }
  int Port() const { return port_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  std::vector<int> held_;  // touched by the acceptor only, until it is joined
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
  return v[std::min(i, v.size() - 1)];
}

constexpr double kTimeoutSeconds = 2;
constexpr int kFrames = 600;
// The frames are spread evenly over a little more than the time-out, as a screen's refresh
// spreads them, so that the failure lands inside the run.
constexpr auto kFrameInterval = std::chrono::duration<double>(1.05 * kTimeoutSeconds / kFrames);

// Frames of the headless game, each timed on its own, while one time request hangs on a server
// that never answers, until it fails by its time-out. Arg: 0 no request (the baseline), 1 http,
// 2 https (the game's scheme: the TLS set-up runs on the main thread too). The frame counters
// cover the frames while the request was in flight, the one that delivers its failure included.
void FramesWhileATimeRequestHangs(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  SilentServer server;
  if (server.Port() == 0) {
    state.SkipWithError("cannot listen on the loopback interface");
    return;
  }
  const std::string save = bench::TempSave("network");
  const std::filesystem::path dir = std::filesystem::path(save).parent_path();
  const std::string host = "127.0.0.1:" + std::to_string(server.Port());
  std::ofstream(dir / "settings.toml") << "[time_service]\nhost = \"" << host
                                       << "\"\ntimeout_seconds = " << kTimeoutSeconds << "\n";
  for (auto _ : state) {
    auto rt = bench::OpenGame(
        state, save, [](platform::KeyValueStore&) {}, (dir / "settings.toml").string());
    if (!rt) break;
    platform::Engine& engine = rt->GetEngine();
    for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60.0f, false);  // past the first frames' start-up

    std::optional<double> failedAfter;
    std::string error;
    const Clock::time_point asked = Clock::now();
    if (mode > 0) {
      const std::string url = (mode == 2 ? "https://" : "http://") + host + "/cgi-bin/gts/time5a.pr?a=1";
      engine.http->Get(url, [&](platform::HttpResult r) {
        failedAfter = std::chrono::duration<double>(Clock::now() - asked).count();
        error = r.ok ? "answered" : r.error;
      });
    }
    std::vector<double> inFlight;
    Clock::time_point next = asked;
    for (int frame = 0; frame < kFrames; ++frame) {
      const bool waiting = !failedAfter;
      const Clock::time_point start = Clock::now();
      engine.Frame(1.0f / 60.0f, false);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      if (waiting) inFlight.push_back(ms);
      next += std::chrono::duration_cast<Clock::duration>(kFrameInterval);
      std::this_thread::sleep_until(next);
    }
    if (mode > 0 && (!failedAfter || error.find("timed out") == std::string::npos)) {
      state.SkipWithError(
          ("the request did not fail by its time-out: " + (failedAfter ? error : "still waiting")).c_str());
      break;
    }
    state.counters["max_frame_ms"] = *std::max_element(inFlight.begin(), inFlight.end());
    state.counters["p99_frame_ms"] = Percentile(inFlight, 0.99);
    state.counters["frames"] = static_cast<double>(inFlight.size());
    if (failedAfter) state.counters["timeout_s"] = *failedAfter;
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(FramesWhileATimeRequestHangs)
    ->Name("Network/FramesWhileATimeRequestHangs")
    ->ArgName("scheme")  // 0 none, 1 http, 2 https
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
