// What the edit boxes let in, on GBK text: "中" is D6 D0, "€" is 80.
#include "app/box_text.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

const BoxRules& RulesOf(Box box) { return kBoxes[static_cast<std::size_t>(box)]; }

TEST(BoxText, FitInsertion) {
  struct Case {
    std::string inserted;
    std::size_t kept_bytes;
    std::size_t limit;  // 0: none
    std::size_t bytes;
    std::size_t characters;
    bool refused;
  };
  const std::string kHemu = "\xBA\xCC\xC4\xBE\xD0\xA1\xD5\xBE\xC4\xE3\xBA\xC3";  // 禾木小站你好, 12 bytes
  const Case cases[] = {
      {"abc", 0, 0, 3, 3, false},
      {"", 4, 12, 0, 0, false},  // nothing to insert is no refusal
      // A box holds one line: the text before the first line break.
      {"abc\r\ndef", 0, 0, 3, 3, false},
      {"abc\ndef", 0, 0, 3, 3, false},
      {"abc\rdef", 7, 12, 3, 3, false},
      {"\r\nabc", 0, 0, 0, 0, true},
      {"\xD6\xD0\r\n\xD6\xD0", 0, 0, 2, 1, false},
      // Within the byte limit: leading whole characters.
      {kHemu, 4, 12, 8, 4, false},
      {"\xD6\xD0\xCE\xC4", 10, 12, 2, 1, false},
      {"\xD6\xD0\xCE\xC4", 11, 12, 0, 0, true},
      {"12345678", 4, 12, 8, 8, false},
      {"123456789", 4, 12, 8, 8, false},
      {"a", 12, 12, 0, 0, true},
      {"a", 14, 12, 0, 0, true},  // already past the limit: nothing more
      {"ab\r\n\xD6\xD0", 0, 12, 2, 2, false},
      // The euro sign is one byte and one character.
      {"\x80\xD6\xD0", 10, 12, 1, 1, false},
      {"\x80\xD6\xD0", 9, 12, 3, 2, false},
      {"\x80\x80", 11, 12, 1, 1, false},
      {"\xD6\xD0\x80", 9, 12, 3, 2, false},
      {"\xD6\xD0\x80", 8, 12, 3, 2, false},
      {"\x80", 12, 12, 0, 0, true},
  };
  for (const Case& c : cases) {
    const KeptInsertion kept = FitInsertion(c.inserted, c.kept_bytes, c.limit);
    EXPECT_EQ(kept.bytes, c.bytes) << c.inserted << " " << c.kept_bytes;
    EXPECT_EQ(kept.characters, c.characters) << c.inserted << " " << c.kept_bytes;
    EXPECT_EQ(kept.refused, c.refused) << c.inserted << " " << c.kept_bytes;
  }
}

TEST(BoxText, TheQqBoxFiltersTypedCharacters) {
  struct Case {
    char32_t c;
    bool qq;     // the QQ box takes it
    bool other;  // the nickname box takes it
  };
  const Case cases[] = {
      {U'0', true, true},       {U'9', true, true},  {U'-', true, true},  {U'a', false, true},
      {U'.', false, true},      {U' ', false, true}, {U'+', false, true}, {U'\x4E2D', false, true},  // 中
      {U'\x20AC', false, true},                                                                      // €
      {U'\b', true, true},  // control characters pass
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AcceptsTypedCharacter(RulesOf(Box::QqNumber), c.c), c.qq) << static_cast<unsigned>(c.c);
    EXPECT_EQ(AcceptsTypedCharacter(RulesOf(Box::Nickname), c.c), c.other) << static_cast<unsigned>(c.c);
  }
}

}  // namespace
}  // namespace app
