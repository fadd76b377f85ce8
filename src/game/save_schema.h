// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

// Every key the game keeps in its save, with the kind and the values it may hold: what an import
// accepts. The ranges are those the state structs' Load functions read values into (a value
// outside them would be clamped or ignored on load, so a file carrying one was not written by the
// game). docs/save-format.md lists the same keys.
namespace game {

// Set to 1 on every start: 0 (or no key) means the game has never run on this save.
inline constexpr std::string_view kIsNotNew = "isNotNew";

enum class KeyKind { Int, Text };

// How a text value is checked.
enum class TextForm {
  Any,             // any UTF-8 text
  WholeNumber,     // decimal digits with an optional '-', within [min, max]
  DecimalNumber,   // a plain decimal number (digits, one optional '.'), finite, >= min
  PropertyGroups,  // weapon properties: groups of three digits, at most ten groups
  LockFlags,       // property locks: exactly ten characters, each '0' or '1'
};

struct KeyRule {
  std::string_view name;  // a key, or a prefix ending in '[' for the slot keys "name[N]"
  KeyKind kind;
  int64_t min;  // Int, WholeNumber, DecimalNumber
  int64_t max;  // Int, WholeNumber
  TextForm form = TextForm::Any;
  bool perSlot = false;  // "name[N]" with N a weapon slot, 0 .. slots - 1, in plain decimal
};

std::span<const KeyRule> SaveKeyRules();

// The rule for `key`, or null when the game never writes such a key.
const KeyRule* FindKeyRule(std::string_view key);

// "" when `value` may be stored under `key`, else why not (naming neither the key nor the file).
std::string CheckSaveValue(std::string_view key, const std::variant<int32_t, std::string>& value);

}  // namespace game
