#pragma once
// A BMP file's headers as stored, in either layout, and the pixel rows that
// follow them. The card's decoder and the JPEG converter take different sets
// of BMP files; both read the headers and the rows here and apply their own
// rules in between.
#include <cstdint>
#include <optional>

#include "canvas/formats/decode_result.h"
#include "canvas/formats/dib.h"

namespace canvas {

// The core layout (12 bytes: 16-bit sizes, rows always bottom-up) or the
// information layout (40 bytes, and the longer ones that begin with its
// fields).
inline constexpr std::uint32_t kBmpCoreHeaderSize = 12;

struct BmpHeader {
  std::uint8_t signature[2] = {};  // "BM" as a rule
  std::uint32_t pixel_offset = 0;
  std::uint32_t header_size = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: rows stored top down
  std::uint16_t bits = 0;
  std::uint32_t compression = 0;  // 0 in the core layout
  std::uint32_t colors_used = 0;  // 0 in the core layout, and when the file ends before it

  bool Core() const { return header_size == kBmpCoreHeaderSize; }
};

// The fields of the file header and of the layout its header size selects,
// up to the bit depth (core) or the compression (information); nothing when
// the bytes end before those. Nothing is judged here.
std::optional<BmpHeader> ReadBmpHeader(ByteSpan bytes);

// `rows` stored rows of `width` pixels at `bits` each, from the start of
// `data` (the bytes at the pixel data offset): the last row needs its pixels
// only, not its padding. Indices of 8 bits or fewer look up `table`.
DecodeResult DecodeBmpRows(ByteSpan data, std::size_t width, std::size_t rows, bool top_down, std::uint16_t bits,
                           const dib::ColorTable& table);

}  // namespace canvas
