// SPDX-License-Identifier: MIT
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/runtime.h"

namespace bench {

inline std::string TempSave(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / ("ricochet-bench-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return (dir / "save.db").string();
}

// A headless game on `save`: options, save and SDKs opened, `seed` run on the store, then the
// screen and controller built. Null (with the run marked failed) when any step fails. A settings
// file, when given, is read as `--settings` would read it.
template <class Seed>
inline std::unique_ptr<app::Runtime> OpenGame(benchmark::State& state, const std::string& save, Seed seed,
                                              const std::string& settingsPath = "") {
  app::Options options;
  options.headless = true;
  options.savePath = save;
  options.settingsPath = settingsPath;
  options.clock = 1766448000;
  auto rt = std::make_unique<app::Runtime>(options);
  std::string error;
  if (rt->Open(error)) {
    seed(rt->Store());
    if (rt->StartGame(error)) return rt;
  }
  state.SkipWithError(error.c_str());
  return nullptr;
}

}  // namespace bench
