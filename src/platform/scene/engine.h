// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/scene/physics.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene.h"

namespace platform {

class KeyValueStore;
class HttpService;
class Renderer;
struct Settings;
namespace sdk {
class AdSdk;
class AnalyticsSdk;
class AttributionSdk;
class SocialSdk;
}  // namespace sdk

// The SDK stand-ins (or real SDKs) behind their interfaces; owned by whoever builds the engine.
struct Sdks {
  sdk::AdSdk* ads = nullptr;
  sdk::AnalyticsSdk* analytics = nullptr;
  sdk::AttributionSdk* attribution = nullptr;
  sdk::SocialSdk* social = nullptr;
};

// One frame, in this order: input (button handlers), trigger contacts, Start/Update of live
// objects in creation order, timed routines whose wait is over, removals, drawing.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Scene& GetScene() { return scene_; }
  Scheduler& GetScheduler() { return scheduler_; }
  Physics& GetPhysics() { return physics_; }
  Input& GetInput() { return input_; }
  Device& GetDevice() { return device_; }

  // Services provided by the runtime that builds the engine (not owned).
  KeyValueStore* store = nullptr;
  HttpService* http = nullptr;
  const Settings* settings = nullptr;
  MusicPlayer* music = nullptr;
  Renderer* renderer = nullptr;
  Sdks sdks;

  float timeScale = 1.0f;
  // Frames per second the window may draw at most; 0 leaves it to the display (battery mode sets
  // 30). Headless runs ignore it: their frames are fixed.
  int frameRateCap = 0;

  // Runs one frame of `elapsedSeconds` real time (scaled by timeScale into game time). The store's
  // writes of the frame are committed together before drawing; a backup or a whole-save
  // replacement, which refuse inside a transaction, run between frames.
  void Frame(float elapsedSeconds, bool draw = true);
  // Called once per frame just before the timed routines run (HTTP and SDK callbacks land here).
  void AddPoller(std::function<void()> poller) { pollers_.push_back(std::move(poller)); }
  // The application went to the background (true) or came back (false); repeated reports of the
  // same state are dropped.
  void SetApplicationPaused(bool paused);
  bool ApplicationPaused() const { return paused_; }
  std::function<void(bool)> onApplicationPause;
  // The game asks to be closed (the player said yes to quitting); the window's loop then ends as
  // for a closed window.
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  uint64_t FrameCount() const { return frameCount_; }
  float LastFrameTime() const { return lastFrameTime_; }

 private:
  SilentMusicPlayer silentMusic_;
  Scene scene_;
  Scheduler scheduler_;
  Physics physics_;
  Input input_;
  Device device_;
  std::vector<std::function<void()>> pollers_;
  uint64_t frameCount_ = 0;
  float lastFrameTime_ = 0;
  bool paused_ = false;
  bool quitRequested_ = false;
  KeyValueStore* frameStore_ = nullptr;  // the store whose transaction the running frame holds
};

}  // namespace platform
