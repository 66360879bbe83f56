/*
 * Turns a table's per-length counts and symbols into canonical Huffman codes, checked as libjpeg
 * checks them, then fills the lookups the eighth-size reader decodes with. Build lays out max_code
 * and value_offset first, because Decode, the bit-by-bit path, reads them to fill code_lookup and,
 * for AC tables, ac_value_lookup and ac_lookup.
 */
#include "canvas/formats/jpeg_huffman.h"

#include <limits>

namespace canvas {

bool HuffmanTable::Build(const HuffmanCounts& source, bool dc) {
  *this = HuffmanTable{};
  // Canonical codes: with counts[2] = 2 and counts[1] = 0, length 2 gets codes 00 and 01,
  // value_offset 0 and max_code 1, and length 3 starts at 100.
  int code = 0;
  for (int length = 1; length <= kMaxHuffmanCodeLength; ++length) {
    const int n = source.counts[static_cast<std::size_t>(length)];
    value_offset[static_cast<std::size_t>(length)] = count - code;
    count += n;
    code += n;
    // Refused, as libjpeg refuses them: more than 256 symbols, or codes of one length that reach
    // the all-ones pattern.
    if (count > 256 || code >= (1 << length)) return false;
    max_code[static_cast<std::size_t>(length)] = n ? code - 1 : -1;
    code <<= 1;
  }
  max_code[kMaxHuffmanCodeLength + 1] = std::numeric_limits<std::int32_t>::max();
  for (int k = 0; k < count; ++k) {
    values[static_cast<std::size_t>(k)] = source.symbols[static_cast<std::size_t>(k)];
    // A DC symbol is a size category, so libjpeg takes none above 15.
    if (dc && source.symbols[static_cast<std::size_t>(k)] > 15) return false;
  }

  code_lookup.assign(std::size_t{1} << kCodeLookupBits, 0);
  for (std::uint32_t w = 0; w < code_lookup.size(); ++w) {
    int length = 0, symbol = 0;
    // Entries for codes longer than 10 bits stay 0, which tells the caller to decode the long way.
    if (Decode(w, kCodeLookupBits, length, symbol) && length <= kMaxHuffmanCodeLength)
      code_lookup[w] = static_cast<std::uint16_t>(length | symbol << 8);
  }
  if (dc) return true;

  ac_value_lookup.assign(std::size_t{1} << kCodeLookupBits, 0);
  for (std::uint32_t w = 0; w < ac_value_lookup.size(); ++w) {
    int length = 0, symbol = 0;
    if (!Decode(w, kCodeLookupBits, length, symbol) || length > kMaxHuffmanCodeLength) continue;
    const int run = symbol >> 4, size = symbol & 15;
    if (size == 0) {
      // Size 0 with run 15 steps over 16 zeros; any other run ends the block.
      ac_value_lookup[w] = static_cast<std::uint32_t>(length | (run == 15 ? 16 : kEndOfBlock) << 8);
      continue;
    }
    if (length + size > kCodeLookupBits) continue;
    const std::uint32_t extra = (w >> (kCodeLookupBits - length - size)) & ((1u << size) - 1);
    const auto v = static_cast<std::int32_t>(extra);
    // Extra bits below half their range are negative: size 3, bits 010 gives 2 - 8 + 1 = -5, and
    // bits 101 gives 5.
    const std::int32_t value = v < (1 << (size - 1)) ? v - (1 << size) + 1 : v;
    ac_value_lookup[w] = static_cast<std::uint32_t>(length + size) | static_cast<std::uint32_t>(run) << 8 |
                         static_cast<std::uint32_t>(static_cast<std::uint16_t>(value)) << 16;
  }

  // The first code in each window, with its extra bits, where they fit.
  constexpr std::uint32_t kWindows = 1u << kAcLookupBits;
  std::vector<std::uint8_t> bits(kWindows, 0), steps(kWindows, 0);
  for (std::uint32_t w = 0; w < kWindows; ++w) {
    int length = 0, symbol = 0;
    if (!Decode(w, kAcLookupBits, length, symbol) || length > kMaxHuffmanCodeLength) continue;
    const int used = length + (symbol & 15);
    if (used > kAcLookupBits) continue;
    bits[w] = static_cast<std::uint8_t>(used);
    steps[w] = static_cast<std::uint8_t>(Step(symbol));
  }
  ac_lookup.assign(kWindows, 0);
  for (std::uint32_t w = 0; w < kWindows; ++w) {
    if (bits[w] == 0) continue;
    AcCodes codes{bits[w], steps[w], bits[w], steps[w], 0};
    // The rest of the window, its unknown low bits zero: a further code
    // counts only when it and its extra bits lie within the known bits.
    std::uint32_t used = codes.all_bits, last_step = codes.first_step;
    while (last_step != kEndOfBlock) {
      // The bits past what is already taken, shifted to the top of a window whose unknown low bits
      // are zero.
      const std::uint32_t rest = (w << used) & (kWindows - 1);
      if (bits[rest] == 0 || bits[rest] > kAcLookupBits - used || codes.all_steps + steps[rest] > AcCodes::kMaxSteps)
        break;
      codes.steps_before_last = codes.all_steps;
      codes.all_bits = used += bits[rest];
      codes.all_steps += steps[rest];
      last_step = steps[rest];
    }
    ac_lookup[w] = codes.Pack();
  }
  return true;
}

bool HuffmanTable::Decode(std::uint64_t window, int width, int& length, int& symbol) const {
  std::int32_t code = 0;
  // Bits are read from the top. The first length whose code is at most max_code for that length
  // ends the search.
  for (int l = 1; l <= kMaxHuffmanCodeLength + 1; ++l) {
    if (l > width) return false;
    code = (code << 1) | static_cast<std::int32_t>((window >> (width - l)) & 1);
    if (l == kMaxHuffmanCodeLength + 1) break;
    if (code <= max_code[static_cast<std::size_t>(l)]) {
      const std::int32_t index = code + value_offset[static_cast<std::size_t>(l)];
      // An index outside the symbols is treated like a code that means nothing: 17 bits are taken
      // and the symbol is 0.
      if (index < 0 || index >= count) break;
      length = l;
      symbol = values[static_cast<std::size_t>(index)];
      return true;
    }
  }
  length = kMaxHuffmanCodeLength + 1;
  symbol = 0;
  return true;
}

}  // namespace canvas
