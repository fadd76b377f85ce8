// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "battle_fixture.h"
#include "platform/store/store.h"

namespace {

using battle_test::BattleFixture;

// The highest value a counter is expected to reach: 9e18 as a 32-bit float holds it. It lies below
// the int64_t limit of about 9.22e18.
constexpr int64_t kCounterMax = 9000000202358128640;

class CurrencyTest : public BattleFixture {
 protected:
  // The shares come in the order Drops() lists them, which matters where a test expects the odd
  // share last.
  std::vector<int64_t> Amounts(platform::Node* area = nullptr) const {
    std::vector<int64_t> out;
    for (Drop* d : Drops(area)) out.push_back(d->realDropNum);
    return out;
  }
  // The start value is an int64_t because accumulate adds in the type of that value; a plain 0
  // would add in int.
  int64_t Sum(const std::vector<int64_t>& v) const { return std::accumulate(v.begin(), v.end(), int64_t{0}); }
};

// Every drop gets the whole part of the division and the last one also takes what is left: 32 over
// 6 gives five drops of 5 and one of 7. An amount smaller than the number of drops gives that many
// drops of 1, and 0 gives none.
TEST_F(CurrencyTest, DropShowSplitsTheAmount) {
  struct Case {
    int64_t dropNum;
    int32_t objNum;
    std::vector<int64_t> expected;
  };
  const Case cases[] = {
      {32, 6, {5, 5, 5, 5, 5, 7}},
      {3, 6, {1, 1, 1}},
      {0, 6, {}},
      {1, 1, {1}},
      // The share passes through a float: 16777219 becomes 16777220 and the last drop takes the rest.
      {6 * 16777219LL, 6, {16777220, 16777220, 16777220, 16777220, 16777220, 16777214}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropNum);
    fc->DropShow(ResourceType::Coin, c.dropNum, c.objNum, {10, 20}, 100);
    EXPECT_EQ(Amounts(), c.expected);
    for (Drop* d : Drops()) {
      EXPECT_EQ(d->GetResourceType(), ResourceType::Coin);
      EXPECT_EQ(d->r, 100.0f);
      EXPECT_EQ(d->GetNode().position, (platform::Vec2{10, 20}));
      // The drops are removed before they can pay or be counted in the next case.
      engine.GetScene().Destroy(d->GetNode());
    }
    Frame();
  }
}

TEST_F(CurrencyTest, DropShowIntoAnotherArea) {
  platform::Node* up = engine.GetScene().Find("DropAreaUp");
  fc->DropShow(ResourceType::RebirthPoint, 1000, 300, {0, 0}, 300, up);
  // The drops belong to the area passed in, so the usual one must stay empty.
  EXPECT_TRUE(Drops().empty());
  const std::vector<int64_t> got = Amounts(up);
  EXPECT_EQ(got.size(), 300u);
  EXPECT_EQ(Sum(got), 1000);
}

// A boss's 300 coins on top of a wave's: the first forty on screen full size, every later one
// small and faint; all of them carry their share and fly to the counter alike.
TEST_F(CurrencyTest, APileOfDropsPastFortyOnScreenIsDrawnSmallAndFaint) {
  fc->DropShow(ResourceType::Coin, 32, 6, {0, 0}, 100);
  fc->DropShow(ResourceType::Coin, 1000000, 300, {0, 0}, 300);
  const std::vector<Drop*> drops = Drops();
  ASSERT_EQ(drops.size(), 306u);
  EXPECT_EQ(Sum(Amounts()), 32 + 1000000);
  for (size_t i = 0; i < drops.size(); ++i) {
    const platform::Node& n = drops[i]->GetNode();
    // The place in the list stands for the order of creation: the 6 drops of the first burst and
    // the first 34 of the second stay full size.
    const bool crowded = i >= 40;
    EXPECT_EQ(n.scale.x < 1, crowded) << i;
    EXPECT_EQ(n.sprite->tint.a < 255, crowded) << i;
  }
  // Once they have paid, a new burst starts full size again.
  for (int frame = 0; frame < 120 && !Drops().empty(); ++frame) Frame();
  ASSERT_TRUE(Drops().empty());
  EXPECT_EQ(fc->coinNum, 32 + 1000000);
  fc->DropShow(ResourceType::Coin, 32, 6, {0, 0}, 100);
  for (Drop* d : Drops()) EXPECT_EQ(d->GetNode().scale, (platform::Vec2{1, 1}));
}

TEST_F(CurrencyTest, MonsterDeathDrops) {
  fc->UpdateStage(true, 0, FightControl::FightState::NormalFight);
  Monster& m = *Monsters().front();
  // Set to 32 so that the death must give the same split as the first DropShow case.
  m.coinAdd = 32;
  m.ChangeHp(-m.hpNow);
  std::vector<int64_t> coins;
  // A normal death can also drop a diamond by chance, so the coins are picked out before
  // comparing.
  for (Drop* d : Drops())
    if (d->resourceType == ResourceType::Coin) coins.push_back(d->realDropNum);
  EXPECT_EQ(coins, (std::vector<int64_t>{5, 5, 5, 5, 5, 7}));

  fc->ClickFightBossButton();
  Monster& boss = *Monsters().front();
  // Clears what the first monster dropped, so that the lists below hold the boss's drops alone.
  for (Drop* d : Drops()) engine.GetScene().Destroy(d->GetNode());
  boss.ChangeHp(-boss.hpNow);
  std::vector<int64_t> bossCoins, diamonds;
  for (Drop* d : Drops()) (d->resourceType == ResourceType::Coin ? bossCoins : diamonds).push_back(d->realDropNum);
  EXPECT_EQ(bossCoins.size(), 300u);
  EXPECT_EQ(Sum(bossCoins), boss.coinAdd);
  EXPECT_EQ(diamonds, (std::vector<int64_t>{1, 1, 1}));
}

TEST_F(CurrencyTest, AboutOneNormalDeathInTenDropsADiamond) {
  int diamonds = 0;
  const int deaths = 2000;
  for (int i = 0; i < deaths; ++i) {
    fc->UpdateStage(true, 0, FightControl::FightState::NormalFight);
    Monster& m = *Monsters().front();
    m.ChangeHp(-m.hpNow);
    for (Drop* d : Drops()) {
      if (d->resourceType == ResourceType::Diamond) ++diamonds;
      engine.GetScene().Destroy(d->GetNode());
    }
    Frame();
  }
  // 200 expected; the bounds are about four standard deviations.
  EXPECT_GT(diamonds, 145);
  // The deviation is sqrt(2000 * 0.1 * 0.9), about 13.4. Four of them make about 54, so the range
  // is 200 give or take 54.
  EXPECT_LT(diamonds, 255);
}

// Follows a burst of each resource frame by frame: where the drops are, when the counter first and
// last moves, and what is stored in the end. 300 over 300 drops makes each worth 1, so the counter
// climbs as they land.
TEST_F(CurrencyTest, DropsFlyToTheirCounterAndPayOnArrival) {
  struct Case {
    int32_t type;
    platform::Vec2 target;
    std::function<int64_t()> counter;
    const char* key;
  };
  const Case cases[] = {
      {1, {-112, 485}, [this] { return fc->coinNum; }, "coinNumLong"},
      {2, {150, 485}, [this] { return fc->diamondNum; }, "diamondNumLong"},
      {3, {-112, 485}, [this] { return fc->blueDiamondNum; }, "blueDiamondNumLong"},
      {4, {-112, 485}, [this] { return fc->rebirthPointNum; }, "rebirthPointNumLong"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    fc->DropShow(static_cast<ResourceType>(c.type), 300, 300, {0, -100}, 100);
    int frames = 0;
    // -1 means nothing has been paid yet. If it stays so, the lower bound below fails.
    float firstPay = -1, lastPay = -1;
    int64_t seen = 0;
    std::map<const Drop*, platform::Vec2> last;
    while (!Drops().empty() && frames < 200) {
      Frame();
      ++frames;
      const float t = static_cast<float>(frames) * kFrame;
      for (Drop* d : Drops()) {
        EXPECT_EQ(d->targetPos, c.target);
        // Between boomTime and existTime the drop has burst out and waits, so it must lie exactly
        // at boomPos.
        if (d->nowTime > d->boomTime && d->nowTime < d->existTime) {
          EXPECT_EQ(d->GetNode().position, d->boomPos);
        }
        // Burst, rest and flight join up: no drop jumps between frames.
        auto [it, first] = last.try_emplace(d, d->startPos);
        // A drop met for the first time is measured from its startPos, so a jump in its very first
        // frame is caught as well.
        EXPECT_LT(platform::Distance(it->second, d->GetNode().position), 30.0f) << d->nowTime;
        it->second = d->GetNode().position;
      }
      if (c.counter() != seen) {
        if (firstPay < 0) firstPay = t;
        lastPay = t;
        seen = c.counter();
      }
    }
    EXPECT_TRUE(Drops().empty());
    EXPECT_GE(firstPay, 0.9f);
    // A payment is noticed at the end of the frame it falls in, so the upper bound allows one
    // frame more.
    EXPECT_LE(lastPay, 1.35f + kFrame);
    EXPECT_EQ(c.counter(), 300);
    EXPECT_EQ(store.GetString(c.key, ""), "300");
  }
}

TEST_F(CurrencyTest, CountersHoldFloatValuesWithinTheirLimits) {
  // Plain functions rather than member-function pointers: GCC 12's sanitizers miscompile the
  // latter in this loop, which would hide real findings in a sanitized run.
  struct Counter {
    void (*update)(FightControl&, int64_t);
    int64_t FightControl::*field;
    const char* key;
  };
  const Counter counters[] = {
      {[](FightControl& f, int64_t v) { f.UpdateCoinNum(v); }, &FightControl::coinNum, "coinNumLong"},
      {[](FightControl& f, int64_t v) { f.UpdateDiamondNum(v); }, &FightControl::diamondNum, "diamondNumLong"},
      {[](FightControl& f, int64_t v) { f.UpdateBlueDiamondNum(v); }, &FightControl::blueDiamondNum,
       "blueDiamondNumLong"},
      {[](FightControl& f, int64_t v) { f.UpdateRebirthPointNum(v); }, &FightControl::rebirthPointNum,
       "rebirthPointNumLong"},
  };
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  struct Case {
    int64_t start, add, expected;
  };
  // A float holds 24 significant bits. From 2^24 = 16777216 the steps are 2, from 2^25 = 33554432
  // they are 4, so 33554435 becomes 33554436. The rows at the limit would overflow int64_t if
  // added plainly and must stay at kCounterMax; sums below zero stop at 0.
  const Case cases[] = {
      {16777215, 2, 16777216},  // exact sum 16777217
      {16777216, 1, 16777216},  // half a step is lost
      {33554432, 3, 33554436},
      {kCounterMax, 2000000000000000000, kCounterMax},
      {kCounterMax, kMax, kCounterMax},
      {500, -500, 0},
      {500, -1000, 0},
      {100, kMin, 0},
  };
  for (const Counter& counter : counters) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(counter.key) + " " + std::to_string(c.start) + " + " + std::to_string(c.add));
      // The field is set directly, past the update, so the stored text checked below has to come
      // from the update under test.
      fc->*counter.field = c.start;
      counter.update(*fc, c.add);
      EXPECT_EQ(fc->*counter.field, c.expected);
      EXPECT_EQ(store.GetString(counter.key, ""), std::to_string(c.expected));
    }
  }
}

TEST_F(CurrencyTest, ZeroChangeOnlyRefreshesTheLabel) {
  fc->coinNum = 500;
  fc->UpdateCoinNum(0);
  EXPECT_EQ(TextOf(fc->coinNumText), "500");
  // "absent" is the fallback for a missing key: getting it back shows that a change of 0 writes
  // nothing to the store.
  EXPECT_EQ(store.GetString("coinNumLong", "absent"), "absent");
}

TEST_F(CurrencyTest, SpentDiamondsAddUp) {
  fc->diamondNum = 100;
  fc->UpdateDiamondNum(-10);
  fc->UpdateDiamondNum(50);
  fc->UpdateDiamondNum(-20);
  EXPECT_EQ(fc->diamondNum, 120);
  // Spending alone is summed, 10 + 20 = 30. The gain of 50 changes the balance, 100 - 10 + 50 - 20
  // = 120, but not this total.
  EXPECT_EQ(fc->costDiamondMax, 30);
  EXPECT_EQ(store.GetString("costDiamondMax", ""), "30");
}

TEST_F(CurrencyTest, ResourceAreaShowsOnePanel) {
  struct Case {
    int32_t type;
    bool coin, blue, rebirth;
  };
  // 0 and 4 leave the previous choice (3) as it was.
  const Case cases[] = {{2, false, true, false},
                        {1, true, false, false},
                        {3, false, false, true},
                        {0, false, false, true},
                        {4, false, false, true}};
  // The order of the rows matters: they run on one FightControl, and the last two expect the panel
  // that the third one left showing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    fc->UpdateResourceAreaShow(c.type);
    EXPECT_EQ(Shown(fc->coinResourceObj), c.coin);
    EXPECT_EQ(Shown(fc->blueDiamondResourceObj), c.blue);
    EXPECT_EQ(Shown(fc->rebirthPointResourceObj), c.rebirth);
  }
}

}  // namespace
