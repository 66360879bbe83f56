// HEIC, AVIF and WebP files made by common tools from our own drawings (see
// tests/data/photos/make_files.py) decode to those drawings, alpha included,
// and damaged HEIF files are refused with their reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "canvas/formats/decode_picture.h"
#include "format_test_support.h"

namespace {

using canvas::PictureFormat;
using canvas::PixelLayout;
using canvas::Rgb;
using namespace format_tests;

Bytes PhotoFile(const std::string& name) { return ReadDataFile("../photos/" + name); }

TEST(PhotoFiles, ShowTheirDrawing) {
  struct Case {
    const char* file;
    const char* drawing;
    PictureFormat format;
    PixelLayout layout;
    int largest;  // difference of a colour channel
    double mean;  // difference over all colour channels
  };
  // Lossless files differ by the rounding of the colour conversion at most.
  const Case cases[] = {
      {"drawing.heic", "drawing.ppm", PictureFormat::Heif, PixelLayout::Rgb, 1, 0.5},
      {"drawing.avif", "drawing.ppm", PictureFormat::Avif, PixelLayout::Rgb, 1, 0.5},
      {"icon.heic", "icon.pam", PictureFormat::Heif, PixelLayout::RgbAlpha, 1, 0.5},
      {"icon.avif", "icon.pam", PictureFormat::Avif, PixelLayout::RgbAlpha, 1, 0.5},
      // As a phone writes it: lossy, colour at half size, so the edges of
      // the drawing's flat colours bleed.
      {"drawing-lossy.heic", "drawing.ppm", PictureFormat::Heif, PixelLayout::Rgb, 255, 12},
      {"drawing.webp", "drawing.ppm", PictureFormat::Webp, PixelLayout::Rgb, 0, 0},
      {"icon.webp", "icon.pam", PictureFormat::Webp, PixelLayout::RgbAlpha, 0, 0},
      {"drawing-lossy.webp", "drawing.ppm", PictureFormat::Webp, PixelLayout::Rgb, 255, 16},
      // The house, then the house mirrored: the first frame shows.
      {"animation.webp", "drawing.ppm", PictureFormat::Webp, PixelLayout::Rgb, 0, 0},
  };
  for (const Case& c : cases) {
    const Bytes file = PhotoFile(c.file);
    ASSERT_FALSE(file.empty()) << c.file;
    const Reference drawing = ReadReference(c.drawing);
    EXPECT_EQ(canvas::IdentifyPictureFormat(file), c.format) << c.file;
    const auto picture = canvas::DecodePicture(file);
    ASSERT_TRUE(picture) << c.file << ": " << picture.Reason();
    EXPECT_EQ(picture->format, c.format) << c.file;
    EXPECT_EQ(picture->layout, c.layout) << c.file;
    ASSERT_EQ(picture->width, drawing.width) << c.file;
    ASSERT_EQ(picture->height, drawing.height) << c.file;
    ASSERT_TRUE(picture->Complete()) << c.file;
    int largest = 0, total = 0, channels = 0;
    for (int y = 0; y < drawing.height; ++y)
      for (int x = 0; x < drawing.width; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * drawing.width + x);
        if (!drawing.alpha.empty()) {
          ASSERT_EQ(picture->OpacityAt(x, y), drawing.alpha[i]) << c.file << " at " << x << "," << y;
          if (drawing.alpha[i] == 0) continue;
        }
        const Rgb got = picture->ColorAt(x, y), want = drawing.rgb[i];
        for (const int d : {std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)}) {
          largest = std::max(largest, d);
          total += d;
          ++channels;
        }
      }
    EXPECT_LE(largest, c.largest) << c.file;
    EXPECT_LE(static_cast<double>(total) / channels, c.mean) << c.file;
  }
}

// A HEIF file may ask for its image to be turned (an irot property, here a
// quarter turn anticlockwise): the picture comes out turned, as viewers show it.
TEST(DecodeHeif, TheFilesOwnRotationIsApplied) {
  const Reference drawing = ReadReference("drawing.ppm");
  const auto picture = canvas::DecodePicture(PhotoFile("drawing-turned.heic"));
  ASSERT_TRUE(picture) << picture.Reason();
  ASSERT_EQ(picture->width, drawing.height);
  ASSERT_EQ(picture->height, drawing.width);
  int largest = 0;
  for (int y = 0; y < picture->height; ++y)
    for (int x = 0; x < picture->width; ++x) {
      // The drawing's right column is the top row now.
      const Rgb want = drawing.rgb[static_cast<std::size_t>(x * drawing.width + (drawing.width - 1 - y))];
      const Rgb got = picture->ColorAt(x, y);
      largest = std::max({largest, std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)});
    }
  EXPECT_LE(largest, 1);
}

TEST(DecodeHeif, DamagedFilesAreRefusedWithTheirReason) {
  const Bytes heic = PhotoFile("drawing.heic");
  const Bytes avif = PhotoFile("drawing.avif");
  ASSERT_GT(heic.size(), 400u);
  ASSERT_GT(avif.size(), 400u);
  const auto cut = [](const Bytes& bytes, std::size_t size) { return Bytes(bytes.data(), bytes.data() + size); };
  // The coded image is the media data box, at the end of the file;
  // overwriting it leaves the container whole and the image undecodable.
  const auto garbled_image = [](Bytes bytes) {
    const char tag[] = "mdat";
    const auto box = std::search(bytes.begin(), bytes.end(), tag, tag + 4);
    EXPECT_NE(box, bytes.end());
    std::fill(box + std::min<std::ptrdiff_t>(4, bytes.end() - box), bytes.end(), std::uint8_t{0xFF});
    return bytes;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"heic: the file type box alone", cut(heic, 28), "HEIF: container damaged or cut short"},
      {"heic: cut in the middle", cut(heic, heic.size() / 2), "HEIF: container damaged or cut short"},
      {"heic: image data garbled", garbled_image(heic), "HEIF: image data damaged"},
      {"avif: the file type box alone", cut(avif, 32), "AVIF: container damaged or cut short"},
      {"avif: cut in the middle", cut(avif, avif.size() / 2), "AVIF: container damaged or cut short"},
      {"avif: image data garbled", garbled_image(avif), "AVIF: image data damaged"},
  };
  for (const Case& c : cases) {
    const canvas::DecodeResult result = canvas::DecodePicture(c.bytes);
    EXPECT_FALSE(result) << c.name;
    EXPECT_STREQ(result.Reason(), c.reason) << c.name;
  }
}

}  // namespace
