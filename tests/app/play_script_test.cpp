// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/http.h"
#include "platform/device/settings.h"
#include "support/spawn.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file under /proc of a process that may end while it is read (the stream library throws on
// that read error); empty then.
std::string ReadProcFile(const fs::path& p) {
  std::string out;
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return out;
}

void WriteScript(const fs::path& p, const std::string& text) {
  std::ofstream(p) << text;
  fs::permissions(p, fs::perms::owner_all);
}

// Whether `pid` (a child not yet waited for) has ended; it stays to be waited for.
bool Ended(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid;
}

// Waits until `p` exists, or until `pid`, which is to make it, has ended without it. However
// long a loaded machine takes, a test waits for what it needs, not for a set time.
bool WaitFor(const fs::path& p, pid_t pid) {
  while (!fs::exists(p) && !Ended(pid)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return fs::exists(p);
}

// Processes whose command line mentions `text` (the test's own folder, so only what it started).
std::vector<std::string> ProcessesMentioning(const std::string& text) {
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!std::all_of(name.begin(), name.end(), ::isdigit) || name == std::to_string(::getpid())) continue;
    std::string cmd = ReadProcFile(it->path() / "cmdline");
    std::replace(cmd.begin(), cmd.end(), '\0', ' ');
    if (cmd.find(text) != std::string::npos) found.push_back(name + ": " + cmd);
  }
  return found;
}

// The processes still mentioning `text` once those that are on their way out have gone (a child
// that has just exited can stay listed for a moment on a busy machine). The limit only bounds a
// failing run: play.sh has waited for its children before it ends.
std::vector<std::string> ProcessesLeftMentioning(const std::string& text) {
  std::vector<std::string> found = ProcessesMentioning(text);
  for (int i = 0; i < 1500 && !found.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    found = ProcessesMentioning(text);
  }
  return found;
}

// The inodes of the sockets listening on the TCP port (IPv4 and IPv6).
std::vector<std::string> ListeningSockets(int port) {
  char local[16];
  std::snprintf(local, sizeof local, ":%04X", port);
  std::vector<std::string> inodes;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the column names
    while (std::getline(in, line)) {
      // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode
      std::istringstream fields(line);
      std::string sl, localAddress, remote, state, queues, timer, retransmits, uid, timeout, inode;
      fields >> sl >> localAddress >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
      if (state == "0A" && localAddress.ends_with(local)) inodes.push_back(inode);
    }
  }
  return inodes;
}

// The processes mentioning `text` that hold a socket listening on `port`. Another test's server
// may be given the same free port the moment ours lets it go: only ours count.
std::vector<std::string> ListenersMentioning(int port, const std::string& text) {
  const std::vector<std::string> inodes = ListeningSockets(port);
  std::vector<std::string> found;
  if (inodes.empty()) return found;
  for (const std::string& process : ProcessesMentioning(text)) {
    const std::string pid = process.substr(0, process.find(':'));
    std::error_code ec;
    for (fs::directory_iterator it(fs::path("/proc") / pid / "fd", ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code gone;  // a descriptor closed since the listing
      const std::string target = fs::read_symlink(it->path(), gone).string();
      for (const std::string& inode : inodes)
        if (target == "socket:[" + inode + "]") found.push_back(process);
    }
  }
  return found;
}

// scripts/play.sh run as a player would, with home, data and temporary folders inside one test
// folder. A fake build folder can stand in for the game: a script that records its arguments,
// says it started, waits for the test's go and exits with status 7.
class PlayScript : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("ricochet-play-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    for (const char* d : {"home", "data", "tmp", "fake", "run"}) fs::create_directories(root / d);
    service = root / "data" / "ricochet-squad" / "timeservice";
    state = root / "state" / "ricochet-squad";
    WriteScript(root / "fake" / "ricochet",
                "#!/bin/bash\n"
                "printf '%s\\n' \"$@\" > \"$FAKE_DIR/args.txt\"\n"
                "touch \"$FAKE_DIR/started\"\n"
                // Waits for the go however long the test takes; the limit (the test's own time-out)
                // only keeps a fake from outliving a test that crashed.
                "for i in $(seq 15000); do [ -e \"$FAKE_DIR/go\" ] && exit 7; sleep 0.02; done\n"
                "exit 9\n");
  }
  void TearDown() override {
    std::ofstream(root / "go");  // a fake still waiting (a failed assertion) ends now
    for (pid_t pid : spawned) Wait(pid);
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  void FakeServer(bool works) {
    const fs::path server = root / "fake" / "ricochet-timeserver";
    if (works)
      fs::create_symlink(fs::path(RICOCHET_BINARY_DIR) / "ricochet-timeserver", server);
    else
      WriteScript(server, "#!/bin/sh\necho 'ricochet-timeserver: cannot listen on 127.0.0.1' >&2\nexit 1\n");
  }

  pid_t Spawn(const Args& args, const fs::path& build = RICOCHET_BINARY_DIR) {
    Args argv{"/bin/bash", std::string(RICOCHET_SOURCE_DIR) + "/scripts/play.sh"};
    argv.insert(argv.end(), args.begin(), args.end());
    return SpawnWith(std::move(argv), build);
  }
  // Any command in the player's environment that Spawn gives play.sh.
  pid_t SpawnWith(Args argv, const fs::path& build = RICOCHET_BINARY_DIR) {
    Args set{"HOME=" + (root / "home").string(),
             "XDG_DATA_HOME=" + (root / "data").string(),
             "XDG_STATE_HOME=" + (root / "state").string(),
             "TMPDIR=" + (root / "tmp").string(),
             "RICOCHET_BUILD_DIR=" + build.string(),
             "FAKE_DIR=" + root.string()};
    if (withRuntimeDir) set.push_back("XDG_RUNTIME_DIR=" + (root / "run").string());
    Args env = test::EnvironmentWith({"HOME=", "XDG_DATA_HOME=", "XDG_STATE_HOME=", "XDG_RUNTIME_DIR=", "TMPDIR=",
                                      "RICOCHET_BUILD_DIR=", "FAKE_DIR="},
                                     set);
    const pid_t pid = test::SpawnLogged(std::move(argv), std::move(env), (root / "output.txt").string());
    spawned.push_back(pid);
    return pid;
  }
  int Wait(pid_t pid) {
    std::erase(spawned, pid);
    return test::WaitExit(pid);
  }
  int RunFake(const Args& args) {
    std::ofstream(root / "go");
    return Wait(Spawn(args, root / "fake"));
  }
  Args FakeArgs() {
    Args lines;
    std::ifstream in(root / "args.txt");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::string Output() { return ReadFile(root / "output.txt"); }

  // The settings play.sh wrote, over the defaults.
  platform::Settings Written() {
    platform::Settings s;
    std::string error;
    EXPECT_TRUE(platform::LoadSettingsFile((service / "settings.toml").string(), s, error)) << error;
    return s;
  }
  static int Port(const platform::Settings& s) {
    const std::string prefix = "127.0.0.1:";
    if (s.timeServiceHost.rfind(prefix, 0) != 0) return 0;
    return std::atoi(s.timeServiceHost.c_str() + prefix.size());
  }
  void ExpectServiceGone(int port) {
    EXPECT_EQ(ProcessesLeftMentioning(root.string()), std::vector<std::string>{});
    EXPECT_EQ(ListenersMentioning(port, root.string()), std::vector<std::string>{}) << "port " << port;
    EXPECT_FALSE(fs::exists(root / "run" / "ricochet-squad" / "timeserver.pid"));
    EXPECT_FALSE(fs::exists(state / "timeserver.pid"));
  }

  fs::path root;
  fs::path service;
  fs::path state;  // logs; also the pid file's folder when the session has no runtime folder
  bool withRuntimeDir = true;
  std::vector<pid_t> spawned;  // not yet waited for
};

TEST_F(PlayScript, TheGameRunsWithItsOwnTimeServiceWhichStopsWithIt) {
  std::ofstream(root / "quit.txt") << "start\nframes 3\nquit\n";
  ASSERT_EQ(Wait(Spawn({"--headless", "--seed", "7", "--script", (root / "quit.txt").string()})), 0) << Output();

  const fs::path key = service / "key.pem", cert = service / "cert.pem";
  ASSERT_TRUE(fs::exists(key)) << Output();
  EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  const std::string certificate = ReadFile(cert);
  EXPECT_NE(certificate.find("-----BEGIN CERTIFICATE-----"), std::string::npos);
  const platform::Settings s = Written();
  EXPECT_EQ(s.timeServiceScheme, "https");
  EXPECT_EQ(s.caBundle, cert.string());
  const int port = Port(s);
  ASSERT_GT(port, 0) << s.timeServiceHost;
  EXPECT_EQ(ReadFile(state / "timeserver.log").rfind("listening on " + std::to_string(port) + "\n", 0), 0u);
  ExpectServiceGone(port);

  // The certificate is made once; the status returned is the game's own.
  std::ofstream(root / "broken.txt") << "start\nno-such-command\n";
  EXPECT_EQ(Wait(Spawn({"--headless", "--script", (root / "broken.txt").string()})), 1) << Output();
  EXPECT_NE(Output().find("broken.txt:2: unknown command"), std::string::npos) << Output();
  EXPECT_EQ(ReadFile(cert), certificate);
  ExpectServiceGone(Port(Written()));
}

// The certificate made for play on the local network (scripts/play-web.sh --lan) names that
// address besides loopback, and play.sh takes it as it is: going from one to the other never
// replaces a certificate a phone has been told to trust.
TEST_F(PlayScript, ACertificateForTheLocalNetworkIsKeptByPlaySh) {
  const std::string helper = std::string(RICOCHET_SOURCE_DIR) + "/scripts/lib/certificate.sh";
  auto shell = [&](const std::string& line) {
    return Wait(
        SpawnWith({"/bin/bash", "-c", ". '" + helper + "' && certificate_paths && mkdir -p \"$cert_dir\" && " + line}));
  };
  ASSERT_EQ(shell("certificate_make \"$cert_dir/openssl.log\" 10.1.2.3"), 0) << Output();
  EXPECT_EQ(shell("certificate_ready 10.1.2.3"), 0);
  EXPECT_NE(shell("certificate_ready 10.1.2.30"), 0) << "another address is not named";
  EXPECT_NE(shell("certificate_ready 10.1.2"), 0) << "part of an address is not one";
  const std::string certificate = ReadFile(service / "cert.pem");
  ASSERT_NE(certificate.find("-----BEGIN CERTIFICATE-----"), std::string::npos);

  std::ofstream(root / "quit.txt") << "start\nframes 3\nquit\n";
  ASSERT_EQ(Wait(Spawn({"--headless", "--script", (root / "quit.txt").string()})), 0) << Output();
  EXPECT_EQ(ReadFile(service / "cert.pem"), certificate);
  ExpectServiceGone(Port(Written()));
}

// The game's own HTTP client, given the written settings, gets the time while the game runs.
TEST_F(PlayScript, TheServiceAnswersOverHttpsWithTheMadeCertificate) {
  FakeServer(true);
  const pid_t pid = Spawn({"--seed", "5", "--lang", "en"}, root / "fake");
  ASSERT_TRUE(WaitFor(root / "started", pid)) << Output();
  const platform::Settings s = Written();
  EXPECT_EQ(FakeArgs(), (Args{"--settings", (service / "settings.toml").string(), "--seed", "5", "--lang", "en"}));

  // The service is listening (play.sh wrote the settings after its port showed). The client's
  // time-out ends the wait if it never answers; it is long, as a loaded machine may be slow.
  platform::HttpClient http(60, s.caBundle);
  bool done = false;
  platform::HttpResult answer;
  http.Get(s.timeServiceScheme + "://" + s.timeServiceHost + "/cgi-bin/gts/time5a.pr?a=1", [&](platform::HttpResult r) {
    answer = std::move(r);
    done = true;
  });
  while (!done) {
    http.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::ofstream(root / "go");
  EXPECT_EQ(Wait(pid), 7) << Output();
  ASSERT_TRUE(done);
  EXPECT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.body.rfind("t=", 0), 0u) << answer.body;
  ExpectServiceGone(Port(s));
}

// While the game runs the service's pid file is in the session's runtime folder, or in the state
// folder when the session has none; it names the live server and goes with it.
TEST_F(PlayScript, ThePidFileIsInTheRuntimeFolderElseTheStateFolder) {
  FakeServer(true);
  for (const bool runtimeDir : {true, false}) {
    SCOPED_TRACE(runtimeDir ? "XDG_RUNTIME_DIR set" : "XDG_RUNTIME_DIR unset");
    withRuntimeDir = runtimeDir;
    fs::remove(root / "started");
    fs::remove(root / "go");
    const fs::path pidFile = runtimeDir ? root / "run" / "ricochet-squad" / "timeserver.pid" : state / "timeserver.pid";
    const pid_t pid = Spawn({"--seed", "5"}, root / "fake");
    ASSERT_TRUE(WaitFor(root / "started", pid)) << Output();
    const std::string serverPid = ReadFile(pidFile);
    ASSERT_FALSE(serverPid.empty()) << Output();
    EXPECT_EQ(::kill(std::atoi(serverPid.c_str()), 0), 0) << "the pid file names no live process: " << serverPid;
    EXPECT_FALSE(fs::exists(service / "server.pid"));
    std::ofstream(root / "go");
    EXPECT_EQ(Wait(pid), 7) << Output();
    ExpectServiceGone(Port(Written()));
  }
}

TEST_F(PlayScript, WithoutAWorkingServiceTheGameStillRuns) {
  struct Case {
    const char* name;
    bool server;  // a server that exits at once, or none at all
    const char* said;
  };
  for (const Case& c : {Case{"no server", false, "ricochet-timeserver not found; playing without network time"},
                        Case{"server fails", true, "the time service did not start"}}) {
    SCOPED_TRACE(c.name);
    if (c.server) FakeServer(false);
    EXPECT_EQ(RunFake({"--headless", "--seed", "2"}), 7) << Output();
    EXPECT_NE(Output().find(c.said), std::string::npos) << Output();
    EXPECT_EQ(FakeArgs(), (Args{"--headless", "--seed", "2"}));
    EXPECT_FALSE(fs::exists(service / "settings.toml"));
    EXPECT_EQ(ProcessesLeftMentioning(root.string()), std::vector<std::string>{});
  }
}

TEST_F(PlayScript, ThePlayersOwnSettingsStartNoService) {
  FakeServer(true);
  const Args args{"--seed", "4", "--settings", (root / "mine.toml").string(), "--headless"};
  EXPECT_EQ(RunFake(args), 7) << Output();
  EXPECT_EQ(FakeArgs(), args);
  EXPECT_FALSE(fs::exists(service));
  // A flag's value that happens to read --settings is not the flag.
  EXPECT_EQ(RunFake({"--lang", "--settings"}), 7) << Output();
  EXPECT_EQ(FakeArgs().front(), "--settings");
  EXPECT_TRUE(fs::exists(service / "settings.toml"));
}

}  // namespace
