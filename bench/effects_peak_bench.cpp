/*
 * Measures the time and heap allocations of game frames in a battle held at full load. HeldPeak
 * opens a runtime on a temporary save, starts the game, raises the hero count and skill chances,
 * and plays the battle in before reporting Ok. Each Step then runs one frame and refills the
 * monsters' health, and HeldPeakFrame samples the clock and the allocation counter around it.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "alloc_count.h"
#include "app/runtime.h"
#include "battle/monster.h"
#include "game/fight_control.h"
#include "platform/scene/node.h"
#include "platform/store/store.h"

namespace {

// The busiest battle (70 heroes at stage 1000, every skill on every hit) with monsters that cannot
// die, so the live effects stay at their steady state however long it runs. One iteration is one
// game frame without drawing; the allocations of each frame are counted.
class HeldPeak {
 public:
  static constexpr float kFrame = 1.0f / 60;

  explicit HeldPeak(benchmark::State& state) {
    // The process id keeps benchmarks running at the same time out of each other's saves.
    dir_ = std::filesystem::temp_directory_path() / ("ricochet-bench-held-peak-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    app::Options options;
    options.headless = true;
    options.savePath = (dir_ / "save.db").string();
    options.clock = 1766448000;
    rt_ = std::make_unique<app::Runtime>(options);
    std::string error;
    if (!rt_->Open(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    // The store is usable only after Open, and the stage has to be in it before StartGame.
    rt_->Store().SetInt("nowStage", 1000);
    if (!rt_->StartGame(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    rt_->GetEngine().Frame(kFrame, false);
    FightControl& fc = Control();
    fc.heroNum = 70;
    for (float* p : {&fc.skillRoundProb, &fc.skillRowColProb, &fc.skillRowProb, &fc.skillColProb, &fc.skillXRowColProb})
      *p = 1;
    fc.InitHero();
    Hold();
    // 180 steps are three seconds of play, which lets the effects build up before anything is
    // measured.
    for (int i = 0; i < 180; ++i) Step();
    ok_ = true;
  }
  ~HeldPeak() {
    // The runtime goes first because its save lies in this directory. The error code form keeps a
    // failed removal from throwing out of the destructor.
    rt_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  bool Ok() const { return ok_; }
  void Step() {
    rt_->GetEngine().Frame(kFrame, false);
    Hold();
  }
  FightControl& Control() { return *rt_->Controller(); }

 private:
  // Runs after every frame, so newly arrived monsters are held too. Those at zero health or below
  // are left alone, so a monster killed before its first hold still dies.
  void Hold() {
    if (!Control().monsterArea) return;
    for (platform::Node* n : Control().monsterArea->FindAllWithTag("Monster"))
      if (Monster* m = n->GetBehaviour<Monster>(); m && m->hpNow > 0 && m->hpNow < 1e300) m->hpMax = m->hpNow = 1e300;
  }

  std::filesystem::path dir_;
  std::unique_ptr<app::Runtime> rt_;
  bool ok_ = false;
};

void HeldPeakFrame(benchmark::State& state) {
  HeldPeak battle(state);
  if (!battle.Ok()) return;
  FightControl& fc = battle.Control();
  std::vector<double> frameMicros;
  std::vector<uint64_t> frameAllocs;
  size_t liveEffects = 0, liveNumbers = 0;
  for (auto _ : state) {
    const uint64_t allocsBefore = bench::AllocationCount();
    const auto begin = std::chrono::steady_clock::now();
    // The sample includes Hold's walk over the monsters as well as the game frame.
    battle.Step();
    const auto end = std::chrono::steady_clock::now();
    frameAllocs.push_back(bench::AllocationCount() - allocsBefore);
    frameMicros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
    liveEffects += fc.effectArea->Children().size();
    liveNumbers += fc.hurtArea->Children().size();
  }
  if (frameMicros.empty()) return;
  const double frames = static_cast<double>(frameMicros.size());
  std::sort(frameMicros.begin(), frameMicros.end());
  std::sort(frameAllocs.begin(), frameAllocs.end());
  state.counters["median_frame_us"] = frameMicros[frameMicros.size() / 2];
  state.counters["p99_frame_us"] = frameMicros[frameMicros.size() * 99 / 100];
  state.counters["allocs_median"] = static_cast<double>(frameAllocs[frameAllocs.size() / 2]);
  state.counters["allocs_max"] = static_cast<double>(frameAllocs.back());
  // Mean live count per frame, not the count at the end.
  state.counters["effects_live"] = static_cast<double>(liveEffects) / frames;
  state.counters["numbers_live"] = static_cast<double>(liveNumbers) / frames;
}
BENCHMARK(HeldPeakFrame)->Name("Effects/HeldPeakFrame")->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
