// SPDX-License-Identifier: MIT
#pragma once

namespace platform {
class Engine;
}
class FightControl;

namespace game {
// Builds the battle screen, registers every template, attaches the controller to its screen
// object, binds views and buttons, and runs the controller's creation. Returns null (with the
// missing names on stderr) when the layout lacks a view the controller needs.
FightControl* BuildGame(platform::Engine& engine);
}  // namespace game
