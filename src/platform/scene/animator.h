// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/node.h"

namespace platform {

// One keyframe: a tint multiplier (255 = unchanged) and a scale multiplier at a time in seconds.
struct AnimationKey {
  float time = 0;
  Color tint;
  Vec2 scale{1, 1};
};

// Keys in time order; values between keys are interpolated linearly.
struct AnimationClip {
  std::vector<AnimationKey> keys;
  float Duration() const { return keys.empty() ? 0.0f : keys.back().time; }
};

// The hit reaction: a red-white flash with a squash and back over 0.2 s.
AnimationClip MakeHurtFlashClip();

// Plays named clips on its node's sprite tint (or text colour) and scale, on top of the values
// the node had when the clip started; those are put back when it ends.
class Animator final : public Behaviour {
 public:
  const char* TypeName() const override { return "Animator"; }
  void Update(float frameTime) override;
  void DumpFields(nlohmann::json& out) const override;

  void AddClip(std::string name, AnimationClip clip);
  bool HasClip(std::string_view name) const { return clips_.find(name) != clips_.end(); }
  // Starts the clip from its beginning (restarting one already playing); false if unknown.
  bool Play(std::string_view name);
  void StopClip();
  bool IsPlaying() const { return playing_ != nullptr; }
  const std::string& CurrentClip() const { return current_; }
  float ClipTime() const { return time_; }

 private:
  void Apply(const AnimationKey& k);
  AnimationKey Sample(float t) const;

  std::map<std::string, AnimationClip, std::less<>> clips_;
  const AnimationClip* playing_ = nullptr;
  std::string current_;
  float time_ = 0;
  struct Base {
    Vec2 scale;
    std::optional<Color> spriteTint, textColor;
  };
  Base base_;
};

}  // namespace platform
