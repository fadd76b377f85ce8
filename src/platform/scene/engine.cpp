#include "platform/scene/engine.h"

#include "platform/render/renderer.h"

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

  input_.Dispatch(scene_);
  physics_.Step();
  scene_.RunBehaviours(frameTime);
  for (auto& poll : pollers_) poll();
  scheduler_.Tick();
  scene_.Sweep();
  if (draw && renderer) renderer->Draw(scene_);
}

}  // namespace platform
