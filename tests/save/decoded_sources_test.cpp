// JPEG and PNG sources reach the converter through the card's decoders. What
// comes out must be what libjpeg and libpng make of the file on their own:
// byte for byte as cjpeg writes djpeg's pixels, transparency laid over white
// with libpng's own rounding, and a gray source exactly gray again.
#include <gtest/gtest.h>
#include <png.h>

#include <random>

#include "canvas/formats/decode_picture.h"
#include "save/convert_to_jpeg.h"
#include "save/source_readers.h"
#include "save_test_support.h"
#include "tests/support/exif_files.h"
#include "tests/support/png_files.h"

namespace {

using save_test::Bytes;
using save_test::ScratchFolder;
using testing_pictures::PngLayout;
using testing_pictures::WritePng;

Bytes Noise(std::size_t count, unsigned seed) {
  std::mt19937 generator(seed);
  Bytes bytes(count);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(generator());
  return bytes;
}

// A JPEG source converted in colour and in gray is what cjpeg writes from
// the pixels djpeg decodes (as RGB: a gray file's gray repeated), with the
// same settings. A gray file goes to RGB and back to gray on the way, which
// libjpeg's luminance weights (summing to 1) leave exact.
TEST(DecodedSources, JpegSourcesGiveWhatCjpegWritesFromDjpegsPixels) {
  ScratchFolder dir;
  const Bytes samples = Noise(45 * 29 * 3, 11);
  struct Source {
    const char* name;
    Bytes file;
  };
  const Source sources[] = {
      {"colour.jpg", testing_pictures::Jpeg(45, 29, 3, samples, false, 85)},
      {"gray.jpg", testing_pictures::Jpeg(45, 29, 1, std::span(samples).first(45 * 29), false, 85)},
      {"gray-progressive.jpg", testing_pictures::Jpeg(45, 29, 1, std::span(samples).first(45 * 29), false, 70, true)},
      // libjpeg reads arithmetic coding, so the converter takes it, though the card does not.
      {"arithmetic.jpg", testing_pictures::Jpeg(45, 29, 3, samples, true, 85)},
  };
  for (const Source& source : sources) {
    save_test::WriteFile(dir / source.name, source.file);
    ASSERT_TRUE(save_test::RunCommand(std::string(SHOWCARD_DJPEG) + " -rgb -pnm -outfile '" + (dir / "pixels.ppm") +
                                      "' '" + (dir / source.name) + "'"))
        << source.name;
    for (const bool grayscale : {false, true}) {
      const std::string what = std::string(source.name) + (grayscale ? " to gray" : " to colour");
      ASSERT_TRUE(save_test::RunCommand(std::string(SHOWCARD_CJPEG) + " -quality 75 -optimize" +
                                        (grayscale ? " -grayscale" : "") + " -outfile '" + (dir / "expected.jpg") +
                                        "' '" + (dir / "pixels.ppm") + "'"))
          << what;
      const save::Conversion converted =
          save::ConvertToJpeg(dir / source.name, dir / "out.jpg", save::JpegSettings{.grayscale = grayscale});
      ASSERT_TRUE(converted) << what << ": " << converted.Reason();
      const Bytes expected = save_test::ReadFile(dir / "expected.jpg");
      ASSERT_FALSE(expected.empty()) << what;
      EXPECT_TRUE(save_test::ReadFile(dir / "out.jpg") == expected) << what;
    }
  }
}

// A photo stored on its side with an Exif Orientation comes out as the card
// shows it, upright: the JPEG written keeps no Exif data to turn it by.
TEST(DecodedSources, JpegTurnedByItsExifOrientationComesOutUpright) {
  // 16 x 8 stored: left half red, right half blue.
  Bytes rgb;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      rgb.insert(rgb.end(), {std::uint8_t(x < 8 ? 255 : 0), 0, std::uint8_t(x < 8 ? 0 : 255)});
  const Bytes stored = testing_pictures::Jpeg(16, 8, 3, rgb, false, 95);
  for (const int orientation : {1, 3, 6, 8}) {
    const Bytes photo =
        testing_pictures::WithExif(stored, testing_pictures::ExifOrientationData(orientation % 2 == 0, orientation));
    const auto shown = canvas::DecodePicture(photo);
    ASSERT_TRUE(shown) << orientation;
    std::vector<std::uint8_t> jpeg;
    ASSERT_TRUE(save::EncodeAsJpeg(photo, save::JpegSettings{.quality = 95}, jpeg)) << orientation;
    const auto written = canvas::DecodePicture(jpeg);
    ASSERT_TRUE(written) << orientation;
    EXPECT_EQ(written->width, orientation >= 5 ? 8 : 16) << orientation;
    EXPECT_EQ(written->width, shown->width) << orientation;
    EXPECT_EQ(written->height, shown->height) << orientation;
    for (const auto& [x, y] : {std::pair{1, 1}, std::pair{written->width - 2, written->height - 2}}) {
      const canvas::Rgb got = written->ColorAt(x, y), want = shown->ColorAt(x, y);
      EXPECT_NEAR(got.r, want.r, 40) << orientation << " at " << x << "," << y;
      EXPECT_NEAR(got.b, want.b, 40) << orientation << " at " << x << "," << y;
    }
  }
}

// What libpng itself makes of the file laid over white: gray for a gray file
// (repeated into RGB here), RGB otherwise.
Bytes LibpngOverWhite(const Bytes& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
  const bool color = (image.format & PNG_FORMAT_FLAG_COLOR) != 0;
  image.format = color ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
  const std::size_t count = std::size_t{image.width} * image.height;
  Bytes pixels(count * (color ? 3 : 1));
  const png_color white{255, 255, 255};
  if (!png_image_finish_read(&image, &white, pixels.data(), 0, nullptr)) return {};
  if (color) return pixels;
  Bytes rgb;
  for (const std::uint8_t g : pixels) rgb.insert(rgb.end(), {g, g, g});
  return rgb;
}

// Every alpha against every gray and several colours, partly transparent
// palettes and single transparent colours, with and without a recorded gamma.
TEST(DecodedSources, PngTransparencyIsLaidOverWhiteAsLibpngLaysIt) {
  std::vector<std::uint32_t> gray_alpha, rgba, gray, rgb, indices;
  for (int a = 0; a < 256; ++a)
    for (int v = 0; v < 256; ++v) {
      const auto value = static_cast<std::uint8_t>(v), alpha = static_cast<std::uint8_t>(a);
      gray_alpha.insert(gray_alpha.end(), {value, alpha});
      rgba.insert(rgba.end(), {value, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v * 7), alpha});
      gray.push_back(value);
      rgb.insert(rgb.end(), {value, alpha, static_cast<std::uint8_t>(v ^ a)});
      if (a < 4) indices.push_back(static_cast<std::uint8_t>(a * 64 + v / 4));
    }
  std::vector<png_color> palette;
  Bytes palette_alpha;
  for (int i = 0; i < 256; ++i) {
    palette.push_back(
        png_color{static_cast<png_byte>(i), static_cast<png_byte>(255 - i), static_cast<png_byte>(i * 3)});
    palette_alpha.push_back(static_cast<std::uint8_t>(i));
  }
  for (const double gamma : {0.0, 1 / 2.2, 1.0}) {
    struct Case {
      const char* name;
      PngLayout layout;
    };
    const Case cases[] = {
        {"gray and alpha",
         {.width = 256, .height = 256, .color_type = PNG_COLOR_TYPE_GRAY_ALPHA, .samples = gray_alpha, .gamma = gamma}},
        {"colour and alpha",
         {.width = 256, .height = 256, .color_type = PNG_COLOR_TYPE_RGB_ALPHA, .samples = rgba, .gamma = gamma}},
        {"gray", {.width = 256, .height = 256, .color_type = PNG_COLOR_TYPE_GRAY, .samples = gray, .gamma = gamma}},
        {"gray, one value transparent",
         {.width = 256,
          .height = 256,
          .color_type = PNG_COLOR_TYPE_GRAY,
          .samples = gray,
          .transparent = png_color_16{0, 0, 0, 0, 77},
          .gamma = gamma}},
        {"colour, one value transparent",
         {.width = 256,
          .height = 256,
          .color_type = PNG_COLOR_TYPE_RGB,
          .samples = rgb,
          .transparent = png_color_16{0, 10, 10, 10, 0},
          .gamma = gamma}},
        {"palette, every entry's alpha",
         {.width = 256,
          .height = 4,
          .color_type = PNG_COLOR_TYPE_PALETTE,
          .samples = indices,
          .palette = palette,
          .palette_alpha = palette_alpha,
          .gamma = gamma}},
        {"palette, alpha for its first entries",
         {.width = 256,
          .height = 4,
          .color_type = PNG_COLOR_TYPE_PALETTE,
          .samples = indices,
          .palette = palette,
          .palette_alpha = {0, 128, 255, 3},
          .gamma = gamma}},
    };
    for (const Case& c : cases) {
      const std::string what = std::string(c.name) + ", gamma " + std::to_string(gamma);
      const Bytes file = WritePng(c.layout);
      const Bytes expected = LibpngOverWhite(file);
      ASSERT_FALSE(expected.empty()) << what;
      canvas::DecodedPicture picture;
      ASSERT_EQ(save::ReadPngSource(file, picture), save::ReadOutcome::Decoded) << what;
      EXPECT_EQ(picture.layout, canvas::PixelLayout::Rgb) << what;
      EXPECT_TRUE(picture.rgb == expected) << what;
    }
  }
}

}  // namespace
