// The card at 2 and 3 device pixels per card pixel: the same layout as the
// 1x card, with texts rendered for the larger size instead of enlarged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "canvas/area_scaler.h"
#include "canvas/font_face.h"
#include "canvas/formats/decode_picture.h"
#include "card/card_background.h"
#include "card/compose_card.h"
#include "tests/support/picture_files.h"

namespace {

using canvas::CardCanvas;

struct Gray {
  int width = 0, height = 0;
  std::vector<double> v;  // luminance, rows top first
  double At(int x, int y) const {
    return v[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// RGB rows as luminance.
Gray Luminance(const std::uint8_t* rgb, int width, int height) {
  Gray g{width, height, std::vector<double>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
  for (std::size_t i = 0; i < g.v.size(); ++i)
    g.v[i] = 0.299 * rgb[i * 3] + 0.587 * rgb[i * 3 + 1] + 0.114 * rgb[i * 3 + 2];
  return g;
}

// The canvas box-filtered down to the 1x size.
std::vector<std::uint8_t> BoxFilteredTo1x(const CardCanvas& canvas) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(CardCanvas::kWidth) * CardCanvas::kHeight * 3);
  const std::size_t row = static_cast<std::size_t>(canvas.Width()) * 3;
  canvas::ScaleByAreaAveraging(
      canvas.Width(), canvas.Height(), 3,
      [&](std::int32_t y, std::uint8_t*) { return canvas.Pixels() + static_cast<std::size_t>(y) * row; },
      CardCanvas::kWidth, CardCanvas::kHeight,
      [&](std::int32_t y, const std::uint8_t* rgb) {
        std::copy_n(rgb, static_cast<std::size_t>(CardCanvas::kWidth) * 3,
                    out.data() + static_cast<std::size_t>(y) * CardCanvas::kWidth * 3);
      });
  return out;
}

// The 1x picture enlarged `scale` times by bilinear interpolation, as a
// viewer shows a small picture on a dense screen.
Gray Enlarged(const Gray& small, int scale) {
  Gray big{small.width * scale, small.height * scale,
           std::vector<double>(static_cast<std::size_t>(small.width * scale) *
                               static_cast<std::size_t>(small.height * scale))};
  for (int y = 0; y < big.height; ++y)
    for (int x = 0; x < big.width; ++x) {
      const double sx = std::clamp((x + 0.5) / scale - 0.5, 0.0, small.width - 1.0);
      const double sy = std::clamp((y + 0.5) / scale - 0.5, 0.0, small.height - 1.0);
      const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
      const int x1 = std::min(x0 + 1, small.width - 1), y1 = std::min(y0 + 1, small.height - 1);
      const double fx = sx - x0, fy = sy - y0;
      const double top = small.At(x0, y0) * (1 - fx) + small.At(x1, y0) * fx;
      const double bottom = small.At(x0, y1) * (1 - fx) + small.At(x1, y1) * fx;
      big.v[static_cast<std::size_t>(y) * static_cast<std::size_t>(big.width) + static_cast<std::size_t>(x)] =
          top * (1 - fy) + bottom * fy;
    }
  return big;
}

// How steep the steepest edges in the box (card pixels, scaled) are: the
// mean of the largest tenth of the steps between neighbouring pixels. A
// picture enlarged smoothly spreads each edge over `scale` pixels.
double EdgeSteepness(const Gray& g, int scale, int x0, int y0, int x1, int y1) {
  std::vector<double> steps;
  for (int y = y0 * scale; y < y1 * scale; ++y)
    for (int x = x0 * scale; x < x1 * scale; ++x) {
      steps.push_back(std::abs(g.At(x + 1, y) - g.At(x, y)));
      steps.push_back(std::abs(g.At(x, y + 1) - g.At(x, y)));
    }
  std::sort(steps.begin(), steps.end(), std::greater<>());
  const std::size_t top = std::max<std::size_t>(1, steps.size() / 10);
  double sum = 0;
  for (std::size_t i = 0; i < top; ++i) sum += steps[i];
  return sum / static_cast<double>(top);
}

// Where a text lies on a 1x card: the box around the pixels that differ from
// the bare card by more than a faint edge would, within the search box.
struct InkBox {
  int left = -1, top = -1, right = -1, bottom = -1;
};

InkBox InkWithin(const Gray& card, const Gray& bare, int x0, int y0, int x1, int y1) {
  InkBox box;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      if (std::abs(card.At(x, y) - bare.At(x, y)) < 48) continue;
      if (box.left < 0 || x < box.left) box.left = x;
      if (box.right < 0 || x > box.right) box.right = x;
      if (box.top < 0) box.top = y;
      box.bottom = y;
    }
  return box;
}

// Mean absolute difference of two pictures' luminance.
double MeanDifference(const Gray& a, const Gray& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.v.size(); ++i) sum += std::abs(a.v[i] - b.v[i]);
  return sum / static_cast<double>(a.v.size());
}

// A 100 x 150 avatar with some detail to scale.
void GradientRow(int y, std::uint8_t* rgb) {
  for (int x = 0; x < 100; ++x) {
    rgb[x * 3] = static_cast<std::uint8_t>(x * 2);
    rgb[x * 3 + 1] = static_cast<std::uint8_t>(y);
    rgb[x * 3 + 2] = static_cast<std::uint8_t>(200 - y);
  }
}

card::CardInputs Inputs(std::string nickname) {
  card::CardInputs in;
  in.nickname = std::move(nickname);
  in.qq_number = "581264079";
  in.signature = "\xBA\xCC\xC4\xBE\xD0\xA1\xD5\xBE  Example.Com";      // 禾木小站  Example.Com
  in.impression = "\xB0\xAE\xD0\xA6\xA1\xA2\xB0\xAE\xC2\xC3\xD0\xD0";  // 爱笑、爱旅行
  return in;
}

CardCanvas Compose(canvas::FontFace& font, const card::CardInputs& texts, int scale,
                   const std::vector<std::uint8_t>& avatar) {
  CardCanvas canvas(font, {}, 96, scale);
  platform::FixedTickCounter ticks(4242);
  card::TagColorCounter tag_colors;
  std::size_t at = 0;
  (void)card::ComposeCard(canvas, card::PickCardDrawing(texts, ticks, tag_colors),
                          [&](std::uint8_t* buffer, std::size_t size) {
                            const std::size_t n = std::min(size, avatar.size() - at);
                            std::copy_n(avatar.data() + at, n, buffer);
                            at += n;
                            return n;
                          });
  return canvas;
}

TEST(CardScale, CanvasSizeFollowsTheScaleWithinItsRange) {
  canvas::FontFace font = canvas::OpenUiFont();
  const struct { int asked, scale; } cases[] = {{1, 1}, {2, 2}, {3, 3}, {0, 1}, {-5, 1}, {4, 3}, {1000, 3}};
  for (const auto& c : cases) {
    const CardCanvas canvas(font, {}, 96, c.asked);
    EXPECT_EQ(canvas.Scale(), c.scale) << c.asked;
    EXPECT_EQ(canvas.Width(), CardCanvas::kWidth * c.scale) << c.asked;
    EXPECT_EQ(canvas.Height(), CardCanvas::kHeight * c.scale) << c.asked;
  }
}

TEST(CardScale, BackgroundIsTheArtworkAtEachScale) {
  for (int scale = 1; scale <= CardCanvas::kMaxScale; ++scale) {
    const canvas::DecodeResult bg = canvas::DecodePicture(card::CardBackground(scale));
    ASSERT_TRUE(bg) << scale;
    EXPECT_EQ(bg->width, 275 * scale);
    EXPECT_EQ(bg->height, 161 * scale);
    // The avatar frame's blue outline is `scale` device pixels wide at
    // x = 4 on the 1x card, with the sample figure right inside it.
    const canvas::Rgb outline = bg->ColorAt(4 * scale + scale - 1, 60 * scale);
    const canvas::Rgb inside = bg->ColorAt(5 * scale, 60 * scale);
    EXPECT_GT(outline.b, 150) << scale;
    EXPECT_LT(outline.r, 110) << scale;
    EXPECT_FALSE(inside == outline) << scale;
  }
}

TEST(CardScale, BoxFilteredDownTheCardKeepsTheLayoutOfTheOneTimesCard) {
  canvas::FontFace font = canvas::OpenUiFont();
  const std::vector<std::uint8_t> avatar = testing_pictures::JpegFromRows(100, 150, 75, GradientRow);
  const CardCanvas bare_canvas(font, card::CardBackgroundBytes());
  const Gray bare = Luminance(bare_canvas.Pixels(), CardCanvas::kWidth, CardCanvas::kHeight);
  const auto gray_of = [](const CardCanvas& c) { return Luminance(c.Pixels(), c.Width(), c.Height()); };
  const Gray one = gray_of(Compose(font, Inputs("KW-T"), 1, avatar));
  // Where each text is looked for, in 1x card pixels (right and bottom open).
  const struct {
    const char* what;
    int x0, y0, x1, y1;
  } texts[] = {{"name line", 86, 2, 273, 20},
               {"signature", 86, 20, 273, 36},
               {"day counts", 100, 56, 273, 74},
               {"tags", 86, 75, 273, 95}};
  // The measure tells a layout change apart: one more letter in the name line.
  const Gray longer = gray_of(Compose(font, Inputs("KW-TX"), 1, avatar));
  EXPECT_GT(InkWithin(longer, bare, 86, 2, 273, 20).right, InkWithin(one, bare, 86, 2, 273, 20).right + 3);

  for (int scale = 2; scale <= CardCanvas::kMaxScale; ++scale) {
    const std::vector<std::uint8_t> rgb = BoxFilteredTo1x(Compose(font, Inputs("KW-T"), scale, avatar));
    const Gray down = Luminance(rgb.data(), CardCanvas::kWidth, CardCanvas::kHeight);
    EXPECT_LT(MeanDifference(one, down), 6.0) << scale;
    for (const auto& t : texts) {
      const InkBox a = InkWithin(one, bare, t.x0, t.y0, t.x1, t.y1);
      const InkBox b = InkWithin(down, bare, t.x0, t.y0, t.x1, t.y1);
      ASSERT_GE(a.left, 0) << t.what;
      // Glyphs from outlines and the strike's one-bit glyphs differ by a
      // pixel here and there, not by a letter.
      EXPECT_NEAR(a.left, b.left, 1) << t.what << " at " << scale;
      EXPECT_NEAR(a.right, b.right, 2) << t.what << " at " << scale;
      EXPECT_NEAR(a.top, b.top, 1) << t.what << " at " << scale;
      EXPECT_NEAR(a.bottom, b.bottom, 1) << t.what << " at " << scale;
    }
  }
}

TEST(CardScale, TextEdgesAreSharperThanTheOneTimesCardEnlarged) {
  canvas::FontFace font = canvas::OpenUiFont();
  if (!font.Usable()) GTEST_SKIP() << "no UI font";
  const std::vector<std::uint8_t> avatar = testing_pictures::JpegFromRows(100, 150, 75, GradientRow);
  const CardCanvas one = Compose(font, Inputs("KW-T"), 1, avatar);
  const Gray small = Luminance(one.Pixels(), one.Width(), one.Height());
  // The name line, signature and tags, right of the avatar frame.
  const struct {
    const char* what;
    int x0, y0, x1, y1;
  } boxes[] = {{"name line", 88, 5, 200, 19}, {"signature", 88, 21, 230, 35}, {"tags", 88, 77, 200, 93}};
  for (int scale = 2; scale <= CardCanvas::kMaxScale; ++scale) {
    const CardCanvas big = Compose(font, Inputs("KW-T"), scale, avatar);
    const Gray sharp = Luminance(big.Pixels(), big.Width(), big.Height());
    const Gray blurred = Enlarged(small, scale);
    for (const auto& b : boxes) {
      const double native = EdgeSteepness(sharp, scale, b.x0, b.y0, b.x1, b.y1);
      const double enlarged = EdgeSteepness(blurred, scale, b.x0, b.y0, b.x1, b.y1);
      EXPECT_GT(native, 1.3 * enlarged) << b.what << " at " << scale << ": " << native << " vs " << enlarged;
    }
  }
}

TEST(CardScale, AvatarFillsTheScaledFrameExactly) {
  canvas::FontFace font = canvas::OpenUiFont();
  // One colour, so every pixel of the frame's interior is that colour and
  // the outline around it is not.
  const std::vector<std::uint8_t> avatar = testing_pictures::SolidBmp(7, 9, canvas::Rgb{10, 200, 30});
  for (int scale = 1; scale <= CardCanvas::kMaxScale; ++scale) {
    const CardCanvas c = Compose(font, Inputs("KW-T"), scale, avatar);
    const canvas::Rgb green{10, 200, 30};
    EXPECT_TRUE(c.PixelAt(5 * scale, 5 * scale) == green) << scale;
    EXPECT_TRUE(c.PixelAt(83 * scale - 1, 133 * scale - 1) == green) << scale;
    EXPECT_FALSE(c.PixelAt(5 * scale - 1, 5 * scale) == green) << scale;
    EXPECT_FALSE(c.PixelAt(83 * scale, 133 * scale - 1) == green) << scale;
    EXPECT_FALSE(c.PixelAt(5 * scale, 133 * scale) == green) << scale;
  }
}

}  // namespace
