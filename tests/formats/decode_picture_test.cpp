/*
 * Tests picture decoding. canvas::IdentifyPictureFormat names a format from the first six bytes,
 * and canvas::DecodePicture returns a DecodeResult. That result holds either a picture (format,
 * width, height, top-down rgb bytes) or a failure whose Reason() is a fixed message. JPEG cases
 * build files with testing_pictures::Jpeg or use the card background. BMP cases build headers byte
 * by byte with BmpHeader and cover each supported depth, both row orders, colour tables after
 * headers of several lengths, and each rejected layout.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "canvas/card_canvas.h"
#include "canvas/font_face.h"
#include "canvas/formats/decode_picture.h"
#include "card/card_background.h"
#include "tests/support/picture_files.h"

namespace {

using canvas::PictureFormat;
using testing_pictures::Bytes;

TEST(IdentifyPictureFormat, LooksAtTheFirstSixBytesOnly) {
  struct Case {
    const char* name;
    Bytes head;
    PictureFormat format;
  };
  // An icon needs a non-zero count in bytes 4 and 5. PCX counts only as 8 bits at version 5 or 1
  // bit at version 3. Fewer than six bytes is unrecognised, even after a valid JPEG start.
  const Case cases[] = {
      {"bmp", {'B', 'M', 0, 0, 0, 0}, PictureFormat::Bmp},
      {"jpeg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0}, PictureFormat::Jpeg},
      {"icon", {0, 0, 1, 0, 1, 0}, PictureFormat::Icon},
      {"icon with no entries", {0, 0, 1, 0, 0, 0}, PictureFormat::Unrecognised},
      {"cursor", {0, 0, 2, 0, 3, 0}, PictureFormat::Cursor},
      {"gif87a", {'G', 'I', 'F', '8', '7', 'a'}, PictureFormat::Gif},
      {"gif89a", {'G', 'I', 'F', '8', '9', 'a'}, PictureFormat::Gif},
      {"gif88a", {'G', 'I', 'F', '8', '8', 'a'}, PictureFormat::Unrecognised},
      {"pcx 8-bit version 5", {0x0A, 5, 1, 8, 0, 0}, PictureFormat::Pcx8},
      {"pcx 8-bit version 6", {0x0A, 6, 1, 8, 0, 0}, PictureFormat::Unrecognised},
      {"pcx 1-bit version 3", {0x0A, 3, 1, 1, 0, 0}, PictureFormat::Pcx1},
      {"pcx 1-bit version 5", {0x0A, 5, 1, 1, 0, 0}, PictureFormat::Unrecognised},
      {"five bytes of a jpeg", {0xFF, 0xD8, 0xFF, 0xE0, 0}, PictureFormat::Unrecognised},
      {"text", {'h', 'e', 'l', 'l', 'o', '!'}, PictureFormat::Unrecognised},
  };
  for (const Case& c : cases) EXPECT_EQ(canvas::IdentifyPictureFormat(c.head), c.format) << c.name;
}

TEST(DecodeJpeg, CardBackgroundIsA275By161ColourPicture) {
  const auto picture = canvas::DecodePicture(card::CardBackground());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->format, PictureFormat::Jpeg);
  EXPECT_EQ(picture->width, 275);
  EXPECT_EQ(picture->height, 161);
  // Three bytes a pixel, with no row padding.
  EXPECT_EQ(picture->rgb.size(), 275u * 161u * 3u);
}

TEST(DecodeJpeg, GreyscaleGivesEqualChannels) {
  std::vector<std::uint8_t> grey(16 * 8);
  // Samples run from 0 to 254 in steps of 2, so the picture cannot be one flat grey.
  for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<std::uint8_t>(i * 2);
  const auto picture = canvas::DecodePicture(testing_pictures::Jpeg(16, 8, 1, grey));
  ASSERT_TRUE(picture);
  bool some_grey_varies = false;
  for (std::size_t i = 0; i < 16 * 8; ++i) {
    ASSERT_EQ(picture->rgb[i * 3], picture->rgb[i * 3 + 1]);
    ASSERT_EQ(picture->rgb[i * 3], picture->rgb[i * 3 + 2]);
    // Catches a decoder that fills every pixel with one value, which would still pass the
    // equal-channel checks.
    some_grey_varies |= picture->rgb[i * 3] != picture->rgb[0];
  }
  EXPECT_TRUE(some_grey_varies);
}

// libjpeg hands such files over as two components a pixel; the card shows
// them at their size (their pixel values are ours to choose) instead of
// refusing them.
TEST(DecodeJpeg, TwoComponentFileGivesThePictureAtItsSize) {
  canvas::FontFace font = canvas::OpenUiFont();
  std::vector<std::uint8_t> samples(16 * 8 * 2);
  // i*3 wraps as it is cast to a byte, giving varied samples in both components.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint8_t>(i * 3);
  const Bytes jpeg = testing_pictures::Jpeg(16, 8, 2, samples);
  const auto picture = canvas::DecodePicture(jpeg);
  ASSERT_TRUE(picture) << picture.Reason();
  EXPECT_EQ(picture->format, PictureFormat::Jpeg);
  EXPECT_EQ(picture->width, 16);
  EXPECT_EQ(picture->height, 8);
  EXPECT_TRUE(picture->Complete());
  // The streamed avatar path takes it too, and draws what the picture holds.
  canvas::CardCanvas streamed(font), decoded(font);
  // One canvas draws from the raw bytes and one from the decoded picture, with the same placement
  // arguments; their whole pixel buffers must match.
  streamed.DrawPictureBytes(jpeg, 3, 4, 16, 8);
  decoded.DrawPicture(*picture, 3, 4, 16, 8);
  EXPECT_TRUE(std::equal(streamed.Pixels(),
                         streamed.Pixels() + canvas::CardCanvas::kWidth * canvas::CardCanvas::kHeight * 3,
                         decoded.Pixels()));
  // The picture's top-left pixel lands at canvas position 3, 4.
  EXPECT_EQ(streamed.PixelAt(3, 4), picture->ColorAt(0, 0));
}

TEST(DecodeJpeg, TruncatedDataStillGivesThePicture) {
  std::vector<std::uint8_t> rgb(64 * 64 * 3);
  // Multiplying by a prime and taking the remainder by 251 gives noisy values, so the coded file
  // is large and the cut falls inside the scan data.
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 7919 % 251);
  Bytes jpeg = testing_pictures::Jpeg(64, 64, 3, rgb);
  ASSERT_GT(jpeg.size(), 2000u);     // mostly scan data
  jpeg.resize(jpeg.size() * 2 / 3);  // libjpeg pads the rest and warns
  const auto picture = canvas::DecodePicture(jpeg);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 64);
}

TEST(DecodeJpeg, MalformedInputGivesNoPicture) {
  std::vector<std::uint8_t> rgb(8 * 8 * 3, 90);
  const Bytes good = testing_pictures::Jpeg(8, 8, 3, rgb);
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  // Reasons are compared as strings, so a change to a message's text breaks these cases.
  const Case cases[] = {
      {"empty", {}, "no data"},
      {"first five bytes", Bytes(good.begin(), good.begin() + 5), "not a picture of a known kind"},
      {"only the start-of-image marker", {0xFF, 0xD8, 0xFF, 0xD9, 0, 0}, "JPEG: header damaged or cut short"},
      {"header cut before the frame", Bytes(good.begin(), good.begin() + 30), "JPEG: header damaged or cut short"},
      {"arithmetic coding", testing_pictures::Jpeg(8, 8, 3, rgb, true), "JPEG: arithmetic coding is not supported"},
  };
  for (const Case& c : cases) {
    const canvas::DecodeResult result = canvas::DecodePicture(c.bytes);
    EXPECT_FALSE(result) << c.name;
    EXPECT_STREQ(result.Reason(), c.reason) << c.name;
  }
}

// 2 x 2 pictures in each BMP depth, stored bottom-up: red green / blue white.
Bytes BmpHeader(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression,
                std::uint32_t colors_used, std::uint32_t pixel_offset, std::size_t total) {
  // Builds a zeroed file of the given total length. Only the signature, pixel offset, a 40-byte
  // information header size, width, height, one plane, bit depth, compression and colour count are
  // filled in; the file size field stays zero.
  Bytes b(total, 0);
  // Writes n bytes of v, least significant first.
  auto put = [&](std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put(10, pixel_offset, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(width), 4);
  put(22, static_cast<std::uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, bits, 2);
  put(30, compression, 4);
  put(46, colors_used, 4);
  return b;
}

TEST(DecodeBmp, EveryDepthDecodesUpright) {
  const canvas::Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
  auto palette = [](Bytes& b, std::size_t at) {
    // Entries are blue, green, red and a reserved byte, so indices 0 to 3 give red, green, blue
    // and white.
    const std::uint8_t entries[4][4] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}};
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 4; ++k) b[at + static_cast<std::size_t>(i * 4 + k)] = entries[i][k];
  };
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // 8-bit: table of 4 (colours used 4), rows of 2 indices padded to 4.
  Bytes b8 = BmpHeader(2, 2, 8, 0, 4, 54 + 16, 54 + 16 + 8);
  palette(b8, 54);
  // Pixels start at 70, after 54 header bytes and a 16-byte table; each 2-byte row is padded to 4,
  // so the top row starts at 74.
  b8[70] = 2, b8[71] = 3;  // bottom row: blue white
  b8[74] = 0, b8[75] = 1;  // top row: red green
  // 4-bit: nibbles, high first.
  Bytes b4 = BmpHeader(2, 2, 4, 0, 4, 54 + 16, 54 + 16 + 8);
  palette(b4, 54);
  // 0x23 holds indices 2 and 3 for the bottom row; 0x01 holds 0 and 1 for the top.
  b4[70] = 0x23;
  b4[74] = 0x01;
  // 32-bit: the fourth byte is ignored.
  Bytes b32 = BmpHeader(2, 2, 32, 0, 0, 54, 54 + 16);
  // Two 4-byte pixels make an 8-byte row that needs no padding; the bottom row comes first.
  const std::uint8_t px32[16] = {255, 0, 0, 7, 255, 255, 255, 7, 0, 0, 255, 7, 0, 255, 0, 7};
  std::copy(px32, px32 + 16, b32.begin() + 54);
  // Top-down 24-bit (negative height): first stored row is the top.
  Bytes top_down = BmpHeader(2, -2, 24, 0, 0, 54, 54 + 16);
  // Six bytes of row padded to eight; with a negative height the red-green row is stored first.
  const std::uint8_t px24[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  std::copy(px24, px24 + 16, top_down.begin() + 54);
  const Case cases[] = {
      {"24-bit", testing_pictures::Bmp24(2, 2, {red, green, blue, white})},
      {"32-bit", b32},
      {"8-bit", b8},
      {"4-bit", b4},
      {"24-bit top-down", top_down},
  };
  for (const Case& c : cases) {
    const auto p = canvas::DecodePicture(c.bytes);
    ASSERT_TRUE(p) << c.name;
    EXPECT_EQ(p->format, PictureFormat::Bmp);
    ASSERT_EQ(p->width, 2) << c.name;
    ASSERT_EQ(p->height, 2) << c.name;
    // Whatever the storage order, the decoded rgb runs from the top row, left to right.
    const canvas::Rgb want[4] = {red, green, blue, white};
    for (std::size_t i = 0; i < 4; ++i) {
      const canvas::Rgb got{p->rgb[i * 3], p->rgb[i * 3 + 1], p->rgb[i * 3 + 2]};
      EXPECT_EQ(got, want[i]) << c.name << " pixel " << i;
    }
  }
}

// The colour table follows the information header, however long the header
// says it is: 40 bytes, OS/2's 64, and the 108 and 124 of newer writers.
// Where a longer header has its fields, a table read at byte 54 would find
// grey entries.
TEST(DecodeBmp, ColourTableFollowsAnInformationHeaderOfAnyLength) {
  const canvas::Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
  for (const std::uint32_t header_size : {40u, 64u, 108u, 124u}) {
    // The table starts right after the 14-byte file header and the stated information header, and
    // the pixels follow its 16 bytes.
    const std::size_t table = 14 + header_size;
    Bytes b = BmpHeader(2, 2, 8, 0, 4, static_cast<std::uint32_t>(table + 16), table + 16 + 8);
    // 0x77 fills the bytes that a 40-byte header would not cover.
    for (std::size_t i = 14 + 40; i < table; ++i) b[i] = 0x77;
    // Only the low byte of the header size is changed; every size tried is below 256.
    b[14] = static_cast<std::uint8_t>(header_size);
    const std::uint8_t entries[16] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
    std::copy(std::begin(entries), std::end(entries), b.begin() + static_cast<std::ptrdiff_t>(table));
    b[table + 16] = 2, b[table + 17] = 3;  // bottom row: blue white
    b[table + 20] = 0, b[table + 21] = 1;  // top row: red green
    const auto p = canvas::DecodePicture(b);
    ASSERT_TRUE(p) << header_size << ": " << p.Reason();
    const canvas::Rgb want[4] = {red, green, blue, white};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p->ColorAt(i % 2, i / 2), want[i]) << header_size << " pixel " << i;
  }
}

// Pixels without a colour table at byte 54 are found there however long the
// information header claims to be: writers that state a 108- or 124-byte
// header and write 40 bytes of it exist.
TEST(DecodeBmp, PixelsWithoutATableMayStartAtByte54WhateverTheHeaderClaims) {
  const canvas::Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
  // Bottom row blue white, top row red green, as blue, green, red (and a
  // fourth byte at 32 bits).
  const std::uint8_t px24[16] = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
  const std::uint8_t px32[16] = {255, 0, 0, 7, 255, 255, 255, 7, 0, 0, 255, 7, 0, 255, 0, 7};
  for (const std::uint16_t bits : {std::uint16_t{24}, std::uint16_t{32}}) {
    for (const std::uint32_t header_size : {40u, 64u, 108u, 124u}) {
      // Offset 54 and no table; only byte 14 is raised to the claimed header length.
      Bytes b = BmpHeader(2, 2, bits, 0, 0, 54, 54 + 16);
      b[14] = static_cast<std::uint8_t>(header_size);
      const std::uint8_t* px = bits == 24 ? px24 : px32;
      std::copy(px, px + 16, b.begin() + 54);
      const auto p = canvas::DecodePicture(b);
      ASSERT_TRUE(p) << bits << " bits, header " << header_size << ": " << p.Reason();
      const canvas::Rgb want[4] = {red, green, blue, white};
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p->ColorAt(i % 2, i / 2), want[i]) << bits << " bits, header " << header_size << " pixel " << i;
    }
  }
}

TEST(DecodeBmp, OneBitRowsAndPadding) {
  // 9 pixels wide: two bytes of bits per row, padded to 4. Table: black, white.
  Bytes b = BmpHeader(9, 1, 1, 0, 0, 54 + 8, 54 + 8 + 4);
  b[58] = b[59] = b[60] = 255;  // entry 1 white
  // Bits are read most significant first: this byte makes pixels 0 and 2 white, and the next makes
  // pixel 8 white.
  b[62] = 0b10100000;
  b[63] = 0b10000000;
  const auto p = canvas::DecodePicture(b);
  ASSERT_TRUE(p);
  const int white_at[] = {0, 2, 8};
  for (int x = 0; x < 9; ++x) {
    const bool white = std::find(std::begin(white_at), std::end(white_at), x) != std::end(white_at);
    // Only the red channel is checked, 0 for black and 255 for white.
    EXPECT_EQ(p->rgb[static_cast<std::size_t>(x) * 3], white ? 255 : 0) << "x " << x;
  }
}

TEST(DecodeBmp, MalformedInputGivesNoPicture) {
  const Bytes good = testing_pictures::SolidBmp(3, 3, {1, 2, 3});
  ASSERT_TRUE(canvas::DecodePicture(good));
  // Copies the valid file and overwrites n little-endian bytes at the offset, so each case breaks
  // a single field.
  auto with = [&](std::size_t at, std::uint32_t v, int n) {
    Bytes b = good;
    for (int i = 0; i < n; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    return b;
  };
  // Sets only byte 14, the low byte of the information header size.
  auto with_header = [](Bytes b, std::uint8_t header_size) {
    b[14] = header_size;
    return b;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  // 0x80000000 is the most negative 32-bit height, which has no positive counterpart. 200 table
  // entries need 800 bytes in a 94-byte file. Offset 53 falls inside the 54 header bytes even
  // though a 24-bit file has no table.
  const Case cases[] = {
      {"headers cut short", Bytes(good.begin(), good.begin() + 53), "BMP: headers cut short"},
      {"run-length compression", with(30, 1, 4), "BMP: compressed pixels are not supported"},
      {"bit fields", with(30, 3, 4), "BMP: compressed pixels are not supported"},
      {"16 bits per pixel", with(28, 16, 2), "BMP: unsupported bits per pixel"},
      {"2 bits per pixel", with(28, 2, 2), "BMP: unsupported bits per pixel"},
      {"zero width", with(18, 0, 4), "BMP: zero width or height"},
      {"zero height", with(22, 0, 4), "BMP: zero width or height"},
      {"pixel data before the headers end", with(10, 20, 4), "BMP: pixel data overlaps the headers"},
      {"pixel data offset past the end", with(10, 0xFFFFFFF0u, 4), "BMP: pixel data offset past the end"},
      {"data ends before the last row", Bytes(good.begin(), good.end() - 6), "BMP: pixel data cut short"},
      {"huge width", with(18, 0x7FFFFFFF, 4), "BMP: picture too large"},
      {"most negative height", with(22, 0x80000000u, 4), "BMP: picture too large"},
      {"short colour table", BmpHeader(2, 2, 8, 0, 200, 54, 54 + 40), "BMP: colour table cut short"},
      {"24-bit pixels inside the first 54 bytes", with(10, 53, 4), "BMP: pixel data overlaps the headers"},
      // After a 124-byte header the table takes bytes 138 to 154.
      {"pixels inside a long header's colour table", with_header(BmpHeader(2, 2, 8, 0, 4, 54 + 16, 200), 124),
       "BMP: pixel data overlaps the headers"},
      {"a long header's colour table past the end", with_header(BmpHeader(2, 2, 8, 0, 4, 54 + 16, 54 + 16 + 8), 124),
       "BMP: information header runs past the end"},
      // The converter reads the core layout; the card does not.
      {"core (12-byte) header", with_header(good, 12), "BMP: core (12-byte) headers are not supported"},
  };
  // Each case must fail, and must give exactly its listed reason.
  for (const Case& c : cases) {
    const canvas::DecodeResult result = canvas::DecodePicture(c.bytes);
    EXPECT_FALSE(result) << c.name;
    EXPECT_STREQ(result.Reason(), c.reason) << c.name;
  }
}

}  // namespace
