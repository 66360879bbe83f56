#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/win32/byte_limit.h"
#include "app/win32/canvas_view.h"
#include "app/win32/win32_toolkit.h"
#include "app/window_keys.h"
#include "app/window_layout.h"

namespace {

using app::win32::FittingUnits;
using app::win32::InsertionFits;
using app::win32::PastedInsertion;

// The window's key codes are the system's virtual key codes.
TEST(HandlerKeyCode, KeypadKeysGiveTheMainKeyboardCodes) {
  struct Case {
    int key;
    int expected;
  };
  const Case cases[] = {
      {VK_NUMPAD0, '0'},           {VK_NUMPAD5, '5'},     {VK_NUMPAD9, '9'},    {VK_SUBTRACT, VK_OEM_MINUS},
      {VK_DECIMAL, VK_OEM_PERIOD}, {VK_DIVIDE, VK_OEM_2}, {VK_RETURN, 13},      {'A', 'A'},
      {VK_MULTIPLY, VK_MULTIPLY},  {VK_ADD, VK_ADD},      {VK_SHIFT, VK_SHIFT}, {VK_F1, VK_F1},
  };
  for (const Case& c : cases) EXPECT_EQ(app::HandlerKeyCode(c.key), c.expected) << c.key;
  EXPECT_EQ(app::kKeyTab, VK_TAB);
  EXPECT_EQ(app::kKeyEscape, VK_ESCAPE);
  EXPECT_EQ(app::kKeyLeft, VK_LEFT);
  EXPECT_EQ(app::kKeyDown, VK_DOWN);
  EXPECT_EQ(app::kKeyContextMenu, VK_APPS);
  EXPECT_EQ(app::kKeyF1, VK_F1);
}

TEST(ByteLimit, CountsGbkBytesOfWholeCharacters) {
  struct Case {
    const wchar_t* text;
    std::size_t max_bytes;
    std::size_t units;
  };
  const Case cases[] = {
      {L"abc", 2, 2},
      {L"\x79BE\x6728", 3, 1},  // 禾木: the second character needs 2 more bytes
      {L"\x79BE\x6728", 4, 2},
      {L"a\x79BE", 2, 1},  // no half characters
      {L"\xD83D\xDE00"
       L"b",
       1, 2},  // an emoji becomes one "?" and is never split
      {L"", 5, 0},
      {L"\x20AC"
       L"\x79BE",
       1, 1},  // the euro sign is the one byte 0x80
      {L"\x20AC"
       L"\x79BE",
       2, 1},
      {L"\x20AC"
       L"\x79BE",
       3, 2},
      {L"\x79BE\x20AC", 3, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(FittingUnits(c.text, c.max_bytes), c.units) << c.max_bytes;
}

const app::BoxRules& RulesOf(app::Box box) { return app::kBoxes[static_cast<std::size_t>(box)]; }

TEST(ByteLimit, InsertionReplacesTheSelection) {
  const app::BoxRules& nickname = RulesOf(app::Box::Nickname);
  // Six Chinese characters fill the 12 bytes of the nickname box.
  const std::wstring full = L"\x4E00\x4E01\x4E02\x4E03\x4E04\x4E05";
  EXPECT_FALSE(InsertionFits(nickname, full, 6, 6, L"a"));
  EXPECT_TRUE(InsertionFits(nickname, full, 5, 6, L"\x4E00"));  // over a selected character
  EXPECT_FALSE(InsertionFits(nickname, full, 5, 6, L"ab\x4E00"));
  EXPECT_TRUE(InsertionFits(nickname, L"KW-T", 4, 4, L"12345678"));
  EXPECT_FALSE(InsertionFits(nickname, L"KW-T", 4, 4, L"123456789"));
  EXPECT_TRUE(InsertionFits(nickname, L"KW-T", 0, 4, L"123456789012"));  // the selection goes
  EXPECT_FALSE(InsertionFits(nickname, L"KW-T", 4, 4, L"\x00EB"));       // ë has no GBK form
  EXPECT_TRUE(InsertionFits(RulesOf(app::Box::AvatarPath), L"C:\\", 3, 3, L"\x00EB"));
}

TEST(ByteLimit, APasteKeepsWhatTheBoxTakes) {
  const app::BoxRules& nickname = RulesOf(app::Box::Nickname);
  const app::BoxRules& signature = RulesOf(app::Box::Signature);
  struct Case {
    const app::BoxRules& box;
    const wchar_t* current;
    std::size_t start, end;
    const wchar_t* pasted;
    std::optional<std::wstring> expected;
  };
  const Case cases[] = {
      {signature, L"", 0, 0, L"abc\r\ndef", L"abc"},
      {signature, L"x", 1, 1, L"abc\ndef", L"abc"},
      {nickname, L"KW-T", 4, 4, L"\x79BE\x6728\x5C0F\x7AD9\x4F60\x597D", L"\x79BE\x6728\x5C0F\x7AD9"},
      {nickname, L"abcdefghij", 10, 10, L"\x20AC\x4E2D", L"\x20AC"},
      // Characters without a GBK form are left out, the rest stays.
      {nickname, L"KW-T", 0, 4, L"Zo\x00EB \xD83D\xDE00!", L"Zo !"},
      // None of it goes in: the box, its selection included, stays as it is.
      {nickname, L"abcdefghijkl", 11, 12, L"\x4E2D", std::nullopt},
      {signature, L"abc", 0, 3, L"\r\nabc", std::nullopt},
      {nickname, L"abc", 0, 3, L"\x00EB\xD83D\xDE00", std::nullopt},
      // No text on the clipboard (a picture): the selection stays.
      {signature, L"abc", 0, 3, L"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PastedInsertion(c.box, c.current, c.start, c.end, c.pasted), c.expected) << c.current << " " << c.pasted;
}

TEST(CanvasView, DibRowsAreBgrAndPaddedToFourBytes) {
  // Two rows of three pixels: 9 bytes each, padded to 12.
  const std::uint8_t rgb[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  const std::vector<std::uint8_t> dib = app::win32::DibRowsFromRgb(rgb, 3, 2);
  const std::vector<std::uint8_t> expected = {3,  2,  1,  6,  5,  4,  9,  8,  7,  0, 0, 0,
                                              12, 11, 10, 15, 14, 13, 18, 17, 16, 0, 0, 0};
  EXPECT_EQ(dib, expected);
}

TEST(DialogFilter, DescriptionThenPatternsEachEndedByNul) {
  const std::vector<app::FileType> types = {
      {"\xCD\xBC\xC6\xAC", {"*.jpg", "*.gif", "*.bmp"}},  // 图片
  };
  const std::wstring expected(L"\x56FE\x7247\0*.jpg;*.gif;*.bmp\0\0", 22);
  EXPECT_EQ(app::win32::DialogFilter(types), expected);
}

}  // namespace
