// SPDX-License-Identifier: MIT
#pragma once

#include "platform/scene/node.h"

// Node makers for the battle screen layout: positions are local to the parent, y up.
namespace screen::kit {

using platform::Color;
using platform::Node;
using platform::TextAlign;
using platform::Vec2;

Node& Group(Node& parent, const char* name, Vec2 position = {}, Vec2 size = {});
Node& Image(Node& parent, const char* name, const char* picture, Vec2 position, Vec2 size);
// Labels start empty: the game fills every one of them in the player's language.
Node& Label(Node& parent, const char* name, Vec2 position, Vec2 size, float fontSize,
            Color color = {255, 255, 255, 255}, TextAlign align = TextAlign::Center, bool outline = true);
Node& PushButton(Node& parent, const char* name, const char* picture, Vec2 position, Vec2 size);

}  // namespace screen::kit
