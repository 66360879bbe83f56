/*
 * Packs rows of RGB pixels into the bytes of a 24-bit BMP file. The file header and info header
 * are written at fixed offsets through little-endian helpers. Each source row is then copied, with
 * red and blue swapped, into a row padded to four bytes and counted from the bottom of the
 * picture.
 */
#include "tools/picture_files.h"

namespace cli {
namespace {

// Writes the low 16 bits, least significant byte first; the casts drop any higher bits of `value`.
void PutLe16(platform::Bytes& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Writes the two halves in turn, so 0x00123456 is stored as the bytes 56 34 12 00.
void PutLe32(platform::Bytes& out, std::size_t at, std::uint32_t value) {
  PutLe16(out, at, value & 0xFFFF);
  PutLe16(out, at + 2, value >> 16);
}

}  // namespace

platform::Bytes EncodeBmp(const std::uint8_t* rgb, std::int32_t width, std::int32_t height) {
  constexpr std::size_t kFileHeaderSize = 14;
  constexpr std::size_t kInfoHeaderSize = 40;
  constexpr std::size_t kPixelsOffset = kFileHeaderSize + kInfoHeaderSize;
  const std::size_t w = static_cast<std::size_t>(width);
  // Each row is padded to a multiple of four bytes: a width of 5 gives 15 bytes, rounded up to 16.
  const std::size_t stride = (w * 3 + 3) / 4 * 4;
  const std::size_t image_size = stride * static_cast<std::size_t>(height);
  // The size fields hold 32 bits, so a file too big for them yields empty bytes.
  if (kPixelsOffset + image_size > 0xFFFFFFFFu) return {};
  // Filling with zeros leaves the row padding and every header field not set below at zero,
  // including compression, resolution and colour counts.
  platform::Bytes out(kPixelsOffset + image_size, 0);
  out[0] = 'B';
  out[1] = 'M';
  PutLe32(out, 2, static_cast<std::uint32_t>(out.size()));
  PutLe32(out, 10, kPixelsOffset);
  PutLe32(out, 14, kInfoHeaderSize);
  PutLe32(out, 18, static_cast<std::uint32_t>(width));
  PutLe32(out, 22, static_cast<std::uint32_t>(height));
  PutLe16(out, 26, 1);   // planes
  PutLe16(out, 28, 24);  // bits per pixel
  PutLe32(out, 34, static_cast<std::uint32_t>(image_size));
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* src = rgb + static_cast<std::size_t>(y) * w * 3;
    // A positive height means the rows are stored bottom up, so source row y goes to row
    // height-1-y.
    std::uint8_t* dst = out.data() + kPixelsOffset + static_cast<std::size_t>(height - 1 - y) * stride;
    for (std::size_t x = 0; x < w; ++x) {  // BMP keeps blue, green, red
      dst[x * 3] = src[x * 3 + 2];
      dst[x * 3 + 1] = src[x * 3 + 1];
      dst[x * 3 + 2] = src[x * 3];
    }
  }
  return out;
}

}  // namespace cli
