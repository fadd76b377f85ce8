// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// How many of a crowd of look-alike pieces one frame draws: hit flashes, beams, skill pictures,
// damage numbers. The game keeps, moves and counts every one of them; past a few dozen of the same
// kind more only paint over each other, so the renderer draws an even sample of each crowd and
// skips the rest. A crowd is the children of one parent that share a name (a template's name).
class DrawBudget {
 public:
  static constexpr size_t kMaxKinds = 16;

  static DrawBudget& Instance();

  // At most `limit` children named `name` of any one parent are drawn a frame; 0 lifts the limit.
  void Limit(std::string_view name, int limit);
  // The kind's slot (below kMaxKinds), or -1 when pieces of that name are always drawn.
  int KindOf(std::string_view name) const {
    // Every child of a crowded parent asks, every frame: most names are not of any kind's length.
    if (!enabled || !(lengths_ >> LengthBit(name) & 1u)) return -1;
    for (size_t i = 0; i < count_; ++i)
      if (kinds_[i].name == name) return static_cast<int>(i);
    return -1;
  }
  int LimitOf(int kind) const { return kinds_[static_cast<size_t>(kind)].limit; }
  bool Any() const { return enabled && count_ > 0; }

  // Off draws everything (for comparisons and tests).
  bool enabled = true;

 private:
  struct Kind {
    std::string name;
    int limit = 0;
  };
  std::array<Kind, kMaxKinds> kinds_;
  size_t count_ = 0;
  uint64_t lengths_ = 0;  // bit n: some kind's name is n letters long (bit 63: 63 or more)
  static size_t LengthBit(std::string_view name) { return name.size() < 63 ? name.size() : 63; }
};

}  // namespace platform
