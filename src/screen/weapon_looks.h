// SPDX-License-Identifier: MIT
#pragma once

namespace platform {
class Node;
}

// The look of the weapon list item, the weapon property view and its lock button. Every piece
// carries the name the weapon code binds it by.
namespace screen {

// Card with "weaponIconBg", "weaponIconObj", "weaponNameText", "lockOverlayObj" and the four
// buttons "buttonLookObj", "buttonCanUpgadeObj", "buttonUnlockObj", "buttonUnlockBlackObj", each
// with its label ("weaponLookBtnText", ...).
void LookWeapon(platform::Node& root);
// Full-screen shade with the panel: header, basic attribute, the two lists of ten lines
// ("weaponRandomPropertyText0".., "newRandomPropertyText0"..), "lockArea", "upgradeButtonArea"
// (upgrade, "Max", both rerolls) and "randomButtonArea" (keep, do not keep, hold to view).
void LookWeaponPropertyView(platform::Node& root);
// A 44 x 44 button whose own picture is the lock.
void LookWeaponPropertyLock(platform::Node& root);

}  // namespace screen
