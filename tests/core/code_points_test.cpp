#include <gtest/gtest.h>

#include "canvas/code_points.h"

namespace {

TEST(CodePoints, DecodesEachSequenceLengthAndKeepsStrayBytes) {
  struct Case {
    const char* what;
    std::string_view utf8;
    std::u32string expected;
  };
  const Case cases[] = {
      {"empty", "", U""},
      {"ASCII", "a(1)", U"a(1)"},
      {"two bytes", "\xC3\xAB", U"\u00EB"},
      {"three bytes", "\xE5\xA4\xA9", U"\u5929"},  // 天
      {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
      {"mixed", "7565\xE5\xA4\xA9", U"7565\u5929"},
      // Cut short at the end: each byte left stands alone, nothing is read past it.
      {"cut three-byte sequence", std::string_view("\xE5\xA4", 2), U"\u00E5\u00A4"},
      {"lone continuation byte", "\x80x", U"\u0080x"},
  };
  for (const Case& c : cases) EXPECT_EQ(canvas::CodePoints(c.utf8), c.expected) << c.what;
}

}  // namespace
