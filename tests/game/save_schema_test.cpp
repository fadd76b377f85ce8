// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "game/save_schema.h"
#include "rewards/shop_state.h"
#include "services/analytics_state.h"
#include "platform/scene/node.h"
#include "rewards/buff.h"
#include "weapons/weapon_fixture.h"
#include "weapons/weapon_property_lock.h"

namespace {

using weapon_test::WeaponGame;

// A game played through most of what it offers: whatever it writes must be a key the schema
// knows, with a value the schema accepts, or an export of the save could not be imported again.
// A new key written without a line in the schema fails here.
TEST(SaveSchema, EveryKeyAScriptedGameWritesIsKnownAndInRange) {
  WeaponGame g([](test::TestGame& t) {
    t.settings.adsLoadSeconds = 0.5;
    t.store.SetString("coinNumLong", "900000000");
    t.store.SetString("diamondNumLong", "100000");
    t.store.SetInt("weaponNum", 2);
  });
  g.Seconds(20);  // a wave or two: kills, coins, the boss button
  g.Click("normalButCanFightBossButton");
  g.Seconds(3);

  // Weapons: levels up to the first properties, a reroll kept, a lock, an unlock.
  WeaponPropertyView* view = g.Open(0);
  ASSERT_NE(view, nullptr);
  for (int i = 0; i < 12; ++i) g.Click("upgradeButton");
  view->ClickRandomPropertyButton(false);
  g.Frames(1);
  g.Click("saveNewPropertyButton");
  view->lockObj[0]->ClickLockBtn();
  view->ClickCloseButton();
  g.Frames(30);
  g.Item(2)->ClickCanUnlockButton();
  g.Frames(2);

  // Heroes, the shop's advert, a buff's advert.
  g.Click("heroTabButton");
  g.Click("heroLvUpButton");
  g.Click("shopTabButton");
  g.Click("shopButton");
  g.Seconds(7);
  g.Find("buffArea/Buff1")->GetBehaviour<Buff>()->ClickBuffBtn();
  g.Frames(1);
  g.Click("BuffDes/Panel/adsButton");
  g.Seconds(7);

  // Every switch of the settings tab.
  g.Click("settingTabButton");
  for (const char* name :
       {"musicOnButton", "autoFightBossOffButton", "showSkillEffectOnButton", "batteryModeOffButton"})
    g.Click(name);

  // The late features, reached through the controller (their views wait for the network time).
  g.fc->UpdateRebirthSkillLvAboutWeapon(2);
  g.fc->UpdateRebirthSkillLvAboutCoin(1);
  g.fc->UpdateRebirthSkillLvAboutStage(1);
  g.fc->UpdateRebirthSkillLvAboutWorldBoss(1);
  g.fc->UpdateWorldBossUpgradeLv(3);
  g.fc->UpdateBlueDiamondNum(40);
  g.fc->UpdateRebirthPointNum(7);
  g.fc->OnApplicationPause(true);
  g.fc->OnApplicationPause(false);
  g.Seconds(65);

  std::set<std::string> written;
  for (const auto& [key, value] : g.store.All()) {
    written.insert(key);
    EXPECT_EQ(game::CheckSaveValue(key, value), "")
        << key << " = "
        << (std::holds_alternative<int32_t>(value) ? std::to_string(std::get<int32_t>(value))
                                                   : std::get<std::string>(value));
  }
  // The script did reach what it says it did.
  for (const char* key : {"nowStage",
                          "canFightBoss",
                          "coinNumLong",
                          "diamondNumLong",
                          "blueDiamondNumLong",
                          "rebirthPointNumLong",
                          "weaponNum",
                          "weaponLv[0]",
                          "weaponProperty[0]",
                          "weaponPropertyLock[0]",
                          "heroAddLevel",
                          "shopDiamondAddLevel",
                          "shopBuyDateTime",
                          "shopCanBuy",
                          "buffHeroNumLeftTime",
                          "settingMusic",
                          "settingBatteryMode",
                          "rebirthSkillLvAboutWorldBoss",
                          "worldBossUpgradeLvLong",
                          "offLineStartTime",
                          "costDiamondMax",
                          "unlockStageMax",
                          "isNotNew"})
    EXPECT_TRUE(written.count(key)) << key << " was never written";
}

TEST(SaveSchema, SlotKeysAndRangesAreReadAsTheGameWritesThem) {
  struct Case {
    const char* key;
    std::variant<int32_t, std::string> value;
    bool accepted;
  };
  const Case cases[] = {
      {"weaponLv[0]", 0, true},
      {"weaponLv[8]", 2000000000, true},
      {"weaponLv[9]", 1, false},   // nine slots
      {"weaponLv[01]", 1, false},  // never written with a leading zero
      {"weaponLv[]", 1, false},
      {"weaponLv[-1]", 1, false},
      {"weaponLv[3]", -1, false},
      {"weaponLv[3]", std::string("3"), false},
      {"nowStage", 0, false},
      {"weaponNum", 10, false},
      {"heroAddLevel", 6, false},
      {"buffCoinLeftTime", 901, false},
      {"coinNumLong", std::string("9000000202358128640"), true},
      {"coinNumLong", std::string("9000000202358128641"), false},
      {"coinNumLong", std::string("12abc"), false},
      {"coinNumLong", 5, false},
      {"costDiamondMax", std::string("120.5"), true},
      {"costDiamondMax", std::string("1e5"), false},
      {"weaponProperty[2]", std::string(""), true},
      {"weaponProperty[2]", std::string("011021"), true},
      {"weaponProperty[2]", std::string("0110"), false},
      {"weaponProperty[2]", std::string(33, '1'), false},
      {"weaponPropertyLock[2]", std::string("0100000000"), true},
      {"weaponPropertyLock[2]", std::string("01"), false},
      {"heroName", std::string("Archer"), false},
      // As high as play takes them, where they stop; the 32-bit top would wrap on the next claim.
      {"shopDiamondAddLevel", kShopDiamondAddLevelMax, true},
      {"shopDiamondAddLevel", kShopDiamondAddLevelMax + 1, false},
      {"shopDiamondAddLevel", 2147483647, false},
      {"adsGetDiamondMax", kAdsGetDiamondCountMax, true},
      {"adsGetDiamondMax", 2147483647, false},
  };
  for (const Case& c : cases) {
    const std::string why = game::CheckSaveValue(c.key, c.value);
    EXPECT_EQ(why.empty(), c.accepted) << c.key << ": " << why;
  }
}

// The schema and the key table of docs/save-format.md name the same keys.
TEST(SaveSchema, TheDocumentedKeyTableListsEveryKeyOfTheSchema) {
  std::ifstream in(std::string(RICOCHET_SOURCE_DIR) + "/docs/save-format.md");
  const std::string doc(std::istreambuf_iterator<char>(in), {});
  const size_t start = doc.find("## Keys");
  ASSERT_NE(start, std::string::npos);
  const size_t end = doc.find("\n## ", start + 1);
  const std::string table = doc.substr(start, end - start);
  std::set<std::string> documented;
  static const std::regex kRow(R"(\n\| ([^|]+)\|)");
  static const std::regex kName("`([A-Za-z]+)(\\[id\\])?`");
  for (auto row = std::sregex_iterator(table.begin(), table.end(), kRow); row != std::sregex_iterator(); ++row) {
    const std::string cell = (*row)[1];
    for (auto n = std::sregex_iterator(cell.begin(), cell.end(), kName); n != std::sregex_iterator(); ++n)
      documented.insert((*n)[1].str() + ((*n)[2].matched ? "[" : ""));
  }
  std::set<std::string> known;
  for (const game::KeyRule& rule : game::SaveKeyRules()) known.insert(std::string(rule.name));
  EXPECT_EQ(documented, known);
}

}  // namespace
