// The window's keyboard decisions, shared by the Qt and the Win32 front end.
#include "app/window_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "app/app_texts.h"
#include "app/window_layout.h"

namespace app {
namespace {

// Accepts every control, so no test here sees a control being skipped.
bool AllUsable(Control) { return true; }

// Keypad digits map by their offset from kKeyNumpad0 to '0'..'9'. Subtract, decimal and divide
// fold onto minus, period and slash. Multiply, add and every other key come back unchanged.
TEST(WindowKeys, HandlerKeyCodeFoldsTheKeypadOntoTheMainKeyboard) {
  struct Case {
    int key;
    int expected;
  };
  const Case cases[] = {
      {kKeyNumpad0, '0'},
      {kKeyNumpad0 + 5, '5'},
      {kKeyNumpad0 + 9, '9'},
      {kKeyNumpadSubtract, kKeyMinus},
      {kKeyNumpadDecimal, kKeyPeriod},
      {kKeyNumpadDivide, kKeySlash},
      {kKeyEnter, 13},
      {'A', 'A'},
      {kKeyNumpadMultiply, kKeyNumpadMultiply},
      {kKeyNumpadAdd, kKeyNumpadAdd},
      {16, 16},
      {kKeyF1, kKeyF1},
      {'0', '0'},
      {kKeyMinus, kKeyMinus},
  };
  for (const Case& c : cases) EXPECT_EQ(HandlerKeyCode(c.key), c.expected) << c.key;
}

// Rules traced by the rows: Tab alone moves forward even with no focus, and Shift+Tab moves back.
// Ctrl or Alt with Tab, and Esc with any modifier, do nothing. A mnemonic needs Alt and a button's
// letter, whatever else is held. The arrows are swallowed only on a button.
TEST(WindowKeys, WhatTheWindowDoesWithAKey) {
  struct Case {
    std::optional<Control> focused;
    int key;
    int modifiers;
    Action action;
    // Read only for ClickButton rows; the other rows leave it empty.
    Control button;  // for ClickButton
  };
  const auto box = std::optional<Control>(Control::Signature);
  const auto button = std::optional<Control>(Control::Save);
  const Case cases[] = {
      {box, kKeyTab, 0, Action::FocusNext, {}},
      {button, kKeyTab, 0, Action::FocusNext, {}},
      {std::nullopt, kKeyTab, 0, Action::FocusNext, {}},
      {box, kKeyTab, kShift, Action::FocusPrevious, {}},
      {box, kKeyTab, kCtrl, Action::None, {}},
      {box, kKeyTab, kCtrl | kShift, Action::None, {}},
      {box, kKeyTab, kAlt, Action::None, {}},
      {box, kKeyEscape, 0, Action::CloseWindow, {}},
      {button, kKeyEscape, 0, Action::CloseWindow, {}},
      {box, kKeyEscape, kShift, Action::None, {}},
      {box, kKeyEnter, 0, Action::None, {}},  // Enter goes on to the boxes' handlers
      {button, kKeyEnter, 0, Action::None, {}},
      // Alt mnemonics, other modifiers held or not.
      {box, 'A', kAlt, Action::ClickButton, Control::Generate},
      {box, 'A', kAlt | kShift, Action::ClickButton, Control::Generate},
      {box, 'A', kAlt | kCtrl, Action::ClickButton, Control::Generate},
      {button, 'S', kAlt, Action::ClickButton, Control::Save},
      {std::nullopt, 'S', kAlt, Action::ClickButton, Control::Save},
      {box, 'X', kAlt, Action::None, {}},
      {box, 'A', 0, Action::None, {}},
      {box, 'A', kCtrl, Action::None, {}},
      {box, '1', kAlt, Action::None, {}},
      // Only Tab and Shift+Tab move the focus: the arrows do nothing on a button.
      {button, kKeyLeft, 0, Action::Swallow, {}},
      {button, kKeyUp, 0, Action::Swallow, {}},
      {button, kKeyRight, kShift, Action::Swallow, {}},
      {std::optional<Control>(Control::Generate), kKeyDown, 0, Action::Swallow, {}},
      {box, kKeyLeft, 0, Action::None, {}},
      {box, kKeyDown, 0, Action::None, {}},
      {std::nullopt, kKeyRight, 0, Action::None, {}},
      {button, kKeySpace, 0, Action::None, {}},  // Space clicks the button itself
  };
  for (const Case& c : cases) {
    // AllUsable means every button in the table can be clicked.
    const WindowKey decided = DecideWindowKey(c.focused, c.key, c.modifiers, AllUsable);
    EXPECT_EQ(decided.action, c.action) << c.key << " " << c.modifiers;
    if (c.action == Action::ClickButton) {
      EXPECT_EQ(decided.button, c.button) << c.key;
    }
  }
}

// A mnemonic of an unusable button goes on to the control (None), while Save's still clicks.
TEST(WindowKeys, AMnemonicOfAnUnusableButtonGoesOn) {
  const auto usable = [](Control control) { return control != Control::Generate; };
  EXPECT_EQ(DecideWindowKey(Control::Nickname, 'A', kAlt, usable).action, Action::None);
  EXPECT_EQ(DecideWindowKey(Control::Nickname, 'S', kAlt, usable).action, Action::ClickButton);
}

// The modulo makes the ring wrap: the last index's next is 0, and index 0's previous is size − 1.
TEST(WindowKeys, TheTabRingWrapsBothWays) {
  for (std::size_t i = 0; i < kTabOrder.size(); ++i) {
    const std::size_t next = (i + 1) % kTabOrder.size();
    const std::size_t previous = (i + kTabOrder.size() - 1) % kTabOrder.size();
    EXPECT_EQ(NextInTabOrder(kTabOrder[i], true, AllUsable), kTabOrder[next]) << i;
    EXPECT_EQ(NextInTabOrder(kTabOrder[i], false, AllUsable), kTabOrder[previous]) << i;
  }
  EXPECT_EQ(kTabOrder.front(), Control::Generate);
  EXPECT_EQ(kTabOrder.back(), Control::AvatarPath);
  // From outside the ring: the first or the last control.
  EXPECT_EQ(NextInTabOrder(std::nullopt, true, AllUsable), Control::Generate);
  EXPECT_EQ(NextInTabOrder(std::nullopt, false, AllUsable), Control::AvatarPath);
}

TEST(WindowKeys, TheTabRingPassesOverUnusableControls) {
  // With only boxes usable, forward from AvatarPath skips Generate and Save and lands on Nickname.
  const auto no_buttons = [](Control control) { return BoxOf(control).has_value(); };
  EXPECT_EQ(NextInTabOrder(Control::AvatarPath, true, no_buttons), Control::Nickname);
  EXPECT_EQ(NextInTabOrder(Control::Nickname, false, no_buttons), Control::AvatarPath);
  EXPECT_EQ(NextInTabOrder(std::nullopt, true, no_buttons), Control::Nickname);
  const auto only_save = [](Control control) { return control == Control::Save; };
  // The only usable control leads back to itself.
  EXPECT_EQ(NextInTabOrder(Control::Save, true, only_save), Control::Save);
  EXPECT_EQ(NextInTabOrder(Control::Signature, false, only_save), Control::Save);
  const auto none = [](Control) { return false; };
  // With nothing usable, the answer is nullopt rather than an endless search.
  EXPECT_EQ(NextInTabOrder(Control::Save, true, none), std::nullopt);
  EXPECT_EQ(NextInTabOrder(std::nullopt, false, none), std::nullopt);
}

// The letter after a single '&' is returned in upper case. "&&" is a plain '&', so "a&&&c" gives
// 'C' and "&&&&" gives none. A trailing '&', an empty text or a digit give none. A two-byte
// character is stepped over whole, while \x80 is one byte.
TEST(WindowKeys, MnemonicLetterOfAButtonText) {
  struct Case {
    std::string text;
    std::optional<char> letter;
  };
  const Case cases[] = {
      {kGenerateText, 'A'},                                                  // 生成(&A)
      {kSaveText, 'S'},                                                      // 保存(&S)
      {"&x", 'X'},          {"Save &as", 'A'},      {"a&&b", std::nullopt},  // "&&" is a plain "&"
      {"a&&&c", 'C'},       {"&&&&", std::nullopt}, {"x&", std::nullopt},
      {"", std::nullopt},   {"&1", std::nullopt},   {"\xD6\xD0&b", 'B'},  // 中&b
      {"\x80&q", 'Q'},  // €&q: the euro sign is one byte, the "&" no trail byte
  };
  for (const Case& c : cases) EXPECT_EQ(MnemonicLetter(c.text), c.letter) << c.text;
}

// Ctrl or Alt alone, with or without Shift, means a command and types nothing. Ctrl and Alt
// together count as AltGr and do type.
TEST(WindowKeys, WhichModifiersLetAKeyTypeItsCharacter) {
  struct Case {
    int modifiers;
    bool types;
  };
  const Case cases[] = {
      {0, true},
      {kShift, true},
      {kCtrl, false},
      {kCtrl | kShift, false},  // shortcuts such as Ctrl+V
      {kAlt, false},
      {kAlt | kShift, false},  // mnemonics
      {kCtrl | kAlt, true},
      {kCtrl | kAlt | kShift, true},  // AltGr
  };
  for (const Case& c : cases) EXPECT_EQ(KeyTypesCharacter(c.modifiers), c.types) << c.modifiers;
}

TEST(WindowKeys, ControlsAndBoxes) {
  // ControlOf and BoxOf undo each other for every box, and no button maps to a box.
  for (const BoxRules& entry : kBoxes) EXPECT_EQ(BoxOf(ControlOf(entry.box)), entry.box);
  EXPECT_EQ(BoxOf(Control::Generate), std::nullopt);
  EXPECT_EQ(BoxOf(Control::Save), std::nullopt);
  for (const ButtonSpec* button : kButtons) EXPECT_EQ(BoxOf(button->control), std::nullopt);
}

}  // namespace
}  // namespace app
