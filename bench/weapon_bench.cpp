// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "game/fight_control.h"
#include "platform/scene/engine.h"
#include "platform/base/random.h"
#include "platform/scene/scene.h"
#include "platform/store/store.h"
#include "support.h"
#include "weapons/property_generator.h"
#include "weapons/weapon_property_view.h"
#include "weapons/weapon_templates.h"

namespace {

// One new property group; the argument is the rebirth weapon skill level (more grades open).
void CreateAProperty(benchmark::State& state) {
  // The fixed seed gives each argument the same sequence of draws from run to run.
  platform::Random rand(3);
  const int32_t r = static_cast<int32_t>(state.range(0));
  int32_t id = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(weapons::CreateAProperty(id, r, rand));
    // Ids cycle from 0 to 5, so the average covers the six weapons evenly.
    id = (id + 1) % 6;
  }
}
BENCHMARK(CreateAProperty)->Name("Weapons/CreateAProperty")->Arg(0)->Arg(60)->Arg(120);

// The upgrade button of the Shadow Blade held through 1000 levels on a real save: every level is
// stored and the hero stats rebuilt. Reports the frame times of the hold.
void HoldShadowBladeUpgrade(benchmark::State& state) {
  const std::string save = bench::TempSave("hold");
  // Declared outside the loop because the percentiles are worked out after it.
  std::vector<double> frameMs;
  for (auto _ : state) {
    // Only the save file goes, not its folder, so an iteration never resumes from levels already
    // bought.
    std::filesystem::remove(save);
    auto rt = bench::OpenGame(state, save, [](platform::KeyValueStore& s) {
      s.SetInt("nowStage", 300);
      // Nine quintillion is just under the signed 64-bit limit of about 9.22 quintillion; a larger
      // balance may not fit.
      s.SetString("coinNumLong", "9000000000000000000");
    });
    if (!rt) break;
    platform::Engine& engine = rt->GetEngine();
    engine.Frame(1.0f / 60.0f, false);
    platform::Node* area = engine.GetScene().Find("WeaponPropertyViewArea");
    platform::Node& node = engine.GetScene().Instantiate(weapons::templates::kWeaponPropertyView, *area, {0, 0});
    auto* view = node.GetBehaviour<WeaponPropertyView>();
    view->Init(*rt->Controller(), 5);
    engine.Frame(1.0f / 60.0f, false);
    // The button is pressed once and not released here. The loop below only runs frames, so the
    // levels come from the hold being handled inside Frame.
    engine.GetInput().PressNode(engine.GetScene().Find("upgradeButton")->Id());
    frameMs.clear();
    // The frame cap ends the run if the level stops rising: 10000 frames are about 167 seconds of
    // game time.
    while (rt->Controller()->weaponLv[5] < 1000 && frameMs.size() < 10000) {
      const auto begin = std::chrono::steady_clock::now();
      engine.Frame(1.0f / 60.0f, false);
      // Only the Frame call is inside this sample, while the benchmark's own time also includes
      // opening the game and the view.
      frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    // A value under 1000 means the frame cap ended the hold.
    state.counters["levels"] = rt->Controller()->weaponLv[5];
  }
  std::sort(frameMs.begin(), frameMs.end());
  // No samples exist when the game failed to open, and indexing or back() on an empty vector would
  // be undefined.
  if (!frameMs.empty()) {
    state.counters["frames"] = static_cast<double>(frameMs.size());
    state.counters["median_ms"] = frameMs[frameMs.size() / 2];
    // With 500 sorted samples this reads index 495; the integer division keeps the index below the
    // size.
    state.counters["p99_ms"] = frameMs[frameMs.size() * 99 / 100];
    state.counters["max_ms"] = frameMs.back();
  }
  std::filesystem::remove_all(std::filesystem::path(save).parent_path());
}
BENCHMARK(HoldShadowBladeUpgrade)
    ->Name("Weapons/HoldShadowBladeUpgrade1000")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
