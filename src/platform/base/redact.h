// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace platform {
// Keys and secrets never reach a log or a dump in the clear: only their length and last four
// characters, enough to tell which setting was used.
inline std::string Redact(std::string_view secret) {
  std::string tail(secret.size() > 4 ? secret.substr(secret.size() - 4) : std::string_view());
  return "<" + std::to_string(secret.size()) + " chars, ends " + tail + ">";
}
}  // namespace platform
