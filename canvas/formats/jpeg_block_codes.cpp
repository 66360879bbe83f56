/*
 * Reads a block's AC codes from the scan's bits, either stepping over them or storing them by
 * natural position. Each loop refills before every code, tries a table lookup on the next bits
 * first, and falls back to HuffmanTable::Decode for longer codes.
 */
#include "canvas/formats/jpeg_block_codes.h"

#include "canvas/formats/jpeg_markers.h"

namespace canvas {

void SkipAc(BitReader& bits, const HuffmanTable& table) {
  for (int k = 1; k < kJpegCoefficients;) {
    bits.Refill();
    const std::uint32_t entry = table.ac_lookup[bits.Peek(kAcLookupBits)];
    if (entry != 0) [[likely]] {
      // An entry may hold several codes. All of them are taken only while the steps before the
      // last keep k inside the block; otherwise only the first is taken.
      if (k + AcCodes::StepsBeforeLast(entry) < kJpegCoefficients) {
        bits.Drop(AcCodes::AllBits(entry));
        k += AcCodes::AllSteps(entry);
      } else {
        bits.Drop(AcCodes::FirstBits(entry));
        k += AcCodes::FirstStep(entry);
      }
      continue;
    }
    int length = 0, symbol = 0;
    table.Decode(bits.Top() >> (64 - (kMaxHuffmanCodeLength + 1)), kMaxHuffmanCodeLength + 1, length, symbol);
    bits.Drop(length + (symbol & 15));
    k += Step(symbol);
  }
}

std::uint64_t DecodeAc(BitReader& bits, const HuffmanTable& table, std::int16_t* block) {
  std::uint64_t written = 0;
  for (int k = 1; k < kJpegCoefficients;) {
    bits.Refill();
    if (const std::uint32_t entry = table.ac_value_lookup[bits.Peek(kCodeLookupBits)]) [[likely]] {
      // The entry packs the bits to drop (code and value) in its low byte, the run in the next
      // byte and the signed value in the top 16 bits.
      bits.Drop(static_cast<int>(entry & 0xFF));
      const int run = static_cast<int>((entry >> 8) & 0xFF);
      const auto value = static_cast<std::int16_t>(entry >> 16);
      if (value == 0) {
        if (run == kEndOfBlock) return written;
        k += run;
        continue;
      }
      k += run;
      const int at = kNaturalOrder[static_cast<std::size_t>(k)];
      block[at] = value;
      written |= std::uint64_t{1} << at;
      ++k;
      continue;
    }
    const int symbol = DecodeSymbol(bits, table);
    const int run = symbol >> 4, size = symbol & 15;
    if (size == 0) {
      // A zero size with a run below 15 ends the block, and run 15 skips 16 zeros.
      if (run != 15) return written;
      k += 16;
      continue;
    }
    k += run;
    const std::uint32_t value = bits.Peek(size);
    bits.Drop(size);
    // A damaged block's run past the last coefficient lands on the last.
    const int at = kNaturalOrder[static_cast<std::size_t>(k)];
    // Extend makes the value signed: size 3 with value 2 gives 2 - 8 + 1 = -5.
    block[at] = static_cast<std::int16_t>(Extend(value, size));
    written |= std::uint64_t{1} << at;
    ++k;
  }
  return written;
}

}  // namespace canvas
