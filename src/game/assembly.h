// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/device/device.h"
#include "platform/scene/engine.h"

class FightControl;
namespace platform {
class KeyValueStore;
class HttpService;
struct Settings;
}  // namespace platform

namespace game {

// The platform pieces a game runs on. Whoever runs the game (the desktop runtime, the simulator,
// a test) makes them and keeps them alive for as long as the game; the assembly only wires them.
struct Services {
  platform::KeyValueStore* store = nullptr;
  const platform::Settings* settings = nullptr;
  // Null: no network time; the game plays on as it does offline.
  platform::HttpService* http = nullptr;
  // Delivers the network's answers, once a frame. Unset, `http` is polled.
  std::function<void()> pollNetwork;
  uint64_t seed = 1;
  // A fixed device clock (Unix seconds) that moves only with game time; unset, the system's.
  std::optional<double> clock;
  std::string language;  // a locale such as "en" or "zh_CN"; empty asks the system
  platform::Network network = platform::Network::Auto;
  // The SDK stand-ins' event log (one JSON object a line).
  std::string eventLogPath;
};

struct SdkSet;

// One game: its engine, wired to the services, with the per-frame polling; the SDK stand-ins come
// with MakeSdks, the battle screen and the controller with Start. Closing it runs the controller's
// quit handler, so every way of running the game ends the same way.
class AssembledGame {
 public:
  explicit AssembledGame(const Services& services);
  ~AssembledGame();
  AssembledGame(const AssembledGame&) = delete;
  AssembledGame& operator=(const AssembledGame&) = delete;

  // Makes the SDK stand-ins from the settings as they are now and adds their polling, once. Start
  // does it when no one has; until then the settings, the device and the engine's services may
  // still be changed.
  void MakeSdks();
  // Builds the battle screen and creates the controller (its first frame runs with the next
  // frame). Null, with `error`, when the layout lacks a view the controller needs.
  FightControl* Start(std::string& error);
  // Takes the battle screen and the controller down and starts again from the store (after the
  // store's contents were replaced).
  FightControl* Restart(std::string& error);
  // What a clean close does: credits what is still flying and writes the pending batch.
  void Quit();

  platform::Engine& GetEngine() { return engine_; }
  FightControl* Controller() { return controller_; }

 private:
  const platform::Settings* settings_;
  std::string eventLogPath_;
  std::unique_ptr<SdkSet> sdks_;
  // After the SDK stand-ins, so that the scene (and its behaviours) goes before them.
  platform::Engine engine_;
  FightControl* controller_ = nullptr;
};

// The one assembly of the game, for every caller.
inline std::unique_ptr<AssembledGame> AssembleGame(const Services& services) {
  return std::make_unique<AssembledGame>(services);
}

}  // namespace game
