// Stepping over GBK characters: only 0x81..0xFE lead a two-byte character;
// 0x80 ("€") is one byte.
#include "app/gbk_text.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

TEST(GbkText, WholeCharacterBytes) {
  EXPECT_EQ(WholeCharacterBytes("", 0, 200), 0u);
  EXPECT_EQ(WholeCharacterBytes("abc", 0, 200), 3u);
  EXPECT_EQ(WholeCharacterBytes("abc", 1, 200), 2u);
  EXPECT_EQ(WholeCharacterBytes("a\xD6\xD0", 0, 2), 1u);
  EXPECT_EQ(WholeCharacterBytes("a\xD6\xD0", 0, 3), 3u);
  EXPECT_EQ(WholeCharacterBytes("a\xD6", 0, 200), 2u);  // a lone lead byte at the end
  EXPECT_EQ(WholeCharacterBytes("abc", 5, 200), 0u);
}

TEST(GbkText, LeadBytesAreTheRange81ToFE) {
  EXPECT_FALSE(IsGbkLeadByte(0x7F));
  EXPECT_FALSE(IsGbkLeadByte(0x80));  // the euro sign
  EXPECT_TRUE(IsGbkLeadByte(0x81));
  EXPECT_TRUE(IsGbkLeadByte(0xFE));
  EXPECT_FALSE(IsGbkLeadByte(0xFF));
}

// "€" is 0x80, "中" is D6 D0.
TEST(GbkText, EuroSignAndDoubleByteCharactersAtTheEdge) {
  struct Case {
    std::string text;
    std::size_t max_bytes;
    std::size_t bytes;
    std::size_t characters;  // of the whole text
  };
  const Case cases[] = {
      {"\x80\x80\x80", 2, 2, 3},  // each euro sign is one character
      {"\x80\xD6\xD0", 1, 1, 2},  // the euro sign, not half of a character
      {"\x80\xD6\xD0", 2, 1, 2},  // the Chinese character needs two more
      {"\x80\xD6\xD0", 3, 3, 2}, {"\xD6\xD0\x80", 2, 2, 2}, {"\xD6\xD0\x80", 3, 3, 2},
      {"a\x80", 1, 1, 2},        {"\xFF\x80", 2, 2, 2},  // 0xFF leads nothing either
      {"\x81\x80", 2, 2, 1},                             // 0x80 trails a lead byte
      {"\x80\xD6", 2, 2, 2},                             // a lone lead byte at the end counts one
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WholeCharacterBytes(c.text, 0, c.max_bytes), c.bytes) << c.text << " " << c.max_bytes;
    EXPECT_EQ(GbkCharacterCount(c.text), c.characters) << c.text;
  }
}

TEST(GbkText, Utf16UnitsCountSurrogatePairsAsOneCodePoint) {
  const std::u16string text = u"a\U0001F600\u4E2D";  // a, an emoji (two units), 中
  const std::u16string_view view = text;
  EXPECT_EQ(Utf16Units(view, 0), 0u);
  EXPECT_EQ(Utf16Units(view, 1), 1u);
  EXPECT_EQ(Utf16Units(view, 2), 3u);
  EXPECT_EQ(Utf16Units(view, 3), 4u);
  EXPECT_EQ(Utf16Units(view, 9), 4u);
  const std::u16string lone =
      u"\xD800"
      u"a";  // a lone high surrogate is a code point of its own
  EXPECT_EQ(Utf16Units(std::u16string_view(lone), 1), 1u);
}

}  // namespace
}  // namespace app
