// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scenario/driver.h"

namespace {

using test::Driver;

// A script presses the window's keys through the game's input queue: M turns the stored music
// switch, and Esc's question answered "Quit" ends the run there, as the window would close.
TEST(Scenario, KeysReachTheGameAndQuittingEndsTheScript) {
  Driver d;
  const auto r = d.Run(
      "start\nframes 2\nkey mute\ndump {dir}/muted.json\nkey back\n"
      "dump {dir}/asked.json\nclick quitConfirmButton\ndump {dir}/after.json\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(d.Load("muted.json")["store"]["settingMusic"], 0);
  bool asked = false;
  const nlohmann::json dump = d.Load("asked.json");
  for (const auto& node : dump["scene"])
    if (node["name"] == "QuitConfirm") asked = node["active"].get<bool>();
  EXPECT_TRUE(asked);
  EXPECT_FALSE(std::filesystem::exists(d.dir / "after.json"));

  const auto bad = d.Run("start\nkey space\n");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.output.find(":2: usage: key back|mute"), std::string::npos) << bad.output;
}

}  // namespace
