// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <climits>
#include <memory>
#include <string>
#include <thread>

#include "platform/net/http.h"
#include "platform/store/memory_store.h"
#include "support/test_game.h"

namespace test {

// A store over a MemoryStore that dies at the N-th write after Arm(N): that write, every later
// one and the writes of an open transaction are lost, as if the process had been killed right
// there. The game runs on in memory, but nothing it does reaches the save any more.
class CrashingStore final : public platform::KeyValueStore {
 public:
  explicit CrashingStore(platform::MemoryStore& inner) : inner_(inner) {}

  // Counts writes from now on and dies at the n-th (0: never).
  void Arm(int n) {
    writes_ = 0;
    crashAt_ = n;
  }
  bool Crashed() const { return crashed_; }
  int Writes() const { return writes_; }
  // What a new process would find in the save.
  platform::MemoryStore::Values Durable() const { return crashed_ ? image_ : inner_.Committed(); }

  int32_t GetInt(std::string_view key, int32_t d) override { return inner_.GetInt(key, d); }
  std::string GetString(std::string_view key, std::string_view d) override { return inner_.GetString(key, d); }
  void SetInt(std::string_view key, int32_t v) override {
    if (Write()) inner_.SetInt(key, v);
  }
  void SetString(std::string_view key, std::string_view v) override {
    if (Write()) inner_.SetString(key, v);
  }
  std::vector<Entry> All() override { return inner_.All(); }
  void Begin() override {
    if (!crashed_) inner_.Begin();
  }
  void Commit() override {
    if (!crashed_) inner_.Commit();
  }

 private:
  bool Write() {
    if (crashed_) return false;
    ++writes_;
    if (crashAt_ > 0 && writes_ == crashAt_) {
      crashed_ = true;
      image_ = inner_.Committed();
      return false;
    }
    return true;
  }

  platform::MemoryStore& inner_;
  int writes_ = 0;
  int crashAt_ = 0;
  bool crashed_ = false;
  platform::MemoryStore::Values image_;
};

struct CrashingHolder {
  std::unique_ptr<CrashingStore> crashing;
  std::unique_ptr<platform::HttpClient> http;
};

// The whole game on a save given as values, over a CrashingStore, with adverts that load in 0.5 s
// and, when `timePort` is given, the network time of a local service answered in lockstep (the
// frame after each request), so that two runs of one script meet the network alike.
struct FlowGame : CrashingHolder, TestGame {
  FlowGame(const platform::MemoryStore::Values& save, int timePort)
      : TestGame([this, &save, timePort](TestGame& t) {
          std::vector<platform::KeyValueStore::Entry> entries;
          for (const auto& [key, value] : save) entries.push_back({key, value});
          std::string error;
          t.store.ReplaceAll(entries, error);
          crashing = std::make_unique<CrashingStore>(t.store);
          t.engine.store = crashing.get();
          t.settings.adsLoadSeconds = 0.5;
          if (timePort > 0) {
            t.settings.timeServiceScheme = "http";
            t.settings.timeServiceHost = "127.0.0.1:" + std::to_string(timePort);
            http = std::make_unique<platform::HttpClient>(2.0);
            http->SetLockstep(true);
            t.engine.http = http.get();
            platform::HttpClient* h = http.get();
            t.engine.AddPoller([h] { h->Poll(); });
          }
        }) {}

  // Frames, stopping at a crash: nothing after it could reach the save.
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5) && !crashing->Crashed(); ++i) Frames(1);
  }
  void Tap(const std::string& name) {
    if (!crashing->Crashed()) Click(name);
  }
  // Frames until `pred` holds (at most `seconds` of game time).
  template <class Pred>
  bool RunUntil(Pred pred, double seconds = 5) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !crashing->Crashed(); ++i) {
      if (pred()) return true;
      Frames(1);
    }
    return pred();
  }
  template <class T>
  T* ViewOf(const std::string& area) {
    platform::Node* a = Find(area);
    return a ? a->GetBehaviourInChildren<T>() : nullptr;
  }
};

}  // namespace test
