/*
 * Encodes the canvas's pixels as an uncompressed 24-bit BMP file in memory. The output size is
 * worked out per axis and checked against the picture size limit and the file's 32-bit size
 * fields. The header is then written, and each picture row is stored bottom-up in blue, green, red
 * order. Rows are copied straight across when the size is unchanged, or produced one by one by
 * area-averaging scaling.
 */
#include "canvas/take_snapshot.h"

#include <cmath>

#include "canvas/area_scaler.h"
#include "canvas/formats/dib.h"

namespace canvas {
namespace {

// The pixel data follows the two headers directly, since a 24-bit BMP has no palette.
constexpr std::uint32_t kPixelDataOffset = dib::kFileHeaderSize + dib::kInfoHeaderSize;
constexpr std::int32_t kMinPercent = 10;

// 0 keeps the source size, positive is pixels, -p is p percent (10 at least).
std::int64_t OutputSize(std::int32_t asked, std::int32_t source) {
  if (asked == 0) return source;
  if (asked > 0) return asked;
  // Percentages below 10 are raised to 10, so -5 acts as -10. At -50 a 273-pixel side gives
  // floor(136.5 + 0.5) = 137.
  const std::int64_t percent = std::max<std::int64_t>(-static_cast<std::int64_t>(asked), kMinPercent);
  return static_cast<std::int64_t>(
      std::floor(static_cast<double>(source) * static_cast<double>(percent) / 100.0 + 0.5));
}

void PutLe16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutLe32(std::uint8_t* p, std::uint32_t v) {
  PutLe16(p, v);
  PutLe16(p + 2, v >> 16);
}

}  // namespace

PictureBytes TakeSnapshot(const CardCanvas& canvas, std::int32_t width, std::int32_t height) {
  const std::int32_t source_width = canvas.Width();
  const std::int32_t source_height = canvas.Height();
  const std::int64_t out_width = OutputSize(width, source_width);
  const std::int64_t out_height = OutputSize(height, source_height);
  if (out_width <= 0 || out_height <= 0) return {};
  const auto stride = static_cast<std::int64_t>(dib::RowStride(static_cast<std::size_t>(out_width), 24));
  // The data size plus the headers must stay within 0x7FFFFFFF, so the total fits both the
  // file-size field and a signed reading of it.
  if (!PictureSizeAllowed(out_width, out_height, 3) || stride * out_height > 0x7FFFFFFF - kPixelDataOffset) return {};
  const auto image_size = static_cast<std::uint32_t>(stride * out_height);

  // The buffer starts zero-filled, so header fields not written below (reserved, compression,
  // resolution, colour counts) stay 0, and row padding is zero too.
  PictureBytes bmp(kPixelDataOffset + static_cast<std::size_t>(image_size), 0);
  std::uint8_t* h = bmp.data();
  h[0] = 'B';
  h[1] = 'M';
  // The offsets follow the standard BMP layout: 2 holds the file size, 10 the pixel offset, 14 the
  // info header size, 18 and 22 the width and height, 26 the planes, 28 the bits per pixel and 34
  // the image size.
  PutLe32(h + 2, kPixelDataOffset + image_size);
  PutLe32(h + 10, kPixelDataOffset);
  PutLe32(h + 14, dib::kInfoHeaderSize);
  PutLe32(h + 18, static_cast<std::uint32_t>(out_width));
  PutLe32(h + 22, static_cast<std::uint32_t>(out_height));  // positive: rows bottom-up
  PutLe16(h + 26, 1);
  PutLe16(h + 28, 24);
  PutLe32(h + 34, image_size);

  // Row y of the picture goes to stored row (height - 1 - y), as blue, green, red.
  auto store_row = [&](std::int32_t y, const std::uint8_t* rgb) {
    const std::size_t k = dib::PictureRow(static_cast<std::size_t>(y), static_cast<std::size_t>(out_height), false);
    std::uint8_t* dst = bmp.data() + kPixelDataOffset + k * static_cast<std::size_t>(stride);
    dib::RgbToStoredRow(rgb, static_cast<std::size_t>(out_width), dst);
  };
  const std::uint8_t* pixels = canvas.Pixels();
  const std::size_t source_row = static_cast<std::size_t>(source_width) * 3;
  // At unchanged size each canvas row goes straight to store_row, with no averaging.
  if (out_width == source_width && out_height == source_height) {
    for (std::int32_t y = 0; y < source_height; ++y) store_row(y, pixels + static_cast<std::size_t>(y) * source_row);
  } else {
    // The source callback points straight into the canvas rows and ignores the scratch buffer it
    // is offered. store_row receives each scaled output row.
    ScaleByAreaAveraging(
        source_width, source_height, 3,
        [&](std::int32_t y, std::uint8_t*) { return pixels + static_cast<std::size_t>(y) * source_row; },
        static_cast<std::int32_t>(out_width), static_cast<std::int32_t>(out_height), store_row);
  }
  return bmp;
}

}  // namespace canvas
