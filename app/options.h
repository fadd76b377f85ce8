// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  std::string savePath;      // empty: the user's data folder, or a throw-away one when headless
  std::string settingsPath;  // empty: $XDG_CONFIG_HOME/ricochet-squad/settings.toml if present, else built-in
  uint64_t seed = 1;
  bool seedGiven = false;       // without --seed, main draws one from the system's entropy
  std::optional<double> clock;  // fixed device clock start (Unix seconds)
  std::string lang;             // system language override, e.g. "zh_CN", "zh_TW", "en"
  std::string scriptPath;
  bool listNodes = false;            // print the names scripts can click, then stop
  std::string exportPath;            // write the save as a JSON document there, then stop
  std::string importPath;            // replace the save with that JSON document, then stop
  bool restoreLatestBackup = false;  // headless: a damaged save is replaced by its newest good backup
  bool networkLockstep = false;      // headless: each answer is waited for at the next network poll
  bool quiet = false;                // not a flag: --list-nodes prints nothing but the names (no scratch-save line)
};

// Returns nothing when the game should run; otherwise the exit status, with `message` to print
// (the usage or version on stdout for 0, the bad flag and the usage on stderr for 2).
std::optional<int> ParseOptions(const std::vector<std::string>& args, Options& out, std::string& message);
std::string Usage();

}  // namespace app
