// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A save key kept once per weapon slot: the prefix names it up to its '[' ("weaponLv["), and the
// slot is written in plain decimal ("weaponLv[3]"), as every such key has always been stored.
struct SlotKey {
  std::string_view prefix;

  std::string operator()(int32_t slot) const {
    std::string key(prefix);
    key += std::to_string(slot);
    key += ']';
    return key;
  }
};

}  // namespace platform
