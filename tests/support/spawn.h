// SPDX-License-Identifier: MIT
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <vector>

extern char** environ;

namespace test {

// This process's environment without the variables named by `replaced` ("HOME=", ...), then
// `added` ("HOME=/tmp/x", ...).
inline std::vector<std::string> EnvironmentWith(std::initializer_list<const char*> replaced,
                                                const std::vector<std::string>& added) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string kv(*e);
    bool ours = false;
    for (const char* name : replaced) ours = ours || kv.rfind(name, 0) == 0;
    if (!ours) env.push_back(kv);
  }
  env.insert(env.end(), added.begin(), added.end());
  return env;
}

// Starts argv[0] with `env`, its stdout and stderr both into `outputFile`. -1 when it cannot start.
inline pid_t SpawnLogged(std::vector<std::string> argv, std::vector<std::string> env, const std::string& outputFile) {
  auto pointers = [](std::vector<std::string>& v) {
    std::vector<char*> p;
    for (auto& s : v) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
  };
  std::vector<char*> argp = pointers(argv), envp = pointers(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  if (posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The exit status of `pid` once it ends; -1 when it was killed by a signal or never started.
inline int WaitExit(pid_t pid) {
  int status = 0;
  if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test
