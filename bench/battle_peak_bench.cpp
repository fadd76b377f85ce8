// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "alloc_count.h"
#include "peak_battle.h"

namespace {

// One iteration is one whole game frame of the peak battle, without drawing. A fixed number of
// frames, so every run measures the same stretch of the same steady battle.
void PeakFrame(benchmark::State& state) {
  // Built ahead of the loop, so the setup stays out of the timings. When it is not Ok, the loop
  // and the counters are skipped.
  bench::PeakBattle battle(state, "peak");
  if (!battle.Ok()) return;
  FightControl& fc = battle.Control();
  std::vector<double> frameMicros;
  std::vector<uint64_t> frameAllocs;  // heap allocations of each frame
  size_t liveEffects = 0, liveNumbers = 0, frames = 0;
  for (auto _ : state) {
    const uint64_t allocsBefore = bench::AllocationCount();
    const auto begin = std::chrono::steady_clock::now();
    battle.Step();
    const auto end = std::chrono::steady_clock::now();
    // The counter is read before either push_back can grow its vector, so this bookkeeping is not
    // charged to a frame. Allocations by other threads during the step do count.
    frameAllocs.push_back(bench::AllocationCount() - allocsBefore);
    frameMicros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
    liveEffects += fc.effectArea->Children().size();
    liveNumbers += fc.hurtArea->Children().size();
    ++frames;
  }
  if (!frameMicros.empty()) {
    std::sort(frameMicros.begin(), frameMicros.end());
    state.counters["median_frame_us"] = frameMicros[frameMicros.size() / 2];
    // Multiplying first keeps the integer division useful: 600 frames give index 594, which leaves
    // five slower frames above it.
    state.counters["p99_frame_us"] = frameMicros[frameMicros.size() * 99 / 100];
    std::sort(frameAllocs.begin(), frameAllocs.end());
    state.counters["allocs_median"] = static_cast<double>(frameAllocs[frameAllocs.size() / 2]);
    state.counters["allocs_max"] = static_cast<double>(frameAllocs.back());
    // A mean over all frames, while the heroes and monsters below are counted once, after the last
    // frame.
    state.counters["effects_live"] = static_cast<double>(liveEffects) / static_cast<double>(frames);
    state.counters["numbers_live"] = static_cast<double>(liveNumbers) / static_cast<double>(frames);
    state.counters["heroes"] = static_cast<double>(fc.heroArea->FindAllWithTag("Hero").size());
    state.counters["monsters"] = static_cast<double>(fc.monsterArea->FindAllWithTag("Monster").size());
  }
}
// Each repetition calls PeakFrame again and so starts from a newly built battle.
BENCHMARK(PeakFrame)->Name("Battle/PeakFrame")->Unit(benchmark::kMicrosecond)->Iterations(600)->Repetitions(3);

}  // namespace
