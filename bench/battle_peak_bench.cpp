#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/runtime.h"
#include "game/fight_control.h"
#include "platform/scene/node.h"
#include "platform/store/store.h"

namespace {

// The busiest battle the game can reach: 70 heroes (the most heroes the game can have, plus the
// buff) in the real layout, every skill firing on every hit, monsters tough enough to stay on the
// field. One iteration is one whole frame without drawing: contacts, updates, routines, removals
// and the save writes they cause.
void PeakFrame(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("ricochet-bench-peak-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  app::Options options;
  options.headless = true;
  options.savePath = (dir / "save.db").string();
  options.clock = 1766448000;
  {
    app::Runtime rt(options);
    std::string error;
    if (!rt.Open(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    rt.Store().SetInt("nowStage", 1000);
    if (!rt.StartGame(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    platform::Engine& engine = rt.GetEngine();
    constexpr float kFrame = 1.0f / 60;
    engine.Frame(kFrame, false);

    FightControl& fc = *rt.Controller();
    fc.heroNum = 70;
    for (float* p : {&fc.skillRoundProb, &fc.skillRowColProb, &fc.skillRowProb, &fc.skillColProb,
                     &fc.skillXRowColProb})
      *p = 1;
    fc.InitHero();
    // Let the effects build up to their steady state before measuring.
    for (int i = 0; i < 180; ++i) engine.Frame(kFrame, false);

    std::vector<double> frameMicros;
    size_t liveEffects = 0, liveNumbers = 0, frames = 0;
    for (auto _ : state) {
      const auto begin = std::chrono::steady_clock::now();
      engine.Frame(kFrame, false);
      const auto end = std::chrono::steady_clock::now();
      frameMicros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
      liveEffects += fc.effectArea->Children().size();
      liveNumbers += fc.hurtArea->Children().size();
      ++frames;
    }
    if (!frameMicros.empty()) {
      std::sort(frameMicros.begin(), frameMicros.end());
      state.counters["median_frame_us"] = frameMicros[frameMicros.size() / 2];
      state.counters["p99_frame_us"] = frameMicros[frameMicros.size() * 99 / 100];
      state.counters["effects_live"] = static_cast<double>(liveEffects) / static_cast<double>(frames);
      state.counters["numbers_live"] = static_cast<double>(liveNumbers) / static_cast<double>(frames);
      state.counters["heroes"] = static_cast<double>(fc.heroArea->FindAllWithTag("Hero").size());
      state.counters["monsters"] = static_cast<double>(fc.monsterArea->FindAllWithTag("Monster").size());
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(PeakFrame)->Name("Battle/PeakFrame")->Unit(benchmark::kMicrosecond);

}  // namespace
