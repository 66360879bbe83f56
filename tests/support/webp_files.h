#pragma once
// WebP files written in memory with libwebp's own encoder, for the tests and
// the benchmarks, and animations put together from such files.
#include <cstdint>
#include <span>
#include <vector>

namespace testing_pictures {

using Bytes = std::vector<std::uint8_t>;

// A still WebP of packed RGB (channels 3) or RGBA (channels 4) pixels, top
// row first: lossless, or lossy at `quality` (0 to 100). Empty if libwebp fails.
Bytes Webp(int width, int height, int channels, std::span<const std::uint8_t> pixels, bool lossless,
           float quality = 90);

// One frame of an animation: a still WebP file (from Webp) placed at an even
// offset on the animation's canvas.
struct WebpFrame {
  int x = 0, y = 0;
  Bytes still;
};
// An animation of the frames, in order, each shown for 100 ms.
Bytes WebpAnimation(int canvas_width, int canvas_height, const std::vector<WebpFrame>& frames);

}  // namespace testing_pictures
