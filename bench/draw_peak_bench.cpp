// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "peak_battle.h"
#include "platform/render/sdl_renderer.h"

namespace {

using platform::SdlRenderer;

// Draws the peak battle: each iteration plays one game frame (not timed) and draws it (timed).
void RunPeak(benchmark::State& state, SdlRenderer& renderer, SDL_Window* window) {
  const bool present = window != nullptr;
  bench::PeakBattle battle(state, "draw-peak");
  if (!battle.Ok()) return;
  renderer.Render(battle.Scene());  // pictures and texts made once, as in the game's first frame
  // RICOCHET_PEAK_SHOT=FILE.png keeps a picture of the scene, to look at what is measured; a
  // window drawn in memory also keeps what it showed, as FILE.png-window.png.
  if (const char* shot = std::getenv("RICOCHET_PEAK_SHOT"); shot && *shot) {
    std::string error;
    if (!renderer.SaveScreenshot(battle.Scene(), shot, error)) state.SkipWithError(error.c_str());
    if (window && renderer.DrawsInMemory()) {
      renderer.Draw(battle.Scene());
      IMG_SavePNG(SDL_GetWindowSurface(window), (std::string(shot) + "-window.png").c_str());
    }
  }
  std::vector<double> drawMillis;
  double coverage = 0, skipped = 0;
  for (auto _ : state) {
    state.PauseTiming();
    battle.Step();
    state.ResumeTiming();
    const auto begin = std::chrono::steady_clock::now();
    if (present)
      renderer.Draw(battle.Scene());
    else
      renderer.Render(battle.Scene());
    drawMillis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    coverage += static_cast<double>(renderer.Stats().pixels);
    skipped += static_cast<double>(renderer.Stats().skipped);
  }
  if (!drawMillis.empty()) {
    std::sort(drawMillis.begin(), drawMillis.end());
    state.counters["median_draw_ms"] = drawMillis[drawMillis.size() / 2];
    // Frame pixels written a frame, in canvases (750 x 1334 each, also for a smaller window).
    state.counters["canvases_covered"] =
        coverage / static_cast<double>(drawMillis.size()) / (platform::kCanvasWidth * platform::kCanvasHeight);
    state.counters["pieces_skipped"] = skipped / static_cast<double>(drawMillis.size());
  }
  state.counters["effects_live"] = static_cast<double>(battle.Control().effectArea->Children().size());
  state.counters["numbers_live"] = static_cast<double>(battle.Control().hurtArea->Children().size());
}

void DrawPeakFrame(benchmark::State& state) {
  auto renderer = SdlRenderer::CreateOffscreen();
  if (!renderer) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  RunPeak(state, *renderer, nullptr);
}

// The same scene through the window's renderer and presented, in the default window (450 x 800).
// Without a display SDL's dummy video driver stands in (no upload to a server then).
void DrawPeakFrameWindow(benchmark::State& state) {
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_Window* window = SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 450, 800, 0);
  if (!window) {
    state.SkipWithError(SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return;
  }
  {
    std::string error;
    auto renderer = SdlRenderer::CreateForWindow(window, &error);
    if (!renderer) {
      state.SkipWithError(error.c_str());
    } else {
      state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + " / " + renderer->Name());
      RunPeak(state, *renderer, window);
    }
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

BENCHMARK(DrawPeakFrame)->Name("Draw/PeakFrame")->Unit(benchmark::kMillisecond)->Iterations(60)->Repetitions(3);
BENCHMARK(DrawPeakFrameWindow)
    ->Name("Draw/PeakFrameWindow")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->Repetitions(3);

}  // namespace
