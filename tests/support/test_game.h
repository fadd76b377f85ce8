// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "game/assembly.h"
#include "game/fight_control.h"
#include "platform/scene/engine.h"
#include "platform/scene/node.h"
#include "platform/store/memory_store.h"
#include "platform/device/settings.h"

namespace test {

// The whole game on an in-memory store, driven frame by frame; the SDK stand-ins log to a
// temporary folder. `beforeStart` runs on the assembled engine before the game starts: it may seed
// the store, change the settings, the device or the engine's services.
class TestGame {
 public:
  explicit TestGame(std::function<void(TestGame&)> beforeStart = nullptr, double clock = 1766448000)
      : dir(MakeDir()), game(game::AssembleGame(Wiring(clock))), engine(game->GetEngine()) {
    if (beforeStart) beforeStart(*this);
    std::string error;
    fc = game->Start(error);
  }
  ~TestGame() {
    game.reset();  // its quit handler runs on the store it played on, and its event log closes
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  void Frames(int n, float frameTime = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine.Frame(frameTime, false);
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
  platform::Node* Find(const std::string& name) { return engine.GetScene().Find(name); }
  std::string Text(const std::string& name) {
    platform::Node* n = Find(name);
    return n && n->text ? n->text->content : std::string("<none>");
  }
  // Shown on screen (it and every parent active).
  bool Active(const std::string& name) {
    platform::Node* n = Find(name);
    return n && n->ActiveInHierarchy();
  }
  // Its own flag, whether or not its panel is open.
  bool SelfActive(const std::string& name) {
    platform::Node* n = Find(name);
    return n && n->active;
  }
  // A name that matches nothing fails the test: otherwise a renamed button would let the test
  // go on as if it had been clicked.
  // The caller's file and line come from the builtins: clang 14 with this libstdc++ has no
  // std::source_location.
  void Click(const std::string& name, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    platform::Node* n = Find(name);
    if (n)
      engine.GetInput().ClickNode(n->Id());
    else
      ADD_FAILURE_AT(file, line) << "no node named '" << name << "' to click";
    Frames(1);
  }

  // Texts of the floating messages on screen (over the views and under them), oldest first;
  // taking them clears the screen.
  std::vector<std::string> TakeMessages() {
    std::vector<platform::Node*> shown;
    for (const char* name : {"msgArea", "battleMsgArea"})
      if (platform::Node* area = Find(name))
        for (auto& c : area->Children())
          if (c->IsAlive()) shown.push_back(c.get());
    std::sort(shown.begin(), shown.end(), [](platform::Node* a, platform::Node* b) { return a->Id() < b->Id(); });
    std::vector<std::string> out;
    for (platform::Node* c : shown) {
      if (platform::Node* t = c->Find("MsgText"); t && t->text) out.push_back(t->text->content);
      engine.GetScene().Destroy(*c);
    }
    return out;
  }
  // The SDK stand-ins' event log so far, one JSON object a line.
  std::string EventLog() const {
    std::ifstream in(dir / "events.jsonl");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path dir;
  platform::MemoryStore store;
  platform::Settings settings;
  std::unique_ptr<game::AssembledGame> game;
  platform::Engine& engine;
  FightControl* fc = nullptr;

 private:
  static std::filesystem::path MakeDir() {
    static int counter = 0;
    std::filesystem::path d = std::filesystem::temp_directory_path() /
                              ("ricochet-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(d);
    return d;
  }
  game::Services Wiring(double clock) {
    game::Services services;
    services.store = &store;
    services.settings = &settings;
    services.clock = clock;
    services.language = "en";
    services.network = platform::Network::Mobile;
    services.eventLogPath = (dir / "events.jsonl").string();
    return services;
  }
};

}  // namespace test
