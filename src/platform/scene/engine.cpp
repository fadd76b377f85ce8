// SPDX-License-Identifier: MIT
#include "platform/scene/engine.h"

#include "platform/render/renderer.h"
#include "platform/store/store.h"

namespace platform {

Engine::Engine() : scene_(this), physics_(scene_) {
  music = &silentMusic_;
  // A routine dies with the object that owns it.
  scene_.AddDestroyListener([this](Node& n) { scheduler_.StopOwnedBy(n.Id()); });
}

Engine::~Engine() = default;

void Engine::Frame(float elapsedSeconds, bool draw) {
  float frameTime = elapsedSeconds * timeScale;
  lastFrameTime_ = frameTime;
  ++frameCount_;
  scheduler_.Advance(frameTime);
  device_.AdvanceClock(frameTime);

  // The frame's writes are one commit (300 coins landing at once cost one, not 300), made before
  // drawing: what the player is shown has been saved, and a kill loses at most this frame.
  frameStore_ = store;
  if (frameStore_) frameStore_->Begin();
  input_.Dispatch(scene_);
  physics_.Step();
  scene_.RunBehaviours(frameTime);
  for (auto& poll : pollers_) poll();
  scheduler_.Tick();
  scene_.Sweep();
  if (frameStore_) frameStore_->Commit();
  frameStore_ = nullptr;
  if (draw && renderer) renderer->Draw(scene_);
}

void Engine::SetApplicationPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (onApplicationPause) onApplicationPause(paused);
  // A phone may end a paused game without another word: what the frame wrote so far, the pause's
  // own writes included, is saved now rather than at the end of the frame.
  if (frameStore_) {
    frameStore_->Commit();
    frameStore_->Begin();
  }
}

}  // namespace platform
