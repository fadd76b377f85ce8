// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>

#include "platform/base/readable_float.h"

namespace platform {

// A state field in a dump: floats in their shortest form, everything else as it is.
template <class T>
void DumpField(nlohmann::json& out, const char* name, const T& value) {
  if constexpr (std::is_same_v<T, float>)
    out[name] = ReadableFloat(value);
  else
    out[name] = value;
}

}  // namespace platform

// Writes a field under its own name.
#define DUMP_FIELD(out, field) ::platform::DumpField(out, #field, field)
