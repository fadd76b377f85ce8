// SPDX-License-Identifier: MIT
// A scenario script, run by the scenario driver against a headless game on a fresh save.
//
// The input is the script. Before it runs, the lines that would make one input slow or reach
// outside the run's own folder are tamed, the rest is passed on as it is (so the parser still sees
// every malformed line): frames and seconds share a budget of a few game seconds, dump writes into
// the scratch folder, and screenshot (a whole software renderer and its fonts) and wait-network are
// left out.

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/runtime.h"
#include "app/scenario.h"
#include "fuzz_bytes.h"

namespace {

constexpr long kFrameBudget = 240;  // four game seconds per input

struct Scratch {
  std::filesystem::path dir;
  Scratch() {
    std::string p = (std::filesystem::temp_directory_path() / "ricochet-fuzz-scenario-XXXXXX").string();
    fuzz::Require(::mkdtemp(p.data()) != nullptr, "cannot make the scratch folder");
    dir = p;
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

const Scratch& ScratchDir() {
  static const Scratch s;
  return s;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

std::string Tame(std::string_view script, const std::filesystem::path& dir) {
  std::string out;
  long budget = kFrameBudget;
  std::istringstream in{std::string(script)};
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> w = Words(line);
    if (!w.empty() && (w[0] == "frames" || w[0] == "seconds") && w.size() == 2) {
      // Only a number the driver accepts is capped; anything else is left for it to refuse.
      long frames = -1;
      if (w[0] == "frames") {
        long n = 0;
        auto [ptr, ec] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), n);
        if (ec == std::errc() && ptr == w[1].data() + w[1].size() && n >= 0) frames = std::min(n, budget);
      } else {
        double s = 0;
        auto [ptr, ec] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), s);
        if (ec == std::errc() && ptr == w[1].data() + w[1].size() && s >= 0 && s <= 1e7)
          frames = std::min(std::lround(s * 60.0), budget);
      }
      if (frames >= 0) {
        budget -= frames;
        line = "frames " + std::to_string(frames);
      }
    } else if (!w.empty() && w[0] == "dump" && w.size() >= 2) {
      line = "dump " + (dir / "out.json").string();
    } else if (!w.empty() && (w[0] == "screenshot" || w[0] == "wait-network")) {
      line = "# " + w[0];
    }
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path dir = ScratchDir().dir;
  const std::filesystem::path script = dir / "script.txt";
  std::ofstream(script, std::ios::binary) << Tame(std::string_view(reinterpret_cast<const char*>(data), size), dir);

  {
    app::Options options;
    options.headless = true;
    options.savePath = (dir / "save.db").string();
    options.seed = 7;
    options.clock = 1766448000;
    options.lang = "en";
    options.scriptPath = script.string();
    app::Runtime runtime(options);
    std::string error;
    fuzz::Require(runtime.Open(error), "the headless game does not open its fresh save");
    app::RunScenario(runtime, options.scriptPath);
  }
  // Every input starts from a fresh save.
  std::error_code ec;
  for (const char* name : {"save.db", "save.db-wal", "save.db-shm", "save.db.lock", "events.jsonl", "out.json"})
    std::filesystem::remove(dir / name, ec);
  return 0;
}
