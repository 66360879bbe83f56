/*
 * Tests icon and cursor decoding by building small ICO and CUR files in memory and passing them to
 * canvas::DecodePicture. InfoHeader and IconFile build the BMP-style image data and the directory
 * around it, Icon wraps one image as a single-entry file, and Png has libpng write PNG entries.
 * The first test checks format, size, colours and transparency per case, the second checks which
 * directory entry is shown, and the third checks that damaged files fail with a specific reason
 * string. Each malformed file is first confirmed to be identified as an icon, so the failure comes
 * from decoding and not from format detection.
 */
#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include "canvas/formats/decode_picture.h"
#include "format_samples.h"

namespace {

using canvas::PictureFormat;
using canvas::Rgb;
using namespace format_tests;

// Pieces for the variants: the information header, and a file around images.
Bytes InfoHeader(std::int32_t width, std::int32_t double_height, std::uint16_t bits, std::uint32_t compression = 0,
                 std::uint32_t colors_used = 0, std::uint32_t header_size = 40) {
  // Fields in order are header size, width, height, planes 1, bits per pixel, compression, then
  // image size and two resolutions all 0, colours used and important colours 0. That is
  // 4+4+4+2+2+6*4 = 40 bytes. The height passed in counts the colour rows and the mask rows
  // together, so InfoHeader(1, 2, 24) describes a picture one row high.
  Bytes h =
      Join({Le32(header_size), Le32(static_cast<std::uint32_t>(width)), Le32(static_cast<std::uint32_t>(double_height)),
            Le16(1), Le16(bits), Le32(compression), Le32(0), Le32(0), Le32(0), Le32(colors_used), Le32(0)});
  // A larger header_size such as 108 pads the header with zeros, so the colour table starts after
  // byte 108. A claimed size under 40 still yields 40 bytes, which leaves the size field
  // disagreeing with the bytes present.
  h.resize(header_size < 40 ? 40 : header_size, 0);
  return h;
}

// One directory entry and its data: width_byte is written as both width and height, and
// color_count goes into the entry's colour-count byte.
struct EntryImage {
  std::uint8_t width_byte;
  std::uint8_t color_count;
  Bytes image;
};

// The result is a 6-byte header (reserved 0, type, entry count), 16 bytes per entry, then every
// image back to back in entry order.
Bytes IconFile(std::uint16_t type, const std::vector<EntryImage>& entries) {
  Bytes directory = Join({Le16(0), Le16(type), Le16(static_cast<std::uint16_t>(entries.size()))});
  Bytes images;
  // Images start right after the directory. With two entries the first image sits at 6 + 32 = 38
  // and the second at 38 plus the first image's size.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
  for (const EntryImage& e : entries) {
    // Each entry holds width, height, colour count, reserved 0, planes 1, bit count 0, byte size
    // and offset.
    directory = Join({directory,
                      {e.width_byte, e.width_byte, e.color_count, 0},
                      Le16(1),
                      Le16(0),
                      Le32(static_cast<std::uint32_t>(e.image.size())),
                      Le32(offset)});
    offset += static_cast<std::uint32_t>(e.image.size());
    images = Join({images, e.image});
  }
  return Join({directory, images});
}

// Type 1 makes an icon and type 2 a cursor. The single entry claims 2 pixels and colour count 0,
// which the tests do not check against the image's own header.
Bytes Icon(const Bytes& image, std::uint16_t type = 1) { return IconFile(type, {{2, 0, image}}); }

// 1 x 1, 24 bits, opaque: tells entries apart by colour.
Bytes SolidImage(Rgb c) { return Join({InfoHeader(1, 2, 24), {c.b, c.g, c.r, 0}, {0, 0, 0, 0}}); }

// Each 1-bit mask row is padded to 4 bytes, so a one-row mask is 4 bytes and a two-row mask is 8.
const Bytes kMaskNone2 = {0, 0, 0, 0, 0, 0, 0, 0};  // two mask rows, all opaque
const Bytes kMaskNone1 = {0, 0, 0, 0};

// A PNG written by libpng, as the newer icon files hold them.
Bytes Png(int width, int height, int color_type, const Bytes& samples) {
  Bytes out;
  // No error callbacks are set, so the inputs given here must be consistent with the declared size
  // and colour type.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Output goes to `out` through this callback instead of a file, and the flush function is null.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
        o->insert(o->end(), data, data + n);
      },
      nullptr);
  // Each sample is 8 bits, so `samples` holds width × channels bytes per row.
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, color_type,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The row length is derived from the buffer. For example, 4 × 1 RGBA gives 16 / 1 = 16 bytes,
  // and 2 × 2 RGB gives 12 / 2 = 6 bytes.
  const std::size_t stride = samples.size() / static_cast<std::size_t>(height);
  for (int y = 0; y < height; ++y) png_write_row(png, samples.data() + static_cast<std::size_t>(y) * stride);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Expected results for one file. Both vectors list pixels top row first, left to right, with width
// × height items each.
struct Case {
  const char* name;
  Bytes bytes;
  PictureFormat format;
  int width;
  int height;
  std::vector<Rgb> colors;        // row by row
  std::vector<bool> transparent;  // row by row
};

TEST(DecodeIcon, DecodesTheChosenImageWithItsMask) {
  const Rgb R = kRed, G = kGreen, B = kBlue, Y = kYellow, K = kBlack, W = kWhite;
  const Case cases[] = {
      {"1 bit per pixel",
       Bytes(std::begin(kOneBitIcon), std::end(kOneBitIcon)),
       PictureFormat::Icon,
       2,
       2,
       {B, Y, Y, B},
       {false, false, false, true}},
      {"4 bits per pixel with two colours used",
       Icon(Join({InfoHeader(2, 4, 4, 0, 2),
                  {0, 0, 0xFF, 0, 0, 0xFF, 0, 0},  // red, green
                  {0x01, 0, 0, 0},
                  {0x10, 0, 0, 0},  // bottom 0 1, top 1 0
                  {0x80, 0, 0, 0},
                  {0, 0, 0, 0}})),  // bottom-left transparent
       PictureFormat::Icon,
       2,
       2,
       {G, R, R, G},
       {false, false, true, false}},
      {"8 bits per pixel: an index past the table is black",
       Icon(Join({InfoHeader(2, 2, 8, 0, 1), {0xFF, 0xFF, 0xFF, 0}, {0, 5, 0, 0}, kMaskNone1})),
       PictureFormat::Icon,
       2,
       1,
       {W, K},
       {false, false}},
      {"24 bits per pixel, blue green red, bottom row first",
       Icon(Join(
           {InfoHeader(2, 4, 24), {0xFF, 0, 0, 0, 0xFF, 0, 0, 0}, {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}, kMaskNone2})),
       PictureFormat::Icon,
       2,
       2,
       {R, W, B, G},
       {false, false, false, false}},
      {"32 bits per pixel: the fourth byte is not transparency, the mask is",
       Icon(Join({InfoHeader(2, 2, 32), {0, 0xFF, 0, 0x00, 0, 0, 0xFF, 0xFF}, {0x40, 0, 0, 0}})),
       PictureFormat::Icon,
       2,
       1,
       {G, R},
       {false, true}},
      {"a longer information header puts the colour table after it",
       Icon(Join({InfoHeader(1, 2, 1, 0, 0, 108), {0, 0xFF, 0, 0, 0, 0, 0xFF, 0}, {0x80, 0, 0, 0}, kMaskNone1})),
       PictureFormat::Icon,
       1,
       1,
       {R},
       {false}},
      {"an odd height counts half, rounded down",
       Icon(Join({InfoHeader(1, 3, 24), {0, 0xFF, 0, 0}, kMaskNone1})),
       PictureFormat::Icon,
       1,
       1,
       {G},
       {false}},
      {"a cursor decodes like an icon", Icon(SolidImage(B), 2), PictureFormat::Cursor, 1, 1, {B}, {false}},
      {"a PNG entry: colours kept, under half opacity transparent",
       Icon(Png(4, 1, PNG_COLOR_TYPE_RGB_ALPHA,
                {0xFF, 0, 0, 0, 0, 0xFF, 0, 127, 0, 0, 0xFF, 128, 0xFF, 0xFF, 0xFF, 0xFF})),
       PictureFormat::Icon,
       4,
       1,
       {R, G, B, W},
       {true, true, false, false}},
      {"a grey PNG entry is opaque",
       Icon(Png(2, 1, PNG_COLOR_TYPE_GRAY, {0x00, 0xFF})),
       PictureFormat::Icon,
       2,
       1,
       {K, W},
       {false, false}},
  };
  // Width and height are asserted before comparing pixels, because the colour and transparency
  // vectors are only meaningful at the expected size. An ASSERT failure ends the whole test, not
  // just the current case.
  for (const Case& c : cases) {
    const auto picture = canvas::DecodePicture(c.bytes);
    ASSERT_TRUE(picture) << c.name;
    EXPECT_EQ(picture->format, c.format) << c.name;
    ASSERT_EQ(picture->width, c.width) << c.name;
    ASSERT_EQ(picture->height, c.height) << c.name;
    EXPECT_EQ(AllColors(*picture), c.colors) << c.name;
    std::vector<bool> transparent;
    // Transparency is collected in the same top-down, row-by-row order as Case::transparent.
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) transparent.push_back(TransparentAt(*picture, x, y));
    EXPECT_EQ(transparent, c.transparent) << c.name;
  }
}

// Every entry is a 1 × 1 solid colour whatever its directory width says, so the colour at (0, 0)
// shows which entry was decoded.
TEST(DecodeIcon, ChoosesTheFirst32PixelEntryWith16ColoursOrElseTheLast) {
  struct Choice {
    const char* name;
    std::vector<EntryImage> entries;
    Rgb shown;
  };
  const Choice cases[] = {
      {"the first 32-pixel entry with 16 colours or more",
       {{16, 16, SolidImage(kRed)},
        {32, 2, SolidImage(kYellow)},
        {32, 16, SolidImage(kGreen)},
        {32, 255, SolidImage(kBlue)}},
       kGreen},
      {"more than 16 colours counts too", {{32, 0, SolidImage(kRed)}, {32, 200, SolidImage(kBlue)}}, kBlue},
      {"only 256-colour entries (colour count 0): the last one",
       {{16, 0, SolidImage(kRed)}, {32, 0, SolidImage(kGreen)}, {48, 0, SolidImage(kBlue)}},
       kBlue},
      {"a 256-pixel entry (width byte 0) is not a 32-pixel one",
       {{0, 16, SolidImage(kRed)}, {48, 16, SolidImage(kGreen)}},
       kGreen},
  };
  for (const Choice& c : cases) {
    // Type 1: all these files are icons.
    const auto picture = canvas::DecodePicture(IconFile(1, c.entries));
    ASSERT_TRUE(picture) << c.name;
    EXPECT_EQ(ColorAt(*picture, 0, 0), c.shown) << c.name;
  }
}

TEST(DecodeIcon, MalformedInputGivesNoPicture) {
  // kOneBitIcon is decoded successfully, as the assertion before the loop checks, so several bad
  // cases are this file cut short or with a changed header.
  const Bytes good(std::begin(kOneBitIcon), std::end(kOneBitIcon));
  // A PNG starts with an 8-byte signature, then the header chunk's length (8–11), type (12–15), 13
  // data bytes (16–28) and checksum (29–32).
  Bytes bad_crc = Png(1, 1, PNG_COLOR_TYPE_RGB, {1, 2, 3});
  bad_crc[29] ^= 0xFF;  // the header chunk's checksum
  const Bytes png = Png(2, 2, PNG_COLOR_TYPE_RGB, Bytes(12, 7));
  // The small PNG's header changed to claim 4000 x 4000, its checksum fixed.
  Bytes huge_claim = png;
  // Offsets 16 and 20 are the big-endian width and height fields in the header chunk's data.
  for (std::size_t at : {16u, 20u}) {
    const Bytes side = {0, 0, 0x0F, 0xA0};  // 4000, big-endian
    std::copy(side.begin(), side.end(), huge_claim.begin() + static_cast<std::ptrdiff_t>(at));
  }
  // The checksum covers the chunk type and data, 4 + 13 = 17 bytes from offset 12. It is stored
  // big-endian at 29–32, so the header stays readable while claiming a size its image data cannot
  // fill.
  const auto crc = static_cast<std::uint32_t>(crc32(0, huge_claim.data() + 12, 17));  // chunk type and data
  for (int i = 0; i < 4; ++i)
    huge_claim[29 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  // A header whose size field says 400 bytes, in an image of 48.
  Bytes header_of_400 = InfoHeader(1, 2, 24);
  // The size field is little-endian: 400 = 0x190, so byte 0 becomes 0x90 and byte 1 becomes 0x01.
  // The image is 40 header bytes, 4 colour bytes and 4 mask bytes, 48 in all.
  header_of_400[1] = 400 >> 8;
  header_of_400[0] = 400 & 0xFF;
  struct Bad {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  // Each case gives the exact reason string expected. Several cases share a reason, such as a
  // truncated directory versus a count of 9 entries with only one present.
  const Bad cases[] = {
      {"an entry cut short", Bytes(good.begin(), good.begin() + 16), "ICO: directory cut short"},
      {"more entries claimed than present", Join({Bytes{0, 0, 1, 0, 9, 0}, Bytes(good.begin() + 6, good.end())}),
       "ICO: directory cut short"},
      {"image offset past the end",
       Join({Bytes{0, 0, 1, 0, 1, 0, 2, 2, 0, 0}, Le16(1), Le16(0), Le32(8), Le32(1000), Bytes(8, 0)}),
       "ICO: image lies outside the file"},
      {"image size past the end", Bytes(good.begin(), good.end() - 1), "ICO: image lies outside the file"},
      {"an information header of 12 bytes",
       Icon(Join({Le32(12), Le16(1), Le16(2), Le16(1), Le16(24), Bytes{0, 0, 0xFF, 0}, kMaskNone1})),
       "ICO: image header shorter than 40 bytes"},
      {"an information header longer than the image", Icon(Join({header_of_400, Bytes{0, 0, 0xFF, 0}, kMaskNone1})),
       "ICO: image header longer than the image"},
      {"16 bits per pixel", Icon(Join({InfoHeader(1, 2, 16), Bytes{0, 0, 0, 0}, kMaskNone1})),
       "ICO: unsupported bits per pixel"},
      {"2 bits per pixel", Icon(Join({InfoHeader(1, 2, 2), Bytes(16, 0), Bytes{0, 0, 0, 0}, kMaskNone1})),
       "ICO: unsupported bits per pixel"},
      {"run-length compressed", Icon(Join({InfoHeader(1, 2, 8, 1), Bytes(1024, 0), Bytes{0, 0, 0, 0}, kMaskNone1})),
       "ICO: compressed images are not supported"},
      {"width 0", Icon(Join({InfoHeader(0, 2, 24), kMaskNone1})), "ICO: image width or height not positive"},
      {"a negative width", Icon(Join({InfoHeader(-1, 2, 24), Bytes{0, 0, 0, 0}, kMaskNone1})),
       "ICO: image width or height not positive"},
      {"a height of one row: half is none", Icon(Join({InfoHeader(1, 1, 24), Bytes{0, 0, 0, 0}, kMaskNone1})),
       "ICO: image width or height not positive"},
      {"a negative height", Icon(Join({InfoHeader(1, -2, 24), Bytes{0, 0, 0, 0}, kMaskNone1})),
       "ICO: image width or height not positive"},
      {"a colour table cut short", Icon(Join({InfoHeader(1, 2, 8), Bytes(40, 0)})), "ICO: colour table cut short"},
      {"colour rows cut short", Icon(Join({InfoHeader(2, 4, 24), Bytes(12, 0)})), "ICO: colour rows cut short"},
      {"no mask rows", Icon(Join({InfoHeader(1, 2, 24), Bytes{0, 0, 0xFF, 0}})), "ICO: mask rows cut short"},
      {"mask rows cut short", Icon(Join({InfoHeader(1, 4, 24), Bytes(8, 0), kMaskNone1})), "ICO: mask rows cut short"},
      {"beyond the size limit", Icon(Join({InfoHeader(40000, 80000, 24), Bytes(64, 0)})), "ICO: image too large"},
      {"a PNG with a broken checksum", Icon(bad_crc), "ICO: PNG image header unreadable"},
      {"a PNG cut short in its header",
       Icon(Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2))),
       "ICO: PNG image header unreadable"},
      // Without the end chunk and the last byte of the image data's checksum.
      {"a PNG cut short in its image data", Icon(Bytes(png.begin(), png.end() - 13)),
       "ICO: PNG image data damaged or cut short"},
      {"a PNG signature alone", Icon(Bytes(png.begin(), png.begin() + 8)), "ICO: PNG image header unreadable"},
      {"a PNG of 70 bytes claiming 4000 x 4000 pixels", Icon(huge_claim), "ICO: PNG image data too short for its size"},
  };
  // Confirms the unedited file decodes, so each failure below comes from its edit.
  ASSERT_TRUE(canvas::DecodePicture(good));
  for (const Bad& c : cases) {
    // Each damaged file must still be identified as an icon; otherwise the reason might come from
    // another decoder.
    const PictureFormat format = canvas::IdentifyPictureFormat(c.bytes);
    ASSERT_EQ(format, PictureFormat::Icon) << c.name;
    const canvas::DecodeResult result = canvas::DecodePicture(c.bytes);
    EXPECT_FALSE(result) << c.name;
    // EXPECT_STREQ compares the text, so a reason with different wording fails even when decoding
    // correctly refused the file.
    EXPECT_STREQ(result.Reason(), c.reason) << c.name;
  }
}

}  // namespace
