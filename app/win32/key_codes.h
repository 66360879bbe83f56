#pragma once
// Key-down messages in the window's own terms (app/window_keys.h): the
// virtual key codes are the window's key codes already; the modifier bits are
// read from the keyboard state.

namespace app::win32 {

// The modifiers held now, read from the keyboard state of this thread.
int CurrentModifierState();

}  // namespace app::win32
