// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "progression/golden_weapon.h"
#include "session.h"
#include "support/time_server.h"

namespace {

using progression_test::Session;

// 2025-12-23 00:00:00 UTC+8 is 1766419200.
constexpr int32_t kMidnightUtc8 = 1766419200;

// Four sessions run in a chain, each started over the store the one before it left, so uses and
// allowance carry over as between real launches. The maximum goes 3, 3, 4, 5.
TEST(GoldenWeaponClock, DaysTurnAtMidnightUtc8AndTheLabelReadsThatClock) {
  EXPECT_EQ(progression::NetworkDayNumber(kMidnightUtc8 + 3600) - progression::NetworkDayNumber(kMidnightUtc8 - 3600),
            1);
  struct Case {
    int32_t t;
    const char* text;
  };
  // The shift to UTC+8 has to survive both ends of the range: -100000 + 28800 is -71200, which
  // wraps to 15200 seconds into the day, or 04:13, and INT32_MAX plus eight hours no longer fits
  // in 32 bits yet must read 11:14.
  for (Case c : {Case{kMidnightUtc8 + 30, "00:00"}, Case{kMidnightUtc8 + 8 * 3600 + 5 * 60, "08:05"},
                 Case{kMidnightUtc8 - 60, "23:59"}, Case{-100000, "04:13"}, Case{INT32_MAX, "11:14"}})
    EXPECT_EQ(progression::ServerClockText(c.t), c.text) << c.t;
}

// Opens the golden weapon with the network saying `t`, on a session at stage 1000 over `from`.
struct Opened {
  Opened(const platform::MemoryStore* from, int32_t t)
      : server({"--fixed", std::to_string(t)}), session(from, t, server.Port(), 1000) {
    session.game->store.SetInt("weaponNum", 9);
    session.game->Frames(2);
    session.game->fc->OpenGoldenWeaponView();
    // The view appears only after the time answer is in, so frames run until then. If it does not
    // come, View() stays null, which the tests assert before using it.
    session.RunUntil([&] { return View() != nullptr; }, 3);
    session.game->Frames(1);  // its first frame
  }
  // Looked up afresh on each call; null while the area or the view inside it does not exist.
  GoldenWeapon* View() {
    platform::Node* area = session.game->Find("WeaponPropertyViewArea");
    return area ? area->GetBehaviourInChildren<GoldenWeapon>() : nullptr;
  }
  // Declared before the session on purpose: the server must exist when its port is handed over,
  // and it is destroyed after the session that asks it.
  test::TimeServer server;
  Session session;
};

TEST(GoldenWeapon, ThreeUsesOnTheFirstDayThenOneMoreEachDayItIsOpened) {
  Opened first(nullptr, kMidnightUtc8 + 3600);
  GoldenWeapon* g = first.View();
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(first.session.game->Find("holdingOnArea")->FindAllWithTag("HoldingOn").empty());
  EXPECT_EQ(g->leftTimes, 3);
  EXPECT_EQ(g->addCoinNum, 115200000);
  EXPECT_EQ(first.session.game->Text("addCoinText"), "Gold coin+115.20M");
  EXPECT_EQ(first.session.game->Text("leftTimesText"), "Midas touches remaining today: 3/3");
  EXPECT_EQ(first.session.game->Text("serverTimeText"), "Server Time 01:00");
  for (int i = 0; i < 3; ++i) g->ClickAddCoinBtn();
  // Drops whatever the three good uses said, so the check below sees only the answer to the
  // refused fourth click.
  first.session.game->TakeMessages();
  g->ClickAddCoinBtn();
  first.session.game->Frames(1);
  EXPECT_EQ(first.session.game->TakeMessages(), (std::vector<std::string>{"Midas touches used up today"}));
  first.session.game->Seconds(2);
  // A lower bound, 345600000, so other income during these frames does not fail the test.
  EXPECT_EQ(first.session.game->fc->coinNum >= 3 * int64_t{115200000}, true);

  // The same day again: nothing resets.
  Opened again(&first.session.game->store, kMidnightUtc8 + 7200);
  ASSERT_NE(again.View(), nullptr);
  EXPECT_EQ(again.View()->leftTimes, 0);

  // An hour into the next day (single precision lets the day turn a few minutes after midnight).
  Opened next(&again.session.game->store, kMidnightUtc8 + 86400 + 3600);
  // The defaults 0 and 9 differ from the expected values, so a key that was not written cannot
  // pass.
  EXPECT_EQ(next.session.game->store.GetInt("goldenWeaponTimesMax", 0), 4);
  EXPECT_EQ(next.session.game->store.GetInt("goldenWeaponTimesUsed", 9), 0);
  ASSERT_NE(next.View(), nullptr);
  EXPECT_EQ(next.View()->goldenWeaponTimesMax, 4);
  EXPECT_EQ(next.View()->leftTimes, 4);

  // Ten days after the previous opening the maximum goes from 4 to 5, not to 14.
  Opened later(&next.session.game->store, kMidnightUtc8 + 11 * 86400 + 3600);
  ASSERT_NE(later.View(), nullptr);
  EXPECT_EQ(later.View()->goldenWeaponTimesMax, 5) << "one more however many days passed";
}

// A day stored ahead of today (one wild answer used to store 24855, the day of 2038) is a new day,
// not a refresh stopped for years; and day 0 is a day like another, not "never opened".
TEST(GoldenWeapon, ADayAheadOfTodayIsANewDayAndDayZeroIsADay) {
  platform::MemoryStore ahead;
  ahead.SetInt("goldenWeaponLastDay", 24855);
  ahead.SetInt("goldenWeaponTimesUsed", 3);
  Opened fixed(&ahead, kMidnightUtc8 + 3600);
  ASSERT_NE(fixed.View(), nullptr);
  EXPECT_EQ(fixed.session.game->store.GetInt("goldenWeaponLastDay", 0),
            progression::NetworkDayNumber(kMidnightUtc8 + 3600));
  // No maximum was stored, so the new day adds one to the starting three, and the three stored
  // uses are cleared: 4 left of 4.
  EXPECT_EQ(fixed.View()->goldenWeaponTimesMax, 4);
  EXPECT_EQ(fixed.View()->leftTimes, 4);

  Opened dayZero(nullptr, 3600);  // 1970-01-01 01:00 UTC
  ASSERT_EQ(progression::NetworkDayNumber(3600), 0);
  ASSERT_NE(dayZero.View(), nullptr);
  // The default of -1 tells a stored day 0 from a missing key.
  EXPECT_EQ(dayZero.session.game->store.GetInt("goldenWeaponLastDay", -1), 0);
  EXPECT_EQ(dayZero.View()->goldenWeaponTimesMax, 3);
  Opened dayOne(&dayZero.session.game->store, 3600 + 86400);
  ASSERT_NE(dayOne.View(), nullptr);
  EXPECT_EQ(dayOne.View()->goldenWeaponTimesMax, 4) << "day 0 was taken for never opened";
}

TEST(GoldenWeapon, NoNetworkSaysSoAndOpensNothing) {
  int port = 0;
  {
    // The server lives just long enough to give a port; once it is gone nothing of this test
    // answers there.
    test::TimeServer gone({});
    port = gone.Port();
  }
  Session s(nullptr, kMidnightUtc8, port, 1000);
  s.game->Frames(2);
  s.game->fc->OpenGoldenWeaponView();
  EXPECT_FALSE(s.game->Find("holdingOnArea")->FindAllWithTag("HoldingOn").empty());
  s.RunUntil([&] { return s.game->Find("holdingOnArea")->FindAllWithTag("HoldingOn").empty(); }, 3);
  EXPECT_EQ(s.game->TakeMessages(), (std::vector<std::string>{"Bad network connection, please retry later."}));
  // A failed request must leave the day unwritten, so that it does not use up a day's refresh.
  EXPECT_EQ(s.game->store.GetInt("goldenWeaponLastDay", -1), -1);
}

}  // namespace
