// SPDX-License-Identifier: MIT
#pragma once

#include "platform/input/input.h"

class FightControl;

namespace game {

// What the game does with a key (the window queues them with the pointer events):
// Back (Esc) closes the top-most panel that has a close button; with no panel open it asks whether
// to quit, and closes that question when it is open. A panel without a close button (an offline
// reward to claim, an advert playing) keeps it. Mute turns the music switch, as its button does.
void HandleKey(FightControl& fc, platform::Input::Key key);

// The quit question's root, under the views' area; at most one is open.
inline constexpr const char* kQuitConfirmName = "QuitConfirm";
void ShowQuitConfirm(FightControl& fc);

}  // namespace game
