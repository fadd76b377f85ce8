// SPDX-License-Identifier: MIT
#pragma once

namespace platform {
class Scene;
}

// Registers the battle's templates: each is its look plus the behaviour that drives it.
void RegisterBattleTemplates(platform::Scene& scene);
