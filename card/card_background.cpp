/*
 * Chooses the embedded JPEG for a scale: 3 and above take the 3x data, 2 takes the 2x data, and
 * anything else, zero and negatives included, takes the 1x data.
 */
#include "card/card_background.h"

#include "card/card_background_1x_data.h"
#include "card/card_background_2x_data.h"
#include "card/card_background_3x_data.h"

namespace card {

canvas::ByteSpan CardBackground(int scale) {
  if (scale >= 3) return {kCardBackground3xJpeg, kCardBackground3xJpegSize};
  if (scale == 2) return {kCardBackground2xJpeg, kCardBackground2xJpegSize};
  return {kCardBackground1xJpeg, kCardBackground1xJpegSize};
}

canvas::PictureBytes CardBackgroundBytes(int scale) {
  auto bytes = CardBackground(scale);
  return canvas::PictureBytes(bytes.begin(), bytes.end());
}

}  // namespace card
