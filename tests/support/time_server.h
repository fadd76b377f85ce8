// SPDX-License-Identifier: MIT
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace test {

// The literals join at compile time, so the build must define RICOCHET_BINARY_DIR as a quoted
// string.
inline const char* const kServer = RICOCHET_BINARY_DIR "/ricochet-timeserver";
inline const char* const kTimePath = "/cgi-bin/gts/time5a.pr?a=1";

// build/ricochet-timeserver on a free loopback port, stopped with SIGTERM at the end.
class TimeServer {
 public:
  explicit TimeServer(std::vector<std::string> args) {
    int out[2];
    if (pipe(out) != 0) return;
    // Port 0 lets the system pick a free port, so parallel tests don't collide. The caller's
    // arguments follow these.
    args.insert(args.begin(), {kServer, "--port", "0", "--host", "127.0.0.1"});
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(kServer, argv.data());
      // Reached when execv fails. _exit skips the exit handlers and stdio buffers copied from the
      // parent.
      _exit(127);
    }
    // While the parent held this end, a server that died early would give no end of file, and
    // ReadPort would wait out its deadline.
    close(out[1]);
    port_ = ReadPort(out[0]);
    close(out[0]);
  }
  ~TimeServer() { Stop(); }

  int Port() const { return port_; }
  std::string Url(const std::string& scheme = "http") const {
    return scheme + "://127.0.0.1:" + std::to_string(port_) + kTimePath;
  }
  // Exit status after SIGTERM, or -1 if it did not exit normally.
  int Stop() {
    // Resetting pid_ makes a second call, such as the destructor's, do nothing. kill(-1) would
    // signal every process it may.
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  static int ReadPort(int fd) {
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      // Short waits let the deadline be checked while the server is silent.
      if (poll(&p, 1, 100) <= 0) continue;
      char c;
      if (read(fd, &c, 1) != 1) break;
      if (c == '\n') break;
      line += c;
    }
    const std::string prefix = "listening on ";
    if (line.rfind(prefix, 0) != 0) return 0;
    // "listening on 40123" gives 40123; 0 means no such line came.
    return std::atoi(line.c_str() + prefix.size());
  }

  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace test
