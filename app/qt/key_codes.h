#pragma once
// Qt key events in the window's own terms (app/window_keys.h): the platform's
// virtual key code (the keypad's keys as the keypad's; Enter, main or keypad,
// kKeyEnter) and the modifier bits.
class QKeyEvent;

namespace app::qt {

int VirtualKeyCode(const QKeyEvent& event);
int ModifierState(const QKeyEvent& event);

}  // namespace app::qt
