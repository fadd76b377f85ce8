#include "app/options.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace app {

std::string Usage() {
  return "usage: ricochet [--headless] [--save PATH] [--settings FILE] [--seed N] [--clock T]\n"
         "                [--lang CODE] [--script FILE] [--restore-latest-backup]\n"
         "                [--list-nodes] [--network-lockstep]\n"
         "       ricochet [--save PATH] --export FILE | --import FILE\n"
         "  --headless       run without a window (fixed 1/60 s frames)\n"
         "  --save PATH      the save file (default: the user's data folder; headless and\n"
         "                   scenario runs use a fresh save in a temporary folder instead)\n"
         "  --settings FILE  deployment and layout settings (TOML)\n"
         "  --seed N         seed of the random source (default: a fresh one, printed)\n"
         "  --clock T        start the device clock at Unix time T; it then moves with game time\n"
         "  --lang CODE      system language, e.g. zh_CN, zh_TW, en\n"
         "  --script FILE    run a scenario (implies --headless)\n"
         "  --list-nodes     print the names of every button a scenario can click, then stop\n"
         "  --restore-latest-backup\n"
         "                   when the save is damaged, put its newest good backup in its place\n"
         "                   (the damaged file is kept beside it) and play on\n"
         "  --network-lockstep\n"
         "                   headless: wait for each network answer and deliver it in the next\n"
         "                   frame, so a replayed script meets the network exactly as before\n"
         "  --export FILE    write the whole save to FILE as a JSON document, then stop\n"
         "  --import FILE    check the JSON document FILE and make it the whole save (a backup\n"
         "                   of the save is made first), then stop\n";
}

namespace {
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size() && !s.empty();
}
}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = "missing value after " + a + "\n" + Usage();
        return false;
      }
      v = args[++i];
      // An empty path would quietly mean the default one (for --save, the player's own save).
      if (v.empty()) {
        error = a + " needs a value, got an empty one\n" + Usage();
        return false;
      }
      return true;
    };
    std::string v;
    if (a == "--headless") {
      out.headless = true;
    } else if (a == "--save") {
      if (!value(out.savePath)) return false;
    } else if (a == "--settings") {
      if (!value(out.settingsPath)) return false;
    } else if (a == "--lang") {
      if (!value(out.lang)) return false;
    } else if (a == "--script") {
      if (!value(out.scriptPath)) return false;
      out.headless = true;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      if (!ParseNumber(v, out.seed)) {
        error = "--seed needs a whole number, got '" + v + "'\n" + Usage();
        return false;
      }
      out.seedGiven = true;
    } else if (a == "--clock") {
      if (!value(v)) return false;
      double t = 0;
      // The game keeps times as 32-bit Unix seconds; nan or inf would poison every date.
      if (!ParseNumber(v, t) || !std::isfinite(t) || t < 0 || t > 2147483647.0) {
        error = "--clock needs Unix seconds from 0 to 2147483647, got '" + v + "'\n" + Usage();
        return false;
      }
      out.clock = t;
    } else if (a == "--export") {
      if (!value(out.exportPath)) return false;
    } else if (a == "--import") {
      if (!value(out.importPath)) return false;
    } else if (a == "--restore-latest-backup") {
      out.restoreLatestBackup = true;
    } else if (a == "--network-lockstep") {
      out.networkLockstep = true;
      out.headless = true;
    } else if (a == "--list-nodes") {
      out.listNodes = true;
      out.headless = true;
    } else if (a == "--help" || a == "-h") {
      error = Usage();
      return false;
    } else {
      error = "unknown option '" + a + "'\n" + Usage();
      return false;
    }
  }
  if (!out.exportPath.empty() || !out.importPath.empty()) {
    // A command on the save file: of the other flags only --save (and --settings) go with it.
    const char* conflict = !out.exportPath.empty() && !out.importPath.empty() ? "--import"
                           : !out.scriptPath.empty()                          ? "--script"
                           : out.listNodes                                    ? "--list-nodes"
                           : out.restoreLatestBackup                          ? "--restore-latest-backup"
                                                                              : nullptr;
    if (conflict) {
      error = std::string(!out.exportPath.empty() ? "--export" : "--import") + " cannot be combined with " + conflict +
              "\n" + Usage();
      return false;
    }
  }
  return true;
}

}  // namespace app
