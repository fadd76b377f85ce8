// SPDX-License-Identifier: MIT
#pragma once

#include <string>

class FightControl;
namespace platform {
class Engine;
class KeyValueStore;
}  // namespace platform

namespace app {

// A running game as the scenario driver and the dump see it, whoever runs it: the desktop
// runtime, or the page in a browser.
class GameHost {
 public:
  virtual ~GameHost() = default;
  // Builds the battle screen and creates the controller (its first frame runs with the next Frame).
  virtual bool StartGame(std::string& error) = 0;
  virtual bool Started() const = 0;
  virtual void Frame(float elapsedSeconds, bool draw) = 0;
  virtual platform::Engine& GetEngine() = 0;
  virtual platform::KeyValueStore& Store() = 0;
  virtual FightControl* Controller() = 0;
  // Writes a PNG of the current screen.
  virtual bool Screenshot(const std::string& path, std::string& error) = 0;
};

}  // namespace app
