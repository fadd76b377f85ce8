// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/sqlite_store.h"

namespace {

// A fresh save in its own folder under /tmp, removed afterwards.
class BenchSave {
 public:
  BenchSave() {
    char tmpl[] = "/tmp/ricochet-bench-XXXXXX";
    dir_ = mkdtemp(tmpl);
    std::string error;
    store = platform::SqliteStore::Open(dir_ + "/save.db", error);
  }
  ~BenchSave() {
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::unique_ptr<platform::SqliteStore> store;
  // Bytes of the write-ahead log beside the save now (0 when there is none).
  double WalBytes() const {
    struct stat st {};
    return stat((dir_ + "/save.db-wal").c_str(), &st) == 0 ? static_cast<double>(st.st_size) : 0.0;
  }

 private:
  std::string dir_;
};

// A save holds a few dozen keys; writes move around between them.
std::array<std::string, 48> Keys() {
  std::array<std::string, 48> keys;
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = "weaponLevel" + std::to_string(i);
  return keys;
}

double PercentileUs(std::vector<double>& samples, double fraction) {
  if (samples.empty()) return 0;
  size_t index = std::min(samples.size() - 1, static_cast<size_t>(fraction * samples.size()));
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(index), samples.end());
  return samples[index];
}

// The figure that matters is the tail: a write happens inside a frame, so a rare stall is a
// dropped frame. Each write is timed on its own for the percentiles.
void BM_StoreWrite(benchmark::State& state) {
  BenchSave save;
  if (!save.store) {
    state.SkipWithError("cannot open the bench save");
    return;
  }
  const auto keys = Keys();
  std::vector<double> samples;
  samples.reserve(static_cast<size_t>(state.max_iterations));
  uint64_t n = 0;
  for (auto _ : state) {
    std::string value = std::to_string(1000000 + n);
    auto start = std::chrono::steady_clock::now();
    save.store->SetString(keys[n % keys.size()], value);
    auto end = std::chrono::steady_clock::now();
    samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    ++n;
  }
  state.counters["median_us"] = PercentileUs(samples, 0.5);
  state.counters["p99_us"] = PercentileUs(samples, 0.99);
  state.counters["p999_us"] = PercentileUs(samples, 0.999);
  state.counters["max_us"] = *std::max_element(samples.begin(), samples.end());
}
BENCHMARK(BM_StoreWrite)->Name("Store/Write")->Iterations(100000)->Unit(benchmark::kMicrosecond);

// A scripted run at full speed: frames of back-to-back writes with no pause between them, so that
// the background checkpoint never finds the log idle. Each iteration is one frame of 40 writes;
// the figures are the frame's time (its tail is what a forced checkpoint costs) and the log's
// largest size during the run.
void BM_StoreFlood(benchmark::State& state) {
  BenchSave save;
  if (!save.store) {
    state.SkipWithError("cannot open the bench save");
    return;
  }
  const auto keys = Keys();
  constexpr int kWritesPerFrame = 40;
  std::vector<double> frames;
  frames.reserve(static_cast<size_t>(state.max_iterations));
  double walPeak = 0;
  uint64_t n = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kWritesPerFrame; ++i, ++n) save.store->SetString(keys[n % keys.size()], std::to_string(n));
    auto end = std::chrono::steady_clock::now();
    frames.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    if (frames.size() % 256 == 0) walPeak = std::max(walPeak, save.WalBytes());
  }
  state.counters["frame_median_us"] = PercentileUs(frames, 0.5);
  state.counters["frame_p999_us"] = PercentileUs(frames, 0.999);
  state.counters["frame_max_us"] = *std::max_element(frames.begin(), frames.end());
  state.counters["wal_peak_MB"] = std::max(walPeak, save.WalBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_StoreFlood)->Name("Store/Flood")->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_StoreReadInt(benchmark::State& state) {
  BenchSave save;
  if (!save.store) {
    state.SkipWithError("cannot open the bench save");
    return;
  }
  const auto keys = Keys();
  for (size_t i = 0; i < keys.size(); ++i) save.store->SetInt(keys[i], static_cast<int32_t>(i));
  size_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(save.store->GetInt(keys[n++ % keys.size()], -1));
  }
}
BENCHMARK(BM_StoreReadInt)->Name("Store/ReadInt")->Unit(benchmark::kMicrosecond);

}  // namespace
