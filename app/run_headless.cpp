// SPDX-License-Identifier: MIT
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "app/run_modes.h"
#include "app/runtime.h"
#include "app/scenario.h"

namespace app {

namespace {
std::atomic<int> gStop{0};
void OnSignal(int signal) { gStop = signal; }
}  // namespace

int RunHeadless(const Options& options) {
  // Installed before anything is opened: a stop that comes early still ends the run cleanly. A
  // script stops between two frames too, so that its save is closed and its scratch folder goes.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGHUP, OnSignal);  // a closed terminal, too, ends the run cleanly (and frees a scratch save)
  Runtime rt(options);
  std::string error;
  if (int status = 1; !OpenOrRestore(rt, false, status)) return status;
  if (!options.scriptPath.empty()) return RunScenario(rt, options.scriptPath, &gStop);

  // No script: play on in real time with fixed frames until interrupted.
  if (!rt.StartGame(error)) {
    std::fprintf(stderr, "ricochet: %s\n", error.c_str());
    return 1;
  }
  std::printf("Ricochet Squad running headless (save: %s). Ctrl+C to stop.\n", rt.SavePath().c_str());
  std::fflush(stdout);
  auto next = std::chrono::steady_clock::now();
  while (gStop == 0) {
    rt.Frame(1.0f / 60.0f, false);
    next += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next);
  }
  return 0;
}

}  // namespace app
