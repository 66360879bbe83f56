// JPEG avatars far larger than their frame shrink while they decode, and
// stream from wherever their bytes come from. The model for each fast path
// is the plain one: decode the whole picture, then draw it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "canvas/card_canvas.h"
#include "canvas/font_face.h"
#include "canvas/formats/decode_picture.h"
#include "canvas/formats/jpeg_row_reader.h"
#include "card/card_background.h"
#include "card/compose_card.h"
#include "tests/support/photo_samples.h"
#include "tests/support/picture_files.h"

namespace {

using canvas::ByteSource;
using canvas::CardCanvas;
using canvas::JpegRowReader;
using testing_pictures::PhotoSamples;
using Bytes = std::vector<std::uint8_t>;

// A JPEG written by libjpeg at quality 85, baseline or progressive.
Bytes EncodeJpeg(int width, int height, int components, const Bytes& samples, bool progressive = false) {
  return testing_pictures::Jpeg(width, height, components, samples, false, 85, progressive);
}

// The same file claiming another size in its frame header: the scan then
// ends long before the picture does, and libjpeg fills the rest in grey.
// A small file stands for a huge picture this way.
Bytes ClaimingSize(Bytes jpeg, int width, int height) {
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<std::uint8_t>(height);
      jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<std::uint8_t>(width);
      return jpeg;
    }
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

// Hands out the bytes `chunk` at a time, as a file read in pieces would.
ByteSource Pieces(const Bytes& bytes, std::size_t chunk) {
  auto at = std::make_shared<std::size_t>(0);
  return [&bytes, chunk, at](std::uint8_t* buffer, std::size_t size) {
    const std::size_t n = std::min({chunk, size, bytes.size() - *at});
    std::copy_n(bytes.data() + *at, n, buffer);
    *at += n;
    return n;
  };
}

const std::uint8_t* Pixels(const CardCanvas& c) { return c.Pixels(); }

struct Difference {
  int largest = 0;
  double mean = 0;
};

// Per-channel difference inside the rectangle.
Difference Compare(const CardCanvas& a, const CardCanvas& b, canvas::Region r) {
  Difference d;
  long total = 0, count = 0;
  for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, CardCanvas::kHeight); ++y)
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, CardCanvas::kWidth); ++x)
      for (int c = 0; c < 3; ++c) {
        const std::size_t i = (static_cast<std::size_t>(y) * CardCanvas::kWidth + static_cast<std::size_t>(x)) * 3 +
                              static_cast<std::size_t>(c);
        const int diff = std::abs(Pixels(a)[i] - Pixels(b)[i]);
        d.largest = std::max(d.largest, diff);
        total += diff;
        ++count;
      }
  d.mean = count ? static_cast<double>(total) / static_cast<double>(count) : 0;
  return d;
}

TEST(ShrinkOnLoad, ChoosesTheSmallestScaleThatKeepsTwiceTheFrame) {
  struct Case {
    int width, height, frame_width, frame_height;
    int expected_width, expected_height;  // the rows the reader gives
  };
  // libjpeg scales by N/8 and rounds the size up.
  const Case cases[] = {
      {4000, 3000, 78, 128, 500, 375},  // 1/8 already leaves 500 x 375 >= 156 x 256
      {1000, 800, 78, 128, 375, 300},   // 3/8: 2/8 would leave 200 rows, fewer than 256
      {400, 300, 78, 128, 350, 263},    // 7/8: the rows decide
      {300, 200, 78, 128, 300, 200},    // smaller than twice the frame: natural size
      {100, 150, 78, 128, 100, 150},    // the usual avatar: natural size
      {1601, 999, 10, 10, 201, 125},    // odd sizes round up
  };
  for (const Case& c : cases) {
    const Bytes jpeg = ClaimingSize(EncodeJpeg(16, 16, 3, PhotoSamples(16, 16, 3, 1)), c.width, c.height);
    const auto reader = JpegRowReader::OpenShrunk(jpeg, ByteSource{}, 2 * c.frame_width, 2 * c.frame_height);
    ASSERT_TRUE(reader) << c.width << "x" << c.height;
    EXPECT_EQ(reader->Width(), c.expected_width) << c.width << "x" << c.height;
    EXPECT_EQ(reader->Height(), c.expected_height) << c.width << "x" << c.height;
    EXPECT_EQ(reader->NaturalWidth(), c.width);
    EXPECT_EQ(reader->NaturalHeight(), c.height);
  }
}

TEST(ShrinkOnLoad, GivesTheSameAvatarAsTheFullPictureWithinASmallTolerance) {
  canvas::FontFace font = canvas::OpenUiFont();
  struct Picture {
    int width, height, components;
  };
  const Picture pictures[] = {{2000, 1500, 3}, {1001, 777, 3}, {640, 960, 1}, {480, 300, 3}};
  const canvas::Region frames[] = {{5, 5, 78, 128}, {100, 20, 40, 25}, {0, 0, 273, 159}, {250, 140, 9, 30}};
  for (const Picture& p : pictures) {
    const Bytes jpeg = EncodeJpeg(p.width, p.height, p.components,
                                  PhotoSamples(p.width, p.height, p.components, static_cast<std::uint32_t>(p.width)));
    const auto full_picture = canvas::DecodePicture(jpeg);
    ASSERT_TRUE(full_picture);
    for (const canvas::Region& f : frames) {
      const std::string where = std::to_string(p.width) + "x" + std::to_string(p.height) + " into " +
                                std::to_string(f.width) + "x" + std::to_string(f.height);
      const auto reader = JpegRowReader::OpenShrunk(jpeg, ByteSource{}, 2 * f.width, 2 * f.height);
      ASSERT_TRUE(reader) << where;
      const bool shrinks = reader->Width() < p.width;
      CardCanvas full(font, card::CardBackgroundBytes()), shrunk(font, card::CardBackgroundBytes());
      full.DrawPicture(full_picture, f.x, f.y, f.width, f.height);
      shrunk.DrawPictureBytes(jpeg, f.x, f.y, f.width, f.height);
      const Difference d = Compare(full, shrunk, f);
      if (!shrinks) {
        EXPECT_EQ(d.largest, 0) << where << ": the natural size must be drawn exactly as before";
        continue;
      }
      // Both are area averages of the same picture; libjpeg's scaled
      // decoding rounds each block and upsamples colour a little otherwise.
      EXPECT_LE(d.mean, 1.0) << where;
      EXPECT_LE(d.largest, 8) << where;
    }
  }
}

TEST(ShrinkOnLoad, AStreamedPictureDrawsAsTheSameBytesInMemory) {
  canvas::FontFace font = canvas::OpenUiFont();
  const Bytes photo = EncodeJpeg(900, 700, 3, PhotoSamples(900, 700, 3, 7));
  Bytes truncated = photo;
  truncated.resize(photo.size() / 2);
  const struct {
    const char* name;
    Bytes bytes;
  } pictures[] = {
      {"large jpeg", photo},
      // Shrunk to an eighth: read for its DC coefficients alone.
      {"photo at an eighth", EncodeJpeg(2600, 2100, 3, PhotoSamples(2600, 2100, 3, 8))},
      {"small jpeg", EncodeJpeg(60, 90, 3, PhotoSamples(60, 90, 3, 3))},
      {"progressive jpeg", EncodeJpeg(900, 700, 3, PhotoSamples(900, 700, 3, 7), true)},
      {"truncated jpeg", truncated},
      {"no picture", {'n', 'o', 'p', 'e', '!', '!', '!', '!'}},
      {"two bytes", {0xFF, 0xD8}},
  };
  for (const auto& p : pictures)
    for (const std::size_t chunk : {std::size_t{1} << 20, std::size_t{4096}, std::size_t{7}}) {
      CardCanvas in_memory(font, card::CardBackgroundBytes()), streamed(font, card::CardBackgroundBytes());
      int memory_changes = 0, streamed_changes = 0;
      in_memory.SetChangeListener([&] { ++memory_changes; });
      streamed.SetChangeListener([&] { ++streamed_changes; });
      in_memory.DrawPictureBytes(p.bytes, 5, 5, 78, 128);
      const auto drawn = streamed.DrawPictureFrom(Pieces(p.bytes, chunk), 5, 5, 78, 128);
      const std::string where = std::string(p.name) + " in pieces of " + std::to_string(chunk);
      EXPECT_EQ(streamed_changes, memory_changes) << where;
      EXPECT_EQ(drawn.has_value(), streamed_changes == 1) << where;
      EXPECT_TRUE(std::equal(Pixels(in_memory), Pixels(in_memory) + CardCanvas::kWidth * CardCanvas::kHeight * 3,
                             Pixels(streamed)))
          << where;
    }
}

TEST(ShrinkOnLoad, OnlyPicturesThatAreHeldWholeHaveASizeCap) {
  canvas::FontFace font = canvas::OpenUiFont();
  const Bytes small = EncodeJpeg(16, 16, 3, PhotoSamples(16, 16, 3, 5));
  const Bytes progressive = EncodeJpeg(16, 16, 3, PhotoSamples(16, 16, 3, 5), true);
  // 108 megapixels: more than a decoded picture may hold.
  const Bytes huge = ClaimingSize(small, 12000, 9000);
  const Bytes huge_progressive = ClaimingSize(progressive, 12000, 9000);
  EXPECT_FALSE(canvas::DecodePicture(huge)) << "decoding whole holds the picture: capped";

  CardCanvas bare(font, card::CardBackgroundBytes()), drawn(font, card::CardBackgroundBytes());
  EXPECT_TRUE(drawn.DrawPictureFrom(Pieces(huge, 1 << 16), 5, 5, 78, 128));
  // The claimed picture is mostly libjpeg's grey fill: the frame shows it.
  EXPECT_EQ(drawn.PixelAt(40, 100), (canvas::Rgb{128, 128, 128}));
  EXPECT_FALSE(drawn.PixelAt(40, 100) == bare.PixelAt(40, 100));

  // A progressive file shrunk to an eighth is read for its DC scans alone:
  // it draws, the claimed picture grey as the baseline one.
  CardCanvas eighth(font, card::CardBackgroundBytes());
  EXPECT_TRUE(eighth.DrawPictureFrom(Pieces(huge_progressive, 1 << 16), 5, 5, 78, 128));
  EXPECT_EQ(eighth.PixelAt(40, 100), (canvas::Rgb{128, 128, 128}));

  // At other scales libjpeg keeps every coefficient until the last scan: the
  // whole picture is held, so it is capped, and the refusal says why.
  const auto refused = JpegRowReader::OpenShrunk(huge_progressive, ByteSource{}, 3000, 2250);
  EXPECT_FALSE(refused);
  EXPECT_NE(std::string(refused.Reason()).find("progressive"), std::string::npos) << refused.Reason();
  EXPECT_TRUE(JpegRowReader::OpenShrunk(huge, ByteSource{}, 3000, 2250)) << "one pass: no cap";
  // Small enough to hold, it opens.
  EXPECT_TRUE(JpegRowReader::OpenShrunk(ClaimingSize(progressive, 3000, 2000), ByteSource{}, 1500, 1000));
}

TEST(RememberedPicture, AnUnchangedFileIsShownAgainWithoutReadingIt) {
  canvas::FontFace font = canvas::OpenUiFont();
  const Bytes photo = EncodeJpeg(900, 700, 3, PhotoSamples(900, 700, 3, 11));
  const Bytes other = EncodeJpeg(900, 700, 3, PhotoSamples(900, 700, 3, 12));
  int reads = 0;
  const auto counted = [&](const Bytes& bytes) {
    ByteSource pieces = Pieces(bytes, 1 << 16);
    return ByteSource([&reads, pieces](std::uint8_t* buffer, std::size_t size) {
      ++reads;
      return pieces(buffer, size);
    });
  };
  CardCanvas canvas(font, card::CardBackgroundBytes()), expected(font, card::CardBackgroundBytes());
  expected.DrawPictureBytes(photo, 5, 5, 78, 128);
  int changes = 0;
  canvas.SetChangeListener([&] { ++changes; });
  ASSERT_TRUE(canvas.DrawPictureFrom(counted(photo), 5, 5, 78, 128, "photo, version 1"));
  EXPECT_GT(reads, 0);
  canvas.SetBackgroundPicture(card::CardBackgroundBytes());
  reads = changes = 0;
  EXPECT_TRUE(canvas.DrawPictureFrom(counted(photo), 5, 5, 78, 128, "photo, version 1"));
  EXPECT_EQ(reads, 0) << "shown as remembered";
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(
      std::equal(Pixels(expected), Pixels(expected) + CardCanvas::kWidth * CardCanvas::kHeight * 3, Pixels(canvas)));
  // Another rectangle, or another identity (the file changed), is read again.
  const struct {
    const char* identity;
    canvas::Region rectangle;
    const Bytes* bytes;
  } cases[] = {{"photo, version 1", {5, 5, 60, 128}, &photo},
               {"photo, version 2", {5, 5, 78, 128}, &other},
               {"", {5, 5, 78, 128}, &other}};
  for (const auto& c : cases) {
    for (int time = 0; time < 2; ++time) {
      CardCanvas want(font, card::CardBackgroundBytes());
      want.DrawPictureBytes(*c.bytes, c.rectangle.x, c.rectangle.y, c.rectangle.width, c.rectangle.height);
      canvas.SetBackgroundPicture(card::CardBackgroundBytes());
      reads = 0;
      (void)canvas.DrawPictureFrom(counted(*c.bytes), c.rectangle.x, c.rectangle.y, c.rectangle.width,
                                   c.rectangle.height, c.identity);
      // Without an identity nothing is remembered: read every time.
      EXPECT_EQ(reads > 0, time == 0 || *c.identity == 0) << c.identity << " " << c.rectangle.width;
      EXPECT_TRUE(std::equal(Pixels(want), Pixels(want) + CardCanvas::kWidth * CardCanvas::kHeight * 3, Pixels(canvas)))
          << c.identity << " " << c.rectangle.width;
    }
  }
}

TEST(RememberedPicture, ACardComposedAfterTheAvatarFileChangedShowsTheNewFile) {
  canvas::FontFace font = canvas::OpenUiFont();
  const Bytes first = EncodeJpeg(800, 600, 3, PhotoSamples(800, 600, 3, 21));
  const Bytes second = EncodeJpeg(640, 480, 3, Bytes(640 * 480 * 3, 30));
  const std::string path = testing_pictures::WriteTempFile("changing-avatar.jpg", first);
  platform::FixedTickCounter ticks(1);
  card::TagColorCounter tag_colors;
  const card::CardDrawing drawing = card::PickCardDrawing({}, ticks, tag_colors);
  CardCanvas canvas(font, card::CardBackgroundBytes());
  ASSERT_TRUE(card::ComposeCardWithAvatarFile(canvas, drawing, path));
  const canvas::Rgb before = canvas.PixelAt(40, 60);
  ASSERT_TRUE(card::ComposeCardWithAvatarFile(canvas, drawing, path));
  EXPECT_EQ(canvas.PixelAt(40, 60), before);
  testing_pictures::WriteTempFile("changing-avatar.jpg", second);
  ASSERT_TRUE(card::ComposeCardWithAvatarFile(canvas, drawing, path));
  const canvas::Rgb after = canvas.PixelAt(40, 60);
  EXPECT_NEAR(after.r, 30, 3);
  EXPECT_NEAR(after.g, 30, 3);
  EXPECT_FALSE(after == before);
}

// The background's own decoding is counted in its tests: here, what the canvas shows.
TEST(CardCanvas, SettingTheBackgroundAgainWipesTheCard) {
  canvas::FontFace font = canvas::OpenUiFont();
  CardCanvas canvas(font, card::CardBackgroundBytes());
  const std::vector<std::uint8_t> first(Pixels(canvas), Pixels(canvas) + CardCanvas::kWidth * CardCanvas::kHeight * 3);
  canvas.SetFontSize(9);
  canvas.WriteTextAt(10, 10, "WWWW");
  canvas.SetBackgroundPicture(card::CardBackgroundBytes());
  canvas.PaintBackground({0, 0, 50, 50});
  EXPECT_TRUE(std::equal(first.begin(), first.end(), Pixels(canvas))) << "the same picture again";

  const Bytes other = EncodeJpeg(16, 16, 3, PhotoSamples(16, 16, 3, 9));
  canvas.SetBackgroundPicture(other);
  canvas.SetBackgroundPicture(card::CardBackgroundBytes());
  EXPECT_TRUE(std::equal(first.begin(), first.end(), Pixels(canvas)));

  const Bytes no_picture = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
  canvas.SetBackgroundPicture(no_picture);
  canvas.SetBackgroundPicture(no_picture);
  canvas.PaintBackground({0, 0, 273, 159});
  EXPECT_FALSE(canvas.HasBackgroundPicture());
  EXPECT_EQ(canvas.PixelAt(100, 100), canvas::RgbFromColorRef(CardCanvas::kButtonFaceColor));
}

}  // namespace
