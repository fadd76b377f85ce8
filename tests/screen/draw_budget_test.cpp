// SPDX-License-Identifier: MIT
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "app/dump.h"
#include "app/runtime.h"
#include "game/fight_control.h"
#include "platform/render/draw_budget.h"
#include "platform/render/picture.h"
#include "platform/render/sdl_renderer.h"
#include "platform/scene/scene.h"
#include "platform/store/store.h"

namespace {

namespace fs = std::filesystem;
using platform::DrawBudget;
using platform::SdlRenderer;

// Puts the budget back as the battle screen set it, whatever a test did to it.
class BudgetGuard {
 public:
  BudgetGuard() : enabled_(DrawBudget::Instance().enabled) {}
  ~BudgetGuard() { DrawBudget::Instance().enabled = enabled_; }

 private:
  bool enabled_;
};

TEST(DrawBudget, FindsEachKindByItsWholeNameWhenKindsComeAndGo) {
  DrawBudget budget;
  const std::string longName(70, 'x');
  budget.Limit("Hit", 3);
  budget.Limit(longName, 2);
  budget.Limit("Row", 4);
  EXPECT_EQ(budget.KindOf("Hit"), 0);
  EXPECT_EQ(budget.KindOf(longName), 1);
  EXPECT_EQ(budget.KindOf("Row"), 2);
  EXPECT_EQ(budget.KindOf("Hut"), -1);                 // a kind's length, another name
  EXPECT_EQ(budget.KindOf(std::string(69, 'x')), -1);  // long too, but not the name
  EXPECT_EQ(budget.KindOf(""), -1);
  budget.Limit("Hit", 0);  // lifted: "Row" has the same length and must still be found
  EXPECT_EQ(budget.KindOf("Hit"), -1);
  EXPECT_EQ(budget.KindOf("Row"), 1);
  budget.Limit("Row", 9);  // a new limit for a kind already there
  EXPECT_EQ(budget.KindOf("Row"), 1);
  EXPECT_EQ(budget.LimitOf(1), 9);
  budget.Limit(longName, 0);
  EXPECT_EQ(budget.KindOf(longName), -1);
  EXPECT_EQ(budget.KindOf("Row"), 0);
}

TEST(DrawBudget, DrawsAtMostTheLimitOfACrowdAndEverythingElse) {
  BudgetGuard guard;
  platform::PictureLibrary::Instance().Register("budget_dot", 4, 4, [](platform::PixelCanvas& c) {
    c.Clear({255, 255, 255, 255});
  });
  DrawBudget::Instance().Limit("BudgetSpark", 10);
  auto renderer = SdlRenderer::CreateOffscreen();
  ASSERT_TRUE(renderer);
  platform::Scene scene;
  platform::Node& field = scene.CreateNode(scene.Root(), "field");
  auto add = [&](const char* name, int i) {
    platform::Node& n = scene.CreateNode(field, name);
    n.position = {-300.0f + (i % 30) * 20, -300.0f + (i / 30) * 20};
    n.size = {4, 4};
    n.sprite = platform::Sprite{"budget_dot", {255, 255, 255, 255}, true};
  };
  for (int i = 0; i < 200; ++i) {
    add("BudgetSpark", i);
    if (i % 4 == 0) add("Bystander", i);  // 50 of another name, never left out
  }
  struct Case {
    bool enabled;
    size_t minDrawn, maxDrawn;
  };
  for (const Case& c : {Case{true, 1 + 50, 10 + 50}, Case{false, 250, 250}}) {
    DrawBudget::Instance().enabled = c.enabled;
    renderer->Render(scene);
    const size_t drawn = renderer->Stats().pieces;
    EXPECT_GE(drawn, c.minDrawn) << "enabled " << c.enabled;
    EXPECT_LE(drawn, c.maxDrawn) << "enabled " << c.enabled;
    EXPECT_EQ(drawn + renderer->Stats().skipped, 250u);
  }
  // The same crowd gives the same picture frame after frame.
  DrawBudget::Instance().enabled = true;
  renderer->Render(scene);
  const auto* pixels = static_cast<const uint32_t*>(renderer->Surface()->pixels);
  const std::vector<uint32_t> first(pixels, pixels + 750 * 1334);
  renderer->Render(scene);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), pixels));
  DrawBudget::Instance().Limit("BudgetSpark", 0);
}

// A busy battle played headless with every frame drawn: what the budget leaves out is only
// drawing, so the game's state and its save come out the same with it and without it.
nlohmann::json PlayDrawn(const fs::path& dir, bool budget, size_t& skipped) {
  DrawBudget::Instance().enabled = budget;
  app::Options options;
  options.headless = true;
  options.savePath = (dir / (budget ? "with.db" : "without.db")).string();
  options.clock = 1766448000;
  options.seed = 11;
  app::Runtime rt(options);
  std::string error;
  EXPECT_TRUE(rt.Open(error)) << error;
  rt.Store().SetInt("nowStage", 1000);
  EXPECT_TRUE(rt.StartGame(error)) << error;
  auto renderer = SdlRenderer::CreateOffscreen();
  rt.GetEngine().renderer = renderer.get();
  rt.Frame(1.0f / 60, true);
  FightControl& fc = *rt.Controller();
  fc.heroNum = 24;
  for (float* p : {&fc.skillRoundProb, &fc.skillRowColProb, &fc.skillRowProb, &fc.skillColProb, &fc.skillXRowColProb})
    *p = 1;
  fc.InitHero();
  skipped = 0;
  for (int i = 0; i < 150; ++i) {
    rt.Frame(1.0f / 60, true);
    skipped += renderer->Stats().skipped;
  }
  nlohmann::json dump = app::Dump(rt);
  rt.GetEngine().renderer = nullptr;
  return dump;
}

TEST(DrawBudget, LeavesTheGameAndItsSaveAsTheyAre) {
  BudgetGuard guard;
  const fs::path dir = fs::temp_directory_path() / ("ricochet-draw-budget-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  size_t skippedWith = 0, skippedWithout = 0;
  const nlohmann::json with = PlayDrawn(dir, true, skippedWith);
  const nlohmann::json without = PlayDrawn(dir, false, skippedWithout);
  EXPECT_GT(skippedWith, 0u) << "the battle never crowded the budget, so it compared nothing";
  EXPECT_EQ(skippedWithout, 0u);
  ASSERT_TRUE(with.contains("store"));
  EXPECT_EQ(with["store"], without["store"]);
  EXPECT_EQ(with, without);
  fs::remove_all(dir);
}

}  // namespace
