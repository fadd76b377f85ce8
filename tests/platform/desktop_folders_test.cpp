// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "platform/audio/audio.h"
#include "platform/device/settings.h"
#include "platform/store/data_dir.h"
#include "platform/window/window_prefs.h"

namespace {

namespace fs = std::filesystem;

// A temporary HOME with every XDG variable the game reads unset, put back as it was afterwards.
class DesktopFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes that run side by side out of each
    // other's folders.
    root_ = fs::temp_directory_path() / ("ricochet-folders-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a run that ended early may have left a folder of this name.
    fs::remove_all(root_);
    fs::create_directories(root_ / "home");
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"}) {
      const char* value = std::getenv(name);
      // nullopt records "was not set", which TearDown must tell apart from "set to an empty text".
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
      ::unsetenv(name);
    }
    // HOME is among the names cleared above, so it can be set only after the loop.
    Set("HOME", home());
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_)
      value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    // With an error code, a failed removal does not throw out of TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  static void Set(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }
  std::string home() const { return (root_ / "home").string(); }
  static void Write(const fs::path& file, const std::string& text) {
    // An ofstream does not create folders, and opening a file in a missing one would fail without
    // a word.
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

  fs::path root_;
  // The environment as it was before the test, by variable name; no value means the variable was
  // unset.
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(DesktopFolders, StateAndConfigFollowTheXdgVariablesAndIgnoreRelativeOnes) {
  EXPECT_EQ(platform::StateDir(), home() + "/.local/state/ricochet-squad");
  EXPECT_EQ(platform::ConfigDir(), home() + "/.config/ricochet-squad");
  // A relative value counts as no value at all, so the expected paths below are again the ones
  // under HOME.
  Set("XDG_STATE_HOME", "relative/state");
  Set("XDG_CONFIG_HOME", "relative/config");
  EXPECT_EQ(platform::StateDir(), home() + "/.local/state/ricochet-squad");
  EXPECT_EQ(platform::ConfigDir(), home() + "/.config/ricochet-squad");
  Set("XDG_STATE_HOME", (root_ / "state").string());
  Set("XDG_CONFIG_HOME", (root_ / "config").string());
  EXPECT_EQ(platform::StateDir(), (root_ / "state" / "ricochet-squad").string());
  EXPECT_EQ(platform::ConfigDir(), (root_ / "config" / "ricochet-squad").string());
  // The save stays in the data folder.
  Set("XDG_DATA_HOME", (root_ / "data").string());
  EXPECT_EQ(platform::DefaultSavePath(), (root_ / "data" / "ricochet-squad" / "save.db").string());
}

TEST_F(DesktopFolders, TheDefaultSettingsFileCountsOnlyWhenItExists) {
  Set("XDG_CONFIG_HOME", (root_ / "config").string());
  // Not even the config folder exists yet; an empty string is how "no settings file" is reported.
  EXPECT_EQ(platform::DefaultSettingsFile(), "");
  // The file is left empty on purpose: its existence decides, not what it holds.
  Write(root_ / "config" / "ricochet-squad" / "settings.toml", "");
  EXPECT_EQ(platform::DefaultSettingsFile(), (root_ / "config" / "ricochet-squad" / "settings.toml").string());
}

TEST_F(DesktopFolders, UserDirsLinesAreReadAsTheirFormatSays) {
  // An empty `want` means the text names no usable pictures folder.
  struct Case {
    const char* text;
    std::string want;
  };
  const std::string h = "/home/p";
  const Case cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", h + "/Pictures"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"/media/photos\"\r\n", "/media/photos"},
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_PICTURES_DIR=\"$HOME/Fotos\"\n", h + "/Fotos"},  // the last wins
      {"XDG_PICTURES_DIR=\"$HOME\"\n", h},
      {"#XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""},
      {"XDG_PICTURES_DIR=\"Pictures\"\n", ""},     // relative: not allowed
      {"XDG_PICTURES_DIR=$HOME/Pictures\n", ""},   // unquoted: not the file's format
      {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", ""},  // not $HOME
      {"", ""},
  };
  // The home folder is an argument, so "$HOME/Pictures" becomes "/home/p/Pictures" here although
  // the fixture's HOME is elsewhere.
  for (const Case& c : cases) EXPECT_EQ(platform::ParseUserDirsPictures(c.text, h), c.want) << c.text;
}

TEST_F(DesktopFolders, ScreenshotsGoToThePicturesFolderElseTheDataFolder) {
  Set("XDG_DATA_HOME", (root_ / "data").string());
  Set("XDG_CONFIG_HOME", (root_ / "config").string());
  const std::string data = (root_ / "data" / "ricochet-squad").string();
  EXPECT_EQ(platform::PicturesDir(), data);  // no user-dirs.dirs

  // This file lies directly in the config folder, not in the game's own subfolder.
  Write(root_ / "config" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
  EXPECT_EQ(platform::PicturesDir(), home() + "/Pictures");
  EXPECT_TRUE(fs::is_directory(home() + "/Pictures"));  // made when missing

  // The trailing slash matters: the value expands to the home path plus "/", and must still be
  // recognised as the home folder.
  Write(root_ / "config" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/\"\n");
  EXPECT_EQ(platform::PicturesDir(), data);  // the home folder itself means "none"

  // A plain file in the middle of the path makes creating the folder fail for every user, which a
  // permission bit would not do for root.
  Write(root_ / "home" / "blocker", "a file, not a folder");
  Write(root_ / "config" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/blocker/Pictures\"\n");
  EXPECT_EQ(platform::PicturesDir(), data);  // cannot be made

  // The file still names the blocked folder, so this result shows that the environment variable is
  // asked before the file.
  Set("XDG_PICTURES_DIR", (root_ / "env-pictures").string());
  EXPECT_EQ(platform::PicturesDir(), (root_ / "env-pictures").string());
}

TEST_F(DesktopFolders, ARelativeCaBundleIsFoundBesideTheSettingsFile) {
  const fs::path file = root_ / "conf" / "settings.toml";
  struct Case {
    std::string line;
    std::string want;
  };
  const Case cases[] = {
      {"ca_bundle = \"cert.pem\"", (root_ / "conf" / "cert.pem").string()},
      {"ca_bundle = \"sub/cert.pem\"", (root_ / "conf" / "sub" / "cert.pem").string()},
      {"ca_bundle = \"/etc/ssl/mine.pem\"", "/etc/ssl/mine.pem"},
      {"ca_bundle = \"\"", ""},
  };
  for (const Case& c : cases) {
    // Opening the file for writing empties it, so each case sees only its own line.
    Write(file, "[time_service]\n" + c.line + "\n");
    // Fresh settings for each case keep one case's path from passing as the next one's result.
    platform::Settings s;
    std::string error;
    ASSERT_TRUE(platform::LoadSettingsFile(file.string(), s, error)) << error;
    EXPECT_EQ(s.caBundle, c.want) << c.line;
  }
  // A bundle from an earlier file is left as that file made it.
  Write(file, "[time_service]\nhost = \"example.org\"\n");
  platform::Settings s;
  // A relative value is used because a path made relative to this file would show up as
  // "conf/kept.pem" under the test's root.
  s.caBundle = "kept.pem";
  std::string error;
  ASSERT_TRUE(platform::LoadSettingsFile(file.string(), s, error)) << error;
  EXPECT_EQ(s.caBundle, "kept.pem");
}

TEST_F(DesktopFolders, TheWindowPrefsSurviveARestartAndABadFileGivesTheDefaults) {
  const std::string path = (root_ / "config" / "ricochet-squad" / "window.toml").string();
  std::string message;
  // A missing file is the normal first start: it gives the defaults and leaves no message.
  EXPECT_FALSE(platform::LoadWindowPrefs(path, message).fullscreen);
  EXPECT_EQ(message, "");
  // Saving true comes first because false is also the default and would prove nothing alone.
  // Saving false then has to replace an existing file.
  for (const bool on : {true, false}) {
    ASSERT_TRUE(platform::SaveWindowPrefs(path, {.fullscreen = on}, message)) << message;
    EXPECT_EQ(platform::LoadWindowPrefs(path, message).fullscreen, on);
    EXPECT_EQ(message, "");
  }
  // No side file of this name may remain once a save has succeeded.
  EXPECT_FALSE(fs::exists(path + ".new"));
  // One value has the wrong type and one is absent; both fall back to the default and report the
  // file's path.
  for (const char* bad : {"fullscreen = 1\n", "fullscreen = \n"}) {
    Write(path, bad);
    // Cleared so that a message from the previous round cannot satisfy the check below.
    message.clear();
    EXPECT_FALSE(platform::LoadWindowPrefs(path, message).fullscreen) << bad;
    EXPECT_NE(message.find(path), std::string::npos) << bad;
  }
}

// Out of focus the music stops but the game's switch stays as it was; back in focus it plays
// again only if the switch is on, including a switch turned while the window was away.
TEST(FocusPausedMusic, FocusSilencesTheMusicWithoutTurningTheSwitch) {
  // Two states are compared from here on: `inner` tells whether music is really playing, `music`
  // tells how the game's switch stands.
  platform::SilentMusicPlayer inner;
  platform::FocusPausedMusic music(inner);
  music.Play();
  music.SetFocused(false);
  EXPECT_FALSE(inner.IsPlaying());
  EXPECT_TRUE(music.IsPlaying());
  music.SetFocused(true);
  EXPECT_TRUE(inner.IsPlaying());

  // Here the switch is turned off while the window is away, so the return of focus must not start
  // the music.
  music.SetFocused(false);
  music.Stop();
  music.SetFocused(true);
  EXPECT_FALSE(inner.IsPlaying());
  music.SetFocused(false);
  music.Play();  // M pressed in another window's shadow: heard once focus is back
  EXPECT_FALSE(inner.IsPlaying());
  // Counted before focus returns, so the later check shows one single start rather than a repeated
  // one.
  const int starts = inner.Starts();
  music.SetFocused(true);
  EXPECT_TRUE(inner.IsPlaying());
  EXPECT_EQ(inner.Starts(), starts + 1);
}

}  // namespace
