#pragma once
// libjpeg's inverse DCTs at an eighth and a quarter of a block's size, in its
// own fixed point, so the samples come out as its own.
#include <array>
#include <cstdint>

namespace canvas {

// A sample level from a value already centred on zero: libjpeg limits it
// through a table indexed by its low 10 bits, clamping to 0..255 within
// -512..511 (and wrapping beyond, which only damaged files reach).
inline std::uint8_t LimitSample(std::int64_t value) {
  const auto index = static_cast<int>(value & 1023);
  if (index < 128) return static_cast<std::uint8_t>(index + 128);
  if (index < 512) return 255;
  if (index < 896) return 0;
  return static_cast<std::uint8_t>(index - 896);
}

// The block's mean: its DC coefficient, dequantised and divided by 8.
inline std::uint8_t BlockLevel(std::int16_t dc, std::int16_t quant) {
  return LimitSample((std::int64_t{dc} * quant + 4) >> 3);
}

// The block at 2 x 2 samples (row by row) from the coefficients of rows and
// columns 0, 1, 3, 5 and 7, natural order. Quantisers are libjpeg's 16-bit
// multipliers.
// `nonzero` has a bit set (by natural position) at least for every AC
// coefficient that is not zero; the others are not looked at.
std::array<std::uint8_t, 4> Idct2x2(const std::int16_t* coefficients, const std::int16_t* quant,
                                    std::uint64_t nonzero = ~std::uint64_t{0});

}  // namespace canvas
