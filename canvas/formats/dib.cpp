/*
 * Helpers that turn stored DIB rows into RGB rows and back, plus the row arithmetic a reader needs
 * to walk the file. For 1, 4 and 8 bits, ReadColorTable must fill the table before RowToRgb runs,
 * because its lookups reach only the entries the table counted.
 */
#include "canvas/formats/dib.h"

#include <algorithm>

namespace canvas::dib {

bool SupportedBitCount(std::uint32_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

// Width 5 at 4 bits is 20 bits, which rounds up to 3 bytes.
std::size_t RowBytes(std::size_t width, std::uint32_t bits) { return (width * bits + 7) / 8; }

// Rounds up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, so 4 words, or 16 bytes.
std::size_t RowStride(std::size_t width, std::uint32_t bits) { return (width * bits + 31) / 32 * 4; }

bool ReadColorTable(ByteReader& reader, std::uint32_t bits, std::uint32_t colors_used, ColorTable& table) {
  const std::uint64_t entries = colors_used != 0 ? colors_used : (std::uint64_t{1} << bits);
  // Checked against what remains before any read, so the ReadBytes dereference below cannot fail.
  if (entries > reader.Remaining() / kColorTableEntrySize) return false;
  for (std::uint64_t i = 0; i < entries; ++i) {
    const auto entry = *reader.ReadBytes(kColorTableEntrySize);
    if (i < table.colors.size()) table.colors[i] = Rgb{entry[2], entry[1], entry[0]};
  }
  table.entries = static_cast<std::size_t>(std::min<std::uint64_t>(entries, table.colors.size()));
  return true;
}

void RowToRgb(const std::uint8_t* src, std::size_t width, std::uint32_t bits, const ColorTable& table,
              std::uint8_t* dst) {
  if (bits >= 24) {
    const std::size_t step = bits / 8;  // a 32-bit pixel's fourth byte is unused
    for (std::size_t x = 0; x < width; ++x, src += step, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
    return;
  }
  const unsigned per_byte = 8u / bits;
  const unsigned mask = (1u << bits) - 1u;
  for (std::size_t x = 0; x < width; ++x, dst += 3) {
    // The leftmost pixel sits in the high bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
    const unsigned shift = (per_byte - 1u - static_cast<unsigned>(x % per_byte)) * bits;
    const unsigned index = (static_cast<unsigned>(src[x / per_byte]) >> shift) & mask;
    const Rgb c = index < table.entries ? table.colors[index] : Rgb{};
    dst[0] = c.r;
    dst[1] = c.g;
    dst[2] = c.b;
  }
}

void RgbToStoredRow(const std::uint8_t* rgb, std::size_t width, std::uint8_t* dst) {
  for (std::size_t x = 0; x < width; ++x, rgb += 3, dst += 3) {
    dst[0] = rgb[2];
    dst[1] = rgb[1];
    dst[2] = rgb[0];
  }
}

}  // namespace canvas::dib
