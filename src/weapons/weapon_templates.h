// SPDX-License-Identifier: MIT
#pragma once

namespace platform {
class Scene;
}

namespace weapons {

namespace templates {
inline constexpr const char* kWeapon = "Weapon";
inline constexpr const char* kWeaponPropertyView = "WeaponPropertyView";
inline constexpr const char* kWeaponPropertyLock = "WeaponPropertyLock";
}  // namespace templates

// The list item, the property view and the lock button: each look with its behaviour, its named
// pieces bound to the behaviour's fields and its buttons to the behaviour's operations.
void RegisterWeaponTemplates(platform::Scene& scene);

}  // namespace weapons
