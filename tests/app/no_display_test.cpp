// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

// Runs the game with the environment of a machine without any display; returns exit status and
// everything it printed.
std::pair<int, std::string> RunWithoutDisplay(const std::string& flags) {
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME=/nonexistent " +
                          std::string(RICOCHET_BINARY_DIR) + "/ricochet " + flags + " 2>&1";
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return {-1, out};
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = ::pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(NoDisplay, TheWindowedGameSaysSoAndShowsTheHeadlessWay) {
  auto [status, out] = RunWithoutDisplay("--seed 1");
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("no display found"), std::string::npos) << out;
  EXPECT_NE(out.find("--headless"), std::string::npos) << out;
  // Headless needs no display at all.
  auto [listed, names] = RunWithoutDisplay("--list-nodes");
  EXPECT_EQ(listed, 0) << names;
  EXPECT_NE(names.find("heroTabButton"), std::string::npos) << names;
  EXPECT_NE(names.find("Weapon3/buttonLookObj"), std::string::npos) << names;
  EXPECT_NE(names.find("view WeaponPropertyView:"), std::string::npos) << names;
  // Only the names, stdout and stderr together: no seed line, no word of the scratch save.
  EXPECT_EQ(names.find("seed"), std::string::npos) << names;
  EXPECT_EQ(names.find("ricochet:"), std::string::npos) << names;
}

}  // namespace
