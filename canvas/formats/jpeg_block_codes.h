#pragma once
// A block's codes read from a scan's bits: the DC difference, the AC
// coefficients, or a step over them.
#include <cstdint>

#include "canvas/formats/jpeg_huffman.h"
#include "canvas/formats/jpeg_scan_bytes.h"

namespace canvas {

inline int Extend(std::uint32_t value, int size) {
  const auto v = static_cast<std::int32_t>(value);
  return v < (1 << (size - 1)) ? v - (1 << size) + 1 : v;
}

// The symbol of the next code; the bits must have been refilled.
inline int DecodeSymbol(BitReader& bits, const HuffmanTable& table) {
  int length = 0, symbol = 0;
  if (const std::uint16_t entry = table.code_lookup[bits.Peek(kCodeLookupBits)]) {
    length = entry & 0xFF;
    symbol = entry >> 8;
  } else {
    table.Decode(bits.Top() >> (64 - (kMaxHuffmanCodeLength + 1)), kMaxHuffmanCodeLength + 1, length, symbol);
  }
  bits.Drop(length);
  return symbol;
}

// The DC difference of the next block.
inline std::uint32_t DecodeDc(BitReader& bits, const HuffmanTable& table) {
  bits.Refill();
  const int size = DecodeSymbol(bits, table);
  if (size == 0) return 0;
  const std::uint32_t value = bits.Peek(size);
  bits.Drop(size);
  return static_cast<std::uint32_t>(Extend(value, size));
}

// Steps over a block's AC coefficients, as libjpeg does when it needs none.
void SkipAc(BitReader& bits, const HuffmanTable& table);

// A block's AC coefficients into `block` (natural order), which holds zeros
// where none is coded. Returns a mask of the positions written.
std::uint64_t DecodeAc(BitReader& bits, const HuffmanTable& table, std::int16_t* block);

}  // namespace canvas
