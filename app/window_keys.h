#pragma once
// The window's keyboard, decided once for every front end: the key codes and
// modifier bits the window speaks, the window's own keys (looked up before
// any control sees the key), Alt mnemonics, the tab ring, and the keys a box
// or a push button does not take. A front end turns its key events into these
// terms, asks, and carries out the answer through the Toolkit.
#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "app/toolkit.h"

namespace app {

// Modifier bits, as the key-down handlers get them.
inline constexpr int kCtrl = 1;
inline constexpr int kShift = 2;
inline constexpr int kAlt = 4;

// Key codes: the platform's virtual key codes. Letters and digits are their
// upper-case ASCII codes ('A' 65, '0' 48).
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyEnter = 13;  // the main and the keypad Enter alike
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyContextMenu = 93;  // the key with the menu on it
inline constexpr int kKeyNumpad0 = 96;      // .. kKeyNumpad0 + 9
inline constexpr int kKeyNumpadMultiply = 106;
inline constexpr int kKeyNumpadAdd = 107;
inline constexpr int kKeyNumpadSubtract = 109;
inline constexpr int kKeyNumpadDecimal = 110;
inline constexpr int kKeyNumpadDivide = 111;
inline constexpr int kKeyF1 = 112;  // .. kKeyF1 + 23
inline constexpr int kKeyF10 = kKeyF1 + 9;
inline constexpr int kKeyMinus = 0xBD;
inline constexpr int kKeyPeriod = 0xBE;
inline constexpr int kKeySlash = 0xBF;

// The code a box's key-down handler compares with: the keypad's digits,
// minus, decimal point and divide keys count as their main-keyboard keys.
int HandlerKeyCode(int key);

// What the window does with a key before any control sees it.
enum class Action {
  None,           // the key goes on: the box's key-down event, then the control
  Swallow,        // the key does nothing at all
  FocusNext,      // Tab
  FocusPrevious,  // Shift+Tab
  CloseWindow,    // Esc
  ClickButton,    // an Alt mnemonic: as a click on the button
  CopyPicture,    // the card to the clipboard
  SaveAs,         // the card to a file the user chooses
  CanvasMenu,     // the canvas's menu, opened from the keyboard
};

// One of the window's own keys: `key` with exactly `modifiers` held.
struct KeyBinding {
  int key;
  int modifiers;
  Action action;
};

// The window's own keys, in whichever control has the focus. Enter is not
// one of them: it goes on to the boxes' key-down handlers; nor are Ctrl+C
// and Ctrl+S, which stay the boxes' own.
inline constexpr std::array kWindowKeys{
    KeyBinding{kKeyTab, 0, Action::FocusNext},       KeyBinding{kKeyTab, kShift, Action::FocusPrevious},
    KeyBinding{kKeyEscape, 0, Action::CloseWindow},  KeyBinding{'C', kCtrl | kShift, Action::CopyPicture},
    KeyBinding{'S', kCtrl | kShift, Action::SaveAs}, KeyBinding{kKeyContextMenu, 0, Action::CanvasMenu},
    KeyBinding{kKeyF10, kShift, Action::CanvasMenu},  // the context-menu key's stand-in on keyboards without one
};

// Whether a control can take the focus or a click now (shown and enabled).
using ControlUsable = std::function<bool(Control)>;

struct WindowKey {
  Action action = Action::None;
  Control button = Control::Generate;  // the button to click, for ClickButton
};

// What the window does with `key` pressed while `focused` has the focus
// (nothing: no control has it): a key of kWindowKeys; Alt (with any other
// modifiers) and a letter clicks the usable button with that mnemonic, and
// goes on when there is none; only Tab and Shift+Tab move the focus, so an
// arrow key on a push button does nothing.
WindowKey DecideWindowKey(std::optional<Control> focused, int key, int modifiers, const ControlUsable& usable);

// The control Tab (`forward`) or Shift+Tab moves the focus to from `current`
// along kTabOrder, wrapping at both ends and passing over unusable controls;
// from outside the ring, the first (or last) usable one. Nothing when no
// control is usable. An edit box reached so shows its whole text selected.
std::optional<Control> NextInTabOrder(std::optional<Control> current, bool forward, const ControlUsable& usable);

// The mnemonic of a button text (GBK): the letter after a single "&",
// upper-cased; "&&" is a plain "&". Nothing when the text has none.
std::optional<char> MnemonicLetter(std::string_view gbk_text);

// Whether a key with a character types it into a box. Ctrl alone makes it a
// shortcut (Ctrl+V) and Alt alone a mnemonic; Ctrl and Alt together are
// AltGr, which types characters on many layouts, through the box's filter
// like any other.
bool KeyTypesCharacter(int modifiers);

// The control of a box, and the box of a control.
Control ControlOf(Box box);
std::optional<Box> BoxOf(Control control);

}  // namespace app
