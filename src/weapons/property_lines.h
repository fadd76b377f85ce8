// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

class Language;

namespace weapons {

// The text of one property group as a line of the property list: what it does, its tier in the
// tier's colour, and for grades 4 to 9 the final damage it adds. A group the generator never
// makes still reads as what it is.
std::string PropertyLineText(const Language& language, std::string_view group);

}  // namespace weapons
