// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "app/runtime.h"
#include "platform/device/device.h"

namespace {

namespace fs = std::filesystem;

// The runtime in a temporary HOME whose data, state and config folders are the test's own.
class DesktopRuntime : public ::testing::Test {
 protected:
  // Creates only the home folder. The config folder appears when a test writes into it, and the
  // data and state folders are left for the runtime to make.
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    root_ = fs::temp_directory_path() / ("ricochet-desktop-runtime-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "home");
    const std::map<std::string, fs::path> vars = {{"HOME", root_ / "home"},
                                                  {"XDG_DATA_HOME", root_ / "data"},
                                                  {"XDG_STATE_HOME", root_ / "state"},
                                                  {"XDG_CONFIG_HOME", root_ / "config"}};
    for (const auto& [name, value] : vars) {
      const char* old = std::getenv(name.c_str());
      // An unset variable is kept as nullopt, apart from one set to an empty text, so TearDown can
      // unset it again.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      ::setenv(name.c_str(), value.c_str(), 1);
    }
  }
  // Runs after the test body, when the runtimes held in its local variables are already gone.
  void TearDown() override {
    for (const auto& [name, value] : saved_)
      value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    // With an error code a failed removal is ignored instead of throwing out of the clean-up.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Replaces a file that already exists, which lets one test change the default settings between
  // two runs.
  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  // Works on its own copy of the options, so the fixed clock does not reach the caller's. On
  // failure the runtime is destroyed and null comes back, with the reason left in `error`.
  std::unique_ptr<app::Runtime> Open(app::Options options, std::string& error) {
    options.clock = 1766448000;
    auto rt = std::make_unique<app::Runtime>(options);
    if (!rt->Open(error)) return nullptr;
    return rt;
  }
  fs::path defaultSettings() const { return root_ / "config" / "ricochet-squad" / "settings.toml"; }

  fs::path root_;
  std::map<std::string, std::optional<std::string>> saved_;
};

// The config folder's settings.toml is read when no --settings is given; --settings wins over it,
// and a broken default file stops the game as a broken --settings does.
TEST_F(DesktopRuntime, TheConfigFoldersSettingsFileIsTheDefault) {
  app::Options options;
  options.headless = true;
  options.savePath = (root_ / "save.db").string();
  std::string error;
  Write(defaultSettings(), "[device]\nnetwork = \"none\"\n");
  {
    // The block ends this runtime before the next one opens the same save.
    auto rt = Open(options, error);
    ASSERT_TRUE(rt) << error;
    EXPECT_EQ(rt->GetEngine().GetDevice().CurrentNetwork(), platform::Network::None);
  }
  // The default file still says "none", so reading "local" below proves that the given file won.
  Write(root_ / "given.toml", "[device]\nnetwork = \"local\"\n");
  options.settingsPath = (root_ / "given.toml").string();
  {
    auto rt = Open(options, error);
    ASSERT_TRUE(rt) << error;
    EXPECT_EQ(rt->GetEngine().GetDevice().CurrentNetwork(), platform::Network::Local);
  }
  // An empty path counts as no --settings, which brings the default file back into use.
  options.settingsPath.clear();
  Write(defaultSettings(), "[device]\nnetwrok = \"none\"\n");
  EXPECT_FALSE(Open(options, error));
  // The misspelt key stands on the second line, below [device], hence ":2:" after the path and the
  // section's name before the key.
  EXPECT_NE(error.find(defaultSettings().string() + ":2: key 'device.netwrok'"), std::string::npos) << error;
}

// The player's own save keeps its events log in the state folder; a save named with --save and a
// headless run's scratch save keep theirs beside themselves.
TEST_F(DesktopRuntime, TheEventsLogOfThePlayersSaveIsInTheStateFolder) {
  std::string error;
  // Neither headless nor given a save path, which is what makes this the player's own save.
  app::Options own;
  {
    auto rt = Open(own, error);
    ASSERT_TRUE(rt) << error;
    EXPECT_EQ(rt->SavePath(), (root_ / "data" / "ricochet-squad" / "save.db").string());
    EXPECT_EQ(rt->EventLogPath(), (root_ / "state" / "ricochet-squad" / "events.jsonl").string());
    ASSERT_TRUE(rt->StartGame(error)) << error;
    for (int i = 0; i < 3; ++i) rt->Frame(1.0f / 60.0f, false);
  }
  // Measured after the block has ended the runtime, so events written as late as its closing count
  // too.
  EXPECT_GT(fs::file_size(root_ / "state" / "ricochet-squad" / "events.jsonl"), 0u);
  EXPECT_FALSE(fs::exists(root_ / "data" / "ricochet-squad" / "events.jsonl"));

  app::Options named;
  named.headless = true;
  named.savePath = (root_ / "elsewhere" / "save.db").string();
  auto rt = Open(named, error);
  ASSERT_TRUE(rt) << error;
  EXPECT_EQ(rt->EventLogPath(), (root_ / "elsewhere" / "events.jsonl").string());

  app::Options scratch;
  scratch.headless = true;
  auto rs = Open(scratch, error);
  ASSERT_TRUE(rs) << error;
  // The scratch save's path is not fixed by the test, so the two parent folders are compared with
  // each other.
  EXPECT_EQ(fs::path(rs->EventLogPath()).parent_path(), fs::path(rs->SavePath()).parent_path());
  // rfind from position 0 gives 0 only when the log's path begins with the state folder, so any
  // other result means it lies elsewhere.
  EXPECT_NE(rs->EventLogPath().rfind((root_ / "state").string(), 0), 0u);
}

}  // namespace
