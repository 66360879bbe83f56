#pragma once
// Windows device-independent bitmaps, as BMP files, icon images and the
// card's snapshot hold them: rows padded to 4 bytes, stored bottom-up unless
// the height is negative, colours as blue, green, red, and pixels of 8 bits
// or fewer as indices into a colour table that follows the information header.
#include <array>
#include <cstdint>

#include "canvas/formats/byte_reader.h"
#include "canvas/picture.h"

namespace canvas::dib {

inline constexpr std::size_t kFileHeaderSize = 14;
inline constexpr std::uint32_t kInfoHeaderSize = 40;
inline constexpr std::uint32_t kUncompressed = 0;
inline constexpr std::size_t kColorTableEntrySize = 4;  // blue, green, red, reserved

// The depths the card reads: 1, 4 and 8 with a colour table, 24 and 32 without.
bool SupportedBitCount(std::uint32_t bits);

// Bytes a stored row of `width` pixels takes, padding included.
std::size_t RowStride(std::size_t width, std::uint32_t bits);
// Bytes the pixels of a row take, without padding.
std::size_t RowBytes(std::size_t width, std::uint32_t bits);

// Where stored row k (k = 0 first in the file) shows in the picture.
inline std::size_t PictureRow(std::size_t k, std::size_t height, bool top_down) {
  return top_down ? k : height - 1 - k;
}

struct ColorTable {
  std::array<Rgb, 256> colors{};
  std::size_t entries = 0;  // those an index can reach
};

// Reads the colour table at the reader's position: `colors_used` entries, or
// 2^bits when that is 0. Entries past 256 are read but unused. False when the
// data holds fewer entries than that.
bool ReadColorTable(ByteReader& reader, std::uint32_t bits, std::uint32_t colors_used, ColorTable& table);

// One stored row (RowBytes of it) of `bits` per pixel as RGB: colours
// reordered, or indices looked up, where indices past the table show black.
void RowToRgb(const std::uint8_t* src, std::size_t width, std::uint32_t bits, const ColorTable& table,
              std::uint8_t* dst);

// The writer's side: an RGB row as a stored 24-bit row (without padding).
void RgbToStoredRow(const std::uint8_t* rgb, std::size_t width, std::uint8_t* dst);

}  // namespace canvas::dib
