// SPDX-License-Identifier: MIT
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/runtime.h"
#include "battle/monster.h"
#include "game/fight_control.h"
#include "platform/scene/node.h"
#include "platform/store/store.h"

namespace bench {

// The busiest battle the game can reach: 70 heroes (the most heroes the game can have, plus the
// buff) in the real layout at stage 1000, every skill firing on every hit. The monsters on the
// field are made too tough to die, so the number of live effects stays at its steady state however
// many frames are played, and a figure does not depend on how long it ran.
class PeakBattle {
 public:
  static constexpr float kFrame = 1.0f / 60;

  explicit PeakBattle(benchmark::State& state, const char* name) {
    dir_ = std::filesystem::temp_directory_path() /
           ("ricochet-bench-" + std::string(name) + "-" + std::to_string(::getpid()));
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
    rt_->Store().SetInt("nowStage", 1000);
    if (!rt_->StartGame(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    Engine().Frame(kFrame, false);
    FightControl& fc = Control();
    fc.heroNum = 70;
    for (float* p : {&fc.skillRoundProb, &fc.skillRowColProb, &fc.skillRowProb, &fc.skillColProb, &fc.skillXRowColProb})
      *p = 1;
    fc.InitHero();
    MakeMonstersImmortal();
    // Let the effects build up to their steady state before measuring.
    for (int i = 0; i < 180; ++i) Step();
    ok_ = true;
  }
  ~PeakBattle() {
    rt_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  bool Ok() const { return ok_; }
  // One whole game frame without drawing: contacts, updates, routines, removals, save writes.
  void Step() {
    Engine().Frame(kFrame, false);
    MakeMonstersImmortal();  // a wave that arrives late is made as tough
  }
  platform::Engine& Engine() { return rt_->GetEngine(); }
  platform::Scene& Scene() { return Engine().GetScene(); }
  FightControl& Control() { return *rt_->Controller(); }

 private:
  void MakeMonstersImmortal() {
    if (!Control().monsterArea) return;
    for (platform::Node* n : Control().monsterArea->FindAllWithTag("Monster"))
      if (Monster* m = n->GetBehaviour<Monster>(); m && m->hpNow > 0 && m->hpNow < 1e300) m->hpMax = m->hpNow = 1e300;
  }

  std::filesystem::path dir_;
  std::unique_ptr<app::Runtime> rt_;
  bool ok_ = false;
};

}  // namespace bench
