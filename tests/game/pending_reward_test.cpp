// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/save_transfer.h"
#include "progression/rebirth.h"
#include "support/flow_game.h"

namespace {

using test::FlowGame;
using Values = platform::MemoryStore::Values;

// One key for each reward counter. An amount waits here until it is added to its counter, and the
// key then holds "0", which the tests keep apart from a key that was never written.
const char* const kPendingKeys[] = {"pendingCoinNumLong", "pendingDiamondNumLong", "pendingBlueDiamondNumLong",
                                    "pendingRebirthPointNumLong"};

TEST(PendingReward, ASaveFromBeforeHasNothingPendingAndLoadsAsItWas) {
  // At stage 1000 without weapon levels no monster dies, so no battle coins blur the exact
  // amounts.
  FlowGame g(Values{{"nowStage", 1000},
                    {"coinNumLong", "1234"},
                    {"diamondNumLong", "56"},
                    {"blueDiamondNumLong", "7"},
                    {"rebirthPointNumLong", "8"}},
             0);
  g.Frames(3);
  EXPECT_EQ(g.fc->coinNum, 1234);
  EXPECT_EQ(g.fc->diamondNum, 56);
  EXPECT_EQ(g.fc->blueDiamondNum, 7);
  EXPECT_EQ(g.fc->rebirthPointNum, 8);
  // The fallback "absent" shows that loading an older save does not even create the keys.
  for (const char* key : kPendingKeys) EXPECT_EQ(g.store.GetString(key, "absent"), "absent") << key;
}

TEST(PendingReward, WhatAKilledRunLeftPendingIsPaidAtStartToEachCounter) {
  // Each counter starts differently: coins 1000 + 500 = 1500, diamonds 5 + 30 = 35, blue diamonds
  // with no stored counter 0 + 40 = 40, and rebirth points with unreadable text counted as 0, so 0
  // + 61 = 61.
  FlowGame g(Values{{"nowStage", 1000},
                    {"coinNumLong", "1000"},
                    {"pendingCoinNumLong", "500"},
                    {"diamondNumLong", "5"},
                    {"pendingDiamondNumLong", "30"},
                    {"pendingBlueDiamondNumLong", "40"},
                    {"pendingRebirthPointNumLong", "61"},
                    {"rebirthPointNumLong", "not a number"}},
             0);
  g.Frames(1);
  EXPECT_EQ(g.store.GetString("coinNumLong", ""), "1500");
  EXPECT_EQ(g.store.GetString("diamondNumLong", ""), "35");
  EXPECT_EQ(g.store.GetString("blueDiamondNumLong", ""), "40");
  EXPECT_EQ(g.store.GetString("rebirthPointNumLong", ""), "61");
  // The keys must be set to "0" along with the payment, or the next start would pay the same
  // amounts again.
  for (const char* key : kPendingKeys) EXPECT_EQ(g.store.GetString(key, ""), "0") << key;
  EXPECT_EQ(g.Text("coinNumText"), "1.50K");
}

// A shop claim through the thanks letter: from the tap on, every commit keeps counter + pending at
// the whole reward, until the last drop has moved its share.
TEST(PendingReward, EachArrivingDropMovesItsShareFromPendingToTheCounter) {
  FlowGame g(Values{{"nowStage", 1000}}, 0);
  g.Seconds(1);
  // Zero makes the claim go through the thanks letter, whose getButton is clicked below, instead
  // of an advert.
  g.fc->freeAdsNeedTimes = 0;
  if (!g.Active("shopButton")) g.Click("shopTabButton");
  g.Click("shopButton");
  g.Click("getButton");
  // Reads the store, not the fields in memory, because only stored values survive a killed run. A
  // missing key counts as 0.
  auto stored = [&](const char* key) { return std::stoll(g.store.GetString(key, "0")); };
  EXPECT_EQ(stored("pendingDiamondNumLong"), 100) << "stored with the claim";
  EXPECT_EQ(g.store.GetInt("shopDiamondAddLevel", 0), 1);
  // Turns true only when a frame shows both amounts above zero. A single jump from 0 to 100 would
  // keep the sum right but fail this.
  bool sawShare = false;
  for (int i = 0; i < 120; ++i) {
    g.Frames(1);
    const int64_t on = stored("diamondNumLong"), pending = stored("pendingDiamondNumLong");
    // Checked after every frame: a sum below 100 would mean a lost share, and one above it a share
    // counted twice.
    ASSERT_EQ(on + pending, 100) << "frame " << i;
    sawShare = sawShare || (on > 0 && pending > 0);
  }
  EXPECT_TRUE(sawShare);
  EXPECT_EQ(stored("pendingDiamondNumLong"), 0);
  EXPECT_EQ(g.fc->diamondNum, 100);
}

TEST(PendingReward, AnExportMadeWhileDropsFlyCarriesWhatIsPending) {
  FlowGame g(Values{{"nowStage", 1000}}, 0);
  g.Seconds(1);
  g.fc->freeAdsNeedTimes = 0;
  if (!g.Active("shopButton")) g.Click("shopTabButton");
  g.Click("shopButton");
  g.Click("getButton");
  g.Frames(40);  // some drops have landed, others fly
  std::string error;
  const std::string text = game::ExportSave(g.store, error);
  ASSERT_FALSE(text.empty()) << error;
  std::vector<platform::KeyValueStore::Entry> entries;
  game::ImportFault fault;
  // On failure the message prints the key and reason that ReadExport put into fault.
  ASSERT_TRUE(game::ReadExport(text, entries, fault)) << fault.key << ": " << fault.reason;
  Values imported;
  for (const auto& e : entries) imported.emplace(e.key, e.value);
  // Must come before at(), which throws when the key is missing.
  ASSERT_EQ(imported.count("pendingDiamondNumLong"), 1u);
  // Proves that drops were still in flight at the export; otherwise the final 100 could come from
  // the counter alone.
  EXPECT_GT(std::stoll(std::get<std::string>(imported.at("pendingDiamondNumLong"))), 0);
  FlowGame next(imported, 0);
  next.Frames(1);
  // The new game adds the pending rest to what had already landed, and together they make the full
  // 100.
  EXPECT_EQ(next.fc->diamondNum, 100);
}

TEST(PendingReward, RebirthDropsPendingCoinsAndBlueDiamondsWithTheirDropsAndKeepsTheRest) {
  FlowGame g(Values{{"nowStage", 1000}, {"weaponNum", 9}}, 0);
  g.Frames(2);
  // The amounts are only booked as pending, with no drops created for them, so nothing but the
  // rebirth can clear them.
  g.fc->AddPendingReward(ResourceType::Coin, 500);  // as if rewards were flying
  g.fc->AddPendingReward(ResourceType::BlueDiamond, 40);
  g.fc->AddPendingReward(ResourceType::Diamond, 9);
  g.fc->OpenRebirthView();
  g.Frames(2);
  g.Click("rebirthButton");
  g.Click("rebirthConfirmButton");
  // The fallback is empty, so "0" must really have been written. Coins and blue diamonds are
  // wiped, while the 9 diamonds stay.
  EXPECT_EQ(g.store.GetString("pendingCoinNumLong", ""), "0");
  EXPECT_EQ(g.store.GetString("pendingBlueDiamondNumLong", ""), "0");
  EXPECT_EQ(g.store.GetString("pendingDiamondNumLong", ""), "9");
  EXPECT_EQ(g.store.GetString("pendingRebirthPointNumLong", ""), "100") << "stored with the rebirth";
  // Gives the rebirth's own drops time to land; their 100 points then move from pending to the
  // counter.
  g.Seconds(2);
  EXPECT_EQ(g.fc->rebirthPointNum, 100);
  EXPECT_EQ(g.store.GetString("pendingRebirthPointNumLong", ""), "0");
}

}  // namespace
