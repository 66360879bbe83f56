// PNG pictures: every colour type at every bit depth it allows, interlaced
// or not, transparency kept as alpha, and a reason for every refusal. The
// files are written with libpng's full writing interface from samples
// given as numbers, so the expected colours come from the samples, not from
// reading the files back.
#include <gtest/gtest.h>
#include <png.h>

#include <zlib.h>
#include <cmath>
#include <cstring>
#include <optional>

#include "canvas/card_canvas.h"
#include "canvas/color.h"
#include "canvas/font_face.h"
#include "canvas/formats/decode_picture.h"
#include "format_test_support.h"
#include "tests/support/png_files.h"

namespace {

using canvas::DecodedPicture;
using canvas::PictureFormat;
using canvas::PixelLayout;
using canvas::Rgb;
using namespace format_tests;
using testing_pictures::PngLayout;
using testing_pictures::WritePng;

// What each pixel must show: its colour, and its opacity (255 where the
// picture has no transparency).
struct Expected {
  // This is the colour compared for any pixel that is not fully transparent.
  Rgb color;
  // It defaults to opaque, so cases without transparency list only colours.
  std::uint8_t opacity = 255;
};

// A 16-bit sample whose low byte (100) differs from its high byte `c`, so
// that a reader taking the wrong byte is caught; it rounds to `c` by any of
// the usual rules for c below 150.
constexpr std::uint32_t Wide(std::uint32_t c) { return c * 256 + 100; }

// One picture to write and what decoding it must give: the layout the decoder should choose and
// the pixels row by row.
struct Case {
  const char* name;
  PngLayout rules;
  PixelLayout layout;
  std::vector<Expected> pixels;
};

// Both the plain and the interlaced tests use these cases. Low depths scale to 0 to 255, so 2-bit
// v shows as v × 85 and 4-bit 5 shows as 85. The png_color_16 fields run index, red, green, blue,
// gray, so {0, 0, 0, 0, 7} marks grey 7 transparent and {0, 4, 5, 6, 0} marks RGB (4, 5, 6). With
// only two palette_alpha entries, entry 2 stays opaque. An RGBA picture that is opaque everywhere
// must still come out with the Rgb layout.
std::vector<Case> Cases() {
  const Rgb R = kRed, G = kGreen, B = kBlue, W = kWhite, K = kBlack;
  // The four palette colours, in order: red, green, blue, white.
  const std::vector<png_color> four = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  // This palette has 256 black entries with 200 and 255 set, so indexes far above the first few
  // must be looked up correctly.
  std::vector<png_color> many(256, png_color{0, 0, 0});
  many[200] = {10, 20, 30};
  many[255] = {255, 0, 255};
  // The grey1 case is built in steps so its expected pixels can be derived from its samples: 1 is
  // white, 0 is black.
  PngLayout grey1{.width = 9, .height = 1, .depth = 1, .color_type = PNG_COLOR_TYPE_GRAY};
  grey1.samples = {1, 0, 1, 1, 0, 0, 0, 1, 1};  // nine pixels: the row runs into a second byte
  std::vector<Expected> grey1_pixels;
  for (std::uint32_t v : grey1.samples) grey1_pixels.push_back({v ? W : K});
  return {
      {"grey 1-bit, nine pixels", grey1, PixelLayout::Rgb, grey1_pixels},
      {"grey 2-bit",
       {.width = 4, .height = 1, .depth = 2, .color_type = PNG_COLOR_TYPE_GRAY, .samples = {0, 1, 2, 3}},
       PixelLayout::Rgb,
       {{K}, {{85, 85, 85}}, {{170, 170, 170}}, {W}}},
      {"grey 4-bit",
       {.width = 3, .height = 1, .depth = 4, .color_type = PNG_COLOR_TYPE_GRAY, .samples = {0, 5, 15}},
       PixelLayout::Rgb,
       {{K}, {{85, 85, 85}}, {W}}},
      {"grey 8-bit, two rows",
       {.width = 2, .height = 2, .depth = 8, .color_type = PNG_COLOR_TYPE_GRAY, .samples = {0, 64, 128, 255}},
       PixelLayout::Rgb,
       {{K}, {{64, 64, 64}}, {{128, 128, 128}}, {W}}},
      {"grey 16-bit",
       {.width = 2, .height = 1, .depth = 16, .color_type = PNG_COLOR_TYPE_GRAY, .samples = {Wide(40), Wide(140)}},
       PixelLayout::Rgb,
       {{{40, 40, 40}}, {{140, 140, 140}}}},
      {"grey 8-bit with a transparent grey",
       {.width = 3,
        .height = 1,
        .depth = 8,
        .color_type = PNG_COLOR_TYPE_GRAY,
        .samples = {7, 9, 7},
        .transparent = png_color_16{0, 0, 0, 0, 7}},
       PixelLayout::RgbAlpha,
       {{{7, 7, 7}, 0}, {{9, 9, 9}}, {{7, 7, 7}, 0}}},
      {"palette 1-bit",
       {.width = 3,
        .height = 1,
        .depth = 1,
        .color_type = PNG_COLOR_TYPE_PALETTE,
        .samples = {1, 0, 1},
        .palette = {four[0], four[1]}},
       PixelLayout::Rgb,
       {{G}, {R}, {G}}},
      {"palette 2-bit",
       {.width = 4,
        .height = 1,
        .depth = 2,
        .color_type = PNG_COLOR_TYPE_PALETTE,
        .samples = {3, 2, 1, 0},
        .palette = four},
       PixelLayout::Rgb,
       {{W}, {B}, {G}, {R}}},
      {"palette 4-bit",
       {.width = 2,
        .height = 2,
        .depth = 4,
        .color_type = PNG_COLOR_TYPE_PALETTE,
        .samples = {2, 0, 1, 3},
        .palette = four},
       PixelLayout::Rgb,
       {{B}, {R}, {G}, {W}}},
      {"palette 8-bit, high entries",
       {.width = 2,
        .height = 1,
        .depth = 8,
        .color_type = PNG_COLOR_TYPE_PALETTE,
        .samples = {200, 255},
        .palette = many},
       PixelLayout::Rgb,
       {{{10, 20, 30}}, {{255, 0, 255}}}},
      {"palette with partly transparent entries",
       {.width = 3,
        .height = 1,
        .depth = 2,
        .color_type = PNG_COLOR_TYPE_PALETTE,
        .samples = {0, 1, 2},
        .palette = four,
        .palette_alpha = {0, 128}},
       PixelLayout::RgbAlpha,
       {{R, 0}, {G, 128}, {B, 255}}},
      {"RGB 8-bit",
       {.width = 2, .height = 1, .depth = 8, .color_type = PNG_COLOR_TYPE_RGB, .samples = {1, 2, 3, 250, 251, 252}},
       PixelLayout::Rgb,
       {{{1, 2, 3}}, {{250, 251, 252}}}},
      {"RGB 16-bit",
       {.width = 1,
        .height = 2,
        .depth = 16,
        .color_type = PNG_COLOR_TYPE_RGB,
        .samples = {Wide(10), Wide(20), Wide(30), Wide(140), Wide(0), Wide(99)}},
       PixelLayout::Rgb,
       {{{10, 20, 30}}, {{140, 0, 99}}}},
      {"RGB with a transparent colour",
       {.width = 2,
        .height = 1,
        .depth = 8,
        .color_type = PNG_COLOR_TYPE_RGB,
        .samples = {1, 2, 3, 4, 5, 6},
        .transparent = png_color_16{0, 4, 5, 6, 0}},
       PixelLayout::RgbAlpha,
       {{{1, 2, 3}}, {{4, 5, 6}, 0}}},
      {"grey and alpha 8-bit",
       {.width = 3,
        .height = 1,
        .depth = 8,
        .color_type = PNG_COLOR_TYPE_GRAY_ALPHA,
        .samples = {90, 0, 90, 128, 90, 255}},
       PixelLayout::RgbAlpha,
       {{{90, 90, 90}, 0}, {{90, 90, 90}, 128}, {{90, 90, 90}, 255}}},
      {"grey and alpha 16-bit",
       {.width = 2,
        .height = 1,
        .depth = 16,
        .color_type = PNG_COLOR_TYPE_GRAY_ALPHA,
        .samples = {Wide(60), 0, Wide(60), 65535}},
       PixelLayout::RgbAlpha,
       {{{60, 60, 60}, 0}, {{60, 60, 60}, 255}}},
      {"RGBA 8-bit",
       {.width = 2,
        .height = 2,
        .depth = 8,
        .color_type = PNG_COLOR_TYPE_RGB_ALPHA,
        .samples = {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 64, 9, 8, 7, 255}},
       PixelLayout::RgbAlpha,
       {{R, 255}, {G, 0}, {B, 64}, {{9, 8, 7}, 255}}},
      {"RGBA 16-bit",
       {.width = 2,
        .height = 1,
        .depth = 16,
        .color_type = PNG_COLOR_TYPE_RGB_ALPHA,
        .samples = {Wide(10), Wide(20), Wide(30), 65535, 0, 0, 0, 0}},
       PixelLayout::RgbAlpha,
       {{{10, 20, 30}, 255}, {K, 0}}},
      {"RGBA that is opaque everywhere draws as RGB",
       {.width = 1, .height = 1, .depth = 8, .color_type = PNG_COLOR_TYPE_RGB_ALPHA, .samples = {5, 6, 7, 255}},
       PixelLayout::Rgb,
       {{{5, 6, 7}}}},
  };
}

// The ASSERTs on format, size, layout and completeness stop the test before the pixel loop runs
// with mismatched dimensions.
void ExpectPixels(const DecodedPicture& picture, const Case& c) {
  ASSERT_EQ(picture.format, PictureFormat::Png);
  ASSERT_EQ(picture.width, static_cast<std::int32_t>(c.rules.width));
  ASSERT_EQ(picture.height, static_cast<std::int32_t>(c.rules.height));
  ASSERT_EQ(picture.layout, c.layout);
  ASSERT_TRUE(picture.Complete());
  for (std::int32_t y = 0; y < picture.height; ++y) {
    for (std::int32_t x = 0; x < picture.width; ++x) {
      // The .at call turns a pixel list shorter than width × height into an exception instead of a
      // read past the end.
      const Expected& e = c.pixels.at(static_cast<std::size_t>(y * picture.width + x));
      // Opacity is checked for every pixel, including opaque ones, which must read 255.
      EXPECT_EQ(picture.OpacityAt(x, y), e.opacity) << "(" << x << ", " << y << ")";
      // A fully transparent pixel's colour plays no part.
      if (e.opacity != 0) {
        EXPECT_EQ(ColorAt(picture, x, y), e.color) << "(" << x << ", " << y << ")";
      }
    }
  }
}

TEST(DecodePng, EveryColourTypeAndDepth) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Bytes file = WritePng(c.rules);
    // WritePng's output must first be identified as PNG, so that DecodePicture reaches the PNG
    // decoder.
    ASSERT_EQ(canvas::IdentifyPictureFormat(file), PictureFormat::Png);
    const canvas::DecodeResult result = canvas::DecodePicture(file);
    ASSERT_TRUE(result) << result.Reason();
    ExpectPixels(*result, c);
  }
}

TEST(DecodePng, InterlacedGivesTheSamePicture) {
  // Sizes around the 8 x 8 blocks of the seven passes, and every case above.
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    PngLayout interlaced = c.rules;
    interlaced.interlaced = true;
    const canvas::DecodeResult result = canvas::DecodePicture(WritePng(interlaced));
    ASSERT_TRUE(result) << result.Reason();
    ExpectPixels(*result, c);
  }
  // These sizes sit around Adam7's 8 × 8 blocks, where some passes are empty or partial (a 1 × 1
  // picture fills only the first pass).
  for (const auto& [w, h] : {std::pair{1u, 1u}, {3u, 5u}, {8u, 8u}, {9u, 13u}, {17u, 2u}}) {
    PngLayout rules{.width = w, .height = h, .depth = 8, .color_type = PNG_COLOR_TYPE_RGB};
    // The samples follow (i × 37 + 11) mod 256, so neighbouring values differ; the first pixel is
    // (11, 48, 85).
    for (std::uint32_t i = 0; i < w * h * 3; ++i) rules.samples.push_back((i * 37 + 11) % 256);
    const canvas::DecodeResult plain = canvas::DecodePicture(WritePng(rules));
    rules.interlaced = true;
    const canvas::DecodeResult interlaced = canvas::DecodePicture(WritePng(rules));
    ASSERT_TRUE(plain && interlaced) << w << " x " << h;
    // Interlaced must equal plain, and plain must equal the written samples, so both match the
    // input.
    EXPECT_EQ(interlaced->rgb, plain->rgb) << w << " x " << h;
    for (std::uint32_t i = 0; i < w * h * 3; ++i) ASSERT_EQ(plain->rgb[i], rules.samples[i]) << i;
  }
}

TEST(DecodePng, SixteenBitsRecordedAsLinearLightAreBroughtToTheScreen) {
  // Without a recorded colour space 16-bit samples are scaled like 8-bit
  // ones (above); recorded as linear light (gamma 1) they are encoded for
  // the screen (sRGB) as libpng does it for any depth.
  const std::uint32_t sample = Wide(40);
  // For 8 bits, 40 / 255 ≈ 0.157 encodes to about 1.055 × 0.157^(1/2.4) - 0.055 ≈ 0.433, about 110
  // on screen rather than 40. Wide(40) = 10340 gives 0.158, also near 110.
  for (const int depth : {8, 16}) {
    SCOPED_TRACE(depth);
    const PngLayout rules{.width = 1,
                          .height = 1,
                          .depth = depth,
                          .color_type = PNG_COLOR_TYPE_GRAY,
                          .samples = {depth == 16 ? sample : 40},
                          .gamma = 1.0};
    const canvas::DecodeResult result = canvas::DecodePicture(WritePng(rules));
    ASSERT_TRUE(result) << result.Reason();
    const double linear = depth == 16 ? sample / 65535.0 : 40 / 255.0;
    // This is the sRGB transfer: linear below 0.0031308, and a 1/2.4 power above it.
    const double encoded = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    EXPECT_NEAR(ColorAt(*result, 0, 0).r, encoded * 255, 1.0);
  }
}

// A PNG's big-endian number.
Bytes Be32(std::uint32_t v) {
  // The most significant byte comes first, so 13 is written as 00 00 00 0D.
  return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

// A chunk with its length and a correct CRC.
Bytes Chunk(const char* type, const Bytes& data) {
  // The CRC covers the type and the data but not the length, computed with zlib's crc32 starting
  // from 0.
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  const auto crc = static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size())));
  return Join({Be32(static_cast<std::uint32_t>(data.size())), typed, Be32(crc)});
}

// This is the eight-byte PNG signature every case except the wrong-signature one begins with.
const Bytes kSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Width, height, depth, colour type, compression, filter, interlace.
Bytes Ihdr(std::uint32_t w, std::uint32_t h, std::uint8_t depth, std::uint8_t type, std::uint8_t compression = 0,
           std::uint8_t filter = 0, std::uint8_t interlace = 0) {
  // The 13 data bytes make a 25-byte chunk, so signature plus header ends at byte 33.
  return Chunk("IHDR", Join({Be32(w), Be32(h), {depth, type, compression, filter, interlace}}));
}

TEST(DecodePng, MalformedInputGivesNoPicture) {
  PngLayout rules{.width = 20, .height = 20, .depth = 8, .color_type = PNG_COLOR_TYPE_RGB};
  for (std::uint32_t i = 0; i < 20 * 20 * 3; ++i) rules.samples.push_back((i * 101) % 256);
  const Bytes good = WritePng(rules);
  ASSERT_TRUE(canvas::DecodePicture(good));
  // The good file's chunks after its header: image data and the end.
  const Bytes after_header(good.begin() + 33, good.end());
  Bytes bad_crc = good;
  // Byte 29 = 8 (signature) + 4 (length) + 4 (type) + 13 (data), the first CRC byte of the header
  // chunk.
  bad_crc[29] ^= 0xFF;  // the header chunk's CRC
  Bytes damaged_data = good;
  for (std::size_t i = 45; i < 60; ++i) damaged_data[i] ^= 0x5A;  // inside the compressed rows
  Bytes wrong_signature = good;
  // This changes only the signature's last byte, which is 0x0A in a correct file.
  wrong_signature[7] = 0;
  static_assert(sizeof(png_uint_32) == 4);

  struct Bad {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  // A width of 65537 is refused alone, and so is 60000 × 60000, whose sides are each under that
  // width but whose product is too large. A width with its top bit set gets the same reason.
  // Colour type 5, which PNG does not define, is reported as a depth not allowed for the type.
  // Twenty rows of data under a 40-row header run out.
  const Bad cases[] = {
      {"a signature wrong in its last bytes", wrong_signature, "PNG: no signature"},
      {"the signature alone", kSignature, "PNG: header chunk cut short"},
      {"a header chunk cut short", Join({kSignature, Be32(13), {'I', 'H', 'D', 'R', 0, 0, 0, 1}}),
       "PNG: header chunk cut short"},
      {"a header without its CRC",
       Join({kSignature, Be32(13), {'I', 'H', 'D', 'R'}, Be32(1), Be32(1), {8, 2, 0, 0, 0}}),
       "PNG: header chunk cut short"},
      {"another chunk first", Join({kSignature, Chunk("gAMA", Be32(45455)), Ihdr(1, 1, 8, 2), after_header}),
       "PNG: first chunk is not the header"},
      {"a header of the wrong length", Join({kSignature, Chunk("IHDR", Join({Be32(1), Be32(1), {8, 2, 0, 0, 0, 0}}))}),
       "PNG: header chunk of the wrong length"},
      {"zero width", Join({kSignature, Ihdr(0, 20, 8, 2), after_header}), "PNG: zero width or height"},
      {"zero height", Join({kSignature, Ihdr(20, 0, 8, 2), after_header}), "PNG: zero width or height"},
      {"wider than the limit", Join({kSignature, Ihdr(65537, 1, 8, 2), after_header}), "PNG: picture too large"},
      {"more pixels than the limit", Join({kSignature, Ihdr(60000, 60000, 8, 2), after_header}),
       "PNG: picture too large"},
      {"a width with the top bit set", Join({kSignature, Ihdr(0x80000001u, 1, 8, 2), after_header}),
       "PNG: picture too large"},
      {"RGB at 4 bits", Join({kSignature, Ihdr(20, 20, 4, 2), after_header}),
       "PNG: bit depth not allowed for the colour type"},
      {"palette at 16 bits", Join({kSignature, Ihdr(20, 20, 16, 3), after_header}),
       "PNG: bit depth not allowed for the colour type"},
      {"grey at 3 bits", Join({kSignature, Ihdr(20, 20, 3, 0), after_header}),
       "PNG: bit depth not allowed for the colour type"},
      {"colour type 5", Join({kSignature, Ihdr(20, 20, 8, 5), after_header}),
       "PNG: bit depth not allowed for the colour type"},
      {"compression method 1", Join({kSignature, Ihdr(20, 20, 8, 2, 1), after_header}),
       "PNG: unknown compression or filter method"},
      {"filter method 1", Join({kSignature, Ihdr(20, 20, 8, 2, 0, 1), after_header}),
       "PNG: unknown compression or filter method"},
      {"interlace method 2", Join({kSignature, Ihdr(20, 20, 8, 2, 0, 0, 2), after_header}),
       "PNG: unknown interlace method"},
      {"a header CRC that does not match", bad_crc, "PNG: damaged or cut short before the image data"},
      {"a palette picture without a palette", Join({kSignature, Ihdr(20, 20, 8, 3), after_header}),
       "PNG: damaged or cut short before the image data"},
      {"no image data", Join({kSignature, Ihdr(20, 20, 8, 2), Chunk("IEND", {})}),
       "PNG: damaged or cut short before the image data"},
      {"damaged compressed rows", damaged_data, "PNG: image data damaged or cut short"},
      {"rows for a smaller picture", Join({kSignature, Ihdr(20, 40, 8, 2), after_header}),
       "PNG: image data damaged or cut short"},
  };
  for (const Bad& c : cases) {
    // Every case, the bad signature included, must still be identified as PNG, so each reason
    // comes from the PNG decoder, not from format detection.
    ASSERT_EQ(canvas::IdentifyPictureFormat(c.bytes), PictureFormat::Png) << c.name;
    const canvas::DecodeResult result = canvas::DecodePicture(c.bytes);
    EXPECT_FALSE(result) << c.name;
    EXPECT_STREQ(result.Reason(), c.reason) << c.name;
  }
}

TEST(DecodePng, CutShortAnywhereGivesNoPicture) {
  // The picture is interlaced RGBA, so cuts can fall inside any of the seven passes.
  PngLayout rules{.width = 20, .height = 20, .depth = 8, .color_type = PNG_COLOR_TYPE_RGB_ALPHA, .interlaced = true};
  for (std::uint32_t i = 0; i < 20 * 20 * 4; ++i) rules.samples.push_back((i * 73) % 256);
  const Bytes good = WritePng(rules);
  ASSERT_TRUE(canvas::DecodePicture(good));
  // Every length short of the end chunk: in the header, before the image
  // data (libpng reads up to the first image data chunk's type) and inside it.
  const std::size_t end_chunk = 12;
  // This is 8 signature bytes plus the 25-byte header chunk.
  const std::size_t header_end = 33;
  // The file is copied into a string only to find where the first image data type sits.
  const std::string text(good.begin(), good.end());
  const std::size_t data_type = text.find("IDAT");
  ASSERT_NE(data_type, std::string::npos);
  // Every length from 6 up to just before the end chunk is tried, and each must fail.
  for (std::size_t size = 6; size + end_chunk < good.size(); ++size) {
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    const canvas::DecodeResult result = canvas::DecodePicture(cut);
    ASSERT_FALSE(result) << size;
    const std::string reason = result.Reason();
    // The expected reason follows where the cut falls: under 8 bytes the signature is incomplete,
    // under 33 the header is incomplete, before the end of the first IDAT type it is before the
    // image data, and past that it is inside the image data.
    if (size < 8)
      EXPECT_EQ(reason, "PNG: no signature") << size;
    else if (size < header_end)
      EXPECT_EQ(reason, "PNG: header chunk cut short") << size;
    else if (size < data_type + 4)
      EXPECT_EQ(reason, "PNG: damaged or cut short before the image data") << size;
    else
      EXPECT_EQ(reason, "PNG: image data damaged or cut short") << size;
  }
}

TEST(DecodePng, TransparencyLetsTheCardShowThrough) {
  // CardCanvas takes a font, so one is opened even though nothing is written.
  canvas::FontFace font = canvas::OpenUiFont();
  // Over the canvas's background colour: a transparent pixel keeps it, a
  // half-transparent one is the mean of both, an opaque one covers it.
  const PngLayout rules{.width = 3,
                        .height = 1,
                        .depth = 8,
                        .color_type = PNG_COLOR_TYPE_RGB_ALPHA,
                        .samples = {255, 0, 0, 0, 0, 255, 0, 128, 0, 0, 255, 255}};
  const canvas::DecodeResult picture = canvas::DecodePicture(WritePng(rules));
  ASSERT_TRUE(picture) << picture.Reason();
  for (const int scale : {1, 4}) {
    SCOPED_TRACE(scale);
    canvas::CardCanvas canvas(font, {}, 96);
    const Rgb face = canvas::RgbFromColorRef(canvas::CardCanvas::kButtonFaceColor);
    // The picture is drawn at (10, 10), 3 × scale wide and scale high, so source pixel x starts at
    // 10 + x × scale.
    canvas.DrawPicture(*picture, 10, 10, 3 * scale, scale);
    EXPECT_EQ(canvas.PixelAt(10, 10), face);
    const Rgb half = canvas.PixelAt(10 + scale, 10);
    // This weighs the colour by 128/255 and the background by 127/255; green over a face channel
    // of 200 gives (255 × 128 + 200 × 127) / 255 = 227.
    const auto blend = [](int over, int under) { return (over * 128 + under * 127) / 255; };
    EXPECT_NEAR(half.r, blend(0, face.r), 1);
    EXPECT_NEAR(half.g, blend(255, face.g), 1);
    EXPECT_NEAR(half.b, blend(0, face.b), 1);
    EXPECT_EQ(canvas.PixelAt(10 + 2 * scale, 10), kBlue);
  }
}

}  // namespace
