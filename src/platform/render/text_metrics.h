// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "platform/base/vec2.h"
#include "platform/scene/node.h"

namespace platform {

// The size `text` takes when laid out as the renderer lays it out, wrapped at `wrapWidth` canvas
// units when it wraps, in canvas units: for views that size themselves to their words (a message
// pill). Measured at twice the canvas scale, as on a phone. nullopt when no font can be found.
std::optional<Vec2> MeasureText(const Text& text, float wrapWidth);

}  // namespace platform
