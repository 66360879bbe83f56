#pragma once
// How a picture goes into a rectangle of other proportions: stretched whole,
// or cropped to fill it, so that a face is not squeezed. Either way the
// drawing scales one window of the picture into the whole rectangle.
#include <cstdint>

namespace canvas {

enum class PictureFit {
  Stretch,  // the whole picture, proportions given up
  Crop,     // the centred part with the rectangle's proportions; the rest is cut off
};

// A part of a picture, in its pixels.
struct PictureWindow {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
};

// The window of a width x height picture that is scaled into a
// target_width x target_height rectangle (all sizes positive): the whole
// picture when stretched; when cropped, the largest centred part with the
// rectangle's proportions, to the nearest whole pixel and at least one.
PictureWindow FitWindow(PictureFit fit, std::int32_t width, std::int32_t height, std::int32_t target_width,
                        std::int32_t target_height);

// The same window in a picture read at read_width x read_height instead of
// its natural size (a JPEG shrunk while it decodes): the natural picture's
// window carried over to the nearest pixel, so that the shrunk picture shows
// what the whole one would.
PictureWindow FitWindowAtSize(PictureFit fit, std::int32_t natural_width, std::int32_t natural_height,
                              std::int32_t read_width, std::int32_t read_height, std::int32_t target_width,
                              std::int32_t target_height);

}  // namespace canvas
