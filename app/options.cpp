// SPDX-License-Identifier: MIT
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "ricochet_version.h"

namespace app {

// Turns the command line into an Options value, or into an exit status with a text to print.
// ParseOptions first joins each value flag and its value into one word, lets CLI11 sort the words,
// then converts and checks the results, with ParseNumber for the two numeric flags. A refusal at
// any step gives its reason followed by Usage(), and status 2. A flag that takes a value is named
// in the usage text, in kValueFlags and in the CLI11 setup, so the three must be kept in step.
std::string Usage() {
  return "usage: ricochet [--headless] [--save PATH] [--settings FILE] [--seed N] [--clock T]\n"
         "                [--lang CODE] [--script FILE] [--restore-latest-backup]\n"
         "                [--list-nodes] [--network-lockstep] [--version] [--help]\n"
         "       ricochet [--save PATH] --export FILE | --import FILE\n"
         "  --headless       run without a window (fixed 1/60 s frames)\n"
         "  --save PATH      the save file (default: the user's data folder; headless and\n"
         "                   scenario runs use a fresh save in a temporary folder instead)\n"
         "  --settings FILE  deployment and layout settings (TOML; default:\n"
         "                   $XDG_CONFIG_HOME/ricochet-squad/settings.toml when it exists)\n"
         "  --seed N         seed of the random source (default: a fresh one, printed)\n"
         "  --clock T        start the device clock at Unix time T; it then moves with game time\n"
         "  --lang CODE      system language, e.g. zh_CN, zh_TW, en\n"
         "  --script FILE    run a scenario (implies --headless)\n"
         "  --list-nodes     print the names of every button a scenario can click, then stop\n"
         "  --restore-latest-backup\n"
         "                   when the save is damaged, put its newest good backup in its place\n"
         "                   (the damaged file is kept beside it) and play on\n"
         "  --network-lockstep\n"
         "                   headless: wait for each network answer at the frame's network\n"
         "                   poll, so a replayed script meets the network exactly as before\n"
         "  --export FILE    write the whole save to FILE as a JSON document, then stop\n"
         "  --import FILE    check the JSON document FILE and make it the whole save (a backup\n"
         "                   of the save is made first), then stop\n"
         "  --version        print the version, then stop\n"
         "Every flag takes its value as --flag VALUE or --flag=VALUE. Exit status: 0 done,\n"
         "1 the game or a save command failed, 2 a bad flag, 3 the save failed while playing.\n";
}

namespace {
// The whole string has to be the number: "12x" parses as 12 but leaves ptr at the x, so it is
// refused. from_chars also refuses a leading space or plus sign, a value too large for T, and a
// minus sign when T is unsigned, as for the seed.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size() && !s.empty();
}
}  // namespace

namespace {
// The flags that take a value. Given as `--flag VALUE`, the next word is the value whatever it
// looks like ("--clock -5" must reach the range check, not pass for an unknown option).
constexpr const char* kValueFlags[] = {"--save", "--settings", "--lang",   "--script",
                                       "--seed", "--clock",    "--export", "--import"};

// Matches the bare flag only. "--seed=7" is no match, so the joining step leaves it as it is, and
// the empty-value check cuts the word at '=' before asking.
bool TakesValue(const std::string& a) {
  for (const char* f : kValueFlags)
    if (a == f) return true;
  return false;
}
}  // namespace

std::optional<int> ParseOptions(const std::vector<std::string>& args, Options& out, std::string& message) {
  const auto fail = [&](const std::string& why) {
    message = why + "\n" + Usage();
    return std::optional<int>(2);
  };
  std::vector<std::string> words;
  std::string emptyValue;  // reported after parsing, so that --help still wins
  for (size_t i = 0; i < args.size(); ++i) {
    std::string word = args[i];
    // "--seed", "7" becomes "--seed=7", and ++i steps over the 7. A value flag that ends the
    // command line stays bare and is left for CLI11 to refuse.
    if (TakesValue(word) && i + 1 < args.size()) word += "=" + args[++i];
    // An empty path would quietly mean the default one (for --save, the player's own save); CLI11
    // would also take "--save=" as a flag still waiting for its value.
    const size_t eq = word.find('=');
    if (eq != std::string::npos && eq + 1 == word.size() && TakesValue(word.substr(0, eq))) {
      // Only the first empty value is kept for the message. The word itself is dropped, so CLI11
      // never sees it.
      if (emptyValue.empty()) emptyValue = word.substr(0, eq) + " needs a value, got an empty one";
      continue;
    }
    words.push_back(word);
  }

  CLI::App cli("Ricochet Squad", "ricochet");
  // Unknown words are collected instead of thrown, so the check after parsing can name the first
  // of them in its own message.
  cli.allow_extras();
  cli.set_help_flag("-h,--help");
  cli.set_version_flag("--version", std::string("ricochet ") + ricochet::kVersion);
  // Optionals tell a flag that was not given from one that was, so the defaults in `out` survive.
  // The plain flags further down write straight into `out`, which may therefore be partly changed
  // when a refusal is returned.
  std::optional<std::string> save, settings, lang, script, seed, clock, exportPath, importPath;
  cli.add_option("--save", save);
  cli.add_option("--settings", settings);
  cli.add_option("--lang", lang);
  cli.add_option("--script", script);
  cli.add_option("--seed", seed);
  cli.add_option("--clock", clock);
  cli.add_option("--export", exportPath);
  cli.add_option("--import", importPath);
  cli.add_flag("--headless", out.headless);
  cli.add_flag("--restore-latest-backup", out.restoreLatestBackup);
  cli.add_flag("--network-lockstep", out.networkLockstep);
  cli.add_flag("--list-nodes", out.listNodes);
  try {
    // CLI11 takes the words last first.
    std::vector<std::string> reversed(words.rbegin(), words.rend());
    cli.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    message = Usage();
    return 0;
  } catch (const CLI::CallForVersion& e) {
    message = std::string(e.what()) + "\n";
    return 0;
  } catch (const CLI::ArgumentMismatch&) {
    return fail("missing value after " + words.back());
  } catch (const CLI::ParseError& e) {
    return fail(e.what());
  }
  // Comes before the unknown-option check: "--bogus --save=" is answered with the complaint about
  // --save.
  if (!emptyValue.empty()) return fail(emptyValue);
  if (!cli.remaining().empty()) return fail("unknown option '" + cli.remaining().front() + "'");

  const std::pair<std::optional<std::string>*, std::string*> texts[] = {
      {&save, &out.savePath},     {&settings, &out.settingsPath}, {&lang, &out.lang},
      {&script, &out.scriptPath}, {&exportPath, &out.exportPath}, {&importPath, &out.importPath}};
  // Empty values were refused above, so an empty string in Options still means that the flag was
  // not given.
  for (const auto& [value, into] : texts)
    if (*value) *into = **value;
  // Has to follow the copying of scriptPath. With --script alone, main then skips its display
  // check and picks the headless run.
  if (!out.scriptPath.empty() || out.listNodes || out.networkLockstep) out.headless = true;
  if (seed) {
    if (!ParseNumber(*seed, out.seed)) return fail("--seed needs a whole number, got '" + *seed + "'");
    // Needed because the value cannot tell: "--seed 1" equals the default, yet main must not draw
    // a fresh seed over it.
    out.seedGiven = true;
  }
  if (clock) {
    // Parsed into a local, so out.clock is set only once the range is checked. Fractions pass, and
    // "-5" is a valid number that fails on t < 0.
    double t = 0;
    // The game keeps times as 32-bit Unix seconds; nan or inf would poison every date.
    if (!ParseNumber(*clock, t) || !std::isfinite(t) || t < 0 || t > 2147483647.0)
      return fail("--clock needs Unix seconds from 0 to 2147483647, got '" + *clock + "'");
    out.clock = t;
  }
  if (!out.exportPath.empty() || !out.importPath.empty()) {
    // A command on the save file: of the other flags only --save (and --settings) go with it.
    const char* conflict = !out.exportPath.empty() && !out.importPath.empty() ? "--import"
                           : !out.scriptPath.empty()                          ? "--script"
                           : out.listNodes                                    ? "--list-nodes"
                           : out.restoreLatestBackup                          ? "--restore-latest-backup"
                                                                              : nullptr;
    if (conflict) {
      return fail(std::string(!out.exportPath.empty() ? "--export" : "--import") + " cannot be combined with " +
                  conflict);
    }
  }
  // No status means that main goes on to choose a run mode from `out`.
  return std::nullopt;
}

}  // namespace app
