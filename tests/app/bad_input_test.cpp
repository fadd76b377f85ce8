// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "scenario/driver.h"
#include "support/time_server.h"

namespace {

namespace fs = std::filesystem;

// Takes only the names directly inside the folder, without going into subfolders, so comparing two
// results shows an entry added or removed but not one whose content changed.
std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Bad command-line values stop the game with a clear message, and nothing appears in the folder.
TEST(BadInputTest, BadFlagsAreRefusedWithAMessage) {
  test::Driver d;
  fs::create_directory(d.dir / "folder");
  // A plain open for reading would wait here for a writer that never comes, so the pipe has to be
  // recognised by its file type.
  ASSERT_EQ(mkfifo((d.dir / "pipe").c_str(), 0644), 0);
  // The temporary stream closes at the end of the statement, so the script is complete on disk
  // before a run reads it.
  std::ofstream(d.dir / "ok.txt") << "start\nquit\n";
  const std::string dir = d.dir.string();
  const struct {
    std::string args;
    // 2 where the value itself is refused, as with 2147483648, one above the limit; 1 where the
    // value is a usable path that leads to the wrong kind of file.
    int status;
    std::string message;
  } cases[] = {
      {"--save ''", 2, "--save needs a value"},
      {"--settings ''", 2, "--settings needs a value"},
      {"--script ''", 2, "--script needs a value"},
      {"--clock nan", 2, "--clock needs Unix seconds from 0 to 2147483647, got 'nan'"},
      {"--clock inf", 2, "got 'inf'"},
      {"--clock -inf", 2, "got '-inf'"},
      {"--clock 1e300", 2, "got '1e300'"},
      {"--clock 2147483648", 2, "got '2147483648'"},
      {"--clock -1", 2, "got '-1'"},
      {"--save '" + dir + "/pipe'", 1, "a named pipe, not a regular file"},
      {"--save /dev/null", 1, "a device, not a regular file"},
      {"--save '" + dir + "/folder'", 1, "a folder, not a regular file"},
      {"--settings '" + dir + "/folder'", 1, "the settings file is not a regular file"},
      {"--settings /dev/zero", 1, "the settings file is not a regular file"},
      {"--settings '" + dir + "/pipe'", 1, "the settings file is not a regular file"},
  };
  // Taken after the folder, pipe and script are made, so these belong to the expected listing.
  const std::set<std::string> listed = Listing(d.dir);
  // Two cases name devices, so a file left beside them would show up here.
  const std::set<std::string> dev = Listing("/dev");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    // The good script comes last, so the case with an empty --script passes that flag twice and
    // must still be refused for the empty one.
    auto r = test::Driver::Exec("--headless --seed 1 " + c.args + " --script '" + dir + "/ok.txt'");
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(Listing(d.dir), listed);
  }
  EXPECT_EQ(Listing("/dev"), dev);
}

TEST(BadInputTest, AScriptThatIsNotARegularFileIsRefused) {
  test::Driver d;
  fs::create_directory(d.dir / "folder");
  ASSERT_EQ(mkfifo((d.dir / "pipe").c_str(), 0644), 0);
  for (const std::string& script : {(d.dir / "folder").string(), (d.dir / "pipe").string(), std::string("/dev/zero")}) {
    SCOPED_TRACE(script);
    // The save path is a usable one, which leaves the script as the only reason to refuse.
    auto r = test::Driver::Exec("--headless --seed 1 --save '" + d.save + "' --script '" + script + "'");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(script + ": the script is not a regular file"), std::string::npos) << r.output;
  }
}

TEST(BadInputTest, TheTimeServerRefusesABusyPortAndBadValues) {
  test::TimeServer running({});
  // The first case needs a real taken port: 0 would ask the system for any free one.
  ASSERT_GT(running.Port(), 0);
  const std::string server = test::kServer;
  const struct {
    std::string args;
    int status;
    std::string message;
  } cases[] = {
      {"--port " + std::to_string(running.Port()), 1, "the port is already in use"},
      {"--help", 0, "usage: ricochet-timeserver"},
      {"--port 0 --delay 3601", 2, "usage:"},
      {"--port 0 --delay nan", 2, "usage:"},
      {"--port 0 --delay -1", 2, "usage:"},
      {"--port 0 --offset 3200000000", 2, "usage:"},
      {"--port 0 --offset -3200000000", 2, "usage:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    std::string out;
    // Both output streams go into one pipe, so a message is found whichever stream carries it.
    FILE* p = ::popen((server + " --host 127.0.0.1 " + c.args + " 2>&1").c_str(), "r");
    ASSERT_TRUE(p);
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // Waits for the server to end, which is why the output is read to its end first.
    int status = ::pclose(p);
    // A server killed by a signal counts as -1, which matches no expected status.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status) << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
  // The refused second server did not take over the port: the first one still answers and stops.
  EXPECT_EQ(running.Stop(), 0);
}

}  // namespace
