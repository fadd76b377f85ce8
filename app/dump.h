#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace app {
class Runtime;
// The whole store, every controller field, and the live scene in tree order.
nlohmann::json Dump(Runtime& runtime);
}  // namespace app
