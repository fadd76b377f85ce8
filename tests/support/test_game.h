#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/sdk_set.h"
#include "game/fight_control.h"
#include "game/game_setup.h"
#include "platform/scene/engine.h"
#include "platform/scene/node.h"
#include "platform/store/memory_store.h"
#include "platform/device/settings.h"

namespace test {

// The whole game on an in-memory store, driven frame by frame; the SDK stand-ins log to a
// temporary folder.
class TestGame {
 public:
  explicit TestGame(std::function<void(TestGame&)> beforeStart = nullptr, double clock = 1766448000) {
    static int counter = 0;
    dir = std::filesystem::temp_directory_path() /
          ("ricochet-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    engine.store = &store;
    engine.settings = &settings;
    engine.GetDevice().SetFixedClock(clock);
    engine.GetDevice().SetSystemLanguageOverride("en");
    engine.GetDevice().SetNetworkOverride(1);
    if (beforeStart) beforeStart(*this);
    sdks = std::make_unique<app::SdkSet>(settings, engine, (dir / "events.jsonl").string());
    engine.sdks = sdks->Interfaces();
    app::SdkSet* s = sdks.get();
    platform::Device* d = &engine.GetDevice();
    engine.AddPoller([s, d] { s->Poll(d->NowSeconds()); });
    fc = game::BuildGame(engine);
  }
  ~TestGame() {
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
  void Click(const std::string& name, std::source_location where = std::source_location::current()) {
    platform::Node* n = Find(name);
    if (n)
      engine.GetInput().ClickNode(n->Id());
    else
      ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "no node named '" << name << "' to click";
    Frames(1);
  }

  // Texts of the floating messages on screen, oldest first; taking them clears the screen.
  std::vector<std::string> TakeMessages() {
    std::vector<std::string> out;
    platform::Node* area = Find("msgArea");
    if (!area) return out;
    for (auto& c : area->Children()) {
      if (!c->IsAlive()) continue;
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
  platform::Engine engine;
  platform::MemoryStore store;
  platform::Settings settings;
  std::unique_ptr<app::SdkSet> sdks;
  FightControl* fc = nullptr;
};

}  // namespace test
