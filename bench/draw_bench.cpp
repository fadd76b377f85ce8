// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/picture.h"
#include "platform/scene/scene.h"
#include "platform/render/sdl_renderer.h"

namespace {

using platform::Color;
using platform::Node;
using platform::PictureLibrary;
using platform::PixelCanvas;
using platform::Scene;
using platform::SdlRenderer;

void RegisterBenchPictures() {
  auto& lib = PictureLibrary::Instance();
  if (lib.Has("bench_hero")) return;
  lib.Register("bench_hero", 96, 96, [](PixelCanvas& c) {
    c.FillCircleRadial({48, 48}, 40, {120, 200, 255, 255}, {30, 80, 190, 255});
    c.StrokeCircle({48, 48}, 40, 4, {255, 255, 255, 230});
  });
  lib.Register("bench_monster", 160, 160, [](PixelCanvas& c) {
    c.FillRoundedRectGradient(10, 20, 140, 130, 40, {140, 230, 120, 255}, {40, 120, 50, 255});
    c.FillCircle({55, 70}, 14, {255, 255, 255, 255});
    c.FillCircle({105, 70}, 14, {255, 255, 255, 255});
  });
  lib.Register("bench_drop", 32, 32, [](PixelCanvas& c) {
    c.FillCircleRadial({16, 16}, 13, {255, 240, 140, 255}, {220, 150, 20, 255});
  });
  lib.Register("bench_effect", 128, 128, [](PixelCanvas& c) { c.Glow({64, 64}, 64, {255, 200, 90, 255}); });
  lib.Register("bench_backdrop", 375, 667, [](PixelCanvas& c) {
    c.FillRoundedRectGradient(0, 0, 375, 667, 0, {60, 40, 90, 255}, {20, 14, 40, 255});
    c.Glow({187, 300}, 180, {120, 90, 200, 120});
  });
  lib.Register("bench_bar", 375, 150, [](PixelCanvas& c) {
    c.FillRoundedRectGradient(0, 0, 375, 150, 24, {90, 60, 40, 240}, {50, 30, 20, 240});
  });
}

uint32_t NextRandom(uint32_t& s) {
  s = s * 1664525u + 1013904223u;
  return s >> 8;
}

Node& AddSprite(Scene& scene, Node& parent, const char* picture, float x, float y, float size) {
  Node& n = scene.CreateNode(parent, picture);
  n.position = {x, y};
  n.size = {size, size};
  n.sprite = platform::Sprite{picture, {255, 255, 255, 255}, true};
  return n;
}

std::string DamageText(uint32_t& seed) {
  uint32_t v = NextRandom(seed) % 100000;
  return v % 7 == 0 ? "<color=#FFD040><size=40>" + std::to_string(v) + "</size></color>" : std::to_string(v);
}

// A made-up battle-sized scene: 70 heroes, 8 monsters with bars, 300 drops, 40 damage numbers with
// outline and 20 rotating effects. Far lighter than a real busy battle (see Draw/PeakFrame); it
// measures the cost of drawing pieces, not of a full field.
struct BattleScene {
  Scene scene;
  std::vector<Node*> effects, numbers;
  uint32_t seed = 7;

  // backLayers: the screen's backdrop and its two bars under everything, as in the game.
  explicit BattleScene(bool backLayers = false) {
    RegisterBenchPictures();
    if (backLayers) {
      Node& back = AddSprite(scene, scene.Root(), "bench_backdrop", 0, 0, 0);
      back.size = {750, 1334};
      back.staticLayer = true;
      for (float y : {517.0f, -517.0f}) {
        Node& bar = AddSprite(scene, scene.Root(), "bench_bar", 0, y, 0);
        bar.size = {750, 300};
        bar.staticLayer = true;
      }
    }
    Node& field = scene.CreateNode(scene.Root(), "field");
    for (int i = 0; i < 70; ++i)
      AddSprite(scene, field, "bench_hero", -330.0f + (i % 10) * 73, -560.0f + (i / 10) * 40, 64);
    for (int i = 0; i < 8; ++i) {
      Node& m = AddSprite(scene, field, "bench_monster", -270.0f + (i % 4) * 180, 250.0f + (i / 4) * 200, 150);
      Node& bar = scene.CreateNode(m, "HpBar");
      bar.position = {0, 90};
      bar.size = {130, 16};
      bar.bar = platform::FillBar{0.7f, {40, 30, 50, 220}, {90, 220, 90, 255}};
    }
    for (int i = 0; i < 300; ++i)
      AddSprite(scene, field, "bench_drop", -360.0f + NextRandom(seed) % 720, -600.0f + NextRandom(seed) % 1200, 28);
    for (int i = 0; i < 20; ++i) {
      Node& e = AddSprite(scene, field, "bench_effect", -300.0f + (i % 5) * 150, -200.0f + (i / 5) * 120, 110);
      effects.push_back(&e);
    }
    for (int i = 0; i < 40; ++i) {
      Node& t = scene.CreateNode(field, "HurtShow");
      t.position = {-300.0f + (i % 8) * 85, -100.0f + (i / 8) * 90};
      t.size = {160, 60};
      t.text.emplace();
      t.text->content = DamageText(seed);
      t.text->fontSize = 30;
      t.text->outline = true;
      numbers.push_back(&t);
    }
  }

  // One frame of motion: effects spin, numbers float up, and `newNumbers` of them show a new value.
  void Step(int frame, int newNumbers) {
    for (Node* e : effects) e->rotation = std::fmod(e->rotation + 6.0f, 360.0f);
    for (Node* t : numbers) t->position.y += 0.5f;
    for (int k = 0; k < newNumbers; ++k) {
      Node* t = numbers[(frame * newNumbers + k) % numbers.size()];
      t->text->content = DamageText(seed);
      t->position.y -= 20;
    }
  }
};

void ReportTextCounters(benchmark::State& state, SdlRenderer& r) {
  auto& texts = r.Texts();
  double lookups = static_cast<double>(texts.Hits() + texts.Misses());
  state.counters["textHitRate"] = lookups > 0 ? texts.Hits() / lookups : 0.0;
  state.counters["textEntries"] = static_cast<double>(texts.Entries());
  state.counters["textMPixels"] = texts.Pixels() / 1e6;
}

void RunFrames(benchmark::State& state, int newNumbersPerFrame, bool backLayers = false, bool cache = true) {
  auto renderer = SdlRenderer::CreateOffscreen();
  if (!renderer) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  renderer->cacheStaticLayers = cache;
  BattleScene battle(backLayers);
  renderer->Render(battle.scene);  // pictures become textures once, as in the game's first frame
  int frame = 0;
  for (auto _ : state) {
    battle.Step(frame++, newNumbersPerFrame);
    renderer->Render(battle.scene);
  }
  ReportTextCounters(state, *renderer);
}

// As in a fight: about one new damage number each frame, the others float on unchanged.
void DrawFrame(benchmark::State& state) { RunFrames(state, 1); }
// Worst case: every one of the 40 numbers shows a new value every frame.
void DrawFrameAllTextsNew(benchmark::State& state) { RunFrames(state, 40); }
// The same fight over the screen's back layers, kept as one cached picture or drawn every frame.
void DrawFrameBackLayers(benchmark::State& state) { RunFrames(state, 1, true, true); }
void DrawFrameBackLayersUncached(benchmark::State& state) { RunFrames(state, 1, true, false); }

BENCHMARK(DrawFrame)
    ->Name("Draw/SyntheticFrame")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(DrawFrameBackLayers)
    ->Name("Draw/SyntheticFrameBackLayers")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(DrawFrameBackLayersUncached)
    ->Name("Draw/SyntheticFrameBackLayersUncached")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(DrawFrameAllTextsNew)
    ->Name("Draw/SyntheticFrameAllTextsNew")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// 60 new damage numbers a second at 60 fps, each shown for one second: per frame one miss and
// about 59 hits. The cache must stay at its caps however long this runs.
void TextCacheDamageNumbers(benchmark::State& state) {
  auto renderer = SdlRenderer::CreateOffscreen();
  if (!renderer) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  Scene scene;
  std::vector<Node*> live;
  for (int i = 0; i < 60; ++i) {
    Node& t = scene.CreateNode(scene.Root(), "HurtShow");
    t.position = {-300.0f + (i % 10) * 60, -300.0f + (i / 10) * 100};
    t.size = {160, 60};
    t.text.emplace();
    t.text->fontSize = 30;
    t.text->outline = true;
    live.push_back(&t);
  }
  uint32_t seed = 11;
  for (Node* t : live) t->text->content = DamageText(seed);
  size_t frame = 0, maxEntries = 0, maxPixels = 0;
  for (auto _ : state) {
    live[frame++ % live.size()]->text->content = DamageText(seed);
    renderer->Render(scene);
    maxEntries = std::max(maxEntries, renderer->Texts().Entries());
    maxPixels = std::max(maxPixels, renderer->Texts().Pixels());
  }
  ReportTextCounters(state, *renderer);
  state.counters["textMaxEntries"] = static_cast<double>(maxEntries);
  state.counters["textMaxMPixels"] = maxPixels / 1e6;
  state.counters["frames"] = static_cast<double>(frame);
}

BENCHMARK(TextCacheDamageNumbers)->Name("Text/CacheDamageNumbers")->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
