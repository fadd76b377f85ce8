// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/spawn.h"

namespace {

namespace fs = std::filesystem;

// Runs the built ricochet program as a child process and checks from outside what a run without
// --save leaves behind. A test writes a script or picks flags, spawns the game with its folders
// pointed into the test's own root, waits for it to end, and then looks at the exit status, the
// logged output and the folders. The scratch path that the game prints is the link between the two
// processes: Announced() takes it from the log, and the tests then look for that folder on disk.
// The log is complete only once the process has ended, so a test that reads it earlier has to
// poll.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The game run as a player or reviewer would, but with its home, data and temporary folders all
// inside one test folder, so that anything it writes outside its scratch save shows up.
class ScratchSave : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time apart, and the test name does so
    // for tests within one program. Process ids come round again, so a folder left by an earlier
    // run is cleared first.
    root = fs::temp_directory_path() / ("ricochet-scratch-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    for (const char* d : {"home", "data", "tmp"}) fs::create_directories(root / d);
  }
  void TearDown() override {
    // With an error_code, a failed removal does not throw out of the teardown and fail a test that
    // has passed.
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // Starts build/ricochet with `args`; its stdout and stderr go to root/output.txt.
  pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<std::string> env =
        test::EnvironmentWith({"HOME=", "XDG_DATA_HOME=", "TMPDIR="},
                              {"HOME=" + (root / "home").string(), "XDG_DATA_HOME=" + (root / "data").string(),
                               "TMPDIR=" + (root / "tmp").string()});
    std::vector<std::string> argv{std::string(RICOCHET_BINARY_DIR) + "/ricochet"};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::SpawnLogged(std::move(argv), std::move(env), (root / "output.txt").string());
  }
  static int Wait(pid_t pid) { return test::WaitExit(pid); }
  std::string Output() { return ReadFile(root / "output.txt"); }
  // The folder the game announced for its scratch save, or "" if it said nothing.
  std::string Announced() {
    // The path ends at the last comma before " removed at exit", so "in /a/tmp/x1, removed at
    // exit" gives /a/tmp/x1. A path with a space in it would not match and would count as not
    // announced.
    static const std::regex kLine("no --save given: using a fresh save in (\\S+), removed at exit");
    std::smatch m;
    // The match holds iterators into this string, so the output needs a name that outlives the
    // search.
    const std::string out = Output();
    return std::regex_search(out, m, kLine) ? m[1].str() : std::string();
  }
  // Every file the game left in the player's folders.
  std::vector<std::string> LeftInPlayerFolders() {
    // The walk yields folders as well as files, so even an empty folder made under home or data
    // counts as left behind.
    std::vector<std::string> left;
    for (const char* d : {"home", "data"})
      for (auto& e : fs::recursive_directory_iterator(root / d)) left.push_back(e.path().string());
    return left;
  }

  fs::path root;
};

TEST_F(ScratchSave, AScenarioWithoutSaveLeavesThePlayersSaveAlone) {
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
  // script before the game is started to read it.
  std::ofstream(root / "script.txt") << "set-int nowStage 7\nstart\nframes 2\ndump " << (root / "dump.json").string()
                                     << "\n";
  const pid_t pid = Spawn({"--seed", "3", "--clock", "1766448000", "--script", (root / "script.txt").string()});
  ASSERT_GT(pid, 0);
  ASSERT_EQ(Wait(pid), 0) << Output();
  const std::string scratch = Announced();
  ASSERT_FALSE(scratch.empty()) << Output();
  EXPECT_EQ(fs::path(scratch).parent_path(), root / "tmp") << "not made under the system's temporary folder";
  EXPECT_FALSE(fs::exists(scratch)) << scratch << " is still there";
  // Also catches a leftover beside the announced folder, such as a second scratch folder or a
  // stray file.
  EXPECT_TRUE(fs::is_empty(root / "tmp"));
  EXPECT_EQ(LeftInPlayerFolders(), std::vector<std::string>{});
  // The run did play on the scratch save.
  EXPECT_EQ(nlohmann::json::parse(ReadFile(root / "dump.json"))["store"]["nowStage"], 7);
}

TEST_F(ScratchSave, AFailingScenarioStillRemovesItsScratchSave) {
  // The script fails at its second line, after the game has started, so there is already a scratch
  // save to clean up when the run ends with status 1.
  std::ofstream(root / "script.txt") << "start\nclick noSuchButton\n";
  const pid_t pid = Spawn({"--script", (root / "script.txt").string()});
  ASSERT_GT(pid, 0);
  ASSERT_EQ(Wait(pid), 1) << Output();
  const std::string scratch = Announced();
  ASSERT_FALSE(scratch.empty()) << Output();
  EXPECT_FALSE(fs::exists(scratch));
  EXPECT_EQ(LeftInPlayerFolders(), std::vector<std::string>{});
}

TEST_F(ScratchSave, AHeadlessRunKeepsSaveAndEventLogInItsScratchFolderUntilStopped) {
  const pid_t pid = Spawn({"--headless", "--seed", "3"});
  // Has to stop the test here: kill() with a pid of -1 would signal every process this user may
  // signal.
  ASSERT_GT(pid, 0);
  std::string scratch;
  // Waits up to 200 x 25 ms = 5 s. The empty check comes first because an empty path joined with
  // "events.jsonl" would look in the current folder.
  for (int i = 0; i < 200 && (scratch.empty() || !fs::exists(fs::path(scratch) / "events.jsonl")); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    scratch = Announced();
  }
  // Both files are looked for while the game still runs, since its exit removes the folder. The
  // results are asserted only after the stop, so a missing file does not leave the game running.
  const bool save = !scratch.empty() && fs::exists(fs::path(scratch) / "save.db");
  const bool log = !scratch.empty() && fs::exists(fs::path(scratch) / "events.jsonl");
  ::kill(pid, SIGTERM);
  EXPECT_EQ(Wait(pid), 0) << Output();
  ASSERT_FALSE(scratch.empty()) << Output();
  EXPECT_TRUE(save) << "no save.db in " << scratch;
  EXPECT_TRUE(log) << "no events.jsonl in " << scratch;
  EXPECT_FALSE(fs::exists(scratch));
  EXPECT_EQ(LeftInPlayerFolders(), std::vector<std::string>{});
}

// A long `seconds` is no reason to ignore Ctrl+C or a stop: the run ends between two frames, closes
// its save and removes its scratch folder, with the signal in its exit status.
TEST_F(ScratchSave, ASignalEndsAScriptInsideALongSecondsCommand) {
  for (const int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    // Each signal gets its own dump file; otherwise the second round would find the first one's
    // dump and send its signal too early.
    const fs::path dump = root / ("started-" + std::to_string(sig) + ".json");
    // The dump stands right before the long command, so its appearance tells the test that the
    // script has reached the fourth line.
    std::ofstream(root / "script.txt") << "start\nframes 1\ndump " << dump.string() << "\nseconds 1000000\n";
    const pid_t pid = Spawn({"--seed", "3", "--script", (root / "script.txt").string()});
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 400 && !fs::exists(dump); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(fs::exists(dump)) << Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // well inside the long command
    ::kill(pid, sig);
    int status = 0;
    pid_t done = 0;
    // With WNOHANG, waitpid returns 0 while the child runs, its pid once it has ended and -1 on an
    // error; the last two both end the loop. 1000 x 20 ms gives the 20 s named below.
    for (int i = 0; i < 1000 && (done = ::waitpid(pid, &status, WNOHANG)) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // SIGKILL cannot be caught, so the blocking wait after it returns and the child is reaped
    // before the test fails.
    if (done == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      FAIL() << "still running 20 s after the signal";
    }
    // WEXITSTATUS means something only for a process that exited by itself, so this has to hold
    // before the next check.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, not between frames";
    // The shell's convention for signals: SIGINT (2) gives 130 and SIGTERM (15) gives 143.
    EXPECT_EQ(WEXITSTATUS(status), 128 + sig) << Output();
    EXPECT_NE(Output().find("script.txt:4: stopped by signal " + std::to_string(sig)), std::string::npos) << Output();
    const std::string scratch = Announced();
    ASSERT_FALSE(scratch.empty()) << Output();
    EXPECT_FALSE(fs::exists(scratch));
  }
}

TEST_F(ScratchSave, ARunWithoutSeedPrintsOneThatReplaysIt) {
  const std::string dump = (root / "dump.json").string();
  std::ofstream(root / "script.txt") << "start\nseconds 3\ndump " << dump << "\n";
  auto run = [&](std::vector<std::string> flags) {
    // The clock is the same for each run, so the seed is the only flag that differs between them.
    flags.insert(flags.end(), {"--clock", "1766448000", "--script", (root / "script.txt").string()});
    const pid_t pid = Spawn(flags);
    // An ASSERT needs a function that returns void, and this lambda returns the dump, so a failure
    // is recorded and the run goes on.
    EXPECT_EQ(Wait(pid), 0) << Output();
    return ReadFile(dump);
  };
  const std::string drawn = run({});
  std::smatch m;
  // Taken before the next run, which logs to the same output file.
  const std::string out = Output();
  ASSERT_TRUE(std::regex_search(out, m, std::regex("seed (\\d+) \\(replay with --seed (\\d+)\\)"))) << out;
  ASSERT_EQ(m[1].str(), m[2].str());
  const std::string seed = m[1].str();
  EXPECT_EQ(run({"--seed", seed}), drawn);
  // And the seed matters, so the replay above proves something.
  EXPECT_NE(run({"--seed", std::to_string(std::stoull(seed) + 1)}), drawn);
  // A given seed is not announced as drawn.
  run({"--seed", "5"});
  EXPECT_EQ(Output().find("replay with"), std::string::npos) << Output();
}

}  // namespace
