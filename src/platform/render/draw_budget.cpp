// SPDX-License-Identifier: MIT
#include "platform/render/draw_budget.h"

namespace platform {

DrawBudget& DrawBudget::Instance() {
  static DrawBudget budget;
  return budget;
}

void DrawBudget::Limit(std::string_view name, int limit) {
  size_t i = 0;
  while (i < count_ && kinds_[i].name != name) ++i;
  if (i < count_ && limit > 0) {
    kinds_[i].limit = limit;
  } else if (i < count_) {
    // Closing the gap moves later kinds down a slot, so a number from KindOf holds only until the
    // next removal.
    for (size_t j = i + 1; j < count_; ++j) kinds_[j - 1] = kinds_[j];
    kinds_[--count_] = Kind{};
  } else if (limit > 0 && count_ < kMaxKinds) {
    kinds_[count_++] = Kind{std::string(name), limit};
  }
  // Rebuilt from scratch, since a removed name's length may be shared by one that stays.
  lengths_ = 0;
  for (size_t k = 0; k < count_; ++k) lengths_ |= uint64_t{1} << LengthBit(kinds_[k].name);
}

}  // namespace platform
