// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "battle/drop.h"
#include "game/fight_control.h"
#include "progression/offline_reward.h"
#include "progression/rebirth.h"
#include "support/test_game.h"
#include "weapons/property_effects.h"

namespace {

// Drives a whole test game through the rebirth view, from seeded saves to what the screen, the
// controller and the store show afterwards. The fixture hands its seed to the base game, runs two
// frames, opens the view through the controller and runs one more, so a test starts with the view
// built. Clicks then act on the view while expectations read the result back by node name, by
// controller field and by store key. Messages are a queue that reading empties, which is why
// several tests empty it before the action they judge.
struct RebirthGame : test::TestGame {
  explicit RebirthGame(std::function<void(test::TestGame&)> seed) : test::TestGame(std::move(seed)) {
    Frames(2);
    fc->OpenRebirthView();
    Frames(1);
  }
  // Looks the view up afresh in the node tree, so a null result doubles as the proof that it was
  // closed; a pointer kept from an earlier call says nothing about that.
  Rebirth* View() {
    platform::Node* area = Find("WeaponPropertyViewArea");
    return area ? area->GetBehaviourInChildren<Rebirth>() : nullptr;
  }
  // Adds up the amounts carried by the drops of one type still under the area. Drops whose nodes
  // are gone no longer count, so the sum is what is yet to be credited.
  int64_t Flying(platform::Node* area, ResourceType type) {
    int64_t sum = 0;
    for (platform::Node* n : area->FindAllWithTag("Drop"))
      if (auto* d = n->GetBehaviour<Drop>(); d && d->resourceType == type) sum += d->realDropNum;
    return sum;
  }
};

TEST(RebirthView, ShowsTheRequirementAndRewardAndSwitchesTheCounter) {
  RebirthGame g([](test::TestGame& t) { t.store.SetInt("nowStage", 1234); });
  Rebirth* v = g.View();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->conditionStageNum, 1000);
  // A tenth of the stage, rounded down: 1234 / 10 = 123.
  EXPECT_EQ(v->rewardNum, 123);
  EXPECT_EQ(g.Text("rewardNumText"), "123");
  EXPECT_TRUE(g.SelfActive("rebirthPointResourceObj"));
  EXPECT_FALSE(g.SelfActive("coinResourceObj"));
  struct Price {
    int32_t Rebirth::*cost;
    int32_t first;
  };
  for (Price p :
       {Price{&Rebirth::rebirthSkillAboutWeaponCostNum, 20}, Price{&Rebirth::rebirthSkillAboutCoinCostNum, 40},
        Price{&Rebirth::rebirthSkillAboutStageCostNum, 40}, Price{&Rebirth::rebirthSkillAboutWorldBossCostNum, 60}})
    EXPECT_EQ(v->*(p.cost), p.first);
  v->ClickClosebtn();
  g.Frames(1);
  EXPECT_EQ(g.View(), nullptr);
  EXPECT_TRUE(g.SelfActive("coinResourceObj"));
}

TEST(RebirthView, ARebirthResetsWhatItShouldAndKeepsTheRest) {
  RebirthGame g([](test::TestGame& t) {
    t.store.SetInt("nowStage", 1234);
    t.store.SetInt("weaponNum", 9);
    // Weapon 5 starts above level 50 and weapon 0 below it: the rebirth cuts 80 to 50 and leaves
    // 30 as it is, so 50 is a ceiling and not a reset value.
    t.store.SetInt("weaponLv[5]", 80);
    t.store.SetInt("weaponLv[0]", 30);
    t.store.SetString("coinNumLong", "5000000");
    t.store.SetString("diamondNumLong", "700");
    t.store.SetString("blueDiamondNumLong", "900");
    t.store.SetString("worldBossUpgradeLvLong", "4");
    t.store.SetInt("worldBossBuyFightTimes", 2);
    t.store.SetInt("worldBossFightTimesUsed", 3);
    t.store.SetInt("heroAddLevel", 2);
    t.store.SetInt("shopDiamondAddLevel", 6);
    t.store.SetString("weaponPropertyLock[5]", "1000000000");
  });
  Rebirth* v = g.View();
  g.fc->ShowOffLineView(100, 5);
  // Drops of every kind in flight at the moment of rebirth.
  g.fc->DropShow(ResourceType::Coin, 1000, 10, {0, 0}, 100);
  g.fc->DropShow(ResourceType::Diamond, 30, 3, {0, 0}, 100);
  g.fc->DropShow(ResourceType::BlueDiamond, 50, 5, {0, 0}, 100, g.Find("DropAreaUp"));
  // The points already in flight must survive: 7 of them join the 123 awarded, which gives the 130
  // checked below.
  g.fc->DropShow(ResourceType::RebirthPoint, 7, 7, {0, 0}, 100, g.Find("DropAreaUp"));
  // Empties the queue, so the exact comparison after the confirmation sees nothing but the
  // rebirth's own message.
  g.TakeMessages();
  v->ClickRebirthBtn();
  g.Frames(1);
  // It asks first: nothing has changed yet, and the question names the points.
  EXPECT_TRUE(g.Active("rebirthConfirmObj"));
  EXPECT_NE(g.fc->nowStage, 350);
  EXPECT_NE(g.Text("rebirthConfirmDesText").find(">123<"), std::string::npos) << g.Text("rebirthConfirmDesText");
  v->ClickRebirthConfirmBtn();
  g.Frames(1);
  EXPECT_FALSE(g.Active("rebirthConfirmObj"));
  EXPECT_EQ(g.TakeMessages(), (std::vector<std::string>{"Rebirth succeeded"}));
  EXPECT_EQ(g.fc->nowStage, 350);
  EXPECT_EQ(g.store.GetInt("nowStage", 0), 350);
  EXPECT_EQ(g.fc->weaponLv[5], 50);
  EXPECT_EQ(g.fc->weaponLv[0], 30);
  EXPECT_EQ(g.fc->coinNum, 0);
  EXPECT_EQ(g.fc->blueDiamondNum, 0);
  EXPECT_EQ(g.fc->worldBossUpgradeLv, 0);
  EXPECT_EQ(g.store.GetString("worldBossUpgradeLvLong", ""), "0");
  EXPECT_EQ(g.store.GetInt("worldBossBuyFightTimes", -1), 0);
  EXPECT_EQ(g.store.GetInt("worldBossFightTimesUsed", -1), 0);
  EXPECT_EQ(g.store.GetInt("rebirthTimes", 0), 1);
  EXPECT_EQ(v->conditionStageNum, 2000);
  EXPECT_EQ(g.Find("offLineArea")->GetBehaviourInChildren<OffLine>(), nullptr) << "the offline view closes unpaid";
  EXPECT_EQ(g.Flying(g.Find("dropArea"), ResourceType::Coin), 0);
  EXPECT_EQ(g.Flying(g.Find("DropAreaUp"), ResourceType::BlueDiamond), 0);
  EXPECT_EQ(g.Flying(g.Find("DropAreaUp"), ResourceType::RebirthPoint), 7 + 123);
  // Two seconds let the surviving drops arrive and be credited: 700 + 30 diamonds and 7 + 123
  // points.
  g.Seconds(2);
  // (The battle at stage 350 pays coins and now and then a diamond meanwhile.)
  EXPECT_EQ(g.fc->blueDiamondNum, 0) << "vanished blue diamonds never pay";
  EXPECT_GE(g.fc->diamondNum, 730);
  EXPECT_EQ(g.fc->rebirthPointNum, 130);
  // Kept: diamonds, shop level, hero count, locks.
  EXPECT_EQ(g.fc->heroAddLevel, 2);
  EXPECT_EQ(g.store.GetInt("shopDiamondAddLevel", 0), 6);
  EXPECT_EQ(g.store.GetString("weaponPropertyLock[5]", ""), "1000000000");

  // Below the new requirement the next one is refused.
  v->ClickRebirthBtn();
  g.Frames(1);
  EXPECT_EQ(g.TakeMessages(),
            (std::vector<std::string>{"The current level does not meet the requirement for rebirth"}));
  EXPECT_EQ(g.store.GetInt("rebirthTimes", 0), 1);
}

TEST(RebirthView, SkillsCostMoreEachLevelAndTheWeaponSkillStopsAt120) {
  RebirthGame g([](test::TestGame& t) {
    t.store.SetString("rebirthPointNumLong", "100000");
    // One level below the cap of 120, so a single purchase reaches the maximum.
    t.store.SetInt("rebirthSkillLvAboutWeapon", 119);
  });
  Rebirth* v = g.View();
  EXPECT_EQ(v->rebirthSkillAboutWeaponCostNum, 11900);
  EXPECT_EQ(g.Text("weaponAboutText"),
            "Weapon attributes can randomly have higher quality\n<color=#FFED54>7S：19%→20%\n Final Damage: "
            "+3050%→+3100%</color>");
  v->ClickAddSkillLevelAboutWeapon();
  EXPECT_EQ(g.fc->rebirthPointNum, 100000 - 11900);
  EXPECT_EQ(g.store.GetInt("rebirthSkillLvAboutWeapon", 0), 120);
  EXPECT_FLOAT_EQ(g.fc->heroAtkMul, 32.0f) << "1 + 3100 %";
  // At the cap both sides of the damage arrow read the same, as there is no level left to gain
  // from; the grade line still shows the step to 1%.
  EXPECT_EQ(g.Text("weaponAboutText"),
            "Weapon attributes can randomly have higher quality\n<color=#FFED54>8S：0%→1%\n Final Damage: "
            "+3100%→+3100%</color>");
  EXPECT_TRUE(g.SelfActive("weaponAboutMaxLvText"));
  EXPECT_FALSE(g.SelfActive("weaponAboutBtnIconAndNumObj"));
  EXPECT_TRUE(g.Active("rebirthUpgradeAboutWeaponBtnMaxText"));
  EXPECT_EQ(g.Text("rebirthUpgradeAboutWeaponBtnMaxText"), "Max Level Reached");
  g.TakeMessages();
  v->ClickAddSkillLevelAboutWeapon();
  g.Frames(1);
  EXPECT_EQ(g.TakeMessages(), (std::vector<std::string>{"Max Level Reached for this skill"}));

  // The 88100 points left cover these three first levels at 40 + 40 + 60 = 140.
  v->ClickAddSkillLevelAboutCoin();
  v->ClickAddSkillLevelAboutStage();
  v->ClickAddSkillLevelAboutWorldBoss();
  EXPECT_EQ(v->rebirthSkillAboutCoinCostNum, 200);
  EXPECT_EQ(v->rebirthSkillAboutStageCostNum, 200);
  EXPECT_EQ(v->rebirthSkillAboutWorldBossCostNum, 300);
  EXPECT_EQ(g.fc->rebirthSkillLvAboutStage, 1);
  // Three free challenges plus the skill level: level 1 gives 4, and the arrow shows the 5 of the
  // next.
  EXPECT_EQ(g.Text("worldBossAboutText"), "Times of daily free challenges to world bosses\n<color=#FFED54>4→5</color>");
  g.Frames(1);
  EXPECT_TRUE(g.TakeMessages().empty()) << "no message on success";
}

TEST(RebirthView, TooFewPointsAreRefusedAndChangeNothing) {
  // One point short of the coin skill's first price of 40.
  RebirthGame g([](test::TestGame& t) { t.store.SetString("rebirthPointNumLong", "39"); });
  Rebirth* v = g.View();
  g.TakeMessages();
  v->ClickAddSkillLevelAboutCoin();
  g.Frames(1);
  EXPECT_EQ(g.TakeMessages(), (std::vector<std::string>{"Lack of rebirth points"}));
  EXPECT_EQ(g.fc->rebirthPointNum, 39);
  EXPECT_EQ(g.fc->rebirthSkillLvAboutCoin, 0);
}

TEST(RebirthSkills, GradeNamesFinalDamageAndTheCap) {
  struct Case {
    int32_t lv;
    const char* grade;
    int32_t finalHurt;
  };
  // Damage grows by steps that get bigger: 5 from level 19 to 20, 10 from 20 to 21, 50 from 119 to
  // 120. The pairs around 20 and 120 also pin where the grade name changes.
  for (Case c : {Case{0, "SS", 0}, Case{19, "SS", 95}, Case{20, "SSS", 100}, Case{21, "SSS", 110}, Case{40, "4S", 300},
                 Case{119, "7S", 3050}, Case{120, "8S", 3100}}) {
    EXPECT_EQ(progression::RebirthWeaponGradeName(c.lv), c.grade) << c.lv;
    EXPECT_EQ(weapons::RebirthWeaponFinalHurtPer(c.lv), c.finalHurt) << c.lv;
  }
  test::TestGame g;
  g.Frames(1);
  g.fc->UpdateRebirthSkillLvAboutCoin(2000000000);
  EXPECT_EQ(g.fc->rebirthSkillLvAboutCoin, 200000000);
  g.fc->UpdateRebirthSkillLvAboutStage(0);
  EXPECT_EQ(g.store.GetInt("rebirthSkillLvAboutStage", -1), -1) << "stored only when it changes";
}

TEST(RebirthView, TheQuestionCanBeDeclinedAndItsPointsFollowTheStage) {
  RebirthGame g([](test::TestGame& t) {
    // Exactly the first requirement, so the boundary itself is enough for a rebirth; 1000 / 10
    // gives the 100 points shown.
    t.store.SetInt("nowStage", 1000);
    t.store.SetString("coinNumLong", "5000");
  });
  Rebirth* v = g.View();
  ASSERT_NE(v, nullptr);
  g.Click("rebirthButton");
  ASSERT_TRUE(g.Active("rebirthConfirmObj"));
  EXPECT_NE(g.Text("rebirthConfirmDesText").find(">100<"), std::string::npos) << g.Text("rebirthConfirmDesText");
  // Taken after the question opened, so the comparison isolates what the cancel button does.
  const auto before = g.store.All();
  g.Click("rebirthCancelButton");
  EXPECT_FALSE(g.Active("rebirthConfirmObj"));
  EXPECT_EQ(g.store.All(), before) << "declined: nothing changes";
  EXPECT_EQ(g.fc->nowStage, 1000);

  // The stage moves on while the question is open: the figure shown and the points paid move with it.
  g.Click("rebirthButton");
  // Raises the stage by 10 to 1010, and a tenth of that is 101.
  g.fc->UpdateStage(false, 10, FightControl::FightState::NormalFight);
  g.Frames(1);
  EXPECT_NE(g.Text("rebirthConfirmDesText").find(">101<"), std::string::npos) << g.Text("rebirthConfirmDesText");
  EXPECT_EQ(g.Text("rewardNumText"), "101");
  g.Click("rebirthConfirmButton");
  EXPECT_EQ(g.fc->nowStage, 350);
  // The points arrive as flying drops, so the counter is read once they have had time to land.
  g.Seconds(2);
  EXPECT_EQ(g.fc->rebirthPointNum, 101);
}

}  // namespace
