// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/save_transfer.h"
#include "progression/rebirth.h"
#include "weapons/weapon_fixture.h"

namespace {

using nlohmann::json;

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(RICOCHET_SOURCE_DIR) + "/tests/game/fixtures/" + name);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every member of `expected` is in `actual` with the same value (members added later are fine).
void ExpectContains(const json& expected, const json& actual, const std::string& path) {
  if (expected.is_object() && actual.is_object()) {
    for (const auto& [name, value] : expected.items()) {
      if (!actual.contains(name)) {
        ADD_FAILURE() << path << "/" << name << " is missing";
        continue;
      }
      ExpectContains(value, actual[name], path + "/" + name);
    }
    return;
  }
  EXPECT_EQ(expected, actual) << path;
}

// played_save.json is a save the game wrote in a scripted session (played_save.scn), exported with
// --export; played_save_state.json is what the same build then loaded from it: the controller's
// fields after the first frame and the two views that read the save themselves. A key renamed in
// the code, or a load that reads another key, would load a default instead and change the state.
TEST(SaveCompatibility, AnExportedSaveLoadsToTheStateItWasWrittenWith) {
  std::vector<platform::KeyValueStore::Entry> entries;
  game::ImportFault fault;
  ASSERT_TRUE(game::ReadExport(ReadFixture("played_save.json"), entries, fault)) << fault.Describe();
  ASSERT_GT(entries.size(), 50u);

  weapon_test::WeaponGame g([&entries](test::TestGame& t) {
    for (const auto& e : entries) {
      if (const int32_t* i = std::get_if<int32_t>(&e.value))
        t.store.SetInt(e.key, *i);
      else
        t.store.SetString(e.key, std::get<std::string>(e.value));
    }
  });
  g.Frames(1);
  json actual;
  actual["controller"] = json::object();
  g.fc->DumpFields(actual["controller"]);

  // The property view reads the locks and the rebirth weapon skill from the save.
  WeaponPropertyView* weapon = g.Open(0);
  ASSERT_NE(weapon, nullptr);
  actual["weaponPropertyView"] = json::object();
  weapon->DumpFields(actual["weaponPropertyView"]);
  weapon->ClickCloseButton();
  g.Frames(2);

  // The rebirth view reads the rebirth count and the skill levels from the save.
  g.fc->OpenRebirthView();
  g.Frames(1);
  platform::Node* area = g.Find("WeaponPropertyViewArea");
  Rebirth* rebirth = area ? area->GetBehaviourInChildren<Rebirth>() : nullptr;
  ASSERT_NE(rebirth, nullptr);
  actual["rebirthView"] = json::object();
  rebirth->DumpFields(actual["rebirthView"]);

  const json expected = json::parse(ReadFixture("played_save_state.json"));
  ExpectContains(expected, actual, "");
}

}  // namespace
