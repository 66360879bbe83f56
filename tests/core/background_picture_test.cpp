// The canvas's background is decoded once per picture and tiled once; what
// the canvas paints from it is tested with the canvas.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "canvas/background_picture.h"
#include "canvas/card_canvas.h"
#include "card/card_background.h"
#include "tests/support/photo_samples.h"
#include "tests/support/picture_files.h"

namespace {

using canvas::BackgroundPicture;
using canvas::CardCanvas;
using Bytes = std::vector<std::uint8_t>;

// kWidth and kHeight are the canvas's card size, and kFace is the colour Pixels is given to fill
// with when there is no picture.
constexpr std::int32_t kWidth = CardCanvas::kWidth, kHeight = CardCanvas::kHeight;
constexpr canvas::ColorRef kFace = CardCanvas::kButtonFaceColor;

// The decode count is what is checked. Setting bytes equal to the last ones reuses the kept
// result, and any other bytes decode afresh, because only one picture's result is held.
TEST(BackgroundPicture, IsDecodedOncePerPicture) {
  BackgroundPicture background;
  background.Set(card::CardBackgroundBytes());
  const Bytes first = background.Pixels(kWidth, kHeight, kFace);
  EXPECT_EQ(background.Decodes(), 1);
  EXPECT_TRUE(background.HasPicture());
  background.Set(card::CardBackgroundBytes());
  EXPECT_EQ(background.Pixels(kWidth, kHeight, kFace), first);
  EXPECT_EQ(background.Decodes(), 1) << "the same picture again";

  // This is a 16 x 16 three-channel JPEG made from sample data, so its tiled pixels cannot match
  // the card background's.
  const Bytes other = testing_pictures::Jpeg(16, 16, 3, testing_pictures::PhotoSamples(16, 16, 3, 9), false, 85, false);
  background.Set(other);
  EXPECT_NE(background.Pixels(kWidth, kHeight, kFace), first);
  EXPECT_EQ(background.Decodes(), 2);
  background.Set(card::CardBackgroundBytes());
  EXPECT_EQ(background.Pixels(kWidth, kHeight, kFace), first);
  EXPECT_EQ(background.Decodes(), 3) << "only the last picture is kept";

  const Bytes no_picture = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
  background.Set(no_picture);
  (void)background.Pixels(kWidth, kHeight, kFace);
  // The second Set with the same undecodable bytes adds no decode, so a failure is kept just as a
  // decoded picture is.
  background.Set(no_picture);
  const Bytes face = background.Pixels(kWidth, kHeight, kFace);
  EXPECT_EQ(background.Decodes(), 4) << "bytes that are no picture are not tried again either";
  EXPECT_FALSE(background.HasPicture());
  // With no picture, every RGB triple that Pixels returns must equal the fill colour it was given.
  const canvas::Rgb fill = canvas::RgbFromColorRef(kFace);
  for (std::size_t i = 0; i < face.size(); i += 3)
    ASSERT_TRUE(face[i] == fill.r && face[i + 1] == fill.g && face[i + 2] == fill.b) << i / 3;
}

}  // namespace
