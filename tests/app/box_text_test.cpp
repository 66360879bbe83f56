// What the edit boxes let in, on GBK text: "中" is D6 D0, "€" is 80.
#include "app/box_text.h"

#include <gtest/gtest.h>

#include <optional>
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

// What a typed character gets into: the QQ box takes digits and "-" only, the
// boxes of card text only characters that have a GBK form, the path box any.
TEST(BoxText, TypedCharacters) {
  struct Case {
    char32_t c;
    bool qq;         // the QQ box takes it
    bool card_text;  // the nickname, signature and impression boxes take it
    bool path;       // the avatar path box takes it
  };
  const Case cases[] = {
      {U'0', true, true, true},         {U'9', true, true, true},       {U'-', true, true, true},
      {U'a', false, true, true},        {U'.', false, true, true},      {U' ', false, true, true},
      {U'+', false, true, true},        {U'\x4E2D', false, true, true},  // 中
      {U'\x20AC', false, true, true},                                    // €, 0x80 in GBK
      {U'\x00B7', false, true, true},                                    // ·, A1A4 in GBK
      {U'\x00E9', false, true, true},                                    // é, a pinyin letter of GBK
      {U'\x00EB', false, false, true},                                   // ë: none in GBK
      {U'\x0107', false, false, true},                                   // ć
      {U'\xAC00', false, false, true},                                   // 가
      {U'\x1F600', false, false, true},                                  // 😀
      {U'\xD83D', false, false, true},  // half of a surrogate pair, as a WM_CHAR brings it
      {U'\xFFFD', false, false, true},  // the replacement character: "?" on the card
      {U'\b', true, true, true},        // control characters pass
  };
  for (const Case& c : cases) {
    const auto code = static_cast<unsigned>(c.c);
    EXPECT_EQ(AcceptsTypedCharacter(RulesOf(Box::QqNumber), c.c), c.qq) << code;
    for (const Box box : {Box::Nickname, Box::Signature, Box::Impression})
      EXPECT_EQ(AcceptsTypedCharacter(RulesOf(box), c.c), c.card_text) << code;
    EXPECT_EQ(AcceptsTypedCharacter(RulesOf(Box::AvatarPath), c.c), c.path) << code;
  }
}

// An insertion (typed, composed, pasted or dropped) in the toolkit's UTF-16:
// the characters without a GBK form are left out of a box of card text and
// the rest stays; then one line, within the byte limit. Nothing at all goes
// in (nullopt) when none of it is left: the box stays as it was.
TEST(BoxText, FitUtf16Insertion) {
  struct Case {
    Box box;
    std::u16string inserted;
    std::size_t kept_bytes;
    std::optional<std::u16string> expected;
  };
  const Case cases[] = {
      {Box::Nickname, u"Zo\u00EB", 0, u"Zo"},
      {Box::Nickname, u"a\U0001F600b", 4, u"ab"},
      {Box::Nickname, u"\u00EB", 0, std::nullopt},
      {Box::Nickname, u"\U0001F600\U0001F600", 0, std::nullopt},
      {Box::Nickname, u"\xD83D", 0, std::nullopt},  // a lone surrogate
      {Box::Nickname, u"", 4, u""},                 // nothing to insert is no refusal
      // Left-out characters take no room: 禾木小站 fits the 8 bytes left.
      {Box::Nickname, u"\u79BE\u00EB\u6728\u5C0F\u7AD9\u4F60", 4, u"\u79BE\u6728\u5C0F\u7AD9"},
      {Box::Signature, u"na\u00EFve \u20AC5\r\nnext", 0, u"nave \u20AC5"},
      {Box::Signature, u"caf\u00E9", 0, u"caf\u00E9"},  // é is a pinyin letter of GBK
      {Box::Impression, u"\u7231\u7B11\u3001\U0001F600\u65C5\u884C", 0, u"\u7231\u7B11\u3001\u65C5\u884C"},
      // Pasted text is not filtered by digits.
      {Box::QqNumber, u"abc\u00EB", 0, u"abc"},
      {Box::QqNumber, u"12345678901", 0, u"1234567890"},
      // The path box takes any character: a path is the system's.
      {Box::AvatarPath, u"/home/zo\u00EB/\U0001F600.jpg", 0, u"/home/zo\u00EB/\U0001F600.jpg"},
      {Box::AvatarPath, u"/a\r\n/b", 0, u"/a"},
  };
  for (const Case& c : cases) {
    const auto kept = FitUtf16Insertion(RulesOf(c.box), c.inserted, c.kept_bytes);
    EXPECT_EQ(kept, c.expected) << static_cast<int>(c.box) << " " << c.inserted.size() << " units";
  }
}

// A paste puts the clipboard's text in; with no text on the clipboard (a
// picture) it changes nothing, where an empty insertion would delete the
// selection.
TEST(BoxText, APasteWithNoTextChangesNothing) {
  for (const Box box : {Box::Nickname, Box::QqNumber, Box::Signature, Box::Impression, Box::AvatarPath}) {
    EXPECT_EQ(PastedText(RulesOf(box), u"", 2), std::nullopt) << static_cast<int>(box);
    EXPECT_EQ(FitUtf16Insertion(RulesOf(box), u"", 2), std::u16string()) << static_cast<int>(box);
    EXPECT_EQ(PastedText(RulesOf(box), u"12", 2), std::u16string(u"12")) << static_cast<int>(box);
  }
  EXPECT_EQ(PastedText(RulesOf(Box::Nickname), u"\u00EB", 2), std::nullopt);
}

}  // namespace
}  // namespace app
