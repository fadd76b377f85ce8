#include "game/fight_control.h"

// The offline bookkeeping tick runs every 2 seconds of game time, at most once a frame.
void FightControl::TickOfflineRecord(float frameTime) {
  recordTime += frameTime;
  if (recordTime >= 2) recordTime -= 2;
}
