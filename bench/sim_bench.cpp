// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/store/store.h"
#include "tools/sim/sim.h"

namespace {

// One simulated minute of the balance simulator at stage 1000: the greedy player looking every
// five seconds, buying, watching buff adverts and fighting bosses on a squad as strong as the one
// it has when it first gets there (six heroes, weapons 0 to 4 at their limit, the Shadow Blade
// near level 1000, one rebirth behind it). The game is built before the clock starts.
// x_real_time is the minute over the wall-clock time it took, the figure the simulator must keep
// above 1000; x_cpu_time the same over the main thread's processor time, which a busy machine
// disturbs less.
void MinuteAtStage1000(benchmark::State& state) {
  sim::Options options;
  options.hours = 1.0 / 60.0;
  options.strategy = "greedy";
  options.plot = false;
  options.prepare = [](platform::KeyValueStore& s) {
    s.SetInt("nowStage", 1000);
    s.SetInt("weaponNum", 9);
    s.SetInt("heroAddLevel", 5);
    s.SetInt("rebirthTimes", 1);  // the next rebirth asks for stage 2000: the minute stays near 1000
    s.SetInt("settingAutoFightBoss", 1);
    for (int i = 0; i < 6; ++i) {
      s.SetInt("weaponLv[" + std::to_string(i) + "]", i < 5 ? 50 : 1000);
      s.SetString("weaponProperty[" + std::to_string(i) + "]", "011121314151033023043053");
    }
  };
  const sim::Strategy& greedy = *sim::FindStrategy("greedy");
  std::vector<double> speeds, cpuSpeeds;
  int32_t stage = 0;
  for (auto _ : state) {
    options.seed = speeds.size() + 1;
    sim::Result result;
    std::string error;
    if (!sim::Run(options, greedy, result, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.SetIterationTime(result.realSeconds);
    speeds.push_back(result.playedSeconds / result.realSeconds);
    cpuSpeeds.push_back(result.playedSeconds / result.cpuSeconds);
    stage = result.rows.empty() ? 0 : result.rows.back().stage;
  }
  if (speeds.empty()) return;
  std::sort(speeds.begin(), speeds.end());
  state.counters["x_real_time_median"] = speeds[speeds.size() / 2];
  state.counters["x_real_time_slowest"] = speeds.front();
  std::sort(cpuSpeeds.begin(), cpuSpeeds.end());
  state.counters["x_cpu_time_median"] = cpuSpeeds[cpuSpeeds.size() / 2];
  state.counters["stage_reached"] = stage;
}
BENCHMARK(MinuteAtStage1000)
    ->Name("Sim/MinuteAtStage1000")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(9);

}  // namespace
