/*
 * Tests GIF decoding from files built out of small pieces: a screen header, colour tables,
 * extensions, an image descriptor, LZW code sub-blocks and the trailer. One table of cases checks
 * every screen pixel of files that decode, including cut-short data, which keeps what was decoded.
 * Another checks that broken files, still identified as GIF, fail with an exact reason. Larger
 * generated images check that a picture holding only its image's rows draws exactly like a fully
 * expanded RGB copy, both placed on the card and tiled as the background. A last test shows that a
 * huge screen stores only its one coded pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "canvas/card_canvas.h"
#include "canvas/font_face.h"
#include "canvas/formats/decode_picture.h"
#include "format_samples.h"

namespace {

using canvas::PictureFormat;
using canvas::Rgb;
using namespace format_tests;

// Pieces for the variants below, in the order they appear in a file.
Bytes Screen(std::uint16_t width, std::uint16_t height, std::uint8_t flags, std::uint8_t background) {
  // Thirteen bytes: the six-byte signature, width and height, then the flags, the background
  // colour index and an aspect ratio of 0.
  return Join({{'G', 'I', 'F', '8', '9', 'a'}, Le16(width), Le16(height), {flags, background, 0}});
}
// Flag 0x80 means a colour table follows; the low three bits n give 2^(n+1) entries. So 0x80 gives
// 2, 0x81 gives 4, 0x82 gives 8 and 0x87 gives 256. The same layout serves the descriptor's local
// table.
constexpr std::uint8_t kTable2 = 0x80;  // colour table flag, 2 entries
constexpr std::uint8_t kTable4 = 0x81;
constexpr std::uint8_t kTable8 = 0x82;
constexpr std::uint8_t kInterlaced = 0x40;
// Four entries of three bytes each: red, green, blue, white.
const Bytes kRgbw = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
// red, green, blue, cyan, magenta, yellow, black, white
const Bytes kEightColors = {0xFF, 0, 0,    0,    0xFF, 0, 0, 0, 0xFF, 0,    0xFF, 0xFF,
                            0xFF, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,    0xFF, 0xFF, 0xFF};

// The 0x2C separator and then ten bytes: position, size and flags, each number low byte first.
Bytes Descriptor(std::uint16_t left, std::uint16_t top, std::uint16_t width, std::uint16_t height, std::uint8_t flags) {
  return Join({{0x2C}, Le16(left), Le16(top), Le16(width), Le16(height), {flags}});
}
// The initial code size, the codes in one sub-block, and the terminator.
Bytes ImageData(std::uint8_t code_size, const Bytes& codes) {
  // One sub-block whose length is a single byte, so codes must stay at most 255 bytes.
  return Join({{code_size, static_cast<std::uint8_t>(codes.size())}, codes, {0}});
}
const Bytes kTrailer = {0x3B};

// Codes for initial code size 2, as packed bits.
const Bytes kPixels0123 = {0x44, 0x34, 0x05};  // clear, 0, 1, 2, 3, end
// After 1 the next entry is only 7, so all four codes stay 3 bits wide: 12 bits, or 2 bytes.
const Bytes kPixels01 = {0x44, 0x0A};          // clear, 0, 1, end
const Bytes kPixels10 = {0x0C, 0x0A};          // clear, 1, 0, end
// Three 3-bit codes, 9 bits in all, need a second byte.
const Bytes kPixel0 = {0x44, 0x01};            // clear, 0, end
const Bytes kPixel3 = {0x5C, 0x01};            // clear, 3, end

// Each extension is 0x21, a label, then sub-blocks ending in a zero-length one. The graphic
// control block's flags 0x01 mark a transparent colour, and the byte before its terminator names
// index 0. The application block's sub-block 1, 0, 0 asks to loop for ever.
const Bytes kAllExtensions = {
    0x21, 0xFF, 11,  'N',  'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',     // application
    3,    1,    0,   0,    0,                                                    //   loop for ever
    0x21, 0xFE, 3,   'h',  'i', '!', 0,                                          // comment
    0x21, 0xF9, 4,   0x01, 0,   0,   0,   0,                                     // graphic control: index 0 transparent
    0x21, 0x01, 12,  0,    0,   0,   0,   16,  0,   8,   0,   8,   8,   1,   0,  // plain text grid and colours
    2,    'h',  'i', 0,                                                          //   its text
};

struct Case {
  const char* name;
  Bytes bytes;
  int width;
  int height;
  std::vector<Rgb> pixels;  // row by row
};

TEST(DecodeGif, DecodesTheFirstImage) {
  const Rgb R = kRed, G = kGreen, B = kBlue, C = kCyan, M = kMagenta, Y = kYellow, K = kBlack, W = kWhite;
  // Expected pixels cover the whole screen, not just the image. The descriptor's left and top are
  // ignored: an image declared at 1,1 still lands at 0,0. Pixels the image does not cover take the
  // screen's background index from the global table.
  const Case cases[] = {
      {"two by two with a global table", Bytes(std::begin(kTwoByTwoGif), std::end(kTwoByTwoGif)), 2, 2, {R, G, B, W}},
      {"interlaced rows arrive as rows 0, 4, 2, 1, 3",
       Join({Screen(1, 5, kTable8, 0), kEightColors, Descriptor(0, 0, 1, 5, kInterlaced),
             ImageData(3, {0x08, 0x24, 0x31, 0x09}),  // clear 8, 0, 4, 2, 1, 3, end 9 (4 bits)
             kTrailer}),
       1,
       5,
       {R, G, B, C, M}},
      {"the image goes to the top-left corner; the rest shows the background colour",
       Join({Screen(3, 2, kTable4, 3), kRgbw, Descriptor(1, 1, 2, 1, 0), ImageData(2, kPixels01), kTrailer}),
       3,
       2,
       {R, G, W, W, W, W}},
      {"an image larger than the screen is cropped",
       Join({Screen(1, 1, kTable4, 3), kRgbw, Descriptor(0, 0, 2, 2, 0), ImageData(2, kPixels0123), kTrailer}),
       1,
       1,
       {R}},
      {"a local colour table replaces the global one",
       Join({Screen(2, 1, kTable4, 0), kRgbw, Descriptor(0, 0, 2, 1, kTable2), Bytes{0xFF, 0xFF, 0, 0, 0xFF, 0xFF},
             ImageData(2, kPixels10), kTrailer}),
       2,
       1,
       {C, Y}},
      {"beside a local table, uncovered pixels still show the global background colour",
       Join({Screen(3, 1, kTable4, 2), kRgbw, Descriptor(0, 0, 1, 1, kTable2), Bytes{0xFF, 0xFF, 0, 0, 0, 0xFF},
             ImageData(2, kPixel0), kTrailer}),
       3,
       1,
       {Y, B, B}},
      {"without a global table uncovered pixels are black",
       Join({Screen(2, 1, 0, 1), Descriptor(0, 0, 1, 1, kTable2), Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0},
             ImageData(2, kPixel0), kTrailer}),
       2,
       1,
       {W, K}},
      {"without any colour table everything is black",
       Join({Screen(2, 1, 0, 0), Descriptor(0, 0, 1, 1, 0), ImageData(2, kPixel3), kTrailer}),
       2,
       1,
       {K, K}},
      {"indices past the colour table show black",
       Join({Screen(1, 1, kTable2, 0), Bytes{0xFF, 0, 0, 0, 0xFF, 0}, Descriptor(0, 0, 1, 1, 0), ImageData(2, kPixel3),
             kTrailer}),
       1,
       1,
       {K}},
      {"extensions are passed over and the transparent index shows its colour",
       Join({Screen(2, 2, kTable4, 3), kRgbw, kAllExtensions, Descriptor(0, 0, 2, 2, 0), ImageData(2, kPixels0123),
             kTrailer}),
       2,
       2,
       {R, G, B, W}},
      {"an animation shows its first image only",
       Join({Screen(2, 2, kTable4, 3), kRgbw, Descriptor(0, 0, 2, 2, 0), ImageData(2, kPixels0123),
             Bytes{0x21, 0xF9, 4, 0, 10, 0, 0, 0}, Descriptor(0, 0, 1, 1, 0), ImageData(2, kPixel3), kTrailer}),
       2,
       2,
       {R, G, B, W}},
      {"image data that ends after a row keeps that row",
       Join({Screen(3, 2, kTable8, 7), kEightColors, Descriptor(0, 0, 3, 2, 0),
             ImageData(3, {0x08, 0x21}),  // clear 8, 0, 1, 2 (4 bits), no end code
             kTrailer}),
       3,
       2,
       {R, G, B, W, W, W}},
      {"a file that ends inside the image data keeps what was decoded",
       Join({Screen(2, 2, kTable4, 3), kRgbw, Descriptor(0, 0, 2, 2, 0),
             Bytes{2, 3, 0x44}}),  // sub-block of 3 bytes cut after one: clear, 0
       2,
       2,
       {R, W, W, W}},
      {"a code that names no entry keeps what came before it",
       Join({Screen(2, 2, kTable4, 3), kRgbw, Descriptor(0, 0, 2, 2, 0),
             ImageData(2, {0xC4, 0x01}),  // clear 4, 0, then 7 while the next entry is 6
             kTrailer}),
       2,
       2,
       {R, W, W, W}},
      {"an image with no data at all shows the background",
       Join({Screen(2, 1, kTable4, 1), kRgbw, Descriptor(0, 0, 2, 1, 0), Bytes{2, 0}, kTrailer}),
       2,
       1,
       {G, G}},
  };
  // ASSERT_TRUE ends the test at the first case that fails to decode, since the checks after it
  // dereference the picture.
  for (const Case& c : cases) {
    const auto picture = canvas::DecodePicture(c.bytes);
    ASSERT_TRUE(picture) << c.name;
    EXPECT_EQ(picture->format, PictureFormat::Gif) << c.name;
    EXPECT_EQ(picture->width, c.width) << c.name;
    EXPECT_EQ(picture->height, c.height) << c.name;
    EXPECT_EQ(AllColors(*picture), c.pixels) << c.name;
  }
}

TEST(DecodeGif, MalformedInputGivesNoPicture) {
  // The unchanged sample, checked below to decode, so each failure comes from the change in its
  // case.
  const Bytes good(std::begin(kTwoByTwoGif), std::end(kTwoByTwoGif));
  const Bytes screen = Join({Screen(2, 2, kTable4, 3), kRgbw});
  const Bytes image = Join({Descriptor(0, 0, 2, 2, 0), ImageData(2, kPixels0123), kTrailer});
  struct Bad {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  // The screen alone is 13 bytes, one short of the 14 the first case needs. In the third case,
  // flags 0x87 claim a 768-byte table.
  const Bad cases[] = {
      {"shorter than 14 bytes", Join({Screen(1, 1, 0, 0)}), "GIF: file too short"},
      {"a global table that leaves no byte after it", Join({Screen(1, 1, kTable4, 0), kRgbw}),
       "GIF: global colour table cut short"},
      {"a global table longer than the file", Join({Screen(1, 1, 0x87, 0), kRgbw, image}),
       "GIF: global colour table cut short"},
      {"the trailer before any image", Join({screen, kTrailer, image}), "GIF: trailer before any image"},
      {"a stray zero before any image", Join({screen, {0x00}, image}), "GIF: unknown block before the first image"},
      {"an unknown block", Join({screen, {0x2A}, image}), "GIF: unknown block before the first image"},
      {"an unknown extension label", Join({screen, {0x21, 0x02, 0}, image}), "GIF: unknown extension"},
      {"a comment that runs past the end", Join({screen, {0x21, 0xFE, 9, 'h', 'i'}}), "GIF: extension cut short"},
      {"a comment without its terminator", Join({screen, {0x21, 0xFE, 2, 'h', 'i'}}), "GIF: extension cut short"},
      {"a graphic control block cut short", Join({screen, {0x21, 0xF9, 4, 0, 0}}), "GIF: extension cut short"},
      {"an application block cut short", Join({screen, {0x21, 0xFF, 11, 'N', 'E', 'T'}}), "GIF: extension cut short"},
      {"a plain text block cut short", Join({screen, {0x21, 0x01, 12, 0, 0, 0}}), "GIF: extension cut short"},
      {"no image before the end of the file", Join({screen, {0x21, 0xFE, 1, 'x', 0}}),
       "GIF: no image before the end of the data"},
      {"an image descriptor cut short", Join({screen, {0x2C, 0, 0, 0, 0, 2, 0}}), "GIF: image descriptor cut short"},
      {"a local table cut short", Join({screen, Descriptor(0, 0, 2, 2, kTable4), {0xFF, 0, 0}}),
       "GIF: local colour table cut short"},
      {"no initial code size", Join({screen, Descriptor(0, 0, 2, 2, 0)}), "GIF: image data missing"},
      {"initial code size 1", Join({screen, Descriptor(0, 0, 2, 2, 0), ImageData(1, kPixels0123), kTrailer}),
       "GIF: LZW code size out of range"},
      {"initial code size 9", Join({screen, Descriptor(0, 0, 2, 2, 0), ImageData(9, kPixels0123), kTrailer}),
       "GIF: LZW code size out of range"},
      {"a screen of width 0", Join({Screen(0, 2, kTable4, 3), kRgbw, image}), "GIF: screen of zero width or height"},
      {"a screen of height 0", Join({Screen(2, 0, kTable4, 3), kRgbw, image}), "GIF: screen of zero width or height"},
      {"a screen beyond the size limit", Join({Screen(65535, 65535, kTable4, 3), kRgbw, image}),
       "GIF: screen too large"},
  };
  ASSERT_TRUE(canvas::DecodePicture(good));
  for (const Bad& c : cases) {
    // Each broken file still starts with the GIF signature, so it is identified as GIF and then
    // rejected with exactly the listed reason.
    ASSERT_EQ(canvas::IdentifyPictureFormat(c.bytes), PictureFormat::Gif) << c.name;
    const canvas::DecodeResult result = canvas::DecodePicture(c.bytes);
    EXPECT_FALSE(result) << c.name;
    EXPECT_STREQ(result.Reason(), c.reason) << c.name;
  }
}

}  // namespace

namespace {

// Image data coding every pixel as a literal (8-bit code size, so 9-bit
// codes), with a clear code often enough that the code width never grows.
Bytes LiteralImageData(const Bytes& indices) {
  // With code size 8, clear is 256, end is 257 and codes start 9 bits wide.
  constexpr unsigned kClear = 256, kEnd = 257;
  Bytes packed;
  std::uint32_t bits = 0;
  int count = 0;
  // Bits build up low first in `bits`, and whole bytes are flushed as they fill. Before each code
  // at most 7 bits are pending, so at most 16 bits are held at once.
  auto put = [&](unsigned code) {
    bits |= code << count;
    for (count += 9; count >= 8; count -= 8, bits >>= 8) packed.push_back(static_cast<std::uint8_t>(bits));
  };
  put(kClear);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    // A clear before index 249 and every 250 after it keeps at most 250 literals between clears.
    // That adds at most 249 entries, so the next entry stays at or below 507 and codes never need
    // 10 bits.
    if (i % 250 == 249) put(kClear);
    put(indices[i]);
  }
  put(kEnd);
  // The last partial byte, with its unused high bits zero.
  if (count > 0) packed.push_back(static_cast<std::uint8_t>(bits));
  // The code size comes first. The packed bytes follow in sub-blocks of at most 255, each led by
  // its length, and a zero-length block ends them.
  Bytes out = {8};
  for (std::size_t at = 0; at < packed.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, packed.size() - at);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
               packed.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  out.push_back(0);
  return out;
}

// A 256-colour table in which every entry differs from the others.
Bytes DistinctColors() {
  // Red is i itself, so no two entries match; blue wraps through the 8-bit cast.
  Bytes table;
  for (int i = 0; i < 256; ++i)
    table.insert(table.end(),
                 {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 37)});
  return table;
}

struct HeldCase {
  const char* name;
  std::uint16_t screen_width, screen_height;
  std::uint16_t image_width, image_height;
  bool interlaced;
  // Pixels coded, counted from the first; the file's data stops after this many.
  std::size_t pixels_coded;  // fewer than the image has: the data ends early
};

Bytes GifOf(const HeldCase& c) {
  // Indices run from 0 to 199, so none equals the background index 230, and each screen pixel's
  // colour shows whether it came from the image.
  Bytes indices(std::size_t{c.image_width} * c.image_height);
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>((i * 97 + i / 7) % 200);
  // Caps the coded pixels at pixels_coded, so the data ends early when that is less than the
  // image's area.
  indices.resize(std::min(indices.size(), c.pixels_coded));
  // Flags 0x87 give a 256-entry global table, so every index and the background have colours.
  return Join({Screen(c.screen_width, c.screen_height, 0x87, 230), DistinctColors(),
               Descriptor(0, 0, c.image_width, c.image_height, c.interlaced ? kInterlaced : 0),
               LiteralImageData(indices), kTrailer});
}

// The same picture with every pixel of the screen held: the plain reference the
// held part must draw like.
canvas::DecodedPicture WholeScreen(const canvas::DecodedPicture& p) {
  // Copies the picture without its held part and writes out every screen row as RGB. This gives
  // the plain picture the held one must draw like.
  canvas::DecodedPicture whole = p;
  whole.held_part.reset();
  whole.layout = canvas::PixelLayout::Rgb;
  whole.indices.clear();
  std::vector<std::uint8_t> scratch(static_cast<std::size_t>(p.width) * 3);
  for (std::int32_t y = 0; y < p.height; ++y) {
    // Each row is copied out at once, before the next call can reuse the scratch buffer.
    const std::uint8_t* row = p.RgbRow(y, scratch.data());
    whole.rgb.insert(whole.rgb.end(), row, row + static_cast<std::size_t>(p.width) * 3);
  }
  return whole;
}

bool SamePixels(const canvas::CardCanvas& a, const canvas::CardCanvas& b) {
  // The card's raw pixels, three bytes each, compared byte for byte.
  constexpr std::size_t kBytes = std::size_t{canvas::CardCanvas::kWidth} * canvas::CardCanvas::kHeight * 3;
  return std::equal(a.Pixels(), a.Pixels() + kBytes, b.Pixels());
}

// A GIF holds only the rows of its first image that came, as wide as the
// screen shows them; the screen around them is the backdrop colour. Drawn at
// any size and place, it gives the pixels the whole screen held would give.
TEST(DecodeGif, TheScreenAroundTheImageDrawsAsTheWholeScreenWould) {
  canvas::FontFace font = canvas::OpenUiFont();
  const HeldCase cases[] = {
      {"a small image in a large screen", 40, 30, 7, 5, false, 35},
      {"an interlaced image", 40, 30, 7, 13, true, 91},
      {"an image as tall as the screen", 40, 30, 13, 30, false, 390},
      {"an image as wide as the screen", 40, 30, 40, 9, false, 360},
      {"data ending inside the fourth row", 40, 30, 12, 20, false, 40},
      {"interlaced data ending in the second pass", 40, 30, 12, 20, true, 50},
      {"an image larger than the screen", 40, 30, 50, 35, false, 1750},
      {"a screen larger than the card", 300, 200, 20, 10, false, 200},
      {"no pixels at all", 40, 30, 12, 20, false, 0},
  };
  struct Place {
    std::int32_t x, y, width, height;
  };
  // A width and height of 0 stand for natural size. Other places run off the card's edges, shrink
  // to one pixel, or scale by an odd ratio.
  const Place places[] = {
      {5, 5, 78, 128},  {0, 0, 0, 0} /* natural size */, {-3, 150, 17, 9}, {-50, -60, 400, 300}, {100, 40, 1, 1},
      {30, 20, 41, 29},
  };
  for (const HeldCase& c : cases) {
    const Bytes gif = GifOf(c);
    const auto picture = canvas::DecodePicture(gif);
    ASSERT_TRUE(picture) << c.name << ": " << picture.Reason();
    ASSERT_EQ(picture->width, c.screen_width) << c.name;
    ASSERT_EQ(picture->height, c.screen_height) << c.name;
    // Complete must hold even when the data ends early, since the rest of the screen is still
    // defined.
    EXPECT_TRUE(picture->Complete()) << c.name;
    // Only the image's own indices are stored, never one per screen pixel.
    EXPECT_LE(picture->indices.size(), std::size_t{c.image_width} * c.image_height) << c.name;
    // A held part is expected only when the screen has pixels the data never set. For example, 13
    // x 30 in a 40 x 30 screen is held, but 50 x 35 with all 1750 pixels coded covers the 40 x 30
    // screen and is not.
    EXPECT_EQ(picture->held_part.has_value(), c.image_width < c.screen_width || c.image_height < c.screen_height ||
                                                  c.pixels_coded < std::size_t{c.screen_width} * c.screen_height)
        << c.name;
    const canvas::DecodedPicture whole = WholeScreen(*picture);
    for (const Place& at : places) {
      // A zero size is replaced by the picture's own width or height.
      const std::int32_t w = at.width ? at.width : picture->width, h = at.height ? at.height : picture->height;
      canvas::CardCanvas held(font), expected(font);
      held.DrawPicture(*picture, at.x, at.y, w, h);
      expected.DrawPicture(whole, at.x, at.y, w, h);
      EXPECT_TRUE(SamePixels(held, expected)) << c.name << " at " << at.x << "," << at.y << " " << w << "x" << h;
    }
    // As the background, tiled from the top-left corner.
    canvas::CardCanvas background(font);
    background.SetBackgroundPicture(gif);
    canvas::CardCanvas expected(font);
    // The expected background tiles the full copy from 0,0 in steps of its own size. A 300 x 200
    // screen is larger than the card, so it leaves a single tile.
    for (std::int32_t y = 0; y < canvas::CardCanvas::kHeight; y += whole.height)
      for (std::int32_t x = 0; x < canvas::CardCanvas::kWidth; x += whole.width)
        expected.DrawPicture(whole, x, y, whole.width, whole.height);
    EXPECT_TRUE(SamePixels(background, expected)) << c.name << " as the background";
  }
}

// A few dozen bytes claiming a 16000 x 16000 screen hold one pixel, not 256
// million; the card shows the backdrop with the pixel's share at its place.
TEST(DecodeGif, AHugeScreenHoldsOnlyItsImage) {
  canvas::FontFace font = canvas::OpenUiFont();
  // The background index 1 is green, and the single coded pixel uses index 0, red.
  const Bytes gif =
      Join({Screen(16000, 16000, kTable4, 1), kRgbw, Descriptor(0, 0, 1, 1, 0), ImageData(2, kPixel0), kTrailer});
  const auto picture = canvas::DecodePicture(gif);
  ASSERT_TRUE(picture) << picture.Reason();
  EXPECT_EQ(picture->width, 16000);
  EXPECT_EQ(picture->height, 16000);
  // One index is stored for the one coded pixel, not 256 million.
  EXPECT_EQ(picture->indices.size(), 1u);
  EXPECT_EQ(picture->ColorAt(0, 0), kRed);
  EXPECT_EQ(picture->ColorAt(15999, 15999), kGreen);
  canvas::CardCanvas canvas(font);
  // Scaled to 78 x 128, the red pixel covers 78 / 16000 of a card pixel across, so the test
  // expects every card pixel green, including 5,5.
  canvas.DrawPicture(*picture, 5, 5, 78, 128);
  // The rows also stop at the card's bottom edge.
  for (std::int32_t y = 5; y < 5 + 128 && y < canvas::CardCanvas::kHeight; ++y)
    for (std::int32_t x = 5; x < 5 + 78; ++x) ASSERT_EQ(canvas.PixelAt(x, y), kGreen) << x << "," << y;
}

}  // namespace
