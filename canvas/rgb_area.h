#pragma once
// Rectangles of device pixels and the RGB areas the canvas draws into.
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace canvas {

struct Region {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
};

// The part two regions share; empty (all zero) when they do not meet.
inline Region Intersect(Region a, Region b) {
  const std::int64_t x0 = std::max<std::int64_t>(a.x, b.x);
  const std::int64_t y0 = std::max<std::int64_t>(a.y, b.y);
  const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{a.x} + a.width, std::int64_t{b.x} + b.width);
  const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{a.y} + a.height, std::int64_t{b.y} + b.height);
  if (x1 <= x0 || y1 <= y0) return Region{};
  return Region{static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), static_cast<std::int32_t>(x1 - x0),
                static_cast<std::int32_t>(y1 - y0)};
}

struct RgbSurface {
  std::uint8_t* pixels;  // rows of width*3 bytes, top row first
  std::int32_t width;
  std::int32_t height;

  std::uint8_t* At(std::int32_t x, std::int32_t y) const {
    return pixels + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
  }
  // Copies `rows` (target.height rows of target.width RGB pixels, packed)
  // over `target`, which lies inside the surface.
  void PutRows(Region target, const std::uint8_t* rows) const {
    const std::size_t row = static_cast<std::size_t>(target.width) * 3;
    for (std::int32_t r = 0; r < target.height; ++r)
      std::copy_n(rows + static_cast<std::size_t>(r) * row, row, At(target.x, target.y + r));
  }
};

}  // namespace canvas
