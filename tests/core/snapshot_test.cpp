/*
 * Checks canvas::TakeSnapshot, which turns a CardCanvas into an uncompressed 24-bit BMP file held
 * in a byte vector. Each test composes a card and takes a snapshot. It then reads the result back
 * with the little-endian helpers and SnapshotPixel, and compares header fields, every stored
 * pixel, or the output of canvas::ScaleImage. The requested size works per axis: zero keeps the
 * canvas size, a negative value is a percentage, and a positive value is taken as is. Sizes such
 * as 70000 pixels give an empty vector.
 */
#include <gtest/gtest.h>

#include "canvas/area_scaler.h"
#include "canvas/font_face.h"
#include "canvas/formats/decode_picture.h"
#include "canvas/take_snapshot.h"
#include "card/card_background.h"
#include "tests/support/composed_card.h"

namespace {

using canvas::CardCanvas;
using Bytes = std::vector<std::uint8_t>;

// Reads four bytes at the offset as a little-endian value; at() throws std::out_of_range instead
// of reading past a short buffer.
std::uint32_t Le32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 | b.at(at + 3) << 24);
}
std::uint32_t Le16(const Bytes& b, std::size_t at) { return static_cast<std::uint32_t>(b.at(at) | b.at(at + 1) << 8); }

// Picture row y, pixel x of a snapshot, read back from its bottom-up rows.
canvas::Rgb SnapshotPixel(const Bytes& bmp, std::int32_t x, std::int32_t y) {
  const std::int32_t width = static_cast<std::int32_t>(Le32(bmp, 18));
  const std::int32_t height = static_cast<std::int32_t>(Le32(bmp, 22));
  // Rows are padded to a multiple of four bytes: a width of 273 gives 819 bytes, rounded up to
  // 820.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  // Stored row 0 is the picture's bottom row, so picture row y sits at stored row height-1-y after
  // the 54 header bytes; with 159 rows, y 0 is stored row 158.
  const std::size_t at = 54 + static_cast<std::size_t>(height - 1 - y) * stride + static_cast<std::size_t>(x) * 3;
  // Pixels are stored blue, green, red, so the three bytes are read back in reverse.
  return canvas::Rgb{bmp.at(at + 2), bmp.at(at + 1), bmp.at(at)};
}

TEST(TakeSnapshot, CardSizeIsA130434ByteBmpWithTheseHeaders) {
  canvas::FontFace font = canvas::OpenUiFont();
  const CardCanvas canvas = testing_pictures::ComposedCard(font);
  const Bytes bmp = canvas::TakeSnapshot(canvas, 0, 0);
  // 54 header bytes plus 159 rows of 820 bytes, that is 54 + 130380.
  ASSERT_EQ(bmp.size(), 130434u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  struct Field {
    std::size_t offset, size;
    std::uint32_t value;
    const char* name;
  };
  // Each field is read at its standard BMP offset; resolutions, colour counts and reserved words
  // must all be zero.
  for (const Field f :
       {Field{2, 4, 130434, "file size"}, Field{6, 2, 0, "reserved"}, Field{8, 2, 0, "reserved"},
        Field{10, 4, 54, "pixel data offset"}, Field{14, 4, 40, "info header size"}, Field{18, 4, 273, "width"},
        Field{22, 4, 159, "height (positive: bottom-up)"}, Field{26, 2, 1, "planes"},
        Field{28, 2, 24, "bits per pixel"}, Field{30, 4, 0, "compression"}, Field{34, 4, 130380, "image size"},
        Field{38, 4, 0, "horizontal resolution"}, Field{42, 4, 0, "vertical resolution"},
        Field{46, 4, 0, "colours used"}, Field{50, 4, 0, "important colours"}})
    EXPECT_EQ(f.size == 4 ? Le32(bmp, f.offset) : Le16(bmp, f.offset), f.value) << f.name;
}

TEST(TakeSnapshot, RowsAreStoredBottomUpInBlueGreenRed) {
  canvas::FontFace font = canvas::OpenUiFont();
  const CardCanvas canvas = testing_pictures::ComposedCard(font);
  const Bytes bmp = canvas::TakeSnapshot(canvas, 0, 0);
  ASSERT_EQ(bmp.size(), 130434u);
  // Every stored pixel must match the canvas once read through the bottom-up, blue-green-red
  // layout.
  for (std::int32_t y = 0; y < CardCanvas::kHeight; ++y)
    for (std::int32_t x = 0; x < CardCanvas::kWidth; ++x)
      ASSERT_EQ(SnapshotPixel(bmp, x, y), canvas.PixelAt(x, y)) << "at " << x << "," << y;
  // The first stored row is the bottom client row.
  const canvas::Rgb bottom_left = canvas.PixelAt(0, CardCanvas::kHeight - 1);
  EXPECT_EQ((canvas::Rgb{bmp[56], bmp[55], bmp[54]}), bottom_left);
}

TEST(TakeSnapshot, LastStoredRowStartsWithTheBackgroundsTopLeftPixel) {
  canvas::FontFace font = canvas::OpenUiFont();
  const CardCanvas canvas(font, card::CardBackgroundBytes(), 96);
  const auto background = canvas::DecodePicture(card::CardBackground());
  ASSERT_TRUE(background.has_value());
  const Bytes bmp = canvas::TakeSnapshot(canvas, 0, 0);
  // Stored row 158 is the last of 159, which is the picture's top row; 820 is the padded row
  // length for 273 pixels.
  const std::size_t last_row = 54 + 158 * 820;
  // Only the top-left pixel is compared, against the decoded background's first pixel in red,
  // green, blue order.
  EXPECT_EQ((canvas::Rgb{bmp.at(last_row + 2), bmp.at(last_row + 1), bmp.at(last_row)}),
            (canvas::Rgb{background->rgb[0], background->rgb[1], background->rgb[2]}));
}

TEST(TakeSnapshot, SizeRules) {
  canvas::FontFace font = canvas::OpenUiFont();
  struct Case {
    std::int32_t width, height;
    std::uint32_t out_width, out_height;
  };
  const CardCanvas canvas = testing_pictures::ComposedCard(font);
  for (const Case c : {
           // Negative values are percentages: -50 gives 136.5 and 79.5, rounded to 137 and 80; -5
           // is raised to -10, giving 27.3 and 15.9, rounded to 27 and 16.
           Case{0, 0, 273, 159},
           Case{-50, -50, 137, 80},  // halves round away from zero
           Case{-5, 0, 27, 159},     // below 10 percent counts as 10
           Case{0, -5, 273, 16},
           Case{-10, -10, 27, 16},
           Case{100, 0, 100, 159},  // each axis on its own
           Case{0, 40, 273, 40},
           Case{1, 1, 1, 1},
           Case{-200, -100, 546, 159},
           Case{300, 200, 300, 200},
       }) {
    const Bytes bmp = canvas::TakeSnapshot(canvas, c.width, c.height);
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    // Checked before the header reads, so a short result fails here instead of throwing inside
    // Le32.
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(Le32(bmp, 18), c.out_width);
    EXPECT_EQ(Le32(bmp, 22), c.out_height);
    // The image size field, the vector length and the file size field must all follow from the
    // padded stride.
    const std::size_t stride = (c.out_width * 3 + 3) / 4 * 4;
    EXPECT_EQ(Le32(bmp, 34), stride * c.out_height);
    EXPECT_EQ(bmp.size(), 54 + stride * c.out_height);
    EXPECT_EQ(Le32(bmp, 2), bmp.size());
  }
}

TEST(TakeSnapshot, ResampledSizesUseTheCanvasAreaAveraging) {
  canvas::FontFace font = canvas::OpenUiFont();
  const CardCanvas canvas = testing_pictures::ComposedCard(font);
  // Views the canvas as 273 by 159 pixels of three bytes, the buffer the snapshot resamples.
  const std::span<const std::uint8_t> pixels(canvas.Pixels(), std::size_t{273} * 159 * 3);
  for (auto [w, h] : {std::pair{100, 159}, std::pair{137, 80}, std::pair{300, 200}}) {
    const Bytes bmp = canvas::TakeSnapshot(canvas, w, h);
    const auto expected = canvas::ScaleImage(pixels, 273, 159, 3, w, h);
    for (std::int32_t y = 0; y < h; ++y)
      for (std::int32_t x = 0; x < w; ++x) {
        // ScaleImage's output is top-down and unpadded, so its index is (y*w+x)*3; SnapshotPixel
        // handles the padded bottom-up rows.
        const auto at = static_cast<std::size_t>((y * w + x) * 3);
        ASSERT_EQ(SnapshotPixel(bmp, x, y), (canvas::Rgb{expected[at], expected[at + 1], expected[at + 2]}))
            << w << "x" << h << " at " << x << "," << y;
      }
  }
}

TEST(TakeSnapshot, SizesBeyondWhatAPictureMayBeGiveEmptyBytes) {
  canvas::FontFace font = canvas::OpenUiFont();
  const CardCanvas canvas = testing_pictures::ComposedCard(font);
  // 70000 on either axis, or -100000 percent (273000 by 159000), must give an empty vector instead
  // of a file.
  EXPECT_TRUE(canvas::TakeSnapshot(canvas, 70000, 1).empty());
  EXPECT_TRUE(canvas::TakeSnapshot(canvas, 1, 70000).empty());
  EXPECT_TRUE(canvas::TakeSnapshot(canvas, -100000, -100000).empty());
}

}  // namespace
