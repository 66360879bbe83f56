/*
 * Rearranges packed pixels from their stored order to their shown order by a walk. WalkFor turns
 * the orientation into a start pixel and steps along shown x and y, and Copy gathers the pixels in
 * shown row order. OrientPixels checks the input and picks the channel count, and OrientPicture
 * turns each plane of a decoded picture alike before swapping its size.
 */
#include "canvas/orientation.h"

#include <cstring>
#include <utility>

namespace canvas {
namespace {

// Where the pixel shown at (x, y) lies among the stored ones:
// start + x * step_x + y * step_y, counted in pixels.
struct Walk {
  std::ptrdiff_t start, step_x, step_y;
};

// For orientation 6 on a 3 x 2 picture: start 3, step_x -3, step_y 1. The shown top row is then
// stored pixels 3 then 0, which is the left column read from the bottom up.
Walk WalkFor(int orientation, std::ptrdiff_t width, std::ptrdiff_t height) {
  const std::ptrdiff_t last_row = (height - 1) * width, last_column = width - 1;
  switch (orientation) {
    case 2: return {last_column, -1, width};
    case 3: return {last_row + last_column, -1, -width};
    case 4: return {last_row, 1, -width};
    case 5: return {0, width, 1};
    case 6: return {last_row, -width, 1};
    case 7: return {last_row + last_column, -width, -1};
    case 8: return {last_column, width, -1};
    default: return {0, 1, width};
  }
}

template <std::size_t kChannels>
void Copy(const std::uint8_t* from, std::uint8_t* to, Walk walk, std::ptrdiff_t shown_width,
          std::ptrdiff_t shown_height) {
  for (std::ptrdiff_t y = 0; y < shown_height; ++y) {
    // Steps may be negative, so offsets stay signed until they are added to the pointer.
    const std::uint8_t* source = from + (walk.start + y * walk.step_y) * static_cast<std::ptrdiff_t>(kChannels);
    const std::ptrdiff_t step = walk.step_x * static_cast<std::ptrdiff_t>(kChannels);
    for (std::ptrdiff_t x = 0; x < shown_width; ++x, source += step, to += kChannels)
      std::memcpy(to, source, kChannels);
  }
}

}  // namespace

std::vector<std::uint8_t> OrientPixels(std::span<const std::uint8_t> pixels, std::int32_t width, std::int32_t height,
                                       int channels, int orientation) {
  // Any input it cannot turn comes back as an unchanged copy, so the caller gets a buffer either
  // way.
  if (orientation < 1 || orientation > 8 || orientation == kOrientationAsStored || width <= 0 || height <= 0 ||
      pixels.size() !=
          static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(channels))
    return std::vector<std::uint8_t>(pixels.begin(), pixels.end());
  const bool swap = SwapsAxes(orientation);
  const std::ptrdiff_t shown_width = swap ? height : width, shown_height = swap ? width : height;
  std::vector<std::uint8_t> shown(pixels.size());
  const Walk walk = WalkFor(orientation, width, height);
  switch (channels) {
    case 1: Copy<1>(pixels.data(), shown.data(), walk, shown_width, shown_height); break;
    case 3: Copy<3>(pixels.data(), shown.data(), walk, shown_width, shown_height); break;
    case 4: Copy<4>(pixels.data(), shown.data(), walk, shown_width, shown_height); break;
    default: return std::vector<std::uint8_t>(pixels.begin(), pixels.end());
  }
  return shown;
}

void OrientPicture(DecodedPicture& picture, int orientation) {
  if (orientation < 1 || orientation > 8 || orientation == kOrientationAsStored) return;
  if (picture.held_part || (picture.layout != PixelLayout::Rgb && picture.layout != PixelLayout::RgbMasked &&
                            picture.layout != PixelLayout::RgbAlpha))
    return;
  picture.rgb = OrientPixels(picture.rgb, picture.width, picture.height, 3, orientation);
  // Mask and alpha take the same walk with one channel, which keeps them aligned with the colour.
  if (picture.HasMask()) picture.mask = OrientPixels(picture.mask, picture.width, picture.height, 1, orientation);
  if (picture.HasAlpha()) picture.alpha = OrientPixels(picture.alpha, picture.width, picture.height, 1, orientation);
  // Swapped only after every plane has been turned using the stored size.
  if (SwapsAxes(orientation)) std::swap(picture.width, picture.height);
}

}  // namespace canvas
