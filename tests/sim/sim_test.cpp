// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/fight_control.h"
#include "platform/store/store.h"
#include "tests/support/temp_dir.h"
#include "tests/support/time_server.h"
#include "tools/sim/sim.h"

namespace {

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, sep)) out.push_back(part);
  if (!s.empty() && s.back() == sep) out.emplace_back();
  return out;
}

bool IsNumber(const std::string& s) {
  if (s.empty()) return false;
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return *end == '\0';
}

sim::Options Short(double hours, uint64_t seed) {
  sim::Options o;
  o.hours = hours;
  o.strategy = "greedy";
  o.seed = seed;
  o.plot = false;
  return o;
}

sim::Result Play(const sim::Options& o, const sim::Strategy& strategy) {
  sim::Result r;
  std::string error;
  EXPECT_TRUE(sim::Run(o, strategy, r, error)) << error;
  return r;
}

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Half an hour of the greedy player: far enough to climb through the first stages (and, with the
// balance as it is, to a first rebirth), short enough to take a second or two.
TEST(Sim, CsvHasOneNumericRowPerMinuteAndTheStageFallsOnlyAtARebirth) {
  const sim::Options o = Short(0.5, 7);
  const sim::Result r = Play(o, *sim::FindStrategy("greedy"));
  const std::vector<std::string> lines = Split(sim::CsvText(r.rows), '\n');
  ASSERT_EQ(lines.size(), 32u);  // header, 30 minutes, and the empty piece after the last newline
  EXPECT_EQ(lines[0],
            "minute,stage,coins,diamonds,blue_diamonds,rebirth_points,combat_power,hero_count,weapon_levels,rebirths");
  EXPECT_EQ(lines.back(), "");
  long lastStage = 0, lastRebirths = 0;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::vector<std::string> f = Split(lines[i], ',');
    ASSERT_EQ(f.size(), 10u) << lines[i];
    for (size_t k = 0; k < f.size(); ++k) {
      if (k == 8) continue;
      EXPECT_TRUE(IsNumber(f[k])) << "column " << k << " of " << lines[i];
    }
    const std::vector<std::string> levels = Split(f[8], ';');
    ASSERT_EQ(levels.size(), 6u) << lines[i];
    for (const std::string& l : levels) EXPECT_TRUE(IsNumber(l)) << lines[i];
    EXPECT_EQ(std::stol(f[0]), static_cast<long>(i));
    const long stage = std::stol(f[1]), rebirths = std::stol(f[9]);
    if (rebirths == lastRebirths) {
      EXPECT_GE(stage, lastStage) << "the stage fell without a rebirth: " << lines[i];
    }
    EXPECT_GE(rebirths, lastRebirths);
    lastStage = stage;
    lastRebirths = rebirths;
  }
  // The player really played: it bought levels and won bosses in those 30 minutes.
  EXPECT_GT(r.tally.weaponLevels, 0);
  EXPECT_GT(r.tally.bossWins, 0);
  EXPECT_GT(r.rows.back().stage, 1);
}

TEST(Sim, TheSameSeedGivesTheSameCsvAndAnotherSeedAnotherOne) {
  const sim::Strategy& greedy = *sim::FindStrategy("greedy");
  const std::string a = sim::CsvText(Play(Short(0.1, 11), greedy).rows);
  const std::string b = sim::CsvText(Play(Short(0.1, 11), greedy).rows);
  const std::string c = sim::CsvText(Play(Short(0.1, 12), greedy).rows);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

// Away for three minutes every six: each return is paid through the network time, and without
// network time the run still plays to its end, says so, and pays nothing.
TEST(Sim, AwayPeriodsArePaidThroughTheNetworkTimeAndAMissingOneIsReported) {
  sim::Strategy s = *sim::FindStrategy("greedy");
  s.awayHours = 0.05;
  s.everyHours = 0.1;
  s.firstAwayHour = 0.05;
  s.tripleOffline = false;
  for (bool network : {true, false}) {
    SCOPED_TRACE(network ? "with network time" : "without network time");
    sim::Options o = Short(0.2, 5);
    o.network = network;
    const sim::Result r = Play(o, s);
    ASSERT_EQ(r.rows.size(), 12u);
    EXPECT_EQ(r.tally.awayPeriods, 2);
    // Minutes 4 to 6 and 10 to 12 are spent away.
    for (const sim::Row& row : r.rows)
      EXPECT_EQ(row.away, (row.minute >= 4 && row.minute <= 6) || row.minute >= 10) << row.minute;
    if (network) {
      EXPECT_EQ(r.tally.offlineClaims, 1);  // the second period ends with the run
      EXPECT_GT(r.tally.offlineCoins, 0);
      EXPECT_GT(r.tally.timeAnswers, 0);
    } else {
      EXPECT_EQ(r.tally.offlineClaims, 0);
      EXPECT_EQ(r.tally.timeAnswers, 0);
      EXPECT_NE(r.networkNote.find("without network time"), std::string::npos) << r.networkNote;
      EXPECT_NE(sim::SummaryText(o, s, r).find("without network time"), std::string::npos);
    }
  }
}

// Looks every 100 s, away after three minutes: the player looks once more as it leaves
// (0, 100 and 180 s), then at its return (360 s) and 100 s later, until the run ends at 540 s.
TEST(Sim, ThePlayerLooksOnceMoreAsItLeaves) {
  sim::Strategy s = *sim::FindStrategy("idle");
  s.checkSeconds = 100;
  s.awayHours = 0.05;
  s.everyHours = 0.1;
  s.firstAwayHour = 0.05;
  const sim::Result r = Play(Short(0.15, 3), s);
  EXPECT_EQ(r.tally.awayPeriods, 1);
  EXPECT_EQ(r.tally.looks, 5);
}

// A third of an hour of the greedy player passes stage 350 (the world boss) with diamonds to
// spare and no rebirth yet, all on one network day: the fights bought cost 100, 200, 400, ...,
// and without the share nothing is bought.
TEST(Sim, WorldBossFightsAreBoughtWithTheStrategysShareOfTheDiamonds) {
  sim::Strategy s = *sim::FindStrategy("greedy");
  ASSERT_GT(s.worldBossBuyShare, 0);
  const sim::Result buying = Play(Short(0.33, 2), s);
  ASSERT_EQ(buying.rows.back().rebirths, 0);
  EXPECT_GT(buying.tally.worldBossBought, 0);
  EXPECT_EQ(buying.tally.worldBossBoughtDiamonds, 100 * ((int64_t{1} << buying.tally.worldBossBought) - 1));
  EXPECT_NE(sim::SummaryText(Short(0.33, 2), s, buying)
                .find(std::to_string(buying.tally.worldBossBought) + " fights bought for"),
            std::string::npos);
  s.worldBossBuyShare = 0;
  const sim::Result keeping = Play(Short(0.33, 2), s);
  EXPECT_EQ(keeping.tally.worldBossBought, 0);
  EXPECT_EQ(keeping.tally.worldBossBoughtDiamonds, 0);
  EXPECT_GT(keeping.tally.worldBossFights, 0);
}

nlohmann::json StoreJson(platform::KeyValueStore& store) {
  nlohmann::json out = nlohmann::json::object();
  for (auto& e : store.All()) {
    if (auto* i = std::get_if<int32_t>(&e.value))
      out[e.key] = *i;
    else
      out[e.key] = std::get<std::string>(e.value);
  }
  return out;
}

// A quarter of an hour of the greedy player, away for three minutes after four: taps, long
// presses on the attack bonus, time away and the network time (offline check, golden weapon,
// world boss) all happen. Its tap log, replayed by the headless driver against a time server
// that gives the times the simulator served, ends in the same store and controller.
TEST(Sim, TheTapLogReplaysThroughTheHeadlessDriverToTheSameState) {
  test::TempDir dir("ricochet-sim-replay");
  sim::Strategy s = *sim::FindStrategy("greedy");
  s.awayHours = 0.05;
  s.everyHours = 1;
  s.firstAwayHour = 0.07;
  sim::Options o = Short(0.25, 4);
  o.logTaps = dir.File("taps.scn");
  nlohmann::json simStore, simController;
  o.finish = [&](FightControl& fc, platform::KeyValueStore& store) {
    simStore = StoreJson(store);
    fc.DumpFields(simController);
  };
  const sim::Result r = Play(o, s);
  ASSERT_GT(r.tally.timeAnswers, 2);
  ASSERT_GT(r.tally.worldBossBonusLevels, 0);
  ASSERT_EQ(r.tally.offlineClaims, 1);
  const std::string script = test::ReadBytes(o.logTaps);
  ASSERT_EQ(script.find("NOT REPLAYABLE"), std::string::npos) << script.substr(script.rfind('#'));
  for (const char* command : {"\nclick ", "\npress ", "\nlet-go ", "\naway "})
    EXPECT_NE(script.find(command), std::string::npos) << command;

  test::TimeServer server({"--answers", o.logTaps + ".times"});
  ASSERT_GT(server.Port(), 0);
  std::ofstream(dir.File("settings.toml")) << "[time_service]\nhost = \"127.0.0.1:" << server.Port()
                                           << "\"\nscheme = \"http\"\n[device]\nnetwork = \"local\"\n";
  std::ofstream(o.logTaps, std::ios::app) << "dump " << dir.File("dump.json") << "\n";
  const std::string command = std::string(RICOCHET_BINARY_DIR) + "/ricochet --headless --seed 4 --lang en " +
                              "--network-lockstep " + "--save " + dir.File("save.db") + " --settings " +
                              dir.File("settings.toml") + " --script " + o.logTaps + " > " + dir.File("log") + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << test::ReadBytes(dir.File("log"));
  std::ifstream in(dir.File("dump.json"));
  const nlohmann::json replay = nlohmann::json::parse(in);
  EXPECT_EQ(replay["store"], simStore) << nlohmann::json::diff(replay["store"], simStore).dump(1);
  EXPECT_EQ(replay["controller"], simController) << nlohmann::json::diff(replay["controller"], simController).dump(1);
}

TEST(Sim, OutputsAreWrittenToTheFolderGiven) {
  const auto dir = std::filesystem::temp_directory_path() / ("ricochet-sim-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  sim::Options o = Short(0.05, 1);
  o.outDir = (dir / "out").string();
  const sim::Strategy& greedy = *sim::FindStrategy("greedy");
  const sim::Result r = Play(o, greedy);
  std::string error;
  ASSERT_TRUE(sim::WriteOutputs(o, greedy, r, error)) << error;
  EXPECT_EQ(ReadAll(dir / "out" / "progress.csv"), sim::CsvText(r.rows));
  const std::string summary = ReadAll(dir / "out" / "summary.txt");
  EXPECT_NE(summary.find("strategy: greedy"), std::string::npos) << summary;
  EXPECT_NE(summary.find("first boss beaten"), std::string::npos) << summary;
  EXPECT_FALSE(std::filesystem::exists(dir / "out" / "progress.png"));  // --no-plot
  std::filesystem::remove_all(dir);
}

TEST(Sim, BadFlagsPrintTheUsageAndExit2) {
  const std::vector<std::vector<const char*>> cases = {
      {"--hours", "1", "--strategy", "greedy", "--seed", "1"},                          // no --out
      {"--hours", "1", "--strategy", "greedy", "--seed", "1", "--out", "x", "--fast"},  // unknown flag
      {"--hours", "0", "--strategy", "greedy", "--seed", "1", "--out", "x"},
      {"--hours", "-2", "--strategy", "greedy", "--seed", "1", "--out", "x"},
      {"--hours", "1h", "--strategy", "greedy", "--seed", "1", "--out", "x"},
      {"--hours", "1", "--strategy", "lucky", "--seed", "1", "--out", "x"},
      {"--hours", "1", "--strategy", "greedy", "--seed", "-1", "--out", "x"},
      {"--hours", "1", "--strategy", "greedy", "--seed", "1", "--out"},  // a flag without its value
      {"--hours", "1", "--strategy", "greedy", "--seed", "1", "--out", "x", "--clock", "3000000000"},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"ricochet-sim"};
    argv.insert(argv.end(), c.begin(), c.end());
    std::string line;
    for (const char* a : c) line += std::string(a) + " ";
    testing::internal::CaptureStderr();
    const int status = sim::Main(static_cast<int>(argv.size()), argv.data());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2) << line;
    EXPECT_NE(err.find("usage: ricochet-sim"), std::string::npos) << line << "\n" << err;
  }
}

}  // namespace
