// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "tests/support/battle_field.h"

namespace {

// The battle tests' reduced field: the controller dormant and plain templates (no art, no
// drawing), so the figures are the battle code's own: the boss death, 306 drops bursting, flying
// and paying.
struct BossField : test::BattleField {
  explicit BossField(platform::KeyValueStore& save) : test::BattleField(&save) { fc->nowStage = 100; }

  Monster* StartBossFight() {
    fc->UpdateStage(false, 0, FightControl::FightState::BossFight);
    const std::vector<Monster*> monsters = Monsters();
    return monsters.empty() ? nullptr : monsters.front();
  }
};

// One iteration is one frame. The boss dies at the start of the first frame of each round; the
// round ends with the frame in which the last drop pays. Setting up the next boss is not timed.
void RunBossDeathDrops(benchmark::State& state, platform::KeyValueStore& store) {
  BossField field(store);
  std::vector<double> frameMicros;
  std::vector<double> roundWorst;  // each boss death's slowest frame
  double worst = 0;
  Monster* boss = nullptr;  // only valid until the frame in which it dies ends
  int64_t rounds = 0;
  for (auto _ : state) {
    const bool roundStarts = boss == nullptr;
    if (roundStarts) {
      state.PauseTiming();
      boss = field.StartBossFight();
      state.ResumeTiming();
    }
    const auto begin = std::chrono::steady_clock::now();
    if (roundStarts) boss->ChangeHp(-boss->hpNow);
    field.Frame();
    const auto end = std::chrono::steady_clock::now();
    frameMicros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
    worst = std::max(worst, frameMicros.back());
    if (field.fc->dropArea->Children().empty()) {
      boss = nullptr;
      ++rounds;
      roundWorst.push_back(worst);
      worst = 0;
    }
  }
  if (frameMicros.empty()) return;
  std::vector<double> sorted = frameMicros;
  std::sort(sorted.begin(), sorted.end());
  state.counters["median_frame_us"] = sorted[sorted.size() / 2];
  state.counters["max_frame_us"] = sorted.back();
  // The slowest frame of a typical boss death: the median over rounds of each round's worst (the
  // run's maximum alone is mostly the noise of a shared machine).
  if (!roundWorst.empty()) {
    std::sort(roundWorst.begin(), roundWorst.end());
    state.counters["round_worst_median_us"] = roundWorst[roundWorst.size() / 2];
  }
  state.counters["frames_per_round"] =
      rounds > 0 ? static_cast<double>(frameMicros.size()) / static_cast<double>(rounds) : 0.0;
  state.counters["coins"] = static_cast<double>(field.fc->coinNum);
}

void BossDeathDrops(benchmark::State& state) {
  platform::MemoryStore store;
  RunBossDeathDrops(state, store);
}

// The same with every arrival committed to a real save file.
void BossDeathDropsSqlite(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ricochet-bench-h4";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string error;
  std::unique_ptr<platform::SqliteStore> store = platform::SqliteStore::Open((dir / "save.db").string(), error);
  if (!store) {
    state.SkipWithError(error.c_str());
    return;
  }
  RunBossDeathDrops(state, *store);
  store.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BossDeathDrops)->Name("Battle/BossDeathDrops")->Unit(benchmark::kMicrosecond);
BENCHMARK(BossDeathDropsSqlite)->Name("Battle/BossDeathDrops/SqliteStore")->Unit(benchmark::kMicrosecond);
