// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "platform/device/device.h"
#include "platform/sdk/ad_sdk.h"

namespace {

namespace fs = std::filesystem;
using Seen = std::vector<std::string>;

// Callbacks with the device time they arrived at.
class Listener final : public platform::sdk::AdListener {
 public:
  // The device is kept by reference and must outlive the listener. In the test below the runtime
  // that owns it is declared first, so it is destroyed last.
  explicit Listener(platform::Device& device) : device_(device) {}
  Seen seen;
  // Runs parallel to `seen`: `at[i]` is the time of `seen[i]`. Note() adds to both, which keeps
  // the indexes matched.
  std::vector<double> at;

  void OnLoaded(const std::string&) override { Note("loaded"); }
  // The reason becomes part of the entry, so a row can tell "no fill" from "no network".
  void OnLoadFailed(const std::string&, const std::string& reason) override { Note("loadFailed " + reason); }
  void OnStarted(const std::string&) override { Note("started"); }
  void OnEnded(const std::string&) override { Note("ended"); }
  void OnPlayFailed(const std::string&, const std::string&) override { Note("playFailed"); }
  void OnClosed(const std::string&, bool rewarded) override { Note(rewarded ? "closed rewarded" : "closed"); }
  void OnRewardEarned(const std::string&) override { Note("reward"); }

  // Gives the time of the first matching entry, or -1 when there is none.
  double When(const std::string& what) const {
    for (size_t i = 0; i < seen.size(); ++i)
      if (seen[i] == what) return at[i];
    return -1;
  }

 private:
  void Note(std::string what) {
    seen.push_back(std::move(what));
    at.push_back(device_.NowSeconds());
  }
  platform::Device& device_;
};

// A headless runtime opened on a settings file, as `ricochet --headless --settings FILE` opens it.
class RuntimeSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs that go on side by side out of each other's
    // files.
    dir_ = fs::temp_directory_path() / ("ricochet-runtime-settings-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // With an error code the removal reports failure instead of throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // The counter goes up between the two names: the first call uses settings0.toml with save1.db,
  // the second settings1.toml with save2.db. Every call in a test therefore starts on a save of
  // its own.
  std::unique_ptr<app::Runtime> Open(const std::string& settings) {
    const fs::path file = dir_ / ("settings" + std::to_string(opened_++) + ".toml");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // runtime reads it.
    std::ofstream(file) << settings;
    app::Options options;
    options.headless = true;
    options.savePath = (dir_ / ("save" + std::to_string(opened_) + ".db")).string();
    options.settingsPath = file.string();
    options.clock = 1766448000;
    auto rt = std::make_unique<app::Runtime>(options);
    std::string error;
    // An ASSERT cannot be used in a function that returns a value, so a failed open is recorded
    // and the runtime is returned all the same.
    EXPECT_TRUE(rt->Open(error)) << error;
    return rt;
  }

  fs::path dir_;
  int opened_ = 0;
};

TEST_F(RuntimeSettingsTest, TheNetworkSettingPinsWhatTheDeviceReports) {
  struct Case {
    const char* word;
    platform::Network network;
  };
  for (const Case& c : {Case{"none", platform::Network::None}, Case{"mobile", platform::Network::Mobile},
                        Case{"local", platform::Network::Local}}) {
    SCOPED_TRACE(c.word);
    auto rt = Open(std::string("[device]\nnetwork = \"") + c.word + "\"\n");
    const platform::Device& device = rt->GetEngine().GetDevice();
    EXPECT_EQ(device.CurrentNetwork(), c.network);
    EXPECT_EQ(device.NetworkReachable(), c.network != platform::Network::None);
  }
}

// Each row loads an advert through the runtime's SDK, shows it when it is ready, and plays on.
TEST_F(RuntimeSettingsTest, TheAdSwitchesReachTheStandIn) {
  struct Case {
    const char* settings;
    Seen seen;
    double secondsShown;  // from OnStarted to the reward (or to the early close); 0: not checked
  };
  const Case cases[] = {
      {"[ads]\nload_seconds = 0\nload = \"never\"\n", {"loadFailed no fill"}, 0},
      {"[ads]\nload_seconds = 0\n[device]\nnetwork = \"none\"\n", {"loadFailed no network"}, 0},
      {"[ads]\nload_seconds = 0\noutcome = \"fail\"\n", {"loaded", "playFailed", "closed"}, 0},
      {"[ads]\nload_seconds = 0\noutcome = \"close_early\"\nvideo_seconds = 4\n", {"loaded", "started", "closed"}, 2},
      {"[ads]\nload_seconds = 0\nvideo_seconds = 2\n", {"loaded", "started", "ended", "reward", "closed rewarded"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    auto rt = Open(c.settings);
    platform::Engine& engine = rt->GetEngine();
    platform::sdk::AdSdk* ads = engine.sdks.ads;
    ASSERT_NE(ads, nullptr);
    Listener listener(engine.GetDevice());
    // Set before Init and Load, so that a callback made from inside either of them is recorded
    // too.
    ads->SetListener(&listener);
    ads->Init("rsq7m2k9x4p1ab", "3f0e8b3a1c250bece72446462175676e");
    ads->Load("rwdvideo01sq8z");
    // 480 frames of 1/60 s make 8 seconds. The show comes about half a second in, which leaves
    // time for the longest video here, 4 seconds.
    for (int frame = 0; frame < 60 * 8; ++frame) {
      engine.Frame(1.0f / 60.0f, false);
      // Readiness is asked once, at frame 30. Where the load failed there is no show, and the load
      // failure stays the single entry.
      if (frame == 30 && ads->IsReady("rwdvideo01sq8z")) ads->Show("rwdvideo01sq8z");
    }
    // The listener dies before the runtime does, so the SDK must let go of the pointer first.
    ads->SetListener(nullptr);
    EXPECT_EQ(listener.seen, c.seen);
    if (c.secondsShown > 0) {
      // A rewarded run ends in "closed rewarded", so a plain "closed" at the end marks the early
      // close.
      const std::string end = c.seen.back() == "closed" ? "closed" : "reward";
      // Callbacks arrive on frame steps, hence a tolerance of one and a half frames, 0.025 s.
      EXPECT_NEAR(listener.When(end) - listener.When("started"), c.secondsShown, 1.5 / 60);
    }
  }
}

}  // namespace
