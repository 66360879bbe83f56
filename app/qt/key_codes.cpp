/*
 * Translates a Qt key event into the window's own key terms: one number per key and a set of
 * modifier bits, which the window's keyboard handling and the boxes' key-down handlers compare
 * against. Keys with no mapping come out as 0, so callers have to treat 0 as "no known key".
 * ModifierState also adds Shift for Qt's separate Backtab key, so Shift+Tab reads the same either
 * way.
 */
#include "app/qt/key_codes.h"

#include <QKeyEvent>

#include "app/window_keys.h"

namespace app::qt {

// Letters map to their upper-case ASCII code (Qt::Key_C gives 'C', 67), and F-keys are counted up
// from 0x70 (F3 gives 0x72). A digit maps onto the keypad run only when Qt flags the keypad
// (keypad 5 gives kKeyNumpad0 + 5).
int VirtualKeyCode(const QKeyEvent& event) {
  const int key = event.key();
  const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return (keypad ? kKeyNumpad0 : '0') + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Return:
    // The main Return key and the keypad Enter both come out as 13.
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Menu: return 93;
    // Off the keypad, Asterisk and Plus share the code that Equal returns.
    case Qt::Key_Asterisk: return keypad ? kKeyNumpadMultiply : 0xBB;
    case Qt::Key_Plus: return keypad ? kKeyNumpadAdd : 0xBB;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 0xBA;
    case Qt::Key_Equal: return 0xBB;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 0xBC;
    case Qt::Key_Minus: return keypad ? kKeyNumpadSubtract : kKeyMinus;
    case Qt::Key_Underscore: return kKeyMinus;
    case Qt::Key_Period: return keypad ? kKeyNumpadDecimal : kKeyPeriod;
    case Qt::Key_Greater: return kKeyPeriod;
    case Qt::Key_Slash: return keypad ? kKeyNumpadDivide : kKeySlash;
    case Qt::Key_Question: return kKeySlash;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 0xC0;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 0xDB;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 0xDC;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 0xDD;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 0xDE;
    // Any key not listed, including those with no Qt key code, maps to 0.
    default: return 0;
  }
}

int ModifierState(const QKeyEvent& event) {
  const Qt::KeyboardModifiers mods = event.modifiers();
  int state = 0;
  if (mods & Qt::ControlModifier) state |= kCtrl;
  if (mods & Qt::ShiftModifier) state |= kShift;
  if (mods & Qt::AltModifier) state |= kAlt;
  // Qt reports Shift+Tab as Backtab, sometimes without the Shift flag. Setting the bit here keeps
  // Shift+Tab recognisable whichever way it arrives.
  if (event.key() == Qt::Key_Backtab) state |= kShift;  // Qt's name for Shift+Tab
  return state;
}

}  // namespace app::qt
