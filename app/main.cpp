#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/run_modes.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::Options options;
  std::string error;
  if (!app::ParseOptions(args, options, error)) {
    bool help = !args.empty() && (args[0] == "--help" || args[0] == "-h");
    std::fputs(error.c_str(), help ? stdout : stderr);
    return help ? 0 : 2;
  }
  return options.headless ? app::RunHeadless(options) : app::RunWindowed(options);
}
