/*
 * Gives DecodedPicture its completeness check, readers that turn any layout into RGB rows or
 * single colours, and opacity lookups, plus the cap on picture sizes. Complete matches each buffer
 * against the held size. The readers index those buffers without checks and answer with the held
 * part's fill beyond it.
 */
#include "canvas/picture.h"

#include <algorithm>

namespace canvas {

bool DecodedPicture::Complete() const {
  if (width <= 0 || height <= 0) return false;
  if (held_part) {
    // A held part never carries a mask, and it must fit inside the picture.
    if (HasMask() || held_part->width < 0 || held_part->height < 0 || held_part->width > width ||
        held_part->height > height)
      return false;
  }
  const std::size_t n = static_cast<std::size_t>(HeldWidth()) * static_cast<std::size_t>(HeldHeight());
  switch (layout) {
    case PixelLayout::Rgb: return rgb.size() == n * 3;
    case PixelLayout::RgbMasked: return rgb.size() == n * 3 && mask.size() == n;
    case PixelLayout::RgbAlpha: return rgb.size() == n * 3 && alpha.size() == n;
    case PixelLayout::Indexed: return indices.size() == n;
    // A held width of 10 gives a stride of 2 bytes, so 2 held rows need 4 bytes of bits.
    case PixelLayout::Bilevel: return bits.size() == BitRowStride() * static_cast<std::size_t>(HeldHeight());
  }
  return false;
}

const std::uint8_t* DecodedPicture::RgbRow(std::int32_t y, std::uint8_t* scratch, BilevelColors bilevel,
                                           std::int32_t columns) const {
  // A columns of 0, or of width or more, makes the whole row.
  const auto made = static_cast<std::size_t>(columns > 0 && columns < width ? columns : width);
  const auto stride = static_cast<std::size_t>(HeldWidth());
  // Pixels of this row taken from what is held; the rest show the fill.
  const std::size_t held = y < HeldHeight() ? std::min(stride, made) : 0;
  const auto row = static_cast<std::size_t>(y);
  auto put = [scratch](std::size_t x, Rgb c) {
    scratch[x * 3] = c.r;
    scratch[x * 3 + 1] = c.g;
    scratch[x * 3 + 2] = c.b;
  };
  switch (layout) {
    case PixelLayout::Rgb:
    case PixelLayout::RgbMasked:
    case PixelLayout::RgbAlpha:
      // A whole RGB picture returns its own row, and scratch is left untouched.
      if (!held_part) return rgb.data() + row * stride * 3;
      if (held > 0) std::copy_n(rgb.data() + row * stride * 3, held * 3, scratch);
      break;
    case PixelLayout::Indexed:
      for (std::size_t x = 0; x < held; ++x) put(x, palette[indices[row * stride + x]]);
      break;
    case PixelLayout::Bilevel: {
      const std::uint8_t* b = held > 0 ? bits.data() + row * BitRowStride() : nullptr;
      // Bits run from the top bit of each byte: x = 9 tests byte 1 with mask 0x40.
      for (std::size_t x = 0; x < held; ++x) put(x, (b[x >> 3] & (0x80u >> (x & 7))) ? bilevel.one : bilevel.zero);
      break;
    }
  }
  if (held_part)
    for (std::size_t x = held; x < made; ++x) put(x, held_part->fill);
  return scratch;
}

const std::uint8_t* DecodedPicture::MaskRow(std::int32_t y) const {
  return mask.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
}

Rgb DecodedPicture::ColorAt(std::int32_t x, std::int32_t y, BilevelColors bilevel) const {
  // Positions to the right of or below the held part show its fill.
  if (x >= HeldWidth() || y >= HeldHeight()) return held_part->fill;
  const std::size_t i =
      static_cast<std::size_t>(y) * static_cast<std::size_t>(HeldWidth()) + static_cast<std::size_t>(x);
  switch (layout) {
    case PixelLayout::Rgb:
    case PixelLayout::RgbMasked:
    case PixelLayout::RgbAlpha: return Rgb{rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]};
    case PixelLayout::Indexed: return palette[indices[i]];
    case PixelLayout::Bilevel: {
      const std::size_t byte = static_cast<std::size_t>(y) * BitRowStride() + static_cast<std::size_t>(x) / 8;
      return ((bits[byte] >> (7 - x % 8)) & 1) ? bilevel.one : bilevel.zero;
    }
  }
  return Rgb{};
}

const std::uint8_t* DecodedPicture::AlphaRow(std::int32_t y) const {
  return alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
}

bool DecodedPicture::TransparentAt(std::int32_t x, std::int32_t y) const { return OpacityAt(x, y) == 0; }

std::uint8_t DecodedPicture::OpacityAt(std::int32_t x, std::int32_t y) const {
  // A mask value of 1 means transparent, so it maps to opacity 0 and any other value to 255.
  if (HasMask()) return MaskRow(y)[x] != 0 ? 0 : 255;
  if (HasAlpha()) return AlphaRow(y)[x];
  return 255;
}

bool PictureSizeAllowed(std::int64_t width, std::int64_t height, std::int64_t bytes_per_pixel) {
  if (width <= 0 || height <= 0 || bytes_per_pixel <= 0) return false;
  // At the cap, 8192 x 8192 x 4 is exactly 256 MiB and passes, while 5 bytes per pixel fails. A
  // side of exactly 65536 is allowed.
  if (width > kMaxPictureDimension || height > kMaxPictureDimension) return false;
  // Both below 2^16, so the product cannot overflow 64 bits.
  return width * height * bytes_per_pixel <= static_cast<std::int64_t>(kMaxPictureBytes);
}

}  // namespace canvas
