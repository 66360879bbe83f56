/*
 * Builds the window's modifier bits from GetKeyState, which returns a negative value while the key
 * is down.
 */
#include "app/win32/key_codes.h"

#include <windows.h>

#include "app/window_keys.h"

namespace app::win32 {

int CurrentModifierState() {
  int state = 0;
  if (GetKeyState(VK_CONTROL) < 0) state |= kCtrl;
  if (GetKeyState(VK_SHIFT) < 0) state |= kShift;
  if (GetKeyState(VK_MENU) < 0) state |= kAlt;
  return state;
}

}  // namespace app::win32
