// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/runtime.h"
#include "game/fight_control.h"
#include "platform/render/picture.h"
#include "platform/render/sdl_renderer.h"
#include "platform/store/store.h"
#include "support.h"

namespace {

using bench::OpenGame;
using bench::TempSave;

void NoSeed(platform::KeyValueStore&) {}

// From nothing to the first frame run headless: settings, save, SDKs, screen, controller, frame 1.
void StartupToFirstFrame(benchmark::State& state) {
  std::string save = TempSave("startup");
  for (auto _ : state) {
    auto rt = OpenGame(state, save, NoSeed);
    if (!rt) break;
    rt->GetEngine().Frame(1.0f / 60.0f, false);
    benchmark::DoNotOptimize(rt->Controller()->heroAtk);
  }
  std::filesystem::remove_all(std::filesystem::path(save).parent_path());
}
BENCHMARK(StartupToFirstFrame)->Name("Frame/StartupToFirstFrame")->Unit(benchmark::kMillisecond)->Iterations(20);

// The same, up to the first frame drawn by the offscreen renderer (the pictures painted, the
// labels rasterised; a screenshot's PNG encoding is not part of it).
void StartupToFirstFrameDrawn(benchmark::State& state) {
  std::string save = TempSave("startup-drawn");
  for (auto _ : state) {
    auto rt = OpenGame(state, save, NoSeed);
    if (!rt) break;
    std::string error;
    auto renderer = platform::SdlRenderer::CreateOffscreen(&error);
    if (!renderer) {
      state.SkipWithError(error.c_str());
      break;
    }
    rt->GetEngine().Frame(1.0f / 60.0f, false);
    renderer->Draw(rt->GetEngine().GetScene());
    state.PauseTiming();
    platform::PictureLibrary::Instance().Forget();  // the next round starts from nothing again
    state.ResumeTiming();
  }
  std::filesystem::remove_all(std::filesystem::path(save).parent_path());
}
BENCHMARK(StartupToFirstFrameDrawn)
    ->Name("Frame/StartupToFirstFrameDrawn")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Ten minutes of play at stage 1000 with every weapon unlocked and levelled, as fast as it runs.
void TenMinutesAtStage1000(benchmark::State& state) {
  std::string save = TempSave("tenminutes");
  double speedUp = 0;
  for (auto _ : state) {
    std::filesystem::remove(save);
    auto rt = OpenGame(state, save, [](platform::KeyValueStore& s) {
      s.SetInt("nowStage", 1000);
      s.SetInt("weaponNum", 9);
      s.SetInt("settingAutoFightBoss", 1);
      for (int i = 0; i < 6; ++i) {
        s.SetInt("weaponLv[" + std::to_string(i) + "]", 300);
        s.SetString("weaponProperty[" + std::to_string(i) + "]", "011121314151033023043053013");
      }
    });
    if (!rt) break;
    auto begin = std::chrono::steady_clock::now();
    constexpr int kFrames = 10 * 60 * 60;
    for (int i = 0; i < kFrames; ++i) rt->GetEngine().Frame(1.0f / 60.0f, false);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    speedUp = 600.0 / seconds;
    state.counters["stage_reached"] = rt->Controller()->nowStage;
  }
  state.counters["x_real_time"] = speedUp;
  std::filesystem::remove_all(std::filesystem::path(save).parent_path());
}
BENCHMARK(TenMinutesAtStage1000)->Name("Battle/TenMinutesAtStage1000")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
