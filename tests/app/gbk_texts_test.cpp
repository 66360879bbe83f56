// The window's and the card's texts are written as UTF-8 in a table and
// converted to GBK by the build: each must convert back and forth through the
// program's own GBK conversion, and be the bytes the program has always shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "app/app_texts.h"
#include "app/card_actions.h"
#include "app/window_texts.h"
#include "card/card_texts.h"
#include "card/initial_texts.h"
#include "card/split_text.h"
#include "platform/gbk.h"

namespace {

// Works on any table whose rows have `name`, `utf8` and `gbk`. SCOPED_TRACE names the failing row,
// and every row is checked even after one fails.
template <typename Table>
void ExpectEachRoundTrips(const Table& table) {
  for (const auto& text : table) {
    SCOPED_TRACE(std::string(text.name));
    // An empty pair would convert to itself both ways, so this keeps an empty entry from passing.
    EXPECT_FALSE(text.gbk.empty());
    EXPECT_EQ(platform::GbkFromUtf8(text.utf8), text.gbk);
    EXPECT_EQ(platform::Utf8FromGbk(text.gbk), text.utf8);
  }
}

// Both the card's table and the window's table go through the same round trip.
TEST(GbkTexts, EachConvertsBackAndForth) {
  ExpectEachRoundTrips(card::texts::kAllTexts);
  ExpectEachRoundTrips(app::texts::kAllTexts);
}

// A text's name and the bytes it had when it was written out by hand as escapes.
struct Pinned {
  std::string_view name;
  std::string_view gbk;
};

// A linear search by name. ASSERT_NE returns from this helper only, so a name missing from the
// table is reported and the calling loop goes on to its other rows.
template <typename Table>
void ExpectBytes(const Table& table, std::string_view name, std::string_view bytes) {
  const auto found = std::find_if(table.begin(), table.end(), [&](const auto& t) { return t.name == name; });
  ASSERT_NE(found, table.end()) << name;
  EXPECT_EQ(found->gbk, bytes) << name;
}

// Each pinned row must exist under its name and hold exactly these bytes, not just bytes that
// convert to the same UTF-8.
TEST(GbkTexts, AreTheBytesShownBefore) {
  const Pinned card_rows[] = {
      {"kInitialSignature", "\xBA\xCC\xC4\xBE\xD0\xA1\xD5\xBE  Hemu.Example"},
      {"kInitialImpression", "\xA1\xBA\xC7\xEB\xCC\xED\xBC\xD3QQ581264079\xA3\xA1\xA1\xBB "},
      {"kTagDelimiter", "\xA1\xA2"},
      {"kFirstDayCount", "7565\xCC\xEC"},
      {"kSecondDayCount", "88\xCC\xEC"},
  };
  // Card names are looked up in the card's table only.
  for (const Pinned& row : card_rows) ExpectBytes(card::texts::kAllTexts, row.name, row.gbk);

  const Pinned app_rows[] = {
      {"kNicknameLabel", "\xEA\xC7\xB3\xC6\xA3\xBA"},
      {"kQqNumberLabel", "Q  Q\xA3\xBA"},
      {"kSignatureLabel", "\xC7\xA9\xC3\xFB\xA3\xBA"},
      {"kImpressionLabel", "\xD3\xA1\xCF\xF3\xA3\xBA"},
      {"kAvatarPathLabel", "QQ\xD0\xE3\xA3\xBA"},
      {"kGenerateText", "\xC9\xFA\xB3\xC9(&A)"},
      {"kSaveText", "\xB1\xA3\xB4\xE6(&S)"},
      {"kPictureFileTypeDescription",
       "\xCD\xBC\xC6\xAC\xCE\xC4\xBC\xFE\xA3\xA8*.jpg\xA3\xAC*.gif\xA3\xAC*.bmp\xA3\xA9"},
      {"kAllPicturesFileTypeDescription",
       "\xCB\xF9\xD3\xD0\xCD\xBC\xC6\xAC\xA3\xA8*.jpg\xA3\xAC*.jpeg\xA3\xAC*.jpe\xA3\xAC"
       "*.jfif\xA3\xAC*.png\xA3\xAC*.gif\xA3\xAC*.bmp\xA3\xAC*.webp\xA3\xAC*.heic\xA3\xAC"
       "*.heif\xA3\xAC*.avif\xA3\xAC*.ico\xA3\xAC*.cur\xA3\xAC*.pcx\xA3\xA9"},
      {"kCopyPictureItem", "\xB8\xB4\xD6\xC6\xCD\xBC\xC6\xAC(&C)"},
      {"kSaveAsItem", "\xC1\xED\xB4\xE6\xCE\xAA(&A)\xA1\xAD"},
      {"kKeepProportionsItem", "\xB1\xA3\xB3\xD6\xB1\xC8\xC0\xFD(&K)"},
      {"kJpegFileType", "JPEG \xCD\xBC\xC6\xAC\xA3\xA8*.jpg\xA3\xA9"},
      {"kPngFileType", "PNG \xCD\xBC\xC6\xAC\xA3\xA8*.png\xA3\xA9"},
      {"kCopyFailedCaption", "\xB8\xB4\xD6\xC6\xCA\xA7\xB0\xDC"},
      {"kCopyFailedText", "\xBC\xF4\xCC\xF9\xB0\xE5\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB"},
      {"kSuccessCaption", "\xB1\xA3\xB4\xE6\xB3\xC9\xB9\xA6"},
      {"kSuccessText", "\xB9\xA7\xCF\xB2\xC4\xFA\xA3\xAC\xB1\xA3\xB4\xE6\xB3\xC9\xB9\xA6\xA3\xA1"},
      {"kFailureCaption", "\xB1\xA3\xB4\xE6\xCA\xA7\xB0\xDC"},
      {"kSnapshotEmptyText",
       "\xC3\xFB\xC6\xAC\xBD\xD8\xCD\xBC\xCE\xAA\xBF\xD5\xA3\xAC"
       "\xC3\xBB\xD3\xD0\xD0\xB4\xC8\xEB\xC1\xD9\xCA\xB1\xCE\xC4\xBC\xFE\xA3\xBA"},
      {"kCanvasAccessibleName", "\xC3\xFB\xC6\xAC"},
      {"kWideColon", "\xA3\xBA"},
      {"kPartBreak", "\xA3\xBB"},
      {"kCardNotWrittenText", "\xC3\xFB\xC6\xAC\xCE\xC4\xBC\xFE\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB\xA3\xBA"},
  };
  // Window names are looked up in app::texts::kAllTexts.
  for (const Pinned& row : app_rows) ExpectBytes(app::texts::kAllTexts, row.name, row.gbk);
}

// The texts put together from pieces, and those the rest of the program names.
TEST(GbkTexts, PutTogetherAsBefore) {
  // The caption is compared whole, which covers the spaces between its parts.
  EXPECT_EQ(app::kWindowCaption, "Pinwell \xBA\xCC\xC4\xBE\xD0\xA1\xD5\xBE hemu.example");
  EXPECT_EQ(app::kCreditText,
            "\xB1\xBE\xC8\xED\xBC\xFE\xD3\xC9 KW-T\xA3\xA8"
            "581264079\xA3\xA9\xD6\xC6\xD7\xF7\r\n\xBA\xCC\xC4\xBE\xD0\xA1\xD5\xBE  Hemu.Example");
  // Counts bytes: 8 escaped, 11 ASCII, 4 escaped and a trailing space make 24.
  EXPECT_EQ(card::kInitialImpression.size(), 24U);
  // The named constant the program uses must hold the same bytes as the pinned kTagDelimiter row.
  EXPECT_EQ(card::kTagDelimiter, "\xA1\xA2");
  EXPECT_EQ(app::kSaveAsItem, "\xC1\xED\xB4\xE6\xCE\xAA(&A)\xA1\xAD");
}

}  // namespace
