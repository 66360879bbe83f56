#pragma once
// Turning and mirroring pixels from the way a photo stores them to the way
// it is shown, by its Exif Orientation (1 to 8):
//   1 as stored          2 mirrored left to right   3 turned half round
//   4 mirrored top to bottom                         5 mirrored on the diagonal
//   6 turned a quarter clockwise                     7 mirrored on the other diagonal
//   8 turned a quarter anticlockwise
// Orientations 5 to 8 swap width and height.
#include <cstdint>
#include <span>
#include <vector>

#include "canvas/picture.h"

namespace canvas {

inline constexpr int kOrientationAsStored = 1;

// Whether the orientation shows the picture with width and height swapped.
constexpr bool SwapsAxes(int orientation) { return orientation >= 5 && orientation <= 8; }

// The pixels (`channels` bytes each, rows packed, top row first) of a
// width x height picture as stored, as the orientation shows them; the
// result is height x width when it swaps the axes. Any orientation outside
// 1 to 8 counts as 1.
std::vector<std::uint8_t> OrientPixels(std::span<const std::uint8_t> pixels, std::int32_t width, std::int32_t height,
                                       int channels, int orientation);

// A decoded picture as the orientation shows it: its colour, mask and alpha
// turned alike, its size swapped where the axes swap. Pictures that hold
// indices, bits or only part of themselves stay as they are (no format that
// records an orientation gives them).
void OrientPicture(DecodedPicture& picture, int orientation);

}  // namespace canvas
