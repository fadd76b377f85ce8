// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "scenario/driver.h"
#include "screen/looks.h"
#include "support/test_game.h"

namespace {

using test::Driver;

// Drops what the battery switch itself owns: its stored value, its controller field and the
// on/off buttons of its row. Everything else must come out the same with the switch on or off.
nlohmann::json WithoutBatterySetting(nlohmann::json dump) {
  dump["store"].erase("settingBatteryMode");
  dump["controller"].erase("settingBatteryMode");
  nlohmann::json scene = nlohmann::json::array();
  for (auto& n : dump["scene"]) {
    if (n["path"].get<std::string>().find("/BatteryModeRow/") != std::string::npos) continue;
    if (n["fields"].contains("FightControl")) n["fields"]["FightControl"].erase("settingBatteryMode");
    scene.push_back(n);
  }
  dump["scene"] = std::move(scene);
  return dump;
}

TEST(BatteryMode, PlaysTheSameBattleFrameForFrame) {
  // Long enough for waves to clear, skills to fire and coins to land.
  const std::string play = "start\nseconds 25\nclick settingTabButton\nframes 2\ndump {dir}/out.json\n";
  Driver off, on;
  auto a = off.Run(play);
  ASSERT_EQ(a.status, 0) << a.output;
  auto b = on.Run("set-int settingBatteryMode 1\n" + play);
  ASSERT_EQ(b.status, 0) << b.output;
  nlohmann::json plain = off.Load("out.json"), saver = on.Load("out.json");

  EXPECT_EQ(plain["controller"]["settingBatteryMode"], 0);
  EXPECT_EQ(saver["controller"]["settingBatteryMode"], 1);
  EXPECT_EQ(saver["store"]["settingBatteryMode"], 1);
  const nlohmann::json* onButton = Driver::Node(saver, "batteryModeOnButton");
  const nlohmann::json* offButton = Driver::Node(plain, "batteryModeOffButton");
  ASSERT_NE(onButton, nullptr);
  ASSERT_NE(offButton, nullptr);
  EXPECT_EQ((*onButton)["active"], true);
  EXPECT_EQ((*offButton)["active"], true);
  EXPECT_EQ(Driver::Node(saver, "menuSettingBatteryModeText")->value("text", ""), "Battery saver");

  EXPECT_GT(saver["controller"]["coinNum"].get<double>(), 0);  // the battle really went on
  // Reported as a patch: the dumps themselves are far too long to read in a failure.
  EXPECT_EQ(nlohmann::json::diff(WithoutBatterySetting(plain), WithoutBatterySetting(saver)), nlohmann::json::array());
}

TEST(BatteryMode, ButtonsToggleAndStoreTheSwitch) {
  Driver d;
  auto r = d.Run(
      "start\nframes 2\nclick settingTabButton\nclick batteryModeOffButton\nframes 1\ndump {dir}/on.json\n"
      "click batteryModeOnButton\nframes 1\ndump {dir}/off.json\n");
  ASSERT_EQ(r.status, 0) << r.output;
  auto on = d.Load("on.json"), off = d.Load("off.json");
  EXPECT_EQ(on["store"]["settingBatteryMode"], 1);
  EXPECT_EQ((*Driver::Node(on, "batteryModeOnButton"))["active"], true);
  EXPECT_EQ((*Driver::Node(on, "batteryModeOffButton"))["active"], false);
  EXPECT_EQ(off["store"]["settingBatteryMode"], 0);
  EXPECT_EQ((*Driver::Node(off, "batteryModeOnButton"))["active"], false);
  EXPECT_EQ((*Driver::Node(off, "batteryModeOffButton"))["active"], true);
}

// The frame cap and the skill pictures follow the switch; the picture shows only when neither
// the skill-effect switch nor battery mode hides it.
TEST(BatteryMode, CapsTheFrameRateAndHidesSkillPictures) {
  struct Case {
    int32_t battery, showEffect;
    int frameRateCap;
    bool pictureShown;
  };
  for (const Case& c : {Case{0, 1, 0, true}, Case{1, 1, 30, false}, Case{0, 0, 0, false}, Case{1, 0, 30, false}}) {
    SCOPED_TRACE("battery " + std::to_string(c.battery) + " show " + std::to_string(c.showEffect));
    test::TestGame game([&c](test::TestGame& g) {
      g.store.SetInt("settingBatteryMode", c.battery);
      g.store.SetInt("settingShowSkillEffect", c.showEffect);
    });
    ASSERT_NE(game.fc, nullptr);
    game.Frames(2);
    EXPECT_EQ(game.engine.frameRateCap, c.frameRateCap);

    FightControl& fc = *game.fc;
    fc.skillRoundProb = fc.skillRowColProb = fc.skillRowProb = fc.skillColProb = fc.skillXRowColProb = 1;
    platform::Node* caster = fc.heroArea->FindAllWithTag("Hero").front();
    std::vector<platform::Node*> monsters = fc.monsterArea->FindAllWithTag("Monster");
    ASSERT_FALSE(monsters.empty());
    fc.Attack(*caster, *monsters.front());
    int pictures = 0;
    for (auto& child : fc.effectArea->Children()) {
      const std::string& name = child->name;
      if (!child->IsAlive() || name == templates::kHitEffect || name == templates::kMonsterDeath) continue;
      platform::Node* picture = child->Child("SpriteObj") ? child->Child("SpriteObj") : child.get();
      ASSERT_TRUE(picture->sprite.has_value()) << name;
      ++pictures;
      EXPECT_EQ(picture->sprite->visible, c.pictureShown) << child->name;
    }
    EXPECT_GE(pictures, 5);  // one of each skill
  }
}

}  // namespace
