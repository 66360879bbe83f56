/*
 * Decides the window's keys as plain functions over the tables of window_keys.h and
 * window_layout.h, with no toolkit involved. Whether a control is usable comes in through the
 * ControlUsable callback. DecideWindowKey checks exact window bindings first, then Alt mnemonics
 * over kButtons, then arrow keys on a focused button. NextInTabOrder walks the kTabOrder ring, and
 * ControlOf and BoxOf map between boxes and controls.
 */
#include "app/window_keys.h"

#include "app/gbk_text.h"
#include "app/window_layout.h"

namespace app {
namespace {

// This relies on Left, Up, Right and Down being the contiguous codes 37..40.
bool IsArrowKey(int key) { return key >= kKeyLeft && key <= kKeyDown; }

// The first button in kButtons order whose mnemonic matches and is usable wins. A text without a
// mnemonic gives nullopt, which never equals a key.
std::optional<Control> MnemonicButton(int key, const ControlUsable& usable) {
  for (const ButtonSpec* button : kButtons)
    if (MnemonicLetter(*button->text) == key && usable(button->control)) return button->control;
  return std::nullopt;
}

}  // namespace

int HandlerKeyCode(int key) {
  // Keypad codes 96..105 map to '0'..'9', so 99 gives '3'.
  if (key >= kKeyNumpad0 && key <= kKeyNumpad0 + 9) return '0' + (key - kKeyNumpad0);
  switch (key) {
    case kKeyNumpadSubtract: return kKeyMinus;
    case kKeyNumpadDecimal: return kKeyPeriod;
    case kKeyNumpadDivide: return kKeySlash;
    default: return key;  // the keypad's Enter is kKeyEnter already
  }
}

WindowKey DecideWindowKey(std::optional<Control> focused, int key, int modifiers, const ControlUsable& usable) {
  for (const KeyBinding& binding : kWindowKeys)
    if (binding.key == key && binding.modifiers == modifiers) return {binding.action};
  if ((modifiers & kAlt) && key >= 'A' && key <= 'Z') {
    if (const std::optional<Control> button = MnemonicButton(key, usable)) return {Action::ClickButton, *button};
  }
  // Arrow keys on a box, or with no focus, go on as None.
  if (focused && !BoxOf(*focused) && IsArrowKey(key)) return {Action::Swallow};
  return {};
}

std::optional<Control> NextInTabOrder(std::optional<Control> current, bool forward, const ControlUsable& usable) {
  const std::size_t count = kTabOrder.size();
  std::optional<std::size_t> index;
  // When current is empty or not in the ring, index stays unset, and the first step starts at
  // either end.
  for (std::size_t i = 0; i < count; ++i)
    if (current == kTabOrder[i]) index = i;
  for (std::size_t step = 0; step < count; ++step) {
    if (!index)
      index = forward ? 0 : count - 1;
    else
      index = (*index + (forward ? 1 : count - 1)) % count;
    if (usable(kTabOrder[*index])) return kTabOrder[*index];
  }
  return std::nullopt;
}

std::optional<char> MnemonicLetter(std::string_view gbk_text) {
  // The scan steps by GbkCharacterWidth, one character at a time. After "&" it moves past the
  // following character too.
  for (std::size_t i = 0; i < gbk_text.size(); i += GbkCharacterWidth(gbk_text, i)) {
    if (gbk_text[i] != '&' || i + 1 >= gbk_text.size()) continue;
    const char next = gbk_text[++i];
    if (next == '&') continue;  // "&&": a plain "&"
    if (next >= 'a' && next <= 'z') return static_cast<char>(next - 'a' + 'A');
    if (next >= 'A' && next <= 'Z') return next;
    // The first single "&" decides: "&1" gives nothing even if a later "&S" follows.
    return std::nullopt;
  }
  return std::nullopt;
}

// This is true when Ctrl and Alt are both up or both down; Shift plays no part.
bool KeyTypesCharacter(int modifiers) { return ((modifiers & kCtrl) != 0) == ((modifiers & kAlt) != 0); }

Control ControlOf(Box box) {
  switch (box) {
    case Box::Nickname: return Control::Nickname;
    case Box::QqNumber: return Control::QqNumber;
    case Box::Signature: return Control::Signature;
    case Box::Impression: return Control::Impression;
    case Box::AvatarPath: return Control::AvatarPath;
  }
  return Control::Nickname;
}

std::optional<Box> BoxOf(Control control) {
  switch (control) {
    case Control::Nickname: return Box::Nickname;
    case Control::QqNumber: return Box::QqNumber;
    case Control::Signature: return Box::Signature;
    case Control::Impression: return Box::Impression;
    case Control::AvatarPath: return Box::AvatarPath;
    case Control::Generate:
    case Control::Save: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace app
