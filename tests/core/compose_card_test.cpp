#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "canvas/font_face.h"
#include "card/card_background.h"
#include "card/compose_card.h"
#include "card/tag_color.h"
#include "tests/support/picture_files.h"

namespace {

using canvas::CardCanvas;
using canvas::Rgb;

constexpr Rgb kNameColor{0x15, 0x6F, 0xE9};
constexpr Rgb kGrey{0x80, 0x80, 0x80};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kViolet{0x90, 0x00, 0xFF};
constexpr Rgb kRed{0xFF, 0x00, 0x00};
constexpr Rgb kBlue{0x00, 0x00, 0xFF};

struct Band {
  int x0, y0, x1, y1;  // inclusive
};

// Leftmost x of pixels of exactly this colour inside the band, or -1.
int LeftmostOf(const CardCanvas& canvas, Rgb color, Band band) {
  for (int x = band.x0; x <= band.x1; ++x)
    for (int y = band.y0; y <= band.y1; ++y)
      if (canvas.PixelAt(x, y) == color) return x;
  return -1;
}

class ComposeCardTest : public ::testing::Test {
 protected:
  // Picks the tag colours from the fixture's counter, as the window would.
  void ComposeOn(CardCanvas& canvas, const card::CardInputs& inputs) {
    (void)card::ComposeCardWithAvatarFile(canvas, card::PickCardDrawing(inputs, ticks_, tag_colors_),
                                          inputs.avatar_path);
  }

  CardCanvas Compose(const card::CardInputs& inputs) {
    CardCanvas canvas(font_, card::CardBackgroundBytes());
    ComposeOn(canvas, inputs);
    return canvas;
  }

  static bool SamePixels(const CardCanvas& a, const CardCanvas& b, Band band) {
    for (int y = band.y0; y <= band.y1; ++y)
      for (int x = band.x0; x <= band.x1; ++x)
        if (!(a.PixelAt(x, y) == b.PixelAt(x, y))) return false;
    return true;
  }

  canvas::FontFace font_ = canvas::OpenUiFont();
  platform::FixedTickCounter ticks_{1000};
  card::TagColorCounter tag_colors_;
  const CardCanvas bare_{font_, card::CardBackgroundBytes()};
};

TEST_F(ComposeCardTest, TextsLandInTheirPlacesAndColours) {
  const CardCanvas canvas = Compose({"abc", "12345", "sig", "", ""});
  struct Case {
    const char* what;
    Rgb color;
    Band band;
    int left;  // where the text's first ink may start
  };
  const Case cases[] = {
      {"name line", kNameColor, {84, 5, 272, 17}, 88},
      {"signature", kGrey, {84, 21, 272, 33}, 88},
      {"first day count", kBlack, {100, 58, 150, 71}, 105},
      {"second day count", kBlack, {168, 58, 230, 71}, 173},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(LeftmostOf(bare_, c.color, c.band), -1) << c.what << ": the bare card must not hold the colour";
    const int left = LeftmostOf(canvas, c.color, c.band);
    EXPECT_GE(left, c.left) << c.what;
    EXPECT_LE(left, c.left + 3) << c.what;
  }
  // Nothing of the name colour strays outside its line.
  EXPECT_EQ(LeftmostOf(canvas, kNameColor, {0, 18, 272, 158}), -1);
}

TEST_F(ComposeCardTest, TagsAdvanceEightPixelsPerByteInRandomColours) {
  // 甲、乙丙、丁 at tick 1000: violet at 88, red at 104, blue at 136.
  const CardCanvas canvas = Compose({"", "", "", "\xBC\xD7\xA1\xA2\xD2\xD2\xB1\xFB\xA1\xA2\xB6\xA1", ""});
  const Band tags{84, 77, 272, 92};
  for (Rgb c : {kViolet, kRed, kBlue}) ASSERT_EQ(LeftmostOf(bare_, c, tags), -1);
  struct Case {
    Rgb color;
    int x;
  };
  for (const Case c : {Case{kViolet, 88}, Case{kRed, 104}, Case{kBlue, 136}}) {
    const int left = LeftmostOf(canvas, c.color, tags);
    EXPECT_GE(left, c.x);
    EXPECT_LE(left, c.x + 2);
  }
  EXPECT_EQ(tag_colors_.Value(), 1000u % 256 + 100 + (1332u & 0xFF) + 100 + (1484u & 0xFF) + 100);
}

TEST_F(ComposeCardTest, EmptyImpressionPicksNoColour) {
  Compose({"a", "1", "s", "", ""});
  EXPECT_EQ(tag_colors_.Value(), 0u);
  Compose({"a", "1", "s", "\xA1\xA2", ""});  // one empty piece: nothing drawn, one pick
  EXPECT_EQ(tag_colors_.Value(), 1000u % 256 + 100);
}

// A tick counter that moves on at every reading, so that any pick shows.
class CountingTicks final : public platform::TickCounter {
 public:
  std::uint32_t NowMilliseconds() override { return 1000 + 7 * reads++; }
  std::uint32_t reads = 0;
};

// A front end draws the card it composed again on a canvas of another scale
// (a dense screen's view, a larger Save as): the same tag colours, and
// nothing picked again.
TEST_F(ComposeCardTest, OneDrawingComposesTheSameCardAtEveryScale) {
  CountingTicks ticks;
  const card::CardDrawing drawing = card::PickCardDrawing(
      {"abc", "1", "s", "\xBC\xD7\xA1\xA2\xD2\xD2\xB1\xFB\xA1\xA2\xB6\xA1", ""}, ticks, tag_colors_);
  ASSERT_EQ(drawing.tag_colors.size(), 3u);
  ASSERT_EQ(ticks.reads, 3u);
  const std::uint32_t counter = tag_colors_.Value();
  CardCanvas once(font_, card::CardBackgroundBytes());
  ASSERT_TRUE(card::ComposeCard(once, drawing, {}));
  for (int scale : {1, 2, 3}) {
    CardCanvas canvas(font_, card::CardBackgroundBytes(scale), 96, scale);
    ASSERT_TRUE(card::ComposeCard(canvas, drawing, {}));
    EXPECT_EQ(ticks.reads, 3u) << scale;
    EXPECT_EQ(tag_colors_.Value(), counter) << scale;
    const Band tags{84, 77, 272, 92};
    for (canvas::ColorRef color : drawing.tag_colors) {
      const Rgb rgb{static_cast<std::uint8_t>(color & 0xFF), static_cast<std::uint8_t>((color >> 8) & 0xFF),
                    static_cast<std::uint8_t>((color >> 16) & 0xFF)};
      const int left = LeftmostOf(once, rgb, tags);
      ASSERT_GE(left, 88) << color;
      // Where the 1x card has a tag's colour first, the scaled one has it
      // within the same card pixel's column.
      const int scaled = LeftmostOf(canvas, rgb, {tags.x0 * scale, tags.y0 * scale, tags.x1 * scale, tags.y1 * scale});
      EXPECT_GE(scaled, (left - 1) * scale) << scale << " " << color;
      EXPECT_LE(scaled, (left + 1) * scale) << scale << " " << color;
    }
    if (scale == 1) {
      EXPECT_TRUE(SamePixels(canvas, once, {0, 0, CardCanvas::kWidth - 1, CardCanvas::kHeight - 1}));
    }
  }
}

TEST_F(ComposeCardTest, AvatarCoversTheFrameInterior) {
  const std::string avatar =
      testing_pictures::WriteTempFile("avatar.jpg.bmp", testing_pictures::SolidBmp(100, 150, {1, 200, 3}));
  const CardCanvas canvas = Compose({"a", "1", "s", "t", avatar});
  for (int y = 5; y <= 132; ++y)
    for (int x = 5; x <= 82; ++x) ASSERT_EQ(canvas.PixelAt(x, y), (Rgb{1, 200, 3})) << x << "," << y;
  // The frame's outline stays.
  EXPECT_TRUE(SamePixels(canvas, bare_, {4, 4, 4, 133}));
  EXPECT_TRUE(SamePixels(canvas, bare_, {83, 4, 83, 133}));
}

// The sample avatar 08.png: around the balloons the card's own frame
// picture stays, the see-through balloon blends with it, the others cover it.
TEST_F(ComposeCardTest, TransparentAvatarLetsTheCardShowThrough) {
  const CardCanvas canvas = Compose({"a", "1", "s", "t", std::string(SHOWCARD_SOURCE_DIR) + "/QQshow/08.png"});
  EXPECT_TRUE(SamePixels(canvas, bare_, {5, 5, 12, 12}));      // above the balloons
  EXPECT_TRUE(SamePixels(canvas, bare_, {76, 110, 82, 132}));  // beside the weight
  // The red balloon's middle (30, 40 of the 96 x 120 picture) covers the card.
  const Rgb red = canvas.PixelAt(5 + 30 * 78 / 96, 5 + 40 * 128 / 120);
  EXPECT_EQ(red, (Rgb{236, 72, 92}));
  // The see-through blue one (opacity 150 of 255) at its middle (50, 62).
  const int x = 5 + 50 * 78 / 96, y = 5 + 62 * 128 / 120;
  const Rgb under = bare_.PixelAt(x, y), shown = canvas.PixelAt(x, y);
  const auto blend = [](int over, int below) { return (over * 150 + below * 105) / 255.0; };
  EXPECT_NEAR(shown.r, blend(80, under.r), 2);
  EXPECT_NEAR(shown.g, blend(150, under.g), 2);
  EXPECT_NEAR(shown.b, blend(236, under.b), 2);
}

// What is no picture draws no avatar, at once: an endless device, a pipe no
// one writes to and a folder are not read at all.
TEST_F(ComposeCardTest, UnusableAvatarLeavesTheSampleFigure) {
  const std::string text_file = testing_pictures::WriteTempFile("notes.jpg", {'h', 'e', 'l', 'l', 'o', '!', '!'});
  std::vector<std::filesystem::path> paths = {std::filesystem::path(), "/nonexistent/01.jpg", text_file,
                                              std::filesystem::path(text_file).parent_path()};
#ifndef _WIN32
  const std::filesystem::path fifo =
      std::filesystem::temp_directory_path() / ("showcard-avatar-fifo-" + std::to_string(::getpid()));
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  paths.push_back(fifo);
  paths.push_back("/dev/zero");
#endif
  for (const std::filesystem::path& path : paths) {
    const CardCanvas canvas = Compose({"a", "1", "s", "t", path});
    EXPECT_TRUE(SamePixels(canvas, bare_, {5, 5, 82, 132})) << path;
  }
#ifndef _WIN32
  std::filesystem::remove(fifo);
#endif
}

#ifndef _WIN32
// An avatar whose path holds characters outside GBK is drawn.
TEST_F(ComposeCardTest, AvatarPathOutsideGbk) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("showcard-zo\xC3\xAB-" + std::to_string(::getpid()));  // zoë
  std::filesystem::create_directories(folder);
  const std::string avatar = (folder /
                              "stra\xC3\x9F"
                              "e.bmp")
                                 .string();  // straße.bmp
  const std::vector<std::uint8_t> bmp = testing_pictures::SolidBmp(8, 8, {1, 200, 3});
  FILE* file = std::fopen(avatar.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(bmp.data(), 1, bmp.size(), file);
  std::fclose(file);
  const CardCanvas canvas = Compose({"a", "1", "s", "t", avatar});
  std::filesystem::remove_all(folder);
  EXPECT_EQ(canvas.PixelAt(40, 60), (Rgb{1, 200, 3}));
}
#endif

TEST_F(ComposeCardTest, EachRunStartsFromTheBareCard) {
  const std::string avatar = testing_pictures::WriteTempFile("red.bmp", testing_pictures::SolidBmp(8, 8, {255, 0, 0}));
  CardCanvas canvas(font_, card::CardBackgroundBytes());
  ComposeOn(canvas, {"WWWWWWWW", "1", "s", "t", avatar});
  ComposeOn(canvas, {"", "", "", "", ""});
  const CardCanvas empty = Compose({"", "", "", "", ""});
  EXPECT_TRUE(SamePixels(canvas, empty, {0, 0, CardCanvas::kWidth - 1, CardCanvas::kHeight - 1}));
  // The empty name line still shows its parentheses.
  EXPECT_GE(LeftmostOf(empty, kNameColor, {84, 5, 272, 17}), 88);
}

}  // namespace
