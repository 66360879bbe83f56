// An avatar cropped to fill its frame: the plain model is to cut the centred
// part with the frame's proportions out of the decoded picture and stretch
// that part into the frame. Every drawing path is held to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "canvas/card_canvas.h"
#include "canvas/font_face.h"
#include "canvas/formats/decode_picture.h"
#include "canvas/formats/jpeg_row_reader.h"
#include "canvas/picture_fit.h"
#include "card/card_background.h"
#include "tests/support/photo_samples.h"
#include "tests/support/picture_files.h"

namespace {

using canvas::CardCanvas;
using canvas::DecodedPicture;
using canvas::PictureFit;
using canvas::PictureWindow;
using canvas::Region;
using canvas::Rgb;
using testing_pictures::Bytes;
using testing_pictures::PhotoSamples;

constexpr Region kFrame{5, 5, 78, 128};

std::string Name(const PictureWindow& w) {
  return std::to_string(w.x) + "," + std::to_string(w.y) + " " + std::to_string(w.width) + "x" +
         std::to_string(w.height);
}

TEST(CropToFill, TheWindowIsTheLargestCentredPartOfTheFramesProportions) {
  struct Case {
    std::int32_t width, height, target_width, target_height;
    PictureWindow expected;
  };
  const Case cases[] = {
      {160, 128, 78, 128, {41, 0, 78, 128}},         // wider: the sides go
      {100, 150, 78, 128, {4, 0, 91, 150}},          // 150 * 78 / 128 = 91.4 columns
      {78, 256, 78, 128, {0, 64, 78, 128}},          // taller: top and bottom go
      {39, 64, 78, 128, {0, 0, 39, 64}},             // the frame's own proportions: all of it
      {4000, 3000, 78, 128, {1086, 0, 1828, 3000}},  // 3000 * 78 / 128 = 1828.1
      {101, 150, 78, 128, {5, 0, 91, 150}},          // an odd margin: the extra column on the right
      {1, 1000, 78, 128, {0, 499, 1, 2}},            // a thread: never less than a pixel
      {1000, 1, 78, 128, {499, 0, 1, 1}},
      {1, 1, 78, 128, {0, 0, 1, 1}},
      {300, 100, 100, 300, {133, 0, 33, 100}},  // 33.3 columns
  };
  for (const Case& c : cases) {
    const PictureWindow w = canvas::FitWindow(PictureFit::Crop, c.width, c.height, c.target_width, c.target_height);
    EXPECT_EQ(Name(w), Name(c.expected)) << c.width << "x" << c.height;
    const PictureWindow whole =
        canvas::FitWindow(PictureFit::Stretch, c.width, c.height, c.target_width, c.target_height);
    EXPECT_EQ(Name(whole), Name(PictureWindow{0, 0, c.width, c.height})) << c.width << "x" << c.height;
  }
  // A picture read shrunk shows the natural picture's window, to its nearest pixel.
  EXPECT_EQ(Name(canvas::FitWindowAtSize(PictureFit::Crop, 4000, 3000, 500, 375, 78, 128)),
            Name(PictureWindow{136, 0, 228, 375}));  // 1086 / 8 = 135.75, 2914 / 8 = 364.25
  EXPECT_EQ(Name(canvas::FitWindowAtSize(PictureFit::Crop, 1001, 777, 376, 292, 78, 128)),
            Name(PictureWindow{99, 0, 178, 292}));  // read at 3/8; 264 * 376 / 1001 = 99.2
  EXPECT_EQ(Name(canvas::FitWindowAtSize(PictureFit::Stretch, 4000, 3000, 500, 375, 78, 128)),
            Name(PictureWindow{0, 0, 500, 375}));
}

// The model: the window worked out with real numbers (rounded to whole pixels
// as the canvas does), copied out pixel by pixel as RGB, or RGB with alpha
// where anything shows through.
DecodedPicture CutOut(const DecodedPicture& p, Region frame) {
  const double scale =
      std::max(static_cast<double>(frame.width) / p.width, static_cast<double>(frame.height) / p.height);
  const auto kept_width = std::clamp(static_cast<std::int32_t>(std::lround(frame.width / scale)), 1, p.width);
  const auto kept_height = std::clamp(static_cast<std::int32_t>(std::lround(frame.height / scale)), 1, p.height);
  const std::int32_t left = (p.width - kept_width) / 2, top = (p.height - kept_height) / 2;
  DecodedPicture out;
  out.layout = p.HasTransparency() ? canvas::PixelLayout::RgbAlpha : canvas::PixelLayout::Rgb;
  out.width = kept_width;
  out.height = kept_height;
  const canvas::BilevelColors avatar{Rgb{255, 255, 255}, canvas::RgbFromColorRef(CardCanvas::kButtonFaceColor)};
  for (std::int32_t y = top; y < top + kept_height; ++y)
    for (std::int32_t x = left; x < left + kept_width; ++x) {
      const Rgb c = p.ColorAt(x, y, avatar);
      out.rgb.insert(out.rgb.end(), {c.r, c.g, c.b});
      if (p.HasTransparency()) out.alpha.push_back(p.OpacityAt(x, y));
    }
  return out;
}

// The card with the picture cut out and stretched into the frame.
CardCanvas Model(canvas::FontFace& font, const DecodedPicture& p, Region frame) {
  CardCanvas model(font, card::CardBackgroundBytes());
  model.DrawPicture(CutOut(p, frame), frame.x, frame.y, frame.width, frame.height);
  return model;
}

bool SamePixels(const CardCanvas& a, const CardCanvas& b) {
  return std::equal(a.Pixels(), a.Pixels() + std::size_t{CardCanvas::kWidth} * CardCanvas::kHeight * 3, b.Pixels());
}

// Noisy samples, so that a window one pixel off shows.
Bytes Noise(std::size_t count, std::uint32_t seed) {
  Bytes out(count);
  for (auto& v : out) v = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
  return out;
}

Bytes ReadSample(const std::string& name) {
  std::ifstream in(std::string(SHOWCARD_SOURCE_DIR) + "/QQshow/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A picture that holds its top-left held_width x held_height pixels and shows
// one colour elsewhere, as a GIF's screen around its image is held.
DecodedPicture HeldPart(std::int32_t width, std::int32_t height, std::int32_t held_width, std::int32_t held_height) {
  DecodedPicture p;
  p.layout = canvas::PixelLayout::Indexed;
  p.width = width;
  p.height = height;
  p.held_part = canvas::HeldPart{held_width, held_height, Rgb{0x33, 0x66, 0x99}};
  p.indices = Noise(static_cast<std::size_t>(held_width) * static_cast<std::size_t>(held_height), 5);
  for (int i = 0; i < 256; ++i)
    p.palette[static_cast<std::size_t>(i)] =
        Rgb{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 37)};
  return p;
}

TEST(CropToFill, EveryKindOfPictureDrawsAsItsCutOutStretched) {
  canvas::FontFace font = canvas::OpenUiFont();
  struct Picture {
    std::string name;
    Bytes bytes;  // drawn from memory and read as a file alike
  };
  std::vector<Picture> pictures;
  // The samples hold every layout: JPEG, 24- and 8-bit BMP, GIF, PNG with alpha.
  for (const char* sample : {"01.jpg", "02.jpg", "03.bmp", "04.bmp", "05.jpg", "06.gif", "07.gif", "08.png"})
    pictures.push_back({sample, ReadSample(sample)});
  for (auto [w, h] : {std::pair{160, 128}, std::pair{300, 40}, std::pair{9, 200}, std::pair{37, 23}})
    pictures.push_back({"bmp " + std::to_string(w) + "x" + std::to_string(h),
                        testing_pictures::Bmp24FromRgb(w, h, Noise(static_cast<std::size_t>(w * h * 3), 9))});
  // None small enough that a JPEG sample would shrink while it decodes (see below).
  const Region frames[] = {kFrame, {0, 0, 273, 159}, {250, 140, 60, 50}, {-20, -10, 60, 70}};
  for (const Picture& p : pictures) {
    const auto decoded = canvas::DecodePicture(p.bytes);
    ASSERT_TRUE(decoded) << p.name;
    for (const Region& f : frames) {
      const std::string where = p.name + " into " + std::to_string(f.width) + "x" + std::to_string(f.height);
      const CardCanvas model = Model(font, *decoded, f);
      CardCanvas drawn(font, card::CardBackgroundBytes()), from_bytes(font, card::CardBackgroundBytes()),
          from_file(font, card::CardBackgroundBytes());
      for (CardCanvas* c : {&drawn, &from_bytes, &from_file}) c->SetPictureFit(PictureFit::Crop);
      drawn.DrawPicture(*decoded, f.x, f.y, f.width, f.height);
      from_bytes.DrawPictureBytes(p.bytes, f.x, f.y, f.width, f.height);
      std::size_t at = 0;
      const auto drawn_from_file = from_file.DrawPictureFrom(
          [&](std::uint8_t* buffer, std::size_t size) {
            const std::size_t n = std::min(size, p.bytes.size() - at);
            std::copy_n(p.bytes.data() + at, n, buffer);
            at += n;
            return n;
          },
          f.x, f.y, f.width, f.height);
      EXPECT_TRUE(drawn_from_file) << where << ": " << drawn_from_file.Reason();
      EXPECT_TRUE(SamePixels(drawn, model)) << where << ": the decoded picture";
      EXPECT_TRUE(SamePixels(from_bytes, model)) << where << ": the bytes";
      EXPECT_TRUE(SamePixels(from_file, model)) << where << ": the file";
    }
  }
}

TEST(CropToFill, AHeldPartDrawsAsTheWholePictureWould) {
  canvas::FontFace font = canvas::OpenUiFont();
  struct Case {
    const char* name;
    std::int32_t width, height, held_width, held_height;
  };
  const Case cases[] = {
      {"held part reaching into the window", 200, 150, 120, 40},  // window from column 54
      {"held part left of the window", 200, 150, 30, 150},        // nothing of it shows
      {"held part above the window", 40, 300, 40, 50},            // window from row 117
      {"held part across the window", 160, 400, 160, 250},       {"one pixel in a huge screen", 16000, 16000, 1, 1},
  };
  for (const Case& c : cases) {
    const DecodedPicture held = HeldPart(c.width, c.height, c.held_width, c.held_height);
    ASSERT_TRUE(held.Complete()) << c.name;
    CardCanvas drawn(font, card::CardBackgroundBytes());
    drawn.SetPictureFit(PictureFit::Crop);
    drawn.DrawPicture(held, kFrame.x, kFrame.y, kFrame.width, kFrame.height);
    if (c.width * c.height > 1'000'000) {
      // Too large to cut out pixel by pixel: the pixel is cut off, the backdrop fills the frame.
      for (int y = kFrame.y; y < kFrame.y + kFrame.height; ++y)
        for (int x = kFrame.x; x < kFrame.x + kFrame.width; ++x)
          ASSERT_EQ(drawn.PixelAt(x, y), (Rgb{0x33, 0x66, 0x99})) << c.name << " at " << x << "," << y;
      continue;
    }
    EXPECT_TRUE(SamePixels(drawn, Model(font, held, kFrame))) << c.name;
  }
}

// A JPEG far larger than its frame is read shrunk, and streamed: it shows the
// same part of the picture as the whole decoded picture cut out would.
TEST(CropToFill, AShrunkJpegShowsTheSamePartAsTheWholePicture) {
  canvas::FontFace font = canvas::OpenUiFont();
  struct Picture {
    int width, height, components;
  };
  const Picture pictures[] = {{2000, 1500, 3}, {1001, 777, 3}, {640, 960, 1}, {300, 2400, 3}};
  for (const Picture& p : pictures) {
    const Bytes jpeg = testing_pictures::Jpeg(p.width, p.height, p.components,
                                              PhotoSamples(p.width, p.height, p.components, 3), false, 85);
    const auto whole = canvas::DecodePicture(jpeg);
    ASSERT_TRUE(whole);
    const auto reader =
        canvas::JpegRowReader::OpenShrunk(jpeg, canvas::ByteSource{}, 2 * kFrame.width, 2 * kFrame.height);
    ASSERT_TRUE(reader);
    const std::string where = std::to_string(p.width) + "x" + std::to_string(p.height);
    ASSERT_LT(reader->Width(), p.width) << where << " is read at its natural size";
    CardCanvas shrunk(font, card::CardBackgroundBytes());
    shrunk.SetPictureFit(PictureFit::Crop);
    shrunk.DrawPictureBytes(jpeg, kFrame.x, kFrame.y, kFrame.width, kFrame.height);
    const CardCanvas model = Model(font, *whole, kFrame);
    long total = 0;
    int largest = 0;
    for (int y = kFrame.y; y < kFrame.y + kFrame.height; ++y)
      for (int x = kFrame.x; x < kFrame.x + kFrame.width; ++x) {
        const Rgb a = shrunk.PixelAt(x, y), b = model.PixelAt(x, y);
        for (int d : {a.r - b.r, a.g - b.g, a.b - b.b}) {
          total += std::abs(d);
          largest = std::max(largest, std::abs(d));
        }
      }
    // libjpeg's scaled decoding rounds each block, and the shrunk picture's
    // window starts at its nearest pixel: a fraction of a frame pixel off at
    // most, which the picture's sharp edge shows.
    EXPECT_LE(static_cast<double>(total) / (kFrame.width * kFrame.height * 3), 1.0) << where;
    EXPECT_LE(largest, 24) << where;
  }
}

}  // namespace
