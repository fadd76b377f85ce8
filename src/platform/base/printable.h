// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Text from outside (a key, a node name, a script or settings line) made fit for a message: a byte
// that is not printable UTF-8 is written as \xNN (a NUL would end the message where it is printed
// as a C string, a control character could rewrite the terminal), and past `maxChars` characters
// the rest is left out with a note of how much there was.
std::string Printable(std::string_view text, size_t maxChars = 200);

}  // namespace platform
