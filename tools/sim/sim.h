// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FightControl;
namespace platform {
class KeyValueStore;
}

// The balance simulator: the whole game, headless and undrawn, played as fast as it runs by a
// scripted player who clicks the same buttons a person would.
namespace sim {

enum class WeaponPick {
  Cheapest,  // the cheapest affordable level of any weapon
  Newest,    // a level of the newest affordable weapon
};

enum class BossPolicy {
  AutoSetting,  // the setting "auto boss fight", switched back on after a lost fight
  Button,       // the boss button, clicked whenever it shows
};

// Rebirth skills, in the order of the rebirth view.
enum class RebirthSkill { Weapon = 0, Coin = 1, Stage = 2, WorldBoss = 3 };

// What a player buys and when: one row of the strategy table.
struct Strategy {
  std::string name;
  std::string summary;
  double checkSeconds = 5;  // how often the player looks at the game and acts
  WeaponPick weaponPick = WeaponPick::Cheapest;
  bool buyHeroes = true;
  int32_t rerollDiamondsPerDay = 0;  // diamonds a day for "reroll all" on the best weapon, result kept
  BossPolicy boss = BossPolicy::AutoSetting;
  // After a lost boss fight the same boss is tried again once combat power has grown by this share.
  double bossRetryGain = 0.1;
  bool rebirth = true;
  std::vector<RebirthSkill> rebirthSkills;  // what rebirth points buy, cheapest first among these
  bool worldBoss = true;
  bool worldBossKillingBlow = false;  // fights saved for the last seconds of a boss's life
  // After the free fights, more are bought while the next costs at most this share of the
  // diamonds not kept for the next hero (0: never bought).
  double worldBossBuyShare = 0;
  bool goldenWeapon = true;
  double adsPerHour = 0;       // rewarded adverts a played hour (shop diamonds, or the buffs below)
  std::vector<int32_t> buffs;  // buff types (1 heroes, 2 speed, 3 coins) kept running with adverts
  bool tripleOffline = false;  // offline rewards claimed through an advert
  // Offline periods: away for awayHours every everyHours, the first after firstAwayHour.
  double awayHours = 0, everyHours = 24, firstAwayHour = 8;
};

const std::vector<Strategy>& Strategies();
const Strategy* FindStrategy(std::string_view name);

struct Options {
  double hours = 0;
  std::string strategy;
  uint64_t seed = 1;
  std::string outDir;
  double clock = 1766448000;  // the device clock at the start (Unix seconds)
  bool network = true;        // false: no network time at all, as if the service were down
  bool plot = true;
  // Every tap, hold, wait and time away as a scenario script for `ricochet --headless --script`,
  // and beside it (FILE.times) the network times served, for `ricochet-timeserver --answers`.
  std::string logTaps;
  // In-process callers only (benchmarks): seeds the fresh save before the game is built.
  std::function<void(platform::KeyValueStore&)> prepare;
  // In-process callers only (tests): sees the game at the end of the run, before it is closed.
  std::function<void(FightControl&, platform::KeyValueStore&)> finish;
};

// The command line. Returns nullopt (with a reason) for anything that is not a valid run.
std::optional<Options> ParseArgs(int argc, const char* const* argv, std::string& error);
std::string Usage();

// One simulated minute, read from the game at the minute's end.
struct Row {
  int64_t minute = 0;
  int32_t stage = 0;
  int64_t coins = 0, diamonds = 0, blueDiamonds = 0, rebirthPoints = 0;
  double combatPower = 0;
  int32_t heroCount = 0;
  std::array<int32_t, 6> weaponLevels{};
  int32_t rebirths = 0;
  bool away = false;  // the game was closed during this minute
};

// What the player did and what happened, for the summary.
struct Tally {
  int64_t looks = 0;  // times the player looked at the game and acted
  int64_t weaponLevels = 0, heroes = 0, rerolls = 0, rerollDiamonds = 0;
  int64_t bossWins = 0, bossLosses = 0;
  int64_t adverts = 0, thanksLetters = 0, buffAdverts = 0;
  int64_t awayPeriods = 0, offlineClaims = 0, offlineTriple = 0, offlineCoins = 0, offlineDiamonds = 0;
  int64_t goldenOpens = 0, goldenUses = 0;
  int64_t worldBossOpens = 0, worldBossFights = 0, worldBossKills = 0, worldBossBonusLevels = 0;
  int64_t worldBossBought = 0, worldBossBoughtDiamonds = 0;  // fights bought with diamonds
  int64_t offlineCoinsWiped = 0;                 // offline coins still in flight when a rebirth reset the coins
  int64_t networkAsks = 0, networkFailures = 0;  // views that needed the network time, and those that never opened
  int64_t rebirthSkillLevels = 0;
  int64_t timeAnswers = 0;  // answers of the simulator's time service
};

struct Moments {
  std::optional<int64_t> firstBoss, stage300, stage350, stage1000, firstRebirth;  // minutes
};

struct Result {
  std::vector<Row> rows;
  Tally tally;
  Moments moments;
  std::string networkNote;   // how the network time was served, or why it was not
  double realSeconds = 0;    // wall-clock time of the play, from the first frame to the last
  double cpuSeconds = 0;     // the main thread's processor time over the same span
  double playedSeconds = 0;  // game time the game ran (away periods excluded)
};

// Plays `options.hours` of simulated time with `strategy`. False (with `error`) when the game
// could not be built.
bool Run(const Options& options, const Strategy& strategy, Result& result, std::string& error);

// The outputs: progress.csv, summary.txt and, with gnuplot, progress.png.
std::string CsvText(const std::vector<Row>& rows);
std::string SummaryText(const Options& options, const Strategy& strategy, const Result& result);
bool WriteOutputs(const Options& options, const Strategy& strategy, const Result& result, std::string& error);

// The whole command: 0 after a run, 2 for bad flags, 1 when the run or its outputs failed.
int Main(int argc, const char* const* argv);

}  // namespace sim
