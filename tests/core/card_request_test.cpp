/*
 * These tests cover the checks that turn a card request's UTF-8 texts into GBK sized for the
 * window's one-line boxes, and the option rows that read ticks and the avatar fit from text.
 * CheckText is tested directly. CheckCardRequest is tested next: it prefixes each refusal with the
 * given prefix and the text's option name, and it fills in the window's initial texts and the
 * stretch fit where the request leaves them out. FindCardOption finds ticks and fit but not
 * nickname.
 */
#include <gtest/gtest.h>

#include "card/card_request.h"
#include "card/initial_texts.h"

namespace {

// For each case, gbk is set when the text is accepted and refusal when it is refused. A limit of 0
// sets no length bound: the ten-character case is 20 GBK bytes and is accepted at 0.
struct TextCase {
  const char* utf8;
  std::size_t limit;
  const char* gbk;      // when accepted
  const char* refusal;  // when refused
};

// 名 C3 FB, 片 C6 AC.
const TextCase kTextCases[] = {
    {"KW-T", 12, "KW-T", nullptr},
    {"名片", 4, "\xC3\xFB\xC6\xAC", nullptr},
    {"名片x", 4, nullptr, "label: 5 bytes in GBK, more than the 4 the window's box holds"},
    {"一二三四五六七八九十", 0, "\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF\xB0\xCB\xBE\xC5\xCA\xAE",
     nullptr},
    {"a\nb", 0, nullptr, "label: a line break at byte 2, where the window's box holds one line"},
    {"名\r\n片", 0, nullptr, "label: a line break at byte 4, where the window's box holds one line"},
    {"ab\r", 0, nullptr, "label: a line break at byte 3, where the window's box holds one line"},
    {"", 12, "", nullptr},
    {"Zoë", 0, nullptr, "label: \"ë\" (U+00EB) has no GBK form"},
    {"smile \xF0\x9F\x98\x80", 0, nullptr, "label: \"\xF0\x9F\x98\x80\" (U+1F600) has no GBK form"},
    {"ab\xFF", 0, nullptr, "label: not valid UTF-8 at byte 3"},
    {"\xC0\xAF", 0, nullptr, "label: not valid UTF-8 at byte 1"},       // overlong "/"
    {"x\xED\xA0\x80", 0, nullptr, "label: not valid UTF-8 at byte 2"},  // a surrogate
    {"\xE5\x90", 0, nullptr, "label: not valid UTF-8 at byte 1"},       // cut short
};

TEST(CardRequest, ChecksOneTextAsTheWindowHoldsIt) {
  for (const TextCase& c : kTextCases) {
    // gbk starts as "untouched" so that an accepted case proves CheckText wrote the output.
    std::string gbk = "untouched";
    // Byte positions in refusals are 1-based positions in the UTF-8 input. In "名\r\n片", 名 takes
    // three bytes, so the break is at byte 4.
    const auto refusal = card::CheckText("label", c.utf8, c.limit, gbk);
    if (c.refusal) {
      EXPECT_EQ(refusal.value_or("accepted"), c.refusal) << c.utf8;
    } else {
      // The streamed *refusal is evaluated only when the expectation fails, which is exactly when
      // refusal holds a value.
      EXPECT_FALSE(refusal) << c.utf8 << ": " << *refusal;
      EXPECT_EQ(gbk, c.gbk) << c.utf8;
    }
  }
}

TEST(CardRequest, ChecksEveryTextUnderItsNameAndLimit) {
  struct Case {
    // A member pointer picks which CardTexts field receives the value, so one loop checks each
    // text under its own name.
    std::string card::CardTexts::*text;
    const char* value;
    const char* refusal;
  };
  // Seven Chinese characters take 14 GBK bytes against the nickname's 12, and eleven digits exceed
  // the QQ box's 10.
  const Case cases[] = {
      {&card::CardTexts::nickname, "一二三四五六七",
       "--nickname: 14 bytes in GBK, more than the 12 the window's box holds"},
      {&card::CardTexts::qq_number, "12345678901", "--qq: 11 bytes in GBK, more than the 10 the window's box holds"},
      {&card::CardTexts::signature, "Zoë", "--signature: \"ë\" (U+00EB) has no GBK form"},
      {&card::CardTexts::impression, "\xFF", "--impression: not valid UTF-8 at byte 1"},
      {&card::CardTexts::signature, "first line\nsecond line",
       "--signature: a line break at byte 11, where the window's box holds one line"},
  };
  for (const Case& c : cases) {
    card::CardRequest request;
    request.texts.*c.text = c.value;
    card::CheckedCard checked;
    // The prefix "--" joined to the option name gives, for example, "--nickname" in the refusal.
    EXPECT_EQ(card::CheckCardRequest(request, "--", checked).value_or("accepted"), c.refusal);
  }
}

TEST(CardRequest, LeftOutTextsAreTheWindowsInitialOnes) {
  card::CardRequest request;
  request.ticks = 7;
  card::CheckedCard checked;
  ASSERT_FALSE(card::CheckCardRequest(request, "", checked));
  EXPECT_EQ(checked.inputs.nickname, card::kInitialNickname);
  EXPECT_EQ(checked.inputs.qq_number, card::kInitialQqNumber);
  EXPECT_EQ(checked.inputs.signature, card::kInitialSignature);
  EXPECT_EQ(checked.inputs.impression, card::kInitialImpression);
  // Ticks given in the request are passed through to the checked card unchanged.
  EXPECT_EQ(checked.ticks, 7u);
}

TEST(CardRequest, ReadsTicksAsTheCounterRuns) {
  const card::CardOptionRow* ticks = card::FindCardOption("ticks");
  ASSERT_NE(ticks, nullptr);
  const struct {
    const char* text;
    std::optional<std::uint32_t> value;
  } cases[] = {{"0", 0u},
               {"4242", 4242u},
               {"4294967295", 4294967295u},
               {"4294967296", std::nullopt},
               {"-1", std::nullopt},
               {"", std::nullopt},
               {"12x", std::nullopt},
               {" 1", std::nullopt},
               {"+1", std::nullopt},
               {"0x10", std::nullopt}};
  for (const auto& c : cases) {
    card::CardRequest request;
    const auto refusal = ticks->read(c.text, request);
    // request.ticks is optional: a refused text leaves it empty, which is why it is compared with
    // std::nullopt.
    EXPECT_EQ(request.ticks, c.value) << c.text;
    if (!c.value) {
      EXPECT_EQ(refusal.value_or("accepted"),
                "\"" + std::string(c.text) + "\" is not a whole number from 0 to 4294967295");
    }
  }
  EXPECT_EQ(card::FindCardOption("nickname"), nullptr);
}

TEST(CardRequest, ReadsTheFitAndHandsItToComposing) {
  const card::CardOptionRow* fit = card::FindCardOption("fit");
  ASSERT_NE(fit, nullptr);
  const struct {
    const char* text;
    std::optional<canvas::PictureFit> value;
  } cases[] = {{"stretch", canvas::PictureFit::Stretch},
               {"crop", canvas::PictureFit::Crop},
               {"Crop", std::nullopt},
               {"", std::nullopt},
               {"crop ", std::nullopt},
               {"fill", std::nullopt}};
  for (const auto& c : cases) {
    card::CardRequest request;
    // Set to the other way first, so that a value left unchanged shows.
    request.fit = c.value == canvas::PictureFit::Crop ? canvas::PictureFit::Stretch : canvas::PictureFit::Crop;
    const canvas::PictureFit before = request.fit;
    const auto refusal = fit->read(c.text, request);
    if (!c.value) {
      EXPECT_EQ(refusal.value_or("accepted"), "\"" + std::string(c.text) + "\" is neither stretch nor crop");
      // A refused text leaves the fit as it was, which the opposite starting value makes visible.
      EXPECT_EQ(request.fit, before) << c.text;
      continue;
    }
    EXPECT_FALSE(refusal) << c.text;
    EXPECT_EQ(request.fit, *c.value) << c.text;
    card::CheckedCard checked;
    ASSERT_FALSE(card::CheckCardRequest(request, "", checked));
    // The fit read from the option reaches the composed inputs as avatar_fit.
    EXPECT_EQ(checked.inputs.avatar_fit, *c.value) << c.text;
  }
  // Left out: stretched, as the window starts.
  card::CheckedCard checked;
  ASSERT_FALSE(card::CheckCardRequest(card::CardRequest{}, "", checked));
  EXPECT_EQ(checked.inputs.avatar_fit, canvas::PictureFit::Stretch);
}

TEST(CardRequest, WholeNumbersWithoutARangeSayNone) {
  std::int64_t value = 0;
  // When the bounds are the int32 limits the message names no range, unlike the ticks message, and
  // negative numbers such as -5 are read.
  EXPECT_EQ(card::ReadWholeNumber("x", INT32_MIN, INT32_MAX, value).value_or("accepted"),
            "\"x\" is not a whole number");
  EXPECT_FALSE(card::ReadWholeNumber("-5", INT32_MIN, INT32_MAX, value));
  EXPECT_EQ(value, -5);
}

}  // namespace
