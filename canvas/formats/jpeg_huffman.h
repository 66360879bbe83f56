#pragma once
// A JPEG Huffman table as the eighth-size reader uses it: the canonical
// codes, a lookup of one code by its first bits, and for AC tables a lookup
// that steps over several codes with their extra bits at once.
#include <array>
#include <cstdint>
#include <vector>

namespace canvas {

inline constexpr int kJpegCoefficients = 64;
inline constexpr int kMaxHuffmanCodeLength = 16;

// A table as a file defines it: how many codes of each length (index 1 to
// 16), then the symbols in code order.
struct HuffmanCounts {
  std::array<std::uint8_t, kMaxHuffmanCodeLength + 1> counts{};
  std::array<std::uint8_t, 256> symbols{};
};

// Codes up to this long take one lookup.
inline constexpr int kCodeLookupBits = 10;
inline constexpr int kAcLookupBits = 12;

// A code's step through the block's coefficients: its run of zeros and the
// coefficient itself. Size 0 with any run but 15 ends the block.
inline constexpr int kEndOfBlock = kJpegCoefficients;
inline int Step(int symbol) {
  const int run = symbol >> 4, size = symbol & 15;
  if (size != 0) return run + 1;
  return run == 15 ? 16 : kEndOfBlock;
}

// The codes at the start of an AC lookup window, each with its extra bits:
// as many as fit, up to an end of block, packed in 32 bits (0: the first
// code does not fit). All of them are taken at once unless the block could
// end before the last; then the first alone.
struct AcCodes {
  static constexpr std::uint32_t kMaxSteps = 127;
  std::uint32_t first_bits = 0, first_step = 0;  // bits up to kAcLookupBits, steps up to 64
  std::uint32_t all_bits = 0, all_steps = 0;
  std::uint32_t steps_before_last = 0;  // all_steps less the last code's

  std::uint32_t Pack() const {
    return first_bits | first_step << 4 | all_bits << 11 | all_steps << 15 | steps_before_last << 22;
  }
  static int FirstBits(std::uint32_t e) { return static_cast<int>(e & 0xF); }
  static int FirstStep(std::uint32_t e) { return static_cast<int>((e >> 4) & 0x7F); }
  static int AllBits(std::uint32_t e) { return static_cast<int>((e >> 11) & 0xF); }
  static int AllSteps(std::uint32_t e) { return static_cast<int>((e >> 15) & 0x7F); }
  static int StepsBeforeLast(std::uint32_t e) { return static_cast<int>(e >> 22); }
};

struct HuffmanTable {
  int count = 0;
  std::array<std::int32_t, kMaxHuffmanCodeLength + 2> max_code{};  // by length; -1 where none is that long
  std::array<std::int32_t, kMaxHuffmanCodeLength + 1> value_offset{};
  std::array<std::uint8_t, 256> values{};
  // Code length | symbol << 8; 0 for longer codes.
  std::vector<std::uint16_t> code_lookup;
  // AC tables: AcCodes, packed.
  std::vector<std::uint32_t> ac_lookup;
  // AC tables: a code with its extra bits, where both fit in kCodeLookupBits,
  // as bits used | run << 8 | coefficient << 16 (a run of 16 and no
  // coefficient for 15 zeros, 64 for the end of the block); 0 otherwise.
  std::vector<std::uint32_t> ac_value_lookup;

  // Canonical codes from the counts, checked as libjpeg checks a table before
  // a scan uses it (a DC symbol above 15 included); false where libjpeg
  // refuses the table. Builds the lookups too.
  bool Build(const HuffmanCounts& source, bool dc);

  // The symbol of the code at the top of `window` (`width` bits), decoded
  // the long way; false when no code of at most `width` bits is there. A code
  // that means nothing reads as symbol 0 after 17 bits, as libjpeg reads it.
  bool Decode(std::uint64_t window, int width, int& length, int& symbol) const;
};

}  // namespace canvas
