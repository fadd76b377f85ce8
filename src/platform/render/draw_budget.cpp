// SPDX-License-Identifier: MIT
#include "platform/render/draw_budget.h"

namespace platform {

DrawBudget& DrawBudget::Instance() {
  static DrawBudget budget;
  return budget;
}

void DrawBudget::Limit(std::string_view name, int limit) {
  for (size_t i = 0; i < count_; ++i)
    if (kinds_[i].name == name) {
      if (limit > 0) {
        kinds_[i].limit = limit;
      } else {
        for (size_t j = i + 1; j < count_; ++j) kinds_[j - 1] = kinds_[j];
        kinds_[--count_] = Kind{};
      }
      return;
    }
  if (limit <= 0 || count_ == kMaxKinds) return;
  kinds_[count_++] = Kind{std::string(name), limit};
}

}  // namespace platform
