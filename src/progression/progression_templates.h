// SPDX-License-Identifier: MIT
#pragma once

namespace platform {
class Scene;
}

namespace progression {

namespace templates {
inline constexpr const char* kHoldingOn = "HoldingOn";
inline constexpr const char* kOffLine = "OffLine";
inline constexpr const char* kGoldenWeapon = "GoldenWeapon";
inline constexpr const char* kRebirth = "Rebirth";
inline constexpr const char* kWorldBoss = "WorldBoss";
}  // namespace templates

// The wait view and the feature views of progression, each look with its behaviour and bindings.
void RegisterProgressionTemplates(platform::Scene& scene);
// The world boss view (with its buy and result panels), registered by the above.
void RegisterWorldBossTemplates(platform::Scene& scene);

}  // namespace progression
