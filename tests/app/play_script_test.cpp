#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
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

void WriteScript(const fs::path& p, const std::string& text) {
  std::ofstream(p) << text;
  fs::permissions(p, fs::perms::owner_all);
}

bool WaitFor(const fs::path& p) {
  for (int i = 0; i < 400 && !fs::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  return fs::exists(p);
}

// Whether anything accepts connections on the loopback port.
bool Listening(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return connected;
}

// Processes whose command line mentions `text` (the test's own folder, so only what it started).
std::vector<std::string> ProcessesMentioning(const std::string& text) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (!std::all_of(name.begin(), name.end(), ::isdigit) || name == std::to_string(::getpid())) continue;
    std::string cmd = ReadFile(e.path() / "cmdline");
    std::replace(cmd.begin(), cmd.end(), '\0', ' ');
    if (cmd.find(text) != std::string::npos) found.push_back(name + ": " + cmd);
  }
  return found;
}

// The processes still mentioning `text` once those that are on their way out have gone (a child
// that has just exited can stay listed for a moment on a busy machine).
std::vector<std::string> ProcessesLeftMentioning(const std::string& text) {
  std::vector<std::string> found = ProcessesMentioning(text);
  for (int i = 0; i < 100 && !found.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    found = ProcessesMentioning(text);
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
    for (const char* d : {"home", "data", "tmp", "fake"}) fs::create_directories(root / d);
    service = root / "data" / "ricochet-squad" / "timeservice";
    WriteScript(root / "fake" / "ricochet",
                "#!/bin/bash\n"
                "printf '%s\\n' \"$@\" > \"$FAKE_DIR/args.txt\"\n"
                "touch \"$FAKE_DIR/started\"\n"
                "for i in $(seq 400); do [ -e \"$FAKE_DIR/go\" ] && exit 7; sleep 0.025; done\n"
                "exit 9\n");
  }
  void TearDown() override {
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
    Args env = test::EnvironmentWith({"HOME=", "XDG_DATA_HOME=", "TMPDIR=", "RICOCHET_BUILD_DIR=", "FAKE_DIR="},
                                     {"HOME=" + (root / "home").string(), "XDG_DATA_HOME=" + (root / "data").string(),
                                      "TMPDIR=" + (root / "tmp").string(), "RICOCHET_BUILD_DIR=" + build.string(),
                                      "FAKE_DIR=" + root.string()});
    Args argv{"/bin/bash", std::string(RICOCHET_SOURCE_DIR) + "/scripts/play.sh"};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::SpawnLogged(std::move(argv), std::move(env), (root / "output.txt").string());
  }
  static int Wait(pid_t pid) { return test::WaitExit(pid); }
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
    EXPECT_FALSE(Listening(port)) << "port " << port;
    EXPECT_EQ(ProcessesLeftMentioning(root.string()), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(service / "server.pid"));
  }

  fs::path root;
  fs::path service;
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
  EXPECT_EQ(ReadFile(service / "server.log").rfind("listening on " + std::to_string(port) + "\n", 0), 0u);
  ExpectServiceGone(port);

  // The certificate is made once; the status returned is the game's own.
  std::ofstream(root / "broken.txt") << "start\nno-such-command\n";
  EXPECT_EQ(Wait(Spawn({"--headless", "--script", (root / "broken.txt").string()})), 1) << Output();
  EXPECT_NE(Output().find("broken.txt:2: unknown command"), std::string::npos) << Output();
  EXPECT_EQ(ReadFile(cert), certificate);
  ExpectServiceGone(Port(Written()));
}

// The game's own HTTP client, given the written settings, gets the time while the game runs.
TEST_F(PlayScript, TheServiceAnswersOverHttpsWithTheMadeCertificate) {
  FakeServer(true);
  const pid_t pid = Spawn({"--seed", "5", "--lang", "en"}, root / "fake");
  ASSERT_TRUE(WaitFor(root / "started")) << Output();
  const platform::Settings s = Written();
  EXPECT_EQ(FakeArgs(), (Args{"--settings", (service / "settings.toml").string(), "--seed", "5", "--lang", "en"}));

  platform::HttpClient http(5, s.caBundle);
  bool done = false;
  platform::HttpResult answer;
  http.Get(s.timeServiceScheme + "://" + s.timeServiceHost + "/cgi-bin/gts/time5a.pr?a=1", [&](platform::HttpResult r) {
    answer = std::move(r);
    done = true;
  });
  for (int i = 0; i < 1000 && !done; ++i) {
    http.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ofstream(root / "go");
  EXPECT_EQ(Wait(pid), 7) << Output();
  ASSERT_TRUE(done);
  EXPECT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.body.rfind("t=", 0), 0u) << answer.body;
  ExpectServiceGone(Port(s));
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
