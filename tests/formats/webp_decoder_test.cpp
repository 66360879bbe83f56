// WebP pictures: lossless ones hold their pixels exactly, lossy ones nearly;
// alpha is kept, an animation shows its first frame, a large picture shrinks
// while it decodes, and damaged files are refused with their reason. The
// files are written here by libwebp's own encoder from pixels given as
// numbers, so what each must show comes from those numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "canvas/card_canvas.h"
#include "canvas/font_face.h"
#include "canvas/formats/decode_picture.h"
#include "format_test_support.h"
#include "tests/support/webp_files.h"

namespace {

using canvas::DecodedPicture;
using canvas::PictureFormat;
using canvas::PixelLayout;
using canvas::Rgb;
using namespace format_tests;
using testing_pictures::Webp;
using testing_pictures::WebpAnimation;
using testing_pictures::WebpFrame;

// Smooth colour with a few hard edges, `channels` 3 or 4; with 4 the left
// quarter is fully transparent and the next quarter half so.
Bytes Pattern(int width, int height, int channels) {
  Bytes pixels(static_cast<std::size_t>(width * height * channels));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = pixels.data() + (y * width + x) * channels;
      p[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
      p[1] = static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1));
      p[2] = static_cast<std::uint8_t>((x / 8 + y / 8) % 2 ? 200 : 40);
      if (channels == 4) p[3] = x < width / 4 ? 0 : x < width / 2 ? 128 : 255;
    }
  return pixels;
}

Bytes Solid(int width, int height, Rgb color) {
  Bytes pixels;
  for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {color.r, color.g, color.b});
  return pixels;
}

// The mean difference of a colour channel between the picture and the
// pixels, where the pixels are not fully transparent.
double MeanDifference(const DecodedPicture& picture, const Bytes& pixels, int channels) {
  int total = 0, count = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = pixels.data() + (y * picture.width + x) * channels;
      if (channels == 4 && p[3] == 0) continue;
      const Rgb got = picture.ColorAt(x, y);
      total += std::abs(got.r - p[0]) + std::abs(got.g - p[1]) + std::abs(got.b - p[2]);
      count += 3;
    }
  return count ? static_cast<double>(total) / count : 0;
}

TEST(DecodeWebp, StillPicturesShowTheirPixels) {
  constexpr int kWidth = 40, kHeight = 24;
  struct Case {
    const char* name;
    int channels;
    bool lossless;
    PixelLayout layout;
    double tolerance;  // mean difference of a colour channel
  };
  const Case cases[] = {
      {"lossless", 3, true, PixelLayout::Rgb, 0},
      {"lossless with alpha", 4, true, PixelLayout::RgbAlpha, 0},
      // Hard edges in colour at half size: a wrong channel or row would be off by far more.
      {"lossy", 3, false, PixelLayout::Rgb, 8},
      {"lossy with alpha", 4, false, PixelLayout::RgbAlpha, 8},
  };
  for (const Case& c : cases) {
    const Bytes pixels = Pattern(kWidth, kHeight, c.channels);
    const Bytes file = Webp(kWidth, kHeight, c.channels, pixels, c.lossless);
    ASSERT_FALSE(file.empty()) << c.name;
    EXPECT_EQ(canvas::IdentifyPictureFormat(file), PictureFormat::Webp) << c.name;
    const auto picture = canvas::DecodePicture(file);
    ASSERT_TRUE(picture) << c.name << ": " << picture.Reason();
    EXPECT_EQ(picture->format, PictureFormat::Webp) << c.name;
    EXPECT_EQ(picture->layout, c.layout) << c.name;
    ASSERT_EQ(picture->width, kWidth) << c.name;
    ASSERT_EQ(picture->height, kHeight) << c.name;
    ASSERT_TRUE(picture->Complete()) << c.name;
    EXPECT_LE(MeanDifference(*picture, pixels, c.channels), c.tolerance) << c.name;
    if (c.channels == 4) {
      // Alpha is stored losslessly in both kinds.
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          ASSERT_EQ(picture->OpacityAt(x, y), pixels[static_cast<std::size_t>((y * kWidth + x) * 4 + 3)])
              << c.name << " at " << x << "," << y;
    }
  }
}

// Alpha that hides nothing is no alpha: the picture draws as plain colour.
TEST(DecodeWebp, OpaqueAlphaGivesPlainColour) {
  Bytes pixels = Pattern(16, 16, 4);
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  const auto picture = canvas::DecodePicture(Webp(16, 16, 4, pixels, true));
  ASSERT_TRUE(picture) << picture.Reason();
  EXPECT_EQ(picture->layout, PixelLayout::Rgb);
  EXPECT_FALSE(picture->HasTransparency());
}

// Alpha blends with the card below as a PNG's does: each colour weighed by
// its opacity over what lies below.
TEST(DecodeWebp, AlphaBlendsWithTheCardBelow) {
  canvas::FontFace font = canvas::OpenUiFont();
  constexpr int kSide = 32;
  const Bytes pixels = Pattern(kSide, kSide, 4);
  const auto picture = canvas::DecodePicture(Webp(kSide, kSide, 4, pixels, true));
  ASSERT_TRUE(picture) << picture.Reason();
  canvas::CardCanvas canvas(font);
  canvas.DrawPicture(canvas::DecodePicture(Webp(8, 8, 3, Solid(8, 8, kMagenta), true)), 0, 0, 80, 80);
  canvas.DrawPicture(*picture, 5, 5, kSide, kSide);
  const auto blend = [](int color, int alpha, int below) {
    return (color * alpha + below * (255 - alpha) + 127) / 255;
  };
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const std::uint8_t* p = pixels.data() + (y * kSide + x) * 4;
      const Rgb got = canvas.PixelAt(5 + x, 5 + y);
      ASSERT_NEAR(got.r, blend(p[0], p[3], kMagenta.r), 1) << x << "," << y;
      ASSERT_NEAR(got.g, blend(p[1], p[3], kMagenta.g), 1) << x << "," << y;
      ASSERT_NEAR(got.b, blend(p[2], p[3], kMagenta.b), 1) << x << "," << y;
    }
}

TEST(DecodeWebp, AnimationShowsItsFirstFrame) {
  const Bytes red = Webp(16, 12, 3, Solid(16, 12, kRed), true);
  const Bytes blue = Webp(16, 12, 3, Solid(16, 12, kBlue), true);
  const Bytes small_green = Webp(6, 4, 3, Solid(6, 4, kGreen), true);
  {
    const auto picture = canvas::DecodePicture(WebpAnimation(16, 12, {{0, 0, red}, {0, 0, blue}}));
    ASSERT_TRUE(picture) << picture.Reason();
    EXPECT_EQ(picture->format, PictureFormat::Webp);
    ASSERT_EQ(picture->width, 16);
    ASSERT_EQ(picture->height, 12);
    EXPECT_EQ(AllColors(*picture), std::vector<Rgb>(16 * 12, kRed));
  }
  // A first frame smaller than the canvas sits at its offset, nothing around it.
  const auto picture = canvas::DecodePicture(WebpAnimation(16, 12, {{4, 2, small_green}, {0, 0, blue}}));
  ASSERT_TRUE(picture) << picture.Reason();
  ASSERT_EQ(picture->width, 16);
  ASSERT_EQ(picture->height, 12);
  ASSERT_TRUE(picture->Complete());
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool inside = x >= 4 && x < 10 && y >= 2 && y < 6;
      ASSERT_EQ(picture->OpacityAt(x, y), inside ? 255 : 0) << x << "," << y;
      if (inside) {
        ASSERT_EQ(picture->ColorAt(x, y), kGreen) << x << "," << y;
      }
    }
}

// A picture far larger than where it is drawn comes out of the decoder at
// no less than the size asked for, in its proportions, and draws nearly as
// the whole picture drawn into the same rectangle does.
TEST(DecodeWebp, ShrinksWhileDecodingToNoLessThanTheSizeAskedFor) {
  canvas::FontFace font = canvas::OpenUiFont();
  constexpr int kWidth = 1200, kHeight = 900;
  const Bytes pixels = Pattern(kWidth, kHeight, 3);
  const Bytes file = Webp(kWidth, kHeight, 3, pixels, false, 90);
  struct Case {
    int min_width, min_height, width, height;
  };
  const Case cases[] = {
      {156, 256, 342, 256},    // the avatar frame's twice: the height decides
      {600, 100, 600, 450},    // the width decides
      {2000, 2000, 1200, 900}  // larger than the picture: natural size
  };
  for (const Case& c : cases) {
    const auto picture = canvas::DecodeWebp(file, c.min_width, c.min_height);
    ASSERT_TRUE(picture) << picture.Reason();
    EXPECT_EQ(picture->width, c.width) << c.min_width << "x" << c.min_height;
    EXPECT_EQ(picture->height, c.height) << c.min_width << "x" << c.min_height;
  }
  canvas::CardCanvas shrunk(font), whole(font);
  shrunk.DrawPictureBytes(file, 5, 5, 78, 128);
  whole.DrawPicture(canvas::DecodePicture(file), 5, 5, 78, 128);
  int largest = 0;
  for (int y = 5; y < 5 + 128; ++y)
    for (int x = 5; x < 5 + 78; ++x) {
      const Rgb a = shrunk.PixelAt(x, y), b = whole.PixelAt(x, y);
      largest = std::max({largest, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
  EXPECT_LE(largest, 12);
}

TEST(DecodeWebp, DamagedFilesAreRefusedWithTheirReason) {
  const Bytes lossy = Webp(64, 48, 3, Pattern(64, 48, 3), false);
  const Bytes lossless = Webp(64, 48, 3, Pattern(64, 48, 3), true);
  ASSERT_GT(lossy.size(), 200u);
  const auto edited = [](Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes.at(at) = value;
    return bytes;
  };
  // The lossless bitstream after its 5-byte header (size and version), in
  // an otherwise sound file.
  const auto damaged_lossless_data = [](Bytes bytes) {
    const char tag[] = "VP8L";
    const auto at = std::search(bytes.begin(), bytes.end(), tag, tag + 4);
    EXPECT_GT(bytes.end() - at, 20);
    if (bytes.end() - at > 20) std::fill(at + 13, at + 20, std::uint8_t{0xFF});
    return bytes;
  };
  const auto cut = [](const Bytes& bytes, std::size_t size) { return Bytes(bytes.data(), bytes.data() + size); };
  // Offsets: 12 the first chunk's tag, 20 its data; a lossy frame begins with
  // a 3-byte frame tag and the start code 9D 01 2A.
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"the container's header alone", cut(lossy, 12), "WebP: data cut short"},
      {"cut inside the image data", cut(lossy, lossy.size() / 2), "WebP: data cut short"},
      {"cut inside lossless data", cut(lossless, lossless.size() / 2), "WebP: data cut short"},
      {"lossy start code damaged", edited(lossy, 23, 0x00), "WebP: image data damaged"},
      {"lossless signature damaged", edited(lossless, 20, 0x00), "WebP: image data damaged"},
      {"unknown first chunk", edited(lossy, 12, 'X'), "WebP: image data damaged"},
      {"animation without frames", WebpAnimation(16, 12, {}), "WebP: animation container damaged or cut short"},
      {"lossless data damaged", damaged_lossless_data(lossless), "WebP: image data damaged"},
      {"animation whose frame is damaged", damaged_lossless_data(WebpAnimation(64, 48, {{0, 0, lossless}})),
       "WebP: image data damaged"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(canvas::IdentifyPictureFormat(c.bytes), PictureFormat::Webp) << c.name;
    const canvas::DecodeResult result = canvas::DecodePicture(c.bytes);
    EXPECT_FALSE(result) << c.name;
    EXPECT_STREQ(result.Reason(), c.reason) << c.name;
  }
}

TEST(IdentifyPictureFormat, ContainersAreKnownByTheirHeader) {
  const auto bytes = [](const char* text, std::size_t size) {
    return Bytes(reinterpret_cast<const std::uint8_t*>(text), reinterpret_cast<const std::uint8_t*>(text) + size);
  };
  struct Case {
    const char* name;
    Bytes head;
    PictureFormat format;
  };
  const Case cases[] = {
      {"webp", bytes("RIFF\x10\0\0\0WEBPVP8 ", 16), PictureFormat::Webp},
      {"wave sound", bytes("RIFF\x10\0\0\0WAVEfmt ", 16), PictureFormat::Unrecognised},
      {"webp cut to eleven bytes", bytes("RIFF\x10\0\0\0WEB", 11), PictureFormat::Unrecognised},
      {"heic",
       bytes("\0\0\0\x18"
             "ftypheic\0\0\0\0mif1heic",
             24),
       PictureFormat::Heif},
      {"heif of plain images",
       bytes("\0\0\0\x10"
             "ftypmif1\0\0\0\0",
             16),
       PictureFormat::Heif},
      {"avif",
       bytes("\0\0\0\x1c"
             "ftypavif\0\0\0\0avifmif1miaf",
             28),
       PictureFormat::Avif},
      {"avif named by a compatible brand",
       bytes("\0\0\0\x18"
             "ftypmif1\0\0\0\0mif1avif",
             24),
       PictureFormat::Avif},
      // A brand past the box's end belongs to no list.
      {"brand after the box",
       bytes("\0\0\0\x10"
             "ftypisom\0\0\0\0avif",
             20),
       PictureFormat::Unrecognised},
      {"mp4 video",
       bytes("\0\0\0\x18"
             "ftypisom\0\0\0\0isomiso2",
             24),
       PictureFormat::Unrecognised},
  };
  for (const Case& c : cases) EXPECT_EQ(canvas::IdentifyPictureFormat(c.head), c.format) << c.name;
}

}  // namespace
