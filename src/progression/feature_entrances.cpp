#include "game/fight_control.h"

// The world boss and rebirth slots of the weapon list open their feature views
// here; each feature fills its own entrance as it is built, and until then the slot opens nothing.
void FightControl::OpenWorldBossView() {}
void FightControl::OpenRebirthView() {}
