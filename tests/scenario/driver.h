// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace test {

// Runs build/ricochet headless with a script, as a reviewer would from the shell.
class Driver {
 public:
  // The process id keeps test programs running side by side apart, and the counter keeps the
  // drivers of one program apart. The save is only named here, not created.
  Driver() {
    static int counter = 0;
    dir = std::filesystem::temp_directory_path() /
          ("ricochet-scenario-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    save = (dir / "save.db").string();
  }
  ~Driver() {
    // With an error code the removal does not throw, which in a destructor would end the test
    // program.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  struct Result {
    int status = -1;
    std::string output;  // stdout and stderr together
  };

  // `script` may use {dir} for the scenario's own folder.
  Result Run(std::string script, const std::string& flags = "--seed 7 --clock 1766448000") {
    // `script` is a copy, so it can be edited in place.
    for (size_t p; (p = script.find("{dir}")) != std::string::npos;) script.replace(p, 5, dir.string());
    // Each run writes a new script file but keeps the same save, so a second Run acts as a restart
    // of the game.
    std::filesystem::path scriptPath = dir / ("script" + std::to_string(runs++) + ".txt");
    std::ofstream(scriptPath) << script;
    return Exec("--headless --save '" + save + "' " + flags + " --script '" + scriptPath.string() + "'");
  }

  static Result Exec(const std::string& args) {
    std::string cmd = std::string(RICOCHET_BINARY_DIR) + "/ricochet " + args + " 2>&1";
    Result r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int status = ::pclose(p);
    // pclose returns a wait status, not the exit code; a run ended by a signal stays at -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }

  nlohmann::json Load(const std::string& name) {
    std::ifstream in(dir / name);
    return nlohmann::json::parse(in);
  }

  // The first live node whose path ends with `tail`.
  static const nlohmann::json* Node(const nlohmann::json& dump, const std::string& tail) {
    for (auto& n : dump["scene"]) {
      // A tail must start at a '/', so "Buff3" does not match ".../MyBuff3". The result points
      // into `dump` and is valid only as long as that lives.
      std::string path = n["path"];
      if (path == tail ||
          (path.size() > tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0 &&
           path[path.size() - tail.size() - 1] == '/'))
        return &n;
    }
    return nullptr;
  }

  std::filesystem::path dir;
  std::string save;
  int runs = 0;
};

}  // namespace test
