// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace app {
class GameHost;
// The whole store, every controller field, and the live scene in tree order.
nlohmann::json Dump(GameHost& runtime);
}  // namespace app
