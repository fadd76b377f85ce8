// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/memory_store.h"
#include "progression/golden_weapon.h"
#include "progression/world_boss.h"
#include "session.h"
#include "support/time_server.h"

namespace {

using progression_test::Session;

// Checks the world boss twice over: first the pure rules that turn a network time into a boss, a
// death time and a health, or numbers into rewards and prices, then the view that applies them.
// For the view, a local server answers with a fixed time, and moving the clock means starting
// another server and pointing the settings at it. Network steps run frames until the wait view has
// gone, after which controller, view fields, texts and store are compared. The save of one session
// can seed the next, which is how a later day is reached.
constexpr int32_t kAndroidStart = 1580469257;
constexpr int32_t kAppleStart = 1584885385;
// One cycle of ten bosses lasts 288000 seconds, or 80 hours; boss numbers go on counting across
// cycles.
constexpr int32_t kCycle = 288000;
// Cycle 645 of the Android schedule (late 2025): its second boss is number 6452.
constexpr int32_t kCycle645 = kAndroidStart + 645 * kCycle;
constexpr int32_t kBoss6452Dies = kCycle645 + 56736;
// Midway between the first boss's death at 25344 seconds into the cycle and the second's at 56736:
// (25344 + 56736) / 2 = 41040.
constexpr int32_t kHalfwayThrough6452 = kCycle645 + 41040;
// Where a tenfold fight reward stops; it lies a little above the 9000000000000000000 that caps a
// plain one and still fits 64 bits.
constexpr int64_t kBlueDiamondMax = 9000000202358128640;
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

const std::string kBuffDes = "Total attack increased in all fights\n<color=#FFED54>";

// A save for the first session: a stage so high that no monster dies (no battle drop mixes in),
// and whatever the case needs on top.
struct Seed {
  platform::MemoryStore store;
  Seed() { store.SetInt("nowStage", 1000000); }
};

// A game whose network time is `t`, with the world boss view opened on it.
struct WorldBossSession {
  // The game is built with port 0, where no time service answers; ServeTime puts the real address
  // in before the frames below run. Without a save passed in, Session supplies its own default
  // stage.
  WorldBossSession(int32_t t, const platform::MemoryStore* from = nullptr) : session(from, t, 0) {
    ServeTime(t);
    session.game->Frames(2);
  }
  // The time service answers `t` from now on.
  void ServeTime(int32_t t) {
    server = std::make_unique<test::TimeServer>(std::vector<std::string>{"--fixed", std::to_string(t)});
    session.game->settings.timeServiceHost = "127.0.0.1:" + std::to_string(server->Port());
  }
  // The settings keep the old address, so the next request meets a closed port and fails.
  void StopServer() { server.reset(); }

  // Opens the view and returns it before its first frame (null if nothing opened).
  WorldBoss* OpenBeforeFirstFrame() {
    // The wait also ends when the request fails: the wait view goes and no boss view comes. This
    // counts on the wait view being up when OpenWorldBossView returns; otherwise the loop would
    // stop at once.
    fc()->OpenWorldBossView();
    session.RunUntil([&] { return View() != nullptr || !Waiting(); }, 4);
    return View();
  }
  WorldBoss* Open() {
    WorldBoss* v = OpenBeforeFirstFrame();
    game().Frames(1);
    return v;
  }
  // A fight through the network, done when its wait view has gone.
  void Fight() {
    View()->ClickFightBtn();
    WaitForNetwork();
  }
  // Until every answer is in: one answer takes every wait view down, while a second request may
  // still be out.
  void WaitForNetwork() {
    session.RunUntil([&] { return !Waiting() && session.http->InFlight() == 0; }, 4);
    game().Frames(1);
  }
  bool Waiting() { return !game().Find("holdingOnArea")->FindAllWithTag("HoldingOn").empty(); }
  WorldBoss* View() {
    platform::Node* area = game().Find("WeaponPropertyViewArea");
    return area ? area->GetBehaviourInChildren<WorldBoss>() : nullptr;
  }
  // Combat power exactly `power`: one hero, base speed, no skills.
  void SetPower(double power) {
    // Replaces just the HeroStats part of the controller with defaults, so no bonus in it alters
    // the figure; the rest of the controller is untouched.
    static_cast<HeroStats&>(*fc()) = HeroStats{};
    fc()->heroAtk = power;
    ASSERT_EQ(fc()->GetPowerPoint(), power);
  }
  void Press(const std::string& name) { game().engine.GetInput().PressNode(game().Find(name)->Id()); }
  void Release(const std::string& name) { game().engine.GetInput().ReleaseNode(game().Find(name)->Id()); }
  std::vector<std::string> Messages() {
    // Runs a frame first so that a message raised by the last click is in before the queue is
    // emptied.
    game().Frames(1);
    return game().TakeMessages();
  }

  test::TestGame& game() { return *session.game; }
  FightControl* fc() { return session.game->fc; }
  platform::MemoryStore& store() { return session.game->store; }

  Session session;
  std::unique_ptr<test::TimeServer> server;
};

TEST(WorldBossSchedule, TheBossUpItsDeathTimeAndHealthFollowTheNetworkTime) {
  struct Case {
    const char* what;
    int32_t t;
    int32_t bossID, bossDeadTime;
    float hp;
  };
  // The second at which a boss dies still belongs to it, at health 0, and the next boss takes over
  // one second later at 100. The cycle boundary follows the same rule, so start + 288000 is boss
  // 10 and not boss 11.
  const Case cases[] = {
      {"before the start: the first boss waits", kAndroidStart - 100, 1, kAndroidStart + 25344, 100},
      {"at the start", kAndroidStart, 1, kAndroidStart + 25344, 100},
      {"first second", kAndroidStart + 1, 1, kAndroidStart + 25344, 100},
      {"boss 1 at its death time", kAndroidStart + 25344, 1, kAndroidStart + 25344, 0},
      {"just past 25344: boss 2, untouched", kAndroidStart + 25345, 2, kAndroidStart + 56736, 100},
      {"halfway through boss 2", kAndroidStart + 41040, 2, kAndroidStart + 56736, 66},
      {"an exact cycle boundary: the tenth boss, dead", kAndroidStart + kCycle, 10, kAndroidStart + kCycle, 0},
      {"the next second: boss 11", kAndroidStart + kCycle + 1, 11, kAndroidStart + kCycle + 25344, 100},
      {"halfway through 6452", kHalfwayThrough6452, 6452, kBoss6452Dies, 66},
      {"end of cycle 646", kAndroidStart + 646 * kCycle, 6460, kAndroidStart + 646 * kCycle, 0},
      {"the last second of 32-bit time", kInt32Max, 19688, kInt32Max, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const progression::WorldBossMoment m = progression::WorldBossAt(c.t, kAndroidStart);
    EXPECT_EQ(m.bossID, c.bossID);
    // In the last case the death time cannot be later than the 32-bit maximum, so it equals the
    // time asked about, though the boss still has health left.
    EXPECT_EQ(m.bossDeadTime, c.bossDeadTime);
    EXPECT_EQ(m.bossHpPercent, c.hp);
  }
  // The distance from the start does not fit in 32 bits here, and the answer must still be the
  // first boss.
  EXPECT_EQ(progression::WorldBossAt(std::numeric_limits<int32_t>::min(), kAndroidStart).bossID, 1);
  EXPECT_EQ(progression::WorldBossFirstTime(1), kAppleStart);
  EXPECT_EQ(progression::WorldBossFirstTime(0), kAndroidStart);
  EXPECT_EQ(progression::WorldBossFirstTime(7), kAndroidStart);
}

TEST(WorldBossSchedule, EveryBossLivesItsSliceAndOnlyLosesHealth) {
  const float exponents[10] = {0.75f, 1.55f, 0.95f, 1.35f, 1.15f, 1.15f, 1.35f, 0.95f, 1.55f, 0.75f};
  for (int32_t n = 1; n <= 30; ++n)
    EXPECT_NEAR(progression::WorldBossHpExponent(n), exponents[(n - 1) % 10], 1e-6f) << n;

  // Two cycles, second by second in strides: the boss shown is alive, its death time is the
  // boundary ahead, and health never rises during one boss's life.
  progression::WorldBossMoment last = progression::WorldBossAt(kAndroidStart + 1, kAndroidStart);
  // 37 seconds is far shorter than a boss's life, so no boss is skipped and the number may rise by
  // one at most between samples.
  for (int32_t t = kAndroidStart + 1; t <= kAndroidStart + 2 * kCycle; t += 37) {
    const progression::WorldBossMoment m = progression::WorldBossAt(t, kAndroidStart);
    ASSERT_GE(m.bossDeadTime, t);
    // Maps the running number to a slot from 1 to 10, for example 6452 to 2, so that entries j - 1
    // and j bound its life.
    const int32_t j = (m.bossID - 1) % 10 + 1;
    // Strictly less, because the second at which the slice begins is still the previous boss's
    // last.
    ASSERT_LT(m.bossDeadTime - t, progression::kWorldBossLifeTime[j] - progression::kWorldBossLifeTime[j - 1]);
    ASSERT_TRUE(m.bossHpPercent >= 0 && m.bossHpPercent <= 100 && m.bossHpPercent == std::floor(m.bossHpPercent));
    if (m.bossID == last.bossID)
      ASSERT_LE(m.bossHpPercent, last.bossHpPercent) << t;
    else
      ASSERT_EQ(m.bossID, last.bossID + 1) << t;
    last = m;
  }
  // The stride does not hit the end exactly: the last sample is 20 seconds before it, still within
  // boss 20.
  EXPECT_EQ(last.bossID, 20);
}

TEST(WorldBossRules, KillingBlowRewardsAndPrices) {
  // The last three seconds of the boss shown, and never before the schedule starts.
  EXPECT_TRUE(progression::WorldBossKillingBlow(kBoss6452Dies - 3, kAndroidStart, kBoss6452Dies));
  // The window is closed at both ends: the three seconds before the death time and that second
  // itself, four in total.
  EXPECT_TRUE(progression::WorldBossKillingBlow(kBoss6452Dies, kAndroidStart, kBoss6452Dies));
  EXPECT_FALSE(progression::WorldBossKillingBlow(kBoss6452Dies - 4, kAndroidStart, kBoss6452Dies));
  EXPECT_FALSE(progression::WorldBossKillingBlow(kBoss6452Dies + 1, kAndroidStart, kBoss6452Dies));
  EXPECT_FALSE(progression::WorldBossKillingBlow(kAndroidStart, kAndroidStart, kAndroidStart + 2));

  // One blue diamond per 10000 damage, with a floor of 20: 150000 would give 15 and is raised to
  // 20, while 1e9 gives 100000. The killing blow multiplies the result by ten.
  EXPECT_EQ(progression::WorldBossFightReward(150000, false), 20);
  EXPECT_EQ(progression::WorldBossFightReward(150000, true), 200);
  EXPECT_EQ(progression::WorldBossFightReward(1e9, false), 100000);
  EXPECT_EQ(progression::WorldBossFightReward(std::nan(""), false), 20);
  EXPECT_EQ(progression::WorldBossFightReward(1e300, false), 9000000000000000000);
  EXPECT_EQ(progression::WorldBossFightReward(1e300, true), kBlueDiamondMax)
      << "ten times stops at the counter's limit";

  struct Price {
    int32_t bought;
    int64_t cost;
  };
  // 100 doubled per fight already bought. 56 doublings still fit 64 bits at about 7.2e18; the 57th
  // would pass the limit, so the price stays at 9e18. A negative count is priced like 0.
  for (Price p : {Price{0, 100}, Price{1, 200}, Price{2, 400}, Price{3, 800}, Price{56, int64_t{100} << 56},
                  Price{57, 9000000000000000000}, Price{kInt32Max, 9000000000000000000}, Price{-4, 100}})
    EXPECT_EQ(progression::WorldBossBuyTimesCost(p.bought), p.cost) << p.bought;

  // 100 for each level including the one bought: at level 4 the next costs 500. Negative levels
  // pay as level 0, and the top saturates instead of overflowing.
  EXPECT_EQ(progression::WorldBossUpgradeCost(0), 100);
  EXPECT_EQ(progression::WorldBossUpgradeCost(4), 500);
  EXPECT_EQ(progression::WorldBossUpgradeCost(-9), 100);
  EXPECT_EQ(progression::WorldBossUpgradeCost(kInt64Max), kInt64Max);

  // Three free fights + skill level 2 + 1 bought - 1 used = 5.
  EXPECT_EQ(progression::WorldBossLeftTimes(2, 1, 1), 5);
  EXPECT_EQ(progression::WorldBossLeftTimes(-50, 0, 0), 3) << "a damaged skill level gives no fewer";
  EXPECT_EQ(progression::WorldBossLeftTimes(kInt32Max, kInt32Max, 0), kInt32Max);
  EXPECT_EQ(progression::WorldBossLeftTimes(0, std::numeric_limits<int32_t>::min(), kInt32Max),
            std::numeric_limits<int32_t>::min());
}

TEST(WorldBossRules, ALongPressBuysEveryLevelTheBlueDiamondsPayFor) {
  struct Case {
    int64_t cost, blueDiamonds, levels, total;
  };
  // Each level costs 100 more than the one before. From 100 with 1000 in hand: 100 + 200 + 300 +
  // 400 = 1000, four levels and nothing left; with 999 the fourth is out of reach and 600 is
  // spent.
  for (Case c : {Case{100, 1000, 4, 1000}, Case{100, 999, 3, 600}, Case{300, 1000, 2, 700}, Case{500, 500, 1, 500},
                 Case{500, 499, 0, 0}}) {
    const progression::WorldBossBulkUpgrade u = progression::WorldBossUpgradeAll(c.cost, c.blueDiamonds);
    EXPECT_EQ(u.levels, c.levels) << c.cost << " " << c.blueDiamonds;
    EXPECT_EQ(u.total, c.total) << c.cost << " " << c.blueDiamonds;
  }
  // A full counter: hundreds of millions of levels, found without a step per level.
  for (int64_t cost : {int64_t{100}, int64_t{123456789}, int64_t{4000000000000000000}}) {
    const progression::WorldBossBulkUpgrade u = progression::WorldBossUpgradeAll(cost, kBlueDiamondMax);
    // The closed form of that rising series, n * cost + 100 * n(n - 1) / 2. It needs 128 bits: at
    // a cost of 4e18 the third level already takes the sum past the 64-bit limit.
    auto price = [cost](__int128 n) { return n * cost + 50 * n * (n - 1); };
    ASSERT_GE(u.levels, 1);
    EXPECT_EQ(static_cast<__int128>(u.total), price(u.levels));
    EXPECT_LE(price(u.levels), kBlueDiamondMax);
    EXPECT_GT(price(u.levels + 1), kBlueDiamondMax) << "one more level was affordable";
  }
}

TEST(WorldBossView, FirstOpeningGivesThreeFightsPlusTheRebirthSkillAndANewDayGivesThemBack) {
  constexpr int32_t t = kAppleStart + 645 * kCycle + 41040;
  Seed seed;
  seed.store.SetInt("rebirthSkillLvAboutWorldBoss", 2);
  WorldBossSession first(t, &seed.store);
  // Set before the view opens, which then runs on the Apple schedule: same offset into the cycle,
  // other start.
  first.fc()->worldBossisApple = 1;
  WorldBoss* v = first.OpenBeforeFirstFrame();
  ASSERT_NE(v, nullptr);
  v->ClickFightBtn();
  EXPECT_FALSE(first.Waiting()) << "a tap before the view's first frame does nothing";
  first.game().Frames(1);

  EXPECT_EQ(first.store().GetInt("worldBossLastDay", 0), progression::NetworkDayNumber(t));
  EXPECT_EQ(v->leftTimes, 5);
  EXPECT_EQ(first.game().Text("leftTimesText"), "Challenges remaining today: 5");
  EXPECT_EQ(first.game().Text("worldBossTitleText"), "World Boss");
  EXPECT_EQ(first.game().Text("worldBossFightBtnText"), "Challenge");
  EXPECT_EQ(first.game().Text("bossNameText"), "Apple Boss 6452");
  EXPECT_EQ(first.game().Text("bossHpText"), "66%");
  EXPECT_FLOAT_EQ(first.game().Find("bossHpScrollBar")->bar->fill, 0.66f);
  EXPECT_EQ(first.game().Text("serverTimeText"), "Server Time " + progression::ServerClockText(t));
  EXPECT_EQ(v->bossLifeTimeFirst, kAppleStart);
  EXPECT_FALSE(first.game().Active("addTimesView"));
  EXPECT_FALSE(first.game().Active("fightResultView"));
  EXPECT_TRUE(first.fc()->blueDiamondResourceObj->active);
  EXPECT_FALSE(first.fc()->coinResourceObj->active);

  first.Fight();
  EXPECT_EQ(v->leftTimes, 4);
  first.game().Click("getFightRewardButton");
  first.game().Click("WorldBoss/Panel/closeButton");
  EXPECT_EQ(first.View(), nullptr);
  EXPECT_TRUE(first.fc()->coinResourceObj->active);
  EXPECT_FALSE(first.fc()->blueDiamondResourceObj->active);

  // The save is carried over with one fight used. An hour later it is still the same network day,
  // so 4 of the 5 remain.
  WorldBossSession sameDay(t + 3600, &first.store());
  ASSERT_NE(sameDay.Open(), nullptr);
  EXPECT_EQ(sameDay.View()->leftTimes, 4);

  WorldBossSession nextDay(t + 86400, &sameDay.store());
  ASSERT_NE(nextDay.Open(), nullptr);
  EXPECT_EQ(nextDay.View()->worldBossFightTimesUsed, 0);
  EXPECT_EQ(nextDay.store().GetInt("worldBossFightTimesUsed", -1), 0);
  EXPECT_EQ(nextDay.View()->leftTimes, 5);
  EXPECT_EQ(nextDay.store().GetInt("worldBossLastDay", 0), progression::NetworkDayNumber(t + 86400));

  // A day stored ahead of today (the day of 2038, from one wild answer) gives them back as well.
  Seed wild;
  wild.store.SetInt("worldBossLastDay", 24855);
  wild.store.SetInt("worldBossFightTimesUsed", 3);
  WorldBossSession afterWild(t, &wild.store);
  ASSERT_NE(afterWild.Open(), nullptr);
  EXPECT_EQ(afterWild.View()->worldBossFightTimesUsed, 0);
  EXPECT_EQ(afterWild.store().GetInt("worldBossLastDay", 0), progression::NetworkDayNumber(t));
}

TEST(WorldBossFight, TheKillingBlowIsTheLastThreeSecondsOfTheBossShownAndPaysTenTimes) {
  struct Case {
    int32_t beforeDeath;
    bool kill;
    const char* nameAfter;
  };
  // The view opens 3, 4 or -1 seconds before boss 6452 dies. At -1 that boss is already dead, so
  // the view shows 6453 and there is no kill.
  for (Case c : {Case{3, true, "Android Boss 6453"}, Case{4, false, "Android Boss 6452"},
                 Case{-1, false, "Android Boss 6453"}}) {
    SCOPED_TRACE(c.beforeDeath);
    Seed seed;
    WorldBossSession s(kBoss6452Dies - c.beforeDeath, &seed.store);
    WorldBoss* v = s.Open();
    ASSERT_NE(v, nullptr);
    // Damage varies by 10% either way, 135000 to 165000, which is at most 16 blue diamonds and so
    // is lifted to the floor of 20. That makes the reward exact in spite of the varying damage.
    s.SetPower(150000);
    s.Fight();
    EXPECT_TRUE(s.game().Active("fightResultView"));
    EXPECT_EQ(v->fightRewardNum, c.kill ? 200 : 20);
    EXPECT_GE(v->fightHurt, 135000 * (1 - 1e-6));
    EXPECT_LE(v->fightHurt, 165000 * (1 + 1e-6));
    EXPECT_EQ(s.game().Text("fightResultRewardNumText"), c.kill ? "200" : "20");
    const std::string result = s.game().Text("fightResultText");
    EXPECT_EQ(result.rfind("Total damage dealt in this challenge: " + s.fc()->ChangeLongNumToStringK(v->fightHurt), 0),
              0u);
    EXPECT_EQ(result.find("10x reward") != std::string::npos, c.kill);
    EXPECT_EQ(s.store().GetInt("worldBossMyKillBossId", 0), c.kill ? 6452 : 0);
    // After my kill the next boss is shown at full health.
    EXPECT_EQ(s.game().Text("bossNameText"), c.nameAfter);
    if (c.kill) {
      EXPECT_EQ(s.game().Text("bossHpText"), "100%");
      EXPECT_EQ(s.game().Find("bossHpScrollBar")->bar->fill, 1.0f);
    }

    const int64_t before = s.fc()->blueDiamondNum;
    s.game().Click("getFightRewardButton");
    EXPECT_FALSE(s.game().Active("fightResultView"));
    s.game().Seconds(4);
    EXPECT_EQ(s.fc()->blueDiamondNum - before, v->fightRewardNum);
  }

  // The fight is against the boss on screen: a view left open since boss 6452 cannot deliver the
  // killing blow to 6453 in its last seconds.
  constexpr int32_t kBoss6453Dies = kCycle645 + 84384;
  Seed seed;
  WorldBossSession s(kBoss6452Dies - 100, &seed.store);
  WorldBoss* v = s.Open();
  ASSERT_NE(v, nullptr);
  s.SetPower(150000);
  // Two seconds before 6453 dies would be a killing blow for that boss, but the view still shows
  // 6452, whose window is long past, so the plain 20 is paid.
  s.ServeTime(kBoss6453Dies - 2);
  s.Fight();
  EXPECT_EQ(v->fightRewardNum, 20);
  EXPECT_EQ(s.store().GetInt("worldBossMyKillBossId", 0), 0);
  EXPECT_EQ(v->bossID, 6453) << "the display moves on after the fight";
}

TEST(WorldBossFight, DamageFollowsCombatPower) {
  Seed seed;
  WorldBossSession s(kHalfwayThrough6452, &seed.store);
  WorldBoss* v = s.Open();
  ASSERT_NE(v, nullptr);
  struct Case {
    double power;
    bool kill;
    int64_t low, high;
  };
  // 1e9 power deals 0.9e9 to 1.1e9 damage, hence 90000 to 110000 blue diamonds, or ten times that
  // with the kill. At 150000 and at 0 the floor decides, so both bounds are equal.
  for (Case c : {Case{150000, false, 20, 20}, Case{150000, true, 200, 200}, Case{1e9, false, 90000, 110000},
                 Case{1e9, true, 900000, 1100000}, Case{0, false, 20, 20}}) {
    s.SetPower(c.power);
    for (int i = 0; i < 20; ++i) {
      v->UpdateFightResultView(c.kill);
      ASSERT_GE(v->fightRewardNum, c.low) << c.power;
      ASSERT_LE(v->fightRewardNum, c.high) << c.power;
      ASSERT_GE(v->fightHurt, 0.9 * c.power * (1 - 1e-6));
      ASSERT_LE(v->fightHurt, 1.1 * c.power * (1 + 1e-6));
    }
  }
}

TEST(WorldBossFight, FightsAreFiveSecondsApartEvenWhenAskedForTogether) {
  Seed seed;
  WorldBossSession s(kHalfwayThrough6452, &seed.store);
  WorldBoss* v = s.Open();
  ASSERT_NE(v, nullptr);
  // Both fights are asked for before either is answered, so the spacing must be checked when the
  // answer arrives: the second comes 0 seconds after the first and is refused without using a
  // fight.
  v->ClickFightBtn();
  v->ClickFightBtn();
  s.WaitForNetwork();
  EXPECT_EQ(s.Messages(), (std::vector<std::string>{"Please wait at least 5 secs for next challenge"}));
  EXPECT_EQ(v->worldBossFightTimesUsed, 1);
  EXPECT_EQ(s.store().GetInt("worldBossFightTimesUsed", 0), 1);
  EXPECT_EQ(s.store().GetInt("worldBossLastFightTime", 0), kHalfwayThrough6452);
  EXPECT_EQ(v->leftTimes, 2);
  s.game().Click("getFightRewardButton");

  // 4 seconds is refused and 5 accepted, measured in network time from the last accepted fight;
  // the refusal does not move that mark.
  s.ServeTime(kHalfwayThrough6452 + 4);
  s.Fight();
  EXPECT_EQ(s.Messages(), (std::vector<std::string>{"Please wait at least 5 secs for next challenge"}));
  EXPECT_EQ(v->worldBossFightTimesUsed, 1);
  EXPECT_FALSE(s.game().Active("fightResultView"));

  s.ServeTime(kHalfwayThrough6452 + 5);
  s.Fight();
  EXPECT_TRUE(s.Messages().empty());
  EXPECT_EQ(v->worldBossFightTimesUsed, 2);
  EXPECT_EQ(s.store().GetInt("worldBossLastFightTime", 0), kHalfwayThrough6452 + 5);
  EXPECT_EQ(v->leftTimes, 1);
  EXPECT_TRUE(s.game().Active("fightResultView"));
  s.game().Click("getFightRewardButton");

  s.ServeTime(kHalfwayThrough6452 + 10);
  s.Fight();
  // Five seconds after the last fight, so the refusal comes from the three fights being used up
  // and not from the spacing.
  s.ServeTime(kHalfwayThrough6452 + 15);
  s.Fight();
  EXPECT_EQ(s.Messages(), (std::vector<std::string>{"Lack of challenges remaining today"}));
  EXPECT_EQ(v->leftTimes, 0);
  EXPECT_EQ(v->worldBossFightTimesUsed, 3);
}

TEST(WorldBossFight, WithoutNetworkNothingOpensAndAFightUsesNothing) {
  Seed seed;
  WorldBossSession s(kHalfwayThrough6452, &seed.store);
  s.StopServer();
  EXPECT_EQ(s.OpenBeforeFirstFrame(), nullptr);
  EXPECT_EQ(s.Messages(), (std::vector<std::string>{"Bad network connection, please retry later."}));
  EXPECT_EQ(s.store().GetInt("worldBossLastDay", -1), -1);

  s.ServeTime(kHalfwayThrough6452);
  WorldBoss* v = s.Open();
  ASSERT_NE(v, nullptr);
  s.StopServer();
  s.Fight();
  EXPECT_FALSE(s.Waiting());
  EXPECT_EQ(s.Messages(), (std::vector<std::string>{"Bad network connection, please retry later."}));
  EXPECT_EQ(v->leftTimes, 3);
  EXPECT_EQ(s.store().GetInt("worldBossFightTimesUsed", -1), -1);
  EXPECT_EQ(s.store().GetInt("worldBossLastFightTime", -1), -1);
  EXPECT_FALSE(s.game().Active("fightResultView"));
}

TEST(WorldBossBuy, EachExtraFightCostsTwiceTheLastAndThePanelStaysOpen) {
  Seed seed;
  seed.store.SetString("diamondNumLong", "1000");
  WorldBossSession s(kHalfwayThrough6452, &seed.store);
  WorldBoss* v = s.Open();
  ASSERT_NE(v, nullptr);
  s.game().Click("addTimesButton");
  EXPECT_TRUE(s.game().Active("addTimesView"));
  EXPECT_EQ(s.game().Text("buyTimesCostText"), "100");
  EXPECT_EQ(s.game().Text("worldBossBuyTimesBtnText"), "Purchase");
  struct Step {
    int64_t diamondsLeft;
    int32_t leftTimes;
    const char* nextPrice;
  };
  // The prices paid are 100, 200 and 400: 1000 falls to 900, 700 and 300. The next price of 800 is
  // more than what is left, so the fourth purchase is refused.
  for (Step step : {Step{900, 4, "200"}, Step{700, 5, "400"}, Step{300, 6, "800"}}) {
    s.game().Click("buyTimesButton");
    EXPECT_EQ(s.Messages(), (std::vector<std::string>{"Purchased"}));
    EXPECT_EQ(s.fc()->diamondNum, step.diamondsLeft);
    EXPECT_EQ(v->leftTimes, step.leftTimes);
    EXPECT_EQ(s.game().Text("leftTimesText"), "Challenges remaining today: " + std::to_string(step.leftTimes));
    EXPECT_EQ(s.game().Text("buyTimesCostText"), step.nextPrice);
    EXPECT_TRUE(s.game().Active("addTimesView"));
  }
  EXPECT_EQ(s.store().GetInt("worldBossBuyFightTimes", 0), 3);
  s.game().Click("buyTimesButton");
  EXPECT_EQ(s.Messages(), (std::vector<std::string>{"Lack of diamonds"}));
  EXPECT_EQ(s.fc()->diamondNum, 300);
  EXPECT_EQ(v->leftTimes, 6);
  s.game().Click("addTimesCloseButton");
  EXPECT_FALSE(s.game().Active("addTimesView"));
}

TEST(WorldBossUpgrade, HoldingASecondBuysEveryAffordableLevelAndTheClickEndingItBuysNoMore) {
  Seed seed;
  seed.store.SetString("blueDiamondNumLong", "1000");
  WorldBossSession s(kHalfwayThrough6452, &seed.store);
  WorldBoss* v = s.Open();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(s.game().Text("upgradeDesText"), kBuffDes + "0%→10%</color>");
  EXPECT_EQ(s.game().Text("upgradeCostText"), "100");
  const double atkBefore = s.fc()->heroAtk;
  ASSERT_GT(atkBefore, 0);

  s.Press("upgradeButton");
  // 50 frames are about 0.83 s and 70 about 1.17 s, so the full second falls between the two
  // checks.
  s.game().Frames(50);
  EXPECT_EQ(v->worldBossUpgradeLv, 0) << "not before a full second";
  s.game().Frames(20);
  s.Release("upgradeButton");
  // Stands for the click that a release brings with it. It must not buy or report again, or a
  // second message would show.
  s.game().Click("upgradeButton");
  EXPECT_EQ(s.Messages(), (std::vector<std::string>{"Upgrade successful."}));
  EXPECT_EQ(v->worldBossUpgradeLv, 4);
  EXPECT_EQ(s.fc()->worldBossUpgradeLv, 4);
  EXPECT_EQ(s.store().GetString("worldBossUpgradeLvLong", ""), "4");
  EXPECT_EQ(s.fc()->blueDiamondNum, 0);
  EXPECT_EQ(s.game().Text("upgradeDesText"), kBuffDes + "40%→50%</color>");
  EXPECT_EQ(s.game().Text("upgradeCostText"), "500");
  EXPECT_NEAR(s.fc()->heroAtk / atkBefore, 1.4, 1e-9) << "the bonus reaches the heroes";

  // The next tap buys again.
  s.fc()->UpdateBlueDiamondNum(500);
  s.game().Click("upgradeButton");
  EXPECT_EQ(v->worldBossUpgradeLv, 5);
  EXPECT_EQ(s.fc()->blueDiamondNum, 0);
}

TEST(WorldBossUpgrade, AShorterHoldIsATapOfOneLevel) {
  Seed seed;
  seed.store.SetString("blueDiamondNumLong", "1000");
  WorldBossSession s(kHalfwayThrough6452, &seed.store);
  WorldBoss* v = s.Open();
  ASSERT_NE(v, nullptr);
  s.Press("upgradeButton");
  // Half a second, short of the hold, so the click buys one level for 100.
  s.game().Frames(30);
  s.Release("upgradeButton");
  s.game().Click("upgradeButton");
  EXPECT_EQ(s.Messages(), (std::vector<std::string>{"Upgrade successful. Hold for 1 sec to upgrade to max level."}));
  EXPECT_EQ(v->worldBossUpgradeLv, 1);
  EXPECT_EQ(s.fc()->blueDiamondNum, 900);
  EXPECT_EQ(s.game().Text("upgradeCostText"), "200");
  s.game().Frames(90);
  EXPECT_EQ(v->worldBossUpgradeLv, 1) << "a released hold never fires";

  // Leaves 900 - 750 = 150, below the 200 the second level costs.
  s.fc()->UpdateBlueDiamondNum(-750);
  s.game().Click("upgradeButton");
  EXPECT_EQ(s.Messages(), (std::vector<std::string>{"Lack of blue diamonds"}));
  EXPECT_EQ(v->worldBossUpgradeLv, 1);
  EXPECT_EQ(s.fc()->blueDiamondNum, 150);
}

TEST(WorldBossView, DamagedOrHugeStoredCountersReadSafely) {
  struct Case {
    const char* what;
    int32_t bought, used;
    const char* level;
    int32_t leftTimes;
    int64_t buyCost, upgradeCost;
  };
  // Negative counts read as 0. A huge purchase count saturates at the 32-bit maximum, and 3 -
  // 2147483647 gives the minimum + 4 in the last case, whose unreadable level counts as 0.
  const Case cases[] = {
      {"negative", -7, -3, "-5", 3, 100, 100},
      {"huge", kInt32Max, 0, "9223372036854775807", kInt32Max, 9000000000000000000, kInt64Max},
      {"all used up", 0, kInt32Max, "not a number", std::numeric_limits<int32_t>::min() + 4, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seed seed;
    // Marks today as already seen; otherwise opening the view would start a new day and clear the
    // used count under test.
    seed.store.SetInt("worldBossLastDay", progression::NetworkDayNumber(kHalfwayThrough6452));
    seed.store.SetInt("worldBossBuyFightTimes", c.bought);
    seed.store.SetInt("worldBossFightTimesUsed", c.used);
    seed.store.SetString("worldBossUpgradeLvLong", c.level);
    seed.store.SetString("diamondNumLong", "9000000000000000000");
    WorldBossSession s(kHalfwayThrough6452, &seed.store);
    WorldBoss* v = s.Open();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->leftTimes, c.leftTimes);
    EXPECT_EQ(v->upgradeCostNum, c.upgradeCost);
    s.game().Click("addTimesButton");
    EXPECT_EQ(v->buyTimesCostNum, c.buyCost);
    // Buying at the limits must not wrap: the purchase count stays at 1 or more and the diamonds
    // do not go below 0.
    s.game().Click("buyTimesButton");
    EXPECT_GE(s.fc()->diamondNum, 0);
    EXPECT_GE(v->worldBossBuyFightTimes, 1);
    EXPECT_GT(v->buyTimesCostNum, 0);
  }
}

TEST(WorldBossView, TheControllersBonusLevelSaturatesAndNeverGoesNegative) {
  Seed seed;
  WorldBossSession s(kHalfwayThrough6452, &seed.store);
  s.fc()->worldBossUpgradeLv = kInt64Max - 1;
  // Adding 5 to one below the maximum would overflow, so the sum stops at the maximum; further
  // down, 3 - 10 stops at 0.
  s.fc()->UpdateWorldBossUpgradeLv(5);
  EXPECT_EQ(s.fc()->worldBossUpgradeLv, kInt64Max);
  EXPECT_EQ(s.store().GetString("worldBossUpgradeLvLong", ""), "9223372036854775807");
  s.fc()->worldBossUpgradeLv = 3;
  s.fc()->UpdateWorldBossUpgradeLv(-10);
  EXPECT_EQ(s.fc()->worldBossUpgradeLv, 0);
  EXPECT_EQ(s.store().GetString("worldBossUpgradeLvLong", ""), "0");
  s.fc()->UpdateWorldBossUpgradeLv(0);
  EXPECT_EQ(s.store().GetString("worldBossUpgradeLvLong", ""), "0");
}

}  // namespace
