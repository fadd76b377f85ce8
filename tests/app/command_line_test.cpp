// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "ricochet_version.h"
#include "scenario/driver.h"

namespace {

struct Ran {
  int status = -1;
  std::string out;  // stdout only: --help and --version answer there
};

Ran RunProgram(const std::string& command) {
  Ran r;
  FILE* p = ::popen((std::string(RICOCHET_BINARY_DIR) + "/" + command + " 2>/dev/null").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int status = ::pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The three programs answer the same way: --version and --help anywhere on the line, after
// other flags or before bad ones, print on stdout and exit 0.
TEST(CommandLine, EveryProgramAnswersVersionAndHelpAnywhere) {
  const std::string version = ricochet::kVersion;
  const struct {
    std::string command;
    std::string expected;
  } cases[] = {
      {"ricochet --version", "ricochet " + version + "\n"},
      {"ricochet --seed 3 --no-such-flag --version", "ricochet " + version + "\n"},
      {"ricochet-timeserver --version", "ricochet-timeserver " + version + "\n"},
      {"ricochet-sim --version", "ricochet-sim " + version + "\n"},
      {"ricochet --seed=3 --lang en --help", "usage: ricochet "},
      {"ricochet --save '' --help", "usage: ricochet "},
      {"ricochet-timeserver --port 0 --help", "usage: ricochet-timeserver "},
      {"ricochet-sim --hours 1 --help", "usage: ricochet-sim "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const Ran r = RunProgram(c.command);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, c.expected.size()), c.expected) << r.out;
  }
}

// "--flag=value" is the same as "--flag value", and the checks on values still hold for it.
TEST(CommandLine, ValuesMayFollowAnEqualsSign) {
  test::Driver d;
  const std::string script = (d.dir / "s.txt").string();
  std::ofstream(script) << "start\nframes 2\ndump " << (d.dir / "d.json").string() << "\nquit\n";
  auto ok = test::Driver::Exec("--headless --seed=7 --clock=1766448000 --save=" + d.save + " --script=" + script);
  EXPECT_EQ(ok.status, 0) << ok.output;
  EXPECT_EQ(d.Load("d.json")["store"].is_object(), true);

  const struct {
    std::string args;
    std::string message;
  } bad[] = {
      {"--clock=-5", "--clock needs Unix seconds from 0 to 2147483647, got '-5'"},
      {"--seed=x", "--seed needs a whole number, got 'x'"},
      {"--save=", "--save needs a value, got an empty one"},
      {"--frobnicate=1", "unknown option '--frobnicate=1'"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.args);
    auto r = test::Driver::Exec(c.args + " --script=" + script);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

}  // namespace
