/*
 * These tests cover what CardCanvas paints. That is the background picture tiled from the top
 * left, or the button face colour when the bytes give no picture; pictures scaled into and clipped
 * to a rectangle; text placed below its corner, broken at CR or LF and cut at the right edge; and
 * how often the change listener is called. Most tests compare every pixel with a bare canvas
 * through Changed, which reduces the differences to one bounding box. The last test requires
 * DrawPictureBytes to match decoding first and then calling DrawPicture, for good, broken and
 * empty inputs and for rectangles inside, across or outside the canvas.
 */
#include <gtest/gtest.h>

#include "canvas/card_canvas.h"
#include "canvas/font_face.h"
#include "canvas/formats/decode_picture.h"
#include "card/card_background.h"
#include "tests/support/picture_files.h"

namespace {

using canvas::CardCanvas;
using canvas::Region;
using canvas::Rgb;
using testing_pictures::Bytes;

// A canvas built without background bytes is filled with this colour, so it is the bare colour for
// most tests below.
constexpr Rgb kFace = canvas::RgbFromColorRef(CardCanvas::kButtonFaceColor);

// Pixels that differ from the bare canvas, as a bounding box.
struct Box {
  // x0 and y0 start huge and x1 and y1 start at -1, so the first differing pixel sets all four
  // through min and max; a negative x1 means no pixel differed.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool Empty() const { return x1 < 0; }
};

Box Changed(const CardCanvas& canvas, Rgb bare) {
  Box b;
  for (int y = 0; y < CardCanvas::kHeight; ++y)
    for (int x = 0; x < CardCanvas::kWidth; ++x)
      if (!(canvas.PixelAt(x, y) == bare)) {
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
      }
  return b;
}

// The cases fit points times dpi over 72, rounded to nearest. For example, 10pt at 96 dpi is
// 13.33, giving 13; 10pt at 120 dpi is 16.67, giving 17; and zero or negative points give 0.
TEST(CardCanvas, FontSizesInPixels) {
  struct Case {
    int points, dpi, pixels;
  };
  for (const Case c : {Case{9, 96, 12}, Case{10, 96, 13}, Case{9, 120, 15}, Case{10, 120, 17}, Case{0, 96, 0},
                       Case{-5, 96, 0}, Case{3, 96, 4}})
    EXPECT_EQ(CardCanvas::PixelHeightForPoints(c.points, c.dpi), c.pixels) << c.points << "pt at " << c.dpi;
}

// The sizes 12 and 13 are what 9pt and 10pt give at 96 dpi, the sizes the card's texts use.
TEST(CardCanvas, UiFontHasCrispStrikesAtTheCardSizes) {
  canvas::FontFace font = canvas::OpenUiFont();
  ASSERT_TRUE(font.Usable());
  EXPECT_TRUE(font.HasStrike(12));
  EXPECT_TRUE(font.HasStrike(13));
}

TEST(CardCanvas, StartsWithTheBackgroundPicture) {
  canvas::FontFace font = canvas::OpenUiFont();
  CardCanvas canvas(font, card::CardBackgroundBytes());
  const auto bg = canvas::DecodePicture(card::CardBackground());
  ASSERT_TRUE(bg);
  for (int y : {0, 80, 158})
    for (int x : {0, 136, 272}) {
      // This indexes the decoded picture's rows, 275 pixels of three bytes each; for (136, 80) the
      // index is (80 * 275 + 136) * 3 = 66408.
      const std::size_t i = (static_cast<std::size_t>(y) * 275 + static_cast<std::size_t>(x)) * 3;
      EXPECT_EQ(canvas.PixelAt(x, y), (Rgb{bg->rgb[i], bg->rgb[i + 1], bg->rgb[i + 2]})) << x << "," << y;
    }
}

TEST(CardCanvas, BytesThatAreNoPictureLeaveTheFaceColour) {
  canvas::FontFace font = canvas::OpenUiFont();
  CardCanvas canvas(font, card::CardBackgroundBytes());
  // The undecodable bytes replace the good background, so the whole canvas falls back to the face
  // colour.
  canvas.SetBackgroundPicture({'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'});
  EXPECT_FALSE(canvas.HasBackgroundPicture());  // dropped, not decoded again
  EXPECT_TRUE(Changed(canvas, kFace).Empty());
}

TEST(CardCanvas, SmallBackgroundIsTiledFromTheTopLeft) {
  canvas::FontFace font = canvas::OpenUiFont();
  CardCanvas canvas(font);
  // A 2 x 1 picture, red then blue, repeats every two columns on every row, so column 270 is red
  // and column 271 is blue at any y.
  canvas.SetBackgroundPicture(testing_pictures::Bmp24(2, 1, {{255, 0, 0}, {0, 0, 255}}));
  EXPECT_EQ(canvas.PixelAt(0, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(canvas.PixelAt(1, 0), (Rgb{0, 0, 255}));
  EXPECT_EQ(canvas.PixelAt(270, 158), (Rgb{255, 0, 0}));
  EXPECT_EQ(canvas.PixelAt(271, 3), (Rgb{0, 0, 255}));
}

TEST(CardCanvas, PictureFillsExactlyItsRectangle) {
  canvas::FontFace font = canvas::OpenUiFont();
  CardCanvas canvas(font);
  // A 100 x 150 picture scaled into 78 x 128 at (5, 5) covers x 5 to 82 and y 5 to 132 inclusive,
  // that is, the corner plus the size minus one.
  canvas.DrawPicture(canvas::DecodePicture(testing_pictures::SolidBmp(100, 150, {10, 20, 30})), 5, 5, 78, 128);
  const Box box = Changed(canvas, kFace);
  EXPECT_EQ(box.x0, 5);
  EXPECT_EQ(box.y0, 5);
  EXPECT_EQ(box.x1, 82);
  EXPECT_EQ(box.y1, 132);
  EXPECT_EQ(canvas.PixelAt(40, 70), (Rgb{10, 20, 30}));
}

TEST(CardCanvas, PictureIsClippedAndNoPictureDrawsNothing) {
  canvas::FontFace font = canvas::OpenUiFont();
  CardCanvas canvas(font);
  canvas.DrawPicture(canvas::DecodeFailure{"no picture"}, 5, 5, 78, 128);
  EXPECT_TRUE(Changed(canvas, kFace).Empty());
  // The 40 x 40 rectangle at (260, -10) is clipped: x stops at the last column, 272, and y runs
  // from 0 to -10 + 40 - 1 = 29.
  canvas.DrawPicture(canvas::DecodePicture(testing_pictures::SolidBmp(4, 4, {1, 2, 3})), 260, -10, 40, 40);
  const Box box = Changed(canvas, kFace);
  EXPECT_EQ(box.x0, 260);
  EXPECT_EQ(box.y0, 0);
  EXPECT_EQ(box.x1, 272);
  EXPECT_EQ(box.y1, 29);
}

TEST(CardCanvas, TextSitsBelowItsTopLeftCorner) {
  canvas::FontFace font = canvas::OpenUiFont();
  CardCanvas canvas(font);
  canvas.SetFontSize(9);
  // As a ColorRef, 0x0000FF is red, which is why the changed pixels below must be (255, 0, 0).
  canvas.SetTextColor(0x0000FF);
  // The text is given as GBK bytes; at 9pt the line is 12 pixels tall, so any ink must lie within
  // y 21 to 33.
  canvas.WriteTextAt(88, 21, "\xCC\xEC");  // 天
  const Box box = Changed(canvas, kFace);
  ASSERT_FALSE(box.Empty());
  EXPECT_GE(box.x0, 88);
  EXPECT_GE(box.y0, 21);
  EXPECT_LE(box.y1, 21 + 12);
  EXPECT_GE(box.y1 - box.y0, 8);  // a Chinese character nearly fills its 12 pixels
  // One-bit strike: every changed pixel is the text colour itself.
  for (int y = box.y0; y <= box.y1; ++y)
    for (int x = box.x0; x <= box.x1; ++x)
      if (!(canvas.PixelAt(x, y) == kFace)) {
        EXPECT_EQ(canvas.PixelAt(x, y), (Rgb{255, 0, 0}));
      }
}

TEST(CardCanvas, EmptyTextDrawsNothing) {
  canvas::FontFace font = canvas::OpenUiFont();
  CardCanvas canvas(font);
  canvas.WriteTextAt(88, 21, "");
  EXPECT_TRUE(Changed(canvas, kFace).Empty());
}

TEST(CardCanvas, SecondLineIsOneLineHeightPlusTwoLower) {
  canvas::FontFace font = canvas::OpenUiFont();
  CardCanvas one_line(font), two_lines(font), shifted(font);
  for (CardCanvas* c : {&one_line, &two_lines, &shifted}) c->SetFontSize(10);
  // The line step is the font's line height at 13 pixels, the 10pt size, plus two.
  const int step = font.LineHeight(13) + 2;
  two_lines.WriteTextAt(10, 10, "AB\r\nAB");
  one_line.WriteTextAt(10, 10, "AB");
  shifted.WriteTextAt(10, 10 + step, "AB");
  // The two-line text is exactly the one line drawn twice.
  one_line.WriteTextAt(10, 10 + step, "AB");
  for (int y = 0; y < CardCanvas::kHeight; ++y)
    for (int x = 0; x < CardCanvas::kWidth; ++x) ASSERT_EQ(two_lines.PixelAt(x, y), one_line.PixelAt(x, y));
  // CR alone, LF alone and LF LF each end one line.
  for (const char* text : {"AB\rAB", "AB\nAB", "AB\n\nAB"}) {
    CardCanvas c(font);
    c.SetFontSize(10);
    c.WriteTextAt(10, 10, text);
    for (int y = 0; y < CardCanvas::kHeight; ++y)
      for (int x = 0; x < CardCanvas::kWidth; ++x) ASSERT_EQ(c.PixelAt(x, y), one_line.PixelAt(x, y)) << text;
  }
  // Drawing at the second line's position must reach the canvas, otherwise the comparisons above
  // could pass with nothing drawn.
  EXPECT_FALSE(Changed(shifted, kFace).Empty());
}

TEST(CardCanvas, LongTextIsCutAtTheRightEdgeWithoutWrapping) {
  canvas::FontFace font = canvas::OpenUiFont();
  CardCanvas canvas(font);
  canvas.SetFontSize(10);
  // Thirty W's from x 250 run far past the edge; ink must stop at column 272 and stay within one
  // 13-pixel line, so nothing wraps.
  canvas.WriteTextAt(250, 50, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
  const Box box = Changed(canvas, kFace);
  EXPECT_EQ(box.x1, 272);
  EXPECT_LT(box.y1, 50 + 13);
  EXPECT_GE(box.y0, 50);
}

TEST(CardCanvas, KeepsDrawingsUntilTheBackgroundIsSetAgain) {
  canvas::FontFace font = canvas::OpenUiFont();
  CardCanvas canvas(font, card::CardBackgroundBytes());
  // This snapshots the RGB buffer, width times height times three bytes, before anything is drawn.
  const std::vector<std::uint8_t> bare(canvas.Pixels(), canvas.Pixels() + CardCanvas::kWidth * CardCanvas::kHeight * 3);
  int changes = 0;
  canvas.SetChangeListener([&] { ++changes; });
  canvas.SetFontSize(9);
  canvas.WriteTextAt(88, 5, "KW-T");
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(std::equal(bare.begin(), bare.end(), canvas.Pixels()));
  // Setting the background again, even with the same bytes, paints it over the text and calls the
  // listener a second time.
  canvas.SetBackgroundPicture(card::CardBackgroundBytes());
  EXPECT_TRUE(std::equal(bare.begin(), bare.end(), canvas.Pixels()));
  EXPECT_EQ(changes, 2);
}

// A JPEG whose rows all decode but which then fails: a quantization table with
// a bad index sits between the scan and the end marker.
Bytes FailsAfterItsRows(Bytes jpeg) {
  // The segment length 0x0043 is 67: two length bytes, the index byte and the 64 table entries
  // appended next.
  const Bytes bad_table = {0xFF, 0xDB, 0x00, 0x43, 0x0F};
  // end() - 2 places the segment before the final two-byte end marker, so it comes after the scan.
  jpeg.insert(jpeg.end() - 2, bad_table.begin(), bad_table.end());
  jpeg.insert(jpeg.end() - 2, 64, std::uint8_t{1});
  return jpeg;
}

TEST(CardCanvas, DrawingBytesMatchesDrawingTheDecodedPicture) {
  canvas::FontFace font = canvas::OpenUiFont();
  std::vector<std::uint8_t> samples(40 * 30 * 3);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint8_t>(i * 37 % 253);
  const Bytes colour = testing_pictures::Jpeg(40, 30, 3, samples);
  Bytes truncated = colour;
  // Cutting the bytes to two thirds makes the decode stop part way through the data.
  truncated.resize(truncated.size() * 2 / 3);
  // This confirms the helper really makes decoding fail; otherwise its case would only repeat a
  // successful picture.
  ASSERT_FALSE(canvas::DecodePicture(FailsAfterItsRows(colour)));
  struct Picture {
    const char* name;
    Bytes bytes;
  };
  const Picture pictures[] = {
      {"colour jpeg", colour},
      {"grey jpeg",
       testing_pictures::Jpeg(40, 30, 1, std::vector<std::uint8_t>(samples.begin(), samples.begin() + 1200))},
      {"truncated jpeg", truncated},
      {"jpeg failing after its rows", FailsAfterItsRows(colour)},
      {"arithmetic-coded jpeg", testing_pictures::Jpeg(40, 30, 3, samples, true)},
      {"bmp", testing_pictures::SolidBmp(7, 9, {10, 20, 30})},
      {"no picture", {'n', 'o', 'n', 'e', '!', '!', '!'}},
      {"empty", {}},
  };
  // The rectangles are: inside the canvas, at the origin at the picture's size, across the
  // bottom-right edge, across the top-left edge, wholly right of the canvas, and zero width.
  const Region rectangles[] = {{5, 5, 78, 128},    {0, 0, 40, 30},   {250, 140, 60, 50},
                               {-20, -10, 33, 17}, {300, 5, 10, 10}, {5, 5, 0, 10}};
  for (const Picture& p : pictures)
    for (const Region& r : rectangles) {
      CardCanvas expected(font, card::CardBackgroundBytes()), drawn(font, card::CardBackgroundBytes());
      int expected_changes = 0, drawn_changes = 0;
      expected.SetChangeListener([&] { ++expected_changes; });
      drawn.SetChangeListener([&] { ++drawn_changes; });
      expected.DrawPicture(canvas::DecodePicture(p.bytes), r.x, r.y, r.width, r.height);
      drawn.DrawPictureBytes(p.bytes, r.x, r.y, r.width, r.height);
      const std::string where = std::string(p.name) + " at " + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                                std::to_string(r.width) + "x" + std::to_string(r.height);
      // The listener counts must match as well, so DrawPictureBytes notifies exactly when
      // DrawPicture on the decoded result would, failures included.
      EXPECT_EQ(drawn_changes, expected_changes) << where;
      EXPECT_TRUE(std::equal(expected.Pixels(), expected.Pixels() + CardCanvas::kWidth * CardCanvas::kHeight * 3,
                             drawn.Pixels()))
          << where;
    }
}

}  // namespace
