// SPDX-License-Identifier: MIT
#include "platform/scene/animator.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace platform {

// Plays keyframed tint and scale clips on a node. Play records the node's own scale and colours as
// the base, then Update advances the time, Sample blends the two keys around it, and Apply writes
// base times key to the node. Working from the base each frame keeps the multipliers from piling
// up, and StopClip can put the exact values back.
AnimationClip MakeHurtFlashClip() {
  const Color red{255, 90, 90, 255}, white{255, 255, 255, 255};
  return {{{0.0f, red, {1.0f, 1.0f}},
           {0.05f, white, {1.04f, 0.94f}},
           {0.1f, red, {1.06f, 0.9f}},
           {0.15f, white, {1.03f, 0.95f}},
           {0.2f, white, {1.0f, 1.0f}}}};
}

namespace {

uint8_t MixByte(uint8_t a, uint8_t b, float t) {
  return static_cast<uint8_t>(std::lround(static_cast<float>(a) + (static_cast<float>(b) - a) * t));
}

// Adding 127 rounds to nearest: 200 by 90 gives 18127 / 255 = 71, and a factor of 255 leaves the
// base unchanged.
uint8_t Multiply(uint8_t base, uint8_t factor) { return static_cast<uint8_t>((base * factor + 127) / 255); }

}  // namespace

void Animator::AddClip(std::string name, AnimationClip clip) {
  if (current_ == name) StopClip();  // the playing clip's keys are about to be replaced
  clips_[std::move(name)] = std::move(clip);
}

bool Animator::Play(std::string_view name) {
  auto it = clips_.find(name);
  if (it == clips_.end()) return false;
  Node& n = GetNode();
  // A restart keeps the base from the first start, not the half-flashed values of now.
  if (!playing_) {
    base_.scale = n.scale;
    base_.spriteTint = n.sprite ? std::optional<Color>(n.sprite->tint) : std::nullopt;
    base_.textColor = n.text ? std::optional<Color>(n.text->color) : std::nullopt;
  }
  // A std::map keeps its elements in place, so this pointer survives clips added under other
  // names.
  playing_ = &it->second;
  current_ = it->first;
  time_ = 0;
  // Sample reads the first key, so a clip without keys ends here, yet Play still returns true.
  if (playing_->keys.empty())
    StopClip();
  else
    Apply(Sample(0));
  return true;
}

void Animator::StopClip() {
  if (!playing_) return;
  Node& n = GetNode();
  n.scale = base_.scale;
  if (n.sprite && base_.spriteTint) n.sprite->tint = *base_.spriteTint;
  if (n.text && base_.textColor) n.text->color = *base_.textColor;
  playing_ = nullptr;
  current_.clear();
  time_ = 0;
}

void Animator::Update(float frameTime) {
  if (!playing_) return;
  time_ += frameTime;
  if (time_ >= playing_->Duration()) {
    StopClip();
    return;
  }
  Apply(Sample(time_));
}

AnimationKey Animator::Sample(float t) const {
  const auto& keys = playing_->keys;
  if (t <= keys.front().time) return keys.front();
  for (size_t i = 1; i < keys.size(); ++i) {
    const AnimationKey& a = keys[i - 1];
    const AnimationKey& b = keys[i];
    if (t > b.time) continue;
    float span = b.time - a.time;
    // In the hurt flash, t = 0.025 gives u = 0.5: green 90 to 255 becomes 173 and the scale 1.02
    // by 0.97.
    float u = span > 0 ? (t - a.time) / span : 1.0f;
    return {t,
            {MixByte(a.tint.r, b.tint.r, u), MixByte(a.tint.g, b.tint.g, u), MixByte(a.tint.b, b.tint.b, u),
             MixByte(a.tint.a, b.tint.a, u)},
            {a.scale.x + (b.scale.x - a.scale.x) * u, a.scale.y + (b.scale.y - a.scale.y) * u}};
  }
  return keys.back();
}

void Animator::Apply(const AnimationKey& k) {
  Node& n = GetNode();
  n.scale = {base_.scale.x * k.scale.x, base_.scale.y * k.scale.y};
  auto tinted = [&k](Color c) {
    return Color{Multiply(c.r, k.tint.r), Multiply(c.g, k.tint.g), Multiply(c.b, k.tint.b), Multiply(c.a, k.tint.a)};
  };
  // A sprite or text the node gained after the clip started has no base and is left alone.
  if (n.sprite && base_.spriteTint) n.sprite->tint = tinted(*base_.spriteTint);
  if (n.text && base_.textColor) n.text->color = tinted(*base_.textColor);
}

void Animator::DumpFields(nlohmann::json& out) const {
  out["clip"] = current_;
  out["time"] = time_;
}

}  // namespace platform
