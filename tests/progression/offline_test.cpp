// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <variant>

#include "platform/net/http.h"
#include "battle/currency_state.h"
#include "progression/offline_reward.h"
#include "game/assembly.h"
#include "support/temp_dir.h"
#include "support/test_game.h"
#include "support/time_server.h"
#include "ui/language.h"
#include "session.h"

namespace {

using progression_test::Session;

constexpr double kClock = 1766448000;  // when the first session starts
// So high a stage that no monster dies: no battle drop mixes with the rewards.
constexpr int32_t kStage = 1000000;
constexpr int64_t kRate = 320000000;  // 32 × (10 × 1000000)

// Coins are paid for each four seconds, so the ten hour cap of 36000 seconds is 9000 payments, and
// diamonds come one per 40 seconds, which makes 900.
TEST(OfflineRates, FourSecondsOfCoinsAndTheCaps) {
  EXPECT_EQ(progression::OffLineCoinRate(1, 1, 0), 32);
  EXPECT_EQ(progression::OffLineCoinRate(kStage, 1, 0), kRate);
  EXPECT_EQ(progression::OffLineCoinRate(1000, 1, 0), 64000);
  EXPECT_EQ(progression::OffLineCoinRate(1000, 2, 2), 256000);
  EXPECT_EQ(progression::OffLineCoinRate(1000, 1, -10), 0) << "a damaged skill never pays a negative rate";
  // The coin cap is 9e18 as single precision holds it, 9000000202358128640, still below the 64-bit
  // maximum of about 9.22e18. Paying a rate already at the cap for 9000 periods must stay there
  // instead of overflowing.
  EXPECT_EQ(progression::OffLineCoinRate(100000000, 2, 2000000000), 9000000202358128640);
  EXPECT_EQ(progression::OffLineCoins(64000, 36000), 9000 * 64000);
  EXPECT_EQ(progression::OffLineCoins(9000000202358128640, 36000), 9000000202358128640);
  EXPECT_EQ(progression::OffLineDiamonds(36000), 900);
  EXPECT_EQ(progression::OffLineDiamonds(-5), 0);
  EXPECT_EQ(progression::TripleCoins(1000), 3000);
  // The last amount that triples exactly and the first that reaches 9e18. Here the cap is the
  // exact integer, not the rounded one above.
  EXPECT_EQ(progression::TripleCoins(2999999999999999999), 8999999999999999997);
  EXPECT_EQ(progression::TripleCoins(3000000000000000000), 9000000000000000000);
}

// Seconds are cut off, not rounded: 3 h 12 min 59 s reads as 12 minutes. The hours appear from
// 3600 seconds on, even with 0 minutes, and a negative stay reads as 0.
TEST(OfflineRates, TheViewTellsTheStayInHoursAndWholeMinutes) {
  const Language en("EN"), cn("CN"), tc("TC");
  EXPECT_EQ(progression::AwayText(en, 60), "Away 1 min");
  EXPECT_EQ(progression::AwayText(en, 3599), "Away 59 min");
  EXPECT_EQ(progression::AwayText(en, 3600), "Away 1 h 0 min");
  EXPECT_EQ(progression::AwayText(en, 3 * 3600 + 12 * 60 + 59), "Away 3 h 12 min");
  EXPECT_EQ(progression::AwayText(en, -5), "Away 0 min");
  EXPECT_EQ(progression::AwayText(cn, 3 * 3600 + 12 * 60), "离开了 3 小时 12 分钟");
  EXPECT_EQ(progression::AwayText(tc, 5 * 60), "離開了 5 分鐘");
}

// Each case plays a first session to leave a start time in the store, then returns over that store
// with a time server. The stay paid for is bounded by the device clock, the network time and the
// ten hour cap.
TEST(Offline, TimeAwayConfirmedByTheNetworkIsOfferedOnce) {
  struct Case {
    const char* what;
    double away;                             // device clock at the return, after the first session
    double networkShift;                     // network time = the return's device time + this
    std::optional<int64_t> coins, diamonds;  // nullopt: no view
    const char* awayText = "";               // the whole stay, even past the ten hours paid
  };
  // Whole periods only: 63 seconds hold 15 periods of four seconds and one of 40. In the last case
  // the device claims 86500 seconds, but the network confirms 100, hence 25 coin periods, 2
  // diamonds and a text of 1 minute.
  const Case cases[] = {
      {"59 s: nothing", 59, 0, std::nullopt, std::nullopt},
      {"60 s", 60, 0, 15 * kRate, 1, "Away 1 min"},
      {"63 s", 63, 0, 15 * kRate, 1, "Away 1 min"},
      {"20 hours: capped at 10", 20 * 3600, 0, 9000 * kRate, 900, "Away 20 h 0 min"},
      {"device a day ahead at the return: the network bounds it", 86400 + 100, -86400, 25 * kRate, 2, "Away 1 min"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session first(nullptr, kClock, 1);
    first.game->Seconds(10);
    const int32_t start = first.game->store.GetInt("offLineStartTime", 0);
    // The start time is kept up to date by a tick every two seconds, so after ten seconds of play
    // it may trail the clock by up to two.
    ASSERT_GE(start, kClock + 8);
    EXPECT_EQ(first.View(), nullptr);

    // The first bookkeeping tick comes 2 s after the start: that is when the stay is measured.
    const double back = start + c.away - 2;
    // Fixed to the moment of that first tick. For the 60 second case the session starts at start +
    // 58, and both device and network read start + 60 when the stay is measured.
    test::TimeServer server({"--fixed", std::to_string(static_cast<int64_t>(back + c.networkShift + 2))});
    Session second(&first.game->store, back, server.Port());
    const bool shown = second.RunUntil([&] { return second.View() != nullptr; }, 6);
    EXPECT_EQ(shown, c.coins.has_value());
    EXPECT_TRUE(second.game->TakeMessages().empty()) << "the check never speaks";
    if (!shown) {
      // Without an offer the start time moves on to the present, so stays under a minute do not
      // add up to a reward.
      EXPECT_GE(second.game->store.GetInt("offLineStartTime", 0), static_cast<int32_t>(back));
      continue;
    }
    second.game->Frames(1);  // its first frame
    OffLine* view = second.View();
    EXPECT_EQ(view->coinNum, *c.coins);
    EXPECT_EQ(view->diamondNum, *c.diamonds);
    EXPECT_EQ(second.game->Text("offLineAwayText"), c.awayText);
    EXPECT_NE(second.game->EventLog().find("offline_revenue_showtime"), std::string::npos);
    second.game->Click("OffLine/Panel/offLineButton");
    // Time for the view to close and for the reward to reach the balances. The view pointer taken
    // above must not be used from here on.
    second.game->Seconds(2);
    EXPECT_EQ(second.View(), nullptr);
    // Coins are compared as a lower bound, diamonds exactly.
    EXPECT_GE(second.game->fc->coinNum, *c.coins);
    EXPECT_EQ(second.game->fc->diamondNum, *c.diamonds);
    // The default of -1 means the claim has to have written the 0; a leftover here would be
    // offered again at the next start.
    EXPECT_EQ(second.game->store.GetInt("offLinePastTimeSave", -1), 0);
    // Paid once: no second view while the game goes on.
    second.game->Seconds(6);
    EXPECT_EQ(second.View(), nullptr);
  }
}

TEST(Offline, ADeviceClockAheadOfTheNetworkHoldsEverythingUntilTheNextStart) {
  Session first(nullptr, kClock + 6 * 3600, 1);  // the device runs six hours ahead while playing
  first.game->Seconds(10);
  const int32_t start = first.game->store.GetInt("offLineStartTime", 0);
  // Five hours after the stored start by the device, but the server below is six hours behind
  // that, so the network time is one hour before the start and no stay can be confirmed.
  const double back = start + 5 * 3600;
  {
    test::TimeServer server({"--fixed", std::to_string(static_cast<int64_t>(back - 6 * 3600))});
    Session second(&first.game->store, back, server.Port());
    // The condition is never true, so this simply runs for the whole time and gives an unwanted
    // view every chance to appear.
    second.RunUntil([] { return false; }, 8);
    EXPECT_EQ(second.View(), nullptr);
    EXPECT_FALSE(second.game->fc->canShowOffLineReward) << "held: no further check in this session";
    EXPECT_EQ(second.game->store.GetInt("offLineStartTime", 0), start) << "the start time stays";
    EXPECT_TRUE(second.game->TakeMessages().empty());
  }
  // More than a day apart, the answer cannot be the time: it is taken for no answer at all, so
  // nothing is offered and the check tries again, as without network.
  test::TimeServer server({"--fixed", std::to_string(static_cast<int64_t>(back - 86400 - 60))});
  // Built over the first session's store, not the second's, so the held state above plays no part
  // in this check.
  Session third(&first.game->store, back, server.Port());
  third.RunUntil([] { return false; }, 8);
  EXPECT_EQ(third.View(), nullptr);
  // This flag separates the two outcomes: false means held for the session, true means another
  // check may follow.
  EXPECT_TRUE(third.game->fc->canShowOffLineReward);
  EXPECT_EQ(third.game->store.GetInt("offLineStartTime", 0), start);
  EXPECT_EQ(third.game->store.GetInt("offLinePastTimeSave", 0), 0);
  EXPECT_TRUE(third.game->TakeMessages().empty());
}

// The device returns an hour before the stored start while the network is 1000 seconds past it.
// Writing the device's time would move the start back and lengthen a later stay, so the stored
// value has to remain and nothing is offered.
TEST(Offline, AClockSetBackDoesNotMoveTheStartBack) {
  Session first(nullptr, kClock, 1);
  first.game->Seconds(10);
  const int32_t start = first.game->store.GetInt("offLineStartTime", 0);
  test::TimeServer server({"--fixed", std::to_string(start + 1000)});
  Session second(&first.game->store, start - 3600, server.Port());
  second.game->Seconds(6);
  EXPECT_EQ(second.game->store.GetInt("offLineStartTime", 0), start);
  EXPECT_EQ(second.View(), nullptr);
  EXPECT_TRUE(second.game->fc->canShowOffLineReward);
}

TEST(Offline, AnUnclaimedOfferComesBackAfterARestart) {
  Session first(nullptr, kClock, 1);
  first.game->Seconds(10);
  const int32_t start = first.game->store.GetInt("offLineStartTime", 0);
  test::TimeServer server({"--fixed", std::to_string(start + 4000)});
  Session second(&first.game->store, start + 4000, server.Port());
  ASSERT_TRUE(second.RunUntil([&] { return second.View() != nullptr; }, 6));
  // The confirmed stay is put in the store while the view is open and unclaimed, which is what
  // lets the next session offer it again.
  EXPECT_EQ(second.game->store.GetInt("offLinePastTimeSave", 0), 4000);
  const int64_t offered = second.View()->coinNum;
  // Closed without a claim, started again at once: the same stay is offered again.
  Session third(&second.game->store, start + 4010, server.Port());
  ASSERT_TRUE(third.RunUntil([&] { return third.View() != nullptr; }, 6));
  // At least as much, since the few seconds between the sessions may be added to the saved stay.
  EXPECT_GE(third.View()->coinNum, offered);
}

TEST(Offline, NoNetworkMeansNoRewardAndNoWordUntilItIsBack) {
  Session first(nullptr, kClock, 1);
  first.game->Seconds(10);
  const int32_t start = first.game->store.GetInt("offLineStartTime", 0);
  int port = 0;
  {
    test::TimeServer gone({});
    port = gone.Port();
  }
  // Ten minutes away would be worth an offer, so the missing answer is the only reason that none
  // appears.
  Session second(&first.game->store, start + 600, port);
  second.RunUntil([] { return false; }, 6);
  EXPECT_EQ(second.View(), nullptr);
  EXPECT_TRUE(second.game->TakeMessages().empty());
  EXPECT_TRUE(second.game->fc->canShowOffLineReward) << "a failed check is tried again";
}

TEST(Offline, AZeroClaimClosesTheViewAndPaysNothing) {
  Session first(nullptr, kClock, 1);
  first.game->Frames(2);
  // Opened directly with amounts, so neither a clock nor a server is involved. The claim below
  // passes zeros, and the diamond balance shows that the 50 on offer are not paid in their place.
  first.game->fc->ShowOffLineView(5000, 50);
  first.game->Frames(1);
  ASSERT_NE(first.View(), nullptr);
  first.game->fc->GetOffLineReward(0, 0);
  first.game->Seconds(2);
  EXPECT_EQ(first.View(), nullptr);
  EXPECT_EQ(first.game->fc->diamondNum, 0);
  EXPECT_TRUE(first.game->fc->canShowOffLineReward);
}

}  // namespace

// The close pays what is still in flight into the balance and the store at once. The drops must
// then be finished, or the frames run afterwards would pay them a second time.
TEST(CleanClose, EveryDropInFlightIsCreditedExactlyOnce) {
  test::TestGame g([](test::TestGame& t) { t.store.SetInt("nowStage", kStage); });
  g.Frames(2);
  const int64_t before = g.fc->coinNum;
  g.fc->DropShow(ResourceType::Coin, 1000, 40, {0, 0}, 300);
  g.fc->DropShow(ResourceType::Diamond, 50, 5, {0, 0}, 100, g.Find("DropAreaUp"));
  g.Frames(64);  // some have arrived and paid, the rest are still flying
  // Both bounds are needed: with nothing landed or everything landed, the close would not be
  // tested on a mixture of paid and unpaid drops.
  ASSERT_GT(g.fc->coinNum, before);
  ASSERT_LT(g.fc->coinNum, before + 1000);
  g.fc->OnApplicationQuit();
  EXPECT_EQ(g.fc->coinNum, before + 1000);
  EXPECT_EQ(g.fc->diamondNum, 50);
  // The balance is 64-bit and is stored as decimal text, so it is compared as a string.
  EXPECT_EQ(g.store.GetString("coinNumLong", ""), std::to_string(before + 1000));
  g.Seconds(2);
  EXPECT_EQ(g.fc->coinNum, before + 1000) << "nothing pays twice";
}

// Every caller (the game, the simulator, the tests) closes through the assembly, so closing it is
// a clean close: what flies is on the store that outlives the game.
TEST(CleanClose, ClosingTheAssembledGameCreditsWhatIsStillFlying) {
  // The store, the settings and the folder are declared before the game, which gets pointers to
  // the first two, so they outlive it even when an assertion leaves the test early.
  platform::MemoryStore store;
  store.SetInt("nowStage", kStage);
  platform::Settings settings;
  const test::TempDir dir;
  game::Services services;
  services.store = &store;
  services.settings = &settings;
  services.clock = kClock;
  services.eventLogPath = dir.File("events.jsonl");
  std::unique_ptr<game::AssembledGame> game = game::AssembleGame(services);
  std::string error;
  FightControl* fc = game->Start(error);
  ASSERT_NE(fc, nullptr) << error;
  for (int i = 0; i < 2; ++i) game->GetEngine().Frame(1.0f / 60, false);
  const int64_t before = fc->coinNum;
  fc->DropShow(ResourceType::Coin, 1000, 40, {0, 0}, 300);
  for (int i = 0; i < 64; ++i) game->GetEngine().Frame(1.0f / 60, false);
  ASSERT_LT(fc->coinNum, before + 1000) << "some coins must still be flying at the close";
  // Destroys the game, and fc must not be used after it. That is why the earlier balance was
  // copied and the result is read from the store.
  game.reset();
  EXPECT_EQ(store.GetString("coinNumLong", ""), std::to_string(before + 1000));
}

// Whether a view appears is left open for each case; what is fixed are the bounds on whatever is
// offered or saved. A start of 1, for example, claims a stay of some 56 years, which must be cut
// to 36000 seconds.
TEST(Offline, DamagedStoredTimesNeverPayMoreThanTenHoursOrANegativeAmount) {
  struct Case {
    int32_t start, saved;
    // INT32_MIN / 2 puts the network about 34 years behind the device, far beyond the one day in
    // which an answer is accepted.
    int32_t network;  // offset from the device clock
  };
  const Case cases[] = {
      {-5, 0, 0},        {0, -100, 0}, {0, INT32_MAX, 0},     {INT32_MAX, 0, 0},
      {INT32_MIN, 0, 0}, {1, 0, 0},    {0, 0, INT32_MIN / 2}, {100, 50000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " / " + std::to_string(c.saved) + " / " + std::to_string(c.network));
    platform::MemoryStore seed;
    seed.SetInt("nowStage", kStage);
    seed.SetInt("offLineStartTime", c.start);
    seed.SetInt("offLinePastTimeSave", c.saved);
    // Widened before adding, so no offset in the table can overflow the sum.
    const int64_t net = static_cast<int64_t>(kClock) + c.network;
    test::TimeServer server({"--fixed", std::to_string(net)});
    Session s(&seed, kClock, server.Port());
    s.RunUntil([&] { return s.View() != nullptr; }, 5);
    if (OffLine* v = s.View()) {
      EXPECT_GE(v->coinNum, 0);
      EXPECT_LE(v->coinNum, 9000 * kRate);
      EXPECT_GE(v->diamondNum, 0);
      EXPECT_LE(v->diamondNum, 900);
    }
    const int32_t saved = s.game->store.GetInt("offLinePastTimeSave", 0);
    // A damaged value above ten hours may stay as it was seeded, such as INT32_MAX, but the
    // session must not raise the saved time beyond the larger of the two.
    EXPECT_LE(saved, std::max(c.saved, 36000));
  }
}
