// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

class Node;

// Node ids to small values (a node, a slot number): open addressing with linear probing in one
// array, so that the thousands of short-lived effects a busy battle makes and removes each second
// cost no allocation (a node-based hash map allocates on every insert). Ids are never 0; a value
// of T{} reads as absent.
template <class T>
class BasicIdTable {
 public:
  BasicIdTable() : slots_(64) {}

  T Find(uint64_t id) const {
    for (size_t i = Home(id);; i = (i + 1) & Mask()) {
      const Slot& s = slots_[i];
      if (s.id == id) return s.value;
      if (s.id == 0) return T{};
    }
  }
  void Insert(uint64_t id, T value) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    for (size_t i = Home(id);; i = (i + 1) & Mask()) {
      Slot& s = slots_[i];
      if (s.id == id || s.id == 0) {
        if (s.id == 0) ++count_;
        s = {id, value};
        return;
      }
    }
  }
  void Erase(uint64_t id) {
    size_t i = Home(id);
    while (slots_[i].id != id) {
      if (slots_[i].id == 0) return;
      i = (i + 1) & Mask();
    }
    // Backward shift: the entries after the hole that may move into it do, so no marker is left.
    for (size_t j = (i + 1) & Mask();; j = (j + 1) & Mask()) {
      const Slot& s = slots_[j];
      if (s.id == 0) break;
      const size_t home = Home(s.id);
      const bool movable = i <= j ? (home <= i || home > j) : (home <= i && home > j);
      if (movable) {
        slots_[i] = s;
        i = j;
      }
    }
    slots_[i] = {};
    --count_;
  }
  size_t Size() const { return count_; }

 private:
  struct Slot {
    uint64_t id = 0;
    T value{};
  };
  size_t Mask() const { return slots_.size() - 1; }
  size_t Home(uint64_t id) const { return static_cast<size_t>((id * 0x9E3779B97F4A7C15ull) >> 20) & Mask(); }
  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    count_ = 0;
    for (const Slot& s : old)
      if (s.id != 0) Insert(s.id, s.value);
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
};

using IdTable = BasicIdTable<Node*>;

}  // namespace platform
