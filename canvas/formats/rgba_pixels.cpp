/*
 * Separates RGBA into a packed RGB plane and an alpha plane, packing the colour down within the
 * same buffer when asked. The alpha is kept only when some pixel is not fully opaque.
 */
#include "canvas/formats/rgba_pixels.h"

#include <utility>

namespace canvas {

bool SplitRgba(const std::uint8_t* rgba, std::size_t count, std::uint8_t* rgb, std::uint8_t* alpha) {
  constexpr std::uint8_t kOpaque = 255;
  std::uint8_t every_alpha = kOpaque;
  for (std::size_t i = 0; i < count; ++i, rgba += 4, rgb += 3) {
    // All four read before any is written: rgb may trail rgba in the same buffer.
    const std::uint8_t r = rgba[0], g = rgba[1], b = rgba[2], a = rgba[3];
    rgb[0] = r;
    rgb[1] = g;
    rgb[2] = b;
    alpha[i] = a;
    // ANDing keeps 255 only while every alpha is 255; a single pixel of 254 leaves 254.
    every_alpha &= a;
  }
  return every_alpha == kOpaque;
}

void KeepAlphaIfUsed(DecodedPicture& picture, bool all_opaque) {
  picture.layout = all_opaque ? PixelLayout::Rgb : PixelLayout::RgbAlpha;
  if (all_opaque) picture.alpha.clear();
}

void TakeRgba(DecodedPicture& picture, std::vector<std::uint8_t> rgba) {
  const std::size_t count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  picture.alpha.resize(count);
  // Writes at 3 bytes per pixel trail reads at 4, so no pixel is overwritten before it is read.
  const bool all_opaque = SplitRgba(rgba.data(), count, rgba.data(), picture.alpha.data());
  rgba.resize(count * 3);
  picture.rgb = std::move(rgba);
  KeepAlphaIfUsed(picture, all_opaque);
}

}  // namespace canvas
