// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/device/settings.h"

namespace {

using platform::LoadSettingsFile;
using platform::Settings;

// Checks LoadSettingsFile by writing short TOML texts to temporary files and loading them into a
// Settings object. Good files must set the named fields and leave the others at their defaults.
// Bad ones must return false with an error that starts with the path, followed by line and key
// where these are known, and must leave the object as it was. Write stores the newest path in
// path_, and TearDown removes only that one, so tests that write several files delete them as they
// go.
class SettingsFileTest : public ::testing::Test {
 protected:
  void TearDown() override { std::remove(path_.c_str()); }

  // Creates a new file holding the text and returns its path. The result refers to path_, so it
  // changes with the next Write.
  const std::string& Write(const std::string& text) {
    // mkstemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/ricochet-settings-XXXXXX";
    int fd = mkstemp(tmpl);
    // Only the unique name is wanted from mkstemp; the text goes in through a stream opened on
    // that name.
    close(fd);
    path_ = std::string(tmpl);
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the path is handed out.
    std::ofstream(path_) << text;
    return path_;
  }

  std::string path_;
};

TEST_F(SettingsFileTest, AnEmptyFileKeepsTheDefaults) {
  Settings s;
  std::string error;
  ASSERT_TRUE(LoadSettingsFile(Write(""), s, error)) << error;
  Settings defaults;
  EXPECT_EQ(s.adsAppId, defaults.adsAppId);
  // Literal values pin the defaults themselves, so changing one in Settings has to be matched
  // here.
  EXPECT_EQ(s.timeServiceHost, "localhost:8443");
  EXPECT_EQ(s.timeServiceScheme, "https");
  EXPECT_EQ(s.requestTimeoutSeconds, 10);
  EXPECT_EQ(s.callbackReceiver, "FightControl");
  EXPECT_FALSE(s.isTiShen);
  EXPECT_EQ(s.worldBossisApple, 0);
  EXPECT_EQ(s.adsLoad, platform::sdk::AdLoadMode::Always);
  EXPECT_EQ(s.adsOutcome, platform::sdk::AdOutcome::Reward);
  EXPECT_EQ(s.adsVideoSeconds, 5);
  EXPECT_EQ(s.deviceNetwork, platform::Network::Auto);
}

TEST_F(SettingsFileTest, AFullFileSetsEveryField) {
  // Where the empty-file test pins a literal default, this text gives a different value, such as a
  // time-out of 3 where the default is 10. A field the loader skipped would therefore show.
  const std::string text = R"(
[ads]
app_id = "abcdefgh012345"
app_key = "00112233445566778899aabbccddeeff"
placement_id = "zzzzzzzz999999"
eu_traffic = true
load_seconds = 0.25
load = "never"
outcome = "close_early"
video_seconds = 12

[analytics]
app_key = "aaaaaaaaaaaabbbbbbbbbbbb"
channel = "Desktop"

[attribution]
dev_key = "ABCDEFGHIJKLMNOPQRSTUV"
callback_receiver = "Receiver"

[app]
identifier = "org.example.squad"

[time_service]
host = "127.0.0.1:9000"
scheme = "http"
timeout_seconds = 3
ca_bundle = "/etc/ssl/certs/mine.pem"

[device]
network = "mobile"

[layout]
isTiShen = true
worldBossisApple = 2
)";
  Settings s;
  std::string error;
  ASSERT_TRUE(LoadSettingsFile(Write(text), s, error)) << error;
  EXPECT_EQ(s.adsAppId, "abcdefgh012345");
  EXPECT_EQ(s.adsAppKey, "00112233445566778899aabbccddeeff");
  EXPECT_EQ(s.adsPlacementId, "zzzzzzzz999999");
  EXPECT_TRUE(s.adsEuTraffic);
  // Exact comparison works because 0.25 has an exact binary form.
  EXPECT_EQ(s.adsLoadSeconds, 0.25);
  EXPECT_EQ(s.adsLoad, platform::sdk::AdLoadMode::Never);
  EXPECT_EQ(s.adsOutcome, platform::sdk::AdOutcome::CloseEarly);
  EXPECT_EQ(s.adsVideoSeconds, 12);
  EXPECT_EQ(s.deviceNetwork, platform::Network::Mobile);
  EXPECT_EQ(s.analyticsAppKey, "aaaaaaaaaaaabbbbbbbbbbbb");
  EXPECT_EQ(s.analyticsChannel, "Desktop");
  EXPECT_EQ(s.attributionDevKey, "ABCDEFGHIJKLMNOPQRSTUV");
  EXPECT_EQ(s.callbackReceiver, "Receiver");
  EXPECT_EQ(s.applicationId, "org.example.squad");
  EXPECT_EQ(s.timeServiceHost, "127.0.0.1:9000");
  EXPECT_EQ(s.timeServiceScheme, "http");
  EXPECT_EQ(s.requestTimeoutSeconds, 3.0);  // an integer is accepted where seconds are expected
  EXPECT_EQ(s.caBundle, "/etc/ssl/certs/mine.pem");
  EXPECT_TRUE(s.isTiShen);
  EXPECT_EQ(s.worldBossisApple, 2);
}

TEST_F(SettingsFileTest, BadFilesNameFileLineAndKeyAndChangeNothing) {
  // line counts from 1 and includes blank lines and table headers. key is the dotted table and key
  // name, or the table name alone when the table is at fault. An empty reasonPart matches whatever
  // text follows, so those rows check only the position and the key.
  struct Case {
    const char* name;
    const char* text;
    int line;
    const char* key;
    const char* reasonPart;
  };
  // The rows cover syntax errors, wrong types, unknown names and values out of range. Numbers sit
  // just past their limit where one exists: 300.5 against 300 and 61 against 60. 3000000000 is a
  // valid integer but exceeds the 32-bit maximum of 2147483647.
  const Case cases[] = {
      {"string for a number", "[ads]\nload_seconds = \"fast\"\n", 2, "ads.load_seconds", "expected a number"},
      {"number for a string", "[analytics]\n\nchannel = 5\n", 3, "analytics.channel", "expected a string"},
      {"string for a bool", "[layout]\nisTiShen = \"yes\"\n", 2, "layout.isTiShen", "expected true or false"},
      {"float for an int", "[layout]\nworldBossisApple = 1.5\n", 2, "layout.worldBossisApple", "expected an integer"},
      {"int out of range", "[layout]\nworldBossisApple = 3000000000\n", 2, "layout.worldBossisApple", "32-bit"},
      {"misspelt key", "[ads]\napp_id = \"x\"\nap_key = \"y\"\n", 3, "ads.ap_key", "unknown key"},
      {"wrong case of a layout key", "[layout]\nistishen = true\n", 2, "layout.istishen", "unknown key"},
      {"unknown table", "[ads]\n[adds]\napp_id = \"x\"\n", 2, "adds", "unknown table"},
      {"table given a value", "app = 3\n", 1, "app", "expected a table"},
      {"malformed value", "[time_service]\nhost = \"a\"\ntimeout_seconds = 1.2.3\n", 3, "time_service.timeout_seconds",
       ""},
      {"unterminated string", "[ads]\napp_id = \"abc\n", 2, "ads.app_id", ""},
      {"unknown scheme", "[time_service]\nscheme = \"ftp\"\n", 2, "time_service.scheme", "https"},
      {"zero time-out", "[time_service]\ntimeout_seconds = 0\n", 2, "time_service.timeout_seconds", "above 0"},
      {"unknown load word", "[ads]\nload = \"sometimes\"\n", 2, "ads.load", "expected \"always\" or \"never\""},
      {"load word in capitals", "[ads]\nload = \"Never\"\n", 2, "ads.load", "\"never\""},
      {"unknown outcome", "[ads]\n\noutcome = \"closed\"\n", 3, "ads.outcome",
       "expected \"reward\", \"close_early\" or \"fail\""},
      {"outcome as a bool", "[ads]\noutcome = false\n", 2, "ads.outcome", "\"reward\""},
      {"zero-second video", "[ads]\nvideo_seconds = 0\n", 2, "ads.video_seconds", "1 second or more"},
      {"negative video", "[ads]\nload = \"never\"\nvideo_seconds = -3\n", 3, "ads.video_seconds", "1 second or more"},
      {"fractional video", "[ads]\nvideo_seconds = 2.5\n", 2, "ads.video_seconds", "expected an integer"},
      {"unknown network", "[device]\nnetwork = \"wifi\"\n", 2, "device.network",
       "expected \"auto\", \"none\", \"mobile\" or \"local\""},
      {"misspelt device key", "[device]\nnetwrok = \"none\"\n", 2, "device.netwrok", "unknown key"},
      {"time-out past the bound", "[time_service]\ntimeout_seconds = 300.5\n", 2, "time_service.timeout_seconds",
       "at most 300"},
      {"advert load past the bound", "[ads]\nload_seconds = 61\n", 2, "ads.load_seconds", "at most 60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string& path = Write(c.text);
    Settings s;
    // A value that is neither the default nor in one of the texts, so both overwriting the object
    // and resetting it to defaults would be noticed.
    s.analyticsChannel = "before";
    std::string error;
    EXPECT_FALSE(LoadSettingsFile(path, s, error));
    // For the first row this gives the path followed by ":2: key 'ads.load_seconds': ".
    std::string prefix = path + ":" + std::to_string(c.line) + ": key '" + c.key + "': ";
    // rfind with position 0 can match only at the start, so this asks whether the error begins
    // with the prefix.
    EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
    EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
    EXPECT_EQ(s.analyticsChannel, "before");
    // The misspelt-key row has a valid app_id before its bad line. That value must not be kept, so
    // nothing may be stored until the whole file is accepted.
    EXPECT_EQ(s.adsAppId, Settings{}.adsAppId);
    std::remove(path.c_str());
  }
}

TEST_F(SettingsFileTest, TheBoundsThemselvesAreTaken) {
  Settings s;
  std::string error;
  // Exactly 300 and 60 pass, which together with the rejected 300.5 and 61 shows that both limits
  // are inclusive.
  ASSERT_TRUE(LoadSettingsFile(Write("[time_service]\ntimeout_seconds = 300\n[ads]\nload_seconds = 60\n"), s, error))
      << error;
  EXPECT_EQ(s.requestTimeoutSeconds, 300);
  EXPECT_EQ(s.adsLoadSeconds, 60);
}

// The key of a broken line is found by scanning; a megabyte on one line must not exhaust the stack.
TEST_F(SettingsFileTest, AVeryLongBrokenLineIsReportedWithItsKey) {
  // key has three forms: a name that must be quoted in full, an empty string when the line has no
  // key to report, and null for the key too long to quote whole. The long part is 1 << 20, or
  // 1048576, characters.
  const struct {
    const char* name;
    std::string text;
    const char* key;
  } cases[] = {
      {"long unterminated string", "[ads]\napp_id = \"" + std::string(1 << 20, 'a') + "\n", "ads.app_id"},
      {"long garbage value", "[analytics]\nchannel = " + std::string(1 << 20, '#') + "=\n", "analytics.channel"},
      {"long line with no key", "[ads]\n" + std::string(1 << 20, '(') + "\n", ""},
      {"long bare word", "[ads]\n" + std::string(1 << 20, 'k') + "\n", ""},
      {"long key broken after =", "[ads]\n" + std::string(1 << 20, 'k') + " = \"x\n", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s;
    std::string error;
    EXPECT_FALSE(LoadSettingsFile(Write(c.text), s, error));
    std::string prefix = path_ + ":2: ";
    // A key that long is quoted by its first 200 characters and the count of the rest.
    if (!c.key)
      prefix += "key 'ads." + std::string(196, 'k') + "... (" + std::to_string((1 << 20) - 196) + " more bytes)': ";
    else if (*c.key)
      prefix += "key '" + std::string(c.key) + "': ";
    EXPECT_EQ(error.rfind(prefix, 0), 0u) << error.substr(0, 200);
    // Nothing after the prefix may name a key again. For the rows without a key, this also proves
    // that none was made up.
    EXPECT_EQ(error.find("key '", prefix.size()), std::string::npos) << error.substr(0, 200);
    std::remove(path_.c_str());
  }
}

TEST(SettingsPathTest, WhatIsNotARegularFileIsRefused) {
  char tmpl[] = "/tmp/ricochet-settings-dir-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string fifo = dir + "/pipe.toml";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // Opening a pipe for reading normally waits for a writer, and /dev/zero never ends, so a loader
  // that simply read the path would hang here. The file type has to be refused before reading.
  for (const std::string& path : {dir, fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    Settings s;
    std::string error;
    EXPECT_FALSE(LoadSettingsFile(path, s, error));
    // No content was read, so the message has the path but no line or key.
    EXPECT_EQ(error, path + ": the settings file is not a regular file");
  }
  std::remove(fifo.c_str());
  // rmdir removes only an empty directory, so the pipe has to go first.
  rmdir(dir.c_str());
}

TEST_F(SettingsFileTest, EveryWordOfTheStandInSwitchesIsTaken) {
  using platform::Network;
  using platform::sdk::AdLoadMode;
  using platform::sdk::AdOutcome;
  // The four rows together use both load words, the three outcomes and the four networks.
  struct Case {
    const char* text;
    AdLoadMode load;
    AdOutcome outcome;
    Network network;
  };
  // Each field starts on another value than the row expects, so a word mapped wrong shows.
  const Case cases[] = {
      {"[ads]\nload = \"never\"\noutcome = \"fail\"\n[device]\nnetwork = \"none\"\n", AdLoadMode::Never,
       AdOutcome::Fail, Network::None},
      {"[ads]\nload = \"always\"\noutcome = \"reward\"\n[device]\nnetwork = \"local\"\n", AdLoadMode::Always,
       AdOutcome::Reward, Network::Local},
      {"[ads]\nload = \"never\"\noutcome = \"close_early\"\n[device]\nnetwork = \"auto\"\n", AdLoadMode::Never,
       AdOutcome::CloseEarly, Network::Auto},
      {"[ads]\nload = \"always\"\noutcome = \"fail\"\n[device]\nnetwork = \"mobile\"\n", AdLoadMode::Always,
       AdOutcome::Fail, Network::Mobile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Settings s;
    // Picks a start value that differs from the expected one. A row expecting Never starts at
    // Always, and one expecting Mobile starts at Local, so a word that was accepted but not stored
    // would fail the checks below.
    s.adsLoad = c.load == AdLoadMode::Never ? AdLoadMode::Always : AdLoadMode::Never;
    s.adsOutcome = c.outcome == AdOutcome::Fail ? AdOutcome::Reward : AdOutcome::Fail;
    s.deviceNetwork = c.network == Network::Mobile ? Network::Local : Network::Mobile;
    std::string error;
    ASSERT_TRUE(LoadSettingsFile(Write(c.text), s, error)) << error;
    EXPECT_EQ(s.adsLoad, c.load);
    EXPECT_EQ(s.adsOutcome, c.outcome);
    EXPECT_EQ(s.deviceNetwork, c.network);
    std::remove(path_.c_str());
  }
}

TEST_F(SettingsFileTest, AMissingFileIsAnError) {
  Settings s;
  std::string error;
  // A path that was asked for but does not exist is reported by name; the loader does not fall
  // back to the defaults and succeed.
  EXPECT_FALSE(LoadSettingsFile("/tmp/ricochet-no-such-settings.toml", s, error));
  EXPECT_NE(error.find("/tmp/ricochet-no-such-settings.toml"), std::string::npos) << error;
}

TEST(SettingsExampleTest, TheExampleFileLoads) {
  Settings s;
  std::string error;
  // RICOCHET_SOURCE_DIR must be defined by the build as a string literal, since it is joined to
  // the file name at compile time. Unknown keys are refused, so renaming a setting without
  // updating the example fails here.
  EXPECT_TRUE(LoadSettingsFile(RICOCHET_SOURCE_DIR "/settings.example.toml", s, error)) << error;
}

}  // namespace
