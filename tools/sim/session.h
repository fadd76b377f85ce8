// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "battle/battle_state.h"
#include "game/assembly.h"
#include "platform/scene/engine.h"
#include "platform/net/http.h"
#include "platform/store/memory_store.h"
#include "platform/device/settings.h"
#include "tools/sim/sim.h"
#include "tools/sim/time_service.h"

class FightControl;
namespace platform {
class Node;
}

namespace sim {

// One simulated game: the real engine, controller and battle screen on an in-memory save (the
// player's own save is never opened), its SDK stand-ins logging into a scratch folder, and the
// simulator's time service behind the real HTTP client. Every frame is a fixed 1/60 s, undrawn.
class Session {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  Session(const Options& options, Result& result);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool Build(std::string& error);

  // Game time: runs frames, recording a row at every minute boundary.
  void Frame();
  void Seconds(double seconds);
  // Runs frames until `done()` holds, for at most `limitSeconds` of game time.
  template <class Done>
  bool RunUntil(Done done, double limitSeconds) {
    for (int i = 0, n = static_cast<int>(limitSeconds * 60.0); i < n; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  // The game is closed for `seconds`: the device clock moves on, nothing runs.
  void GoAway(double seconds);

  // A tap on a button that shows (handled in the next frame, which is run); false when the node
  // is missing, hidden or no button, as a player could not tap it either.
  bool Click(platform::Node* node);
  bool Click(std::string_view name) { return Click(Shown(name)); }
  // Holds a button for `seconds` of game time, then lets go over it (a long press).
  bool Hold(platform::Node* node, double seconds);
  // A node of the battle screen by its unique name (the slots, tabs, areas and buttons that live
  // as long as the screen), looked up once and then by id; null when it has gone.
  platform::Node* Named(std::string_view name);
  // The same, only when it shows.
  platform::Node* Shown(std::string_view name);

  FightControl& Fc() { return *fc_; }
  platform::Engine& GetEngine() { return game_->GetEngine(); }
  platform::MemoryStore& Store() { return store_; }
  int32_t Now() { return GetEngine().GetDevice().Now(); }
  double SimSeconds() const { return static_cast<double>(frames_) / 60.0 + awaySeconds_; }
  double PlayedSeconds() const { return static_cast<double>(frames_) / 60.0; }
  double TotalSeconds() const { return totalSeconds_; }
  bool Over() const { return SimSeconds() >= totalSeconds_; }
  int64_t MinuteNow() const { return static_cast<int64_t>(SimSeconds() / 60.0) + 1; }

  // Writes the rest of the tap log and the times served; false (with `error`) when it failed.
  bool EndLog(std::string& error);
  // Something the script cannot say happened: the log says the run will not replay.
  void Unreplayable(const std::string& why);

  // The last boss fight lost: its stage and the combat power it was lost with (0 when the
  // current stage has not lost one).
  int32_t lostStage = 0;
  double lostPower = 0;

 private:
  void Watch();
  void RecordRows(bool away);
  void WaitForAnswers();
  void Log(const std::string& line);
  // A name the script's `click` finds this node by: the shortest tail of its path that the
  // driver's lookup (first active match) resolves to it; empty when there is none.
  std::string ScriptName(platform::Node* node);

  const Options& options_;
  Result& result_;
  double totalSeconds_;
  int64_t totalMinutes_;
  int64_t nextMinute_ = 1;
  int64_t frames_ = 0;
  double awaySeconds_ = 0;

  std::filesystem::path scratch_;
  platform::MemoryStore store_;
  platform::Settings settings_;
  std::unique_ptr<TimeService> timeService_;
  std::unique_ptr<platform::HttpClient> http_;
  // After the services it uses, so that it goes first.
  std::unique_ptr<game::AssembledGame> game_;
  FightControl* fc_ = nullptr;

  std::unordered_map<std::string, uint64_t> named_;
  std::ofstream taps_;
  int64_t pendingFrames_ = 0;  // frames run since the last line of the log
  std::string unreplayable_;
  int32_t lastStage_ = 0;
  BattleState::FightState lastFight_ = BattleState::FightState::NormalFight;
};

}  // namespace sim
