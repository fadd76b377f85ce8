// SPDX-License-Identifier: MIT
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/run_modes.h"
#include "platform/window/display.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::Options options;
  std::string error;
  if (const std::optional<int> status = app::ParseOptions(args, options, error)) {
    std::fputs(error.c_str(), *status == 0 ? stdout : stderr);
    return *status;
  }
  if (options.listNodes) return app::ListNodes(options);
  if (!options.exportPath.empty()) return app::RunExport(options);
  if (!options.importPath.empty()) return app::RunImport(options);
  if (!options.seedGiven) {
    // A fresh seed each run, printed so that any run can be played again exactly. 32 bits are all
    // the random source keeps of a seed.
    try {
      options.seed = std::random_device{}();
    } catch (const std::exception&) {  // no entropy source: the clock still differs run to run
      options.seed = static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    }
    std::fprintf(stderr, "ricochet: seed %llu (replay with --seed %llu)\n",
                 static_cast<unsigned long long>(options.seed), static_cast<unsigned long long>(options.seed));
  }
  if (!options.headless) {
    std::string why;
    if (!platform::DisplayAvailable(why)) {
      std::fprintf(stderr,
                   "ricochet: %s.\n"
                   "  To play without a window run it headless: build/ricochet --headless\n"
                   "  (or drive it with a scenario: build/ricochet --script FILE; see the README).\n",
                   why.c_str());
      return 1;
    }
  }
  return options.headless ? app::RunHeadless(options) : app::RunWindowed(options);
}
