// SPDX-License-Identifier: MIT
#pragma once

#include "platform/scene/node.h"

// The battle screen is built in three bands, top to bottom; each adds its nodes under `screen`.
namespace screen::parts {

void BuildHud(platform::Node& screen);        // resource counters, combat power, stage display
void BuildField(platform::Node& screen);      // backdrop, battle areas, walls, buff column
void BuildBossTimer(platform::Node& screen);  // the boss fight's time bar, over the top of the field
void BuildMenu(platform::Node& screen);       // four tab buttons and their panels
void BuildOverlays(platform::Node& screen);   // full-screen areas for views, drops, messages, waits

}  // namespace screen::parts
