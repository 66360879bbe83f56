/*
 * Works out which window of a picture is scaled into a target rectangle. FitWindow compares the
 * two proportions by cross-multiplying in 64 bits. When cropping, it keeps the full extent along
 * one side and a centred, rounded span along the other. FitWindowAtSize computes that window at
 * the picture's natural size and carries its edges over to the size the picture was read at, so a
 * shrunk decode crops the same content.
 */
#include "canvas/picture_fit.h"

#include <algorithm>

namespace canvas {
namespace {

// numerator / denominator to the nearest whole number (halves up); all positive.
std::int64_t Nearest(std::int64_t numerator, std::int64_t denominator) {
  // Adding the denominator before halving rounds halves up: 7/2 gives (14+2)/4 = 4, and 5/3 gives
  // (10+3)/6 = 2.
  return (2 * numerator + denominator) / (2 * denominator);
}

// Where `from`, a position along a side of `natural` pixels, falls along the
// same side read at `read` pixels.
std::int32_t Carried(std::int64_t from, std::int32_t natural, std::int32_t read) {
  // Example: position 100 of a 400-pixel side read at 100 pixels is Nearest(10000, 400) =
  // 10400/800 = 13 → no: (20000+400)/800 = 25; the clamp keeps the result within 0..read.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(Nearest(from * read, natural), 0, read));
}

}  // namespace

PictureWindow FitWindow(PictureFit fit, std::int32_t width, std::int32_t height, std::int32_t target_width,
                        std::int32_t target_height) {
  PictureWindow whole{0, 0, width, height};
  // Stretch, or any size of zero or less, gives the whole picture; this also keeps the divisions
  // below from dividing by zero.
  if (fit == PictureFit::Stretch || width <= 0 || height <= 0 || target_width <= 0 || target_height <= 0) return whole;
  // Compared as width / height against target_width / target_height.
  const std::int64_t wide = std::int64_t{width} * target_height;
  const std::int64_t tall = std::int64_t{height} * target_width;
  // The picture is relatively wider than the target, so the full height is kept and the width is
  // cut. Example: 400x200 into 100x100 gives wide 40000 and tall 20000, kept = 200 and x = 100, so
  // the window is {100, 0, 200, 200}.
  if (wide > tall) {
    // The clamp keeps at least one column and never more than the picture has.
    const auto kept = static_cast<std::int32_t>(std::clamp<std::int64_t>(Nearest(tall, target_height), 1, width));
    return PictureWindow{(width - kept) / 2, 0, kept, height};
  }
  if (tall > wide) {
    const auto kept = static_cast<std::int32_t>(std::clamp<std::int64_t>(Nearest(wide, target_width), 1, height));
    return PictureWindow{0, (height - kept) / 2, width, kept};
  }
  // The proportions are equal, so nothing is cropped.
  return whole;
}

PictureWindow FitWindowAtSize(PictureFit fit, std::int32_t natural_width, std::int32_t natural_height,
                              std::int32_t read_width, std::int32_t read_height, std::int32_t target_width,
                              std::int32_t target_height) {
  // At natural size the window is used as is, with no rounding from carrying it over.
  if (natural_width == read_width && natural_height == read_height)
    return FitWindow(fit, read_width, read_height, target_width, target_height);
  const PictureWindow natural = FitWindow(fit, natural_width, natural_height, target_width, target_height);
  // FitWindow has already returned the whole picture for these sizes; here the whole read picture
  // is returned instead.
  if (natural_width <= 0 || natural_height <= 0 || read_width <= 0 || read_height <= 0)
    return PictureWindow{0, 0, read_width, read_height};
  const std::int32_t x0 = Carried(natural.x, natural_width, read_width);
  const std::int32_t y0 = Carried(natural.y, natural_height, read_height);
  // Both edges are carried rather than the width, so each edge rounds on its own. With the 400x200
  // example read at 200x100, x0 = 50 and x1 = 150, giving a width of 100.
  const std::int32_t x1 = Carried(std::int64_t{natural.x} + natural.width, natural_width, read_width);
  const std::int32_t y1 = Carried(std::int64_t{natural.y} + natural.height, natural_height, read_height);
  // At least one pixel each way, inside the picture.
  const std::int32_t w = std::max(x1 - x0, 1), h = std::max(y1 - y0, 1);
  // Once w or h is forced up to 1, the start is pulled back so the window still ends inside the
  // picture, e.g. x0 equal to read_width becomes read_width - 1.
  return PictureWindow{std::min(x0, read_width - w), std::min(y0, read_height - h), w, h};
}

}  // namespace canvas
