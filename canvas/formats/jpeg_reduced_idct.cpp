#include "canvas/formats/jpeg_reduced_idct.h"

#include <algorithm>

namespace canvas {
namespace {

constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;

// The odd weights of a 2-point transform, in 13-bit fixed point.
constexpr std::int32_t kWeight1 = 29692;  // 3.624509785
constexpr std::int32_t kWeight3 = 10426;  // 1.272758580
constexpr std::int32_t kWeight5 = 6967;   // 0.850430095
constexpr std::int32_t kWeight7 = 5906;   // 0.720959822

// libjpeg-turbo works out the 2 x 2 block with SIMD: products and sums wrap
// at 32 bits, dequantised coefficients at 16, and the odd columns pass
// between the two halves saturated to 16 bits. Only damaged files come near
// those limits, and there its bytes follow them. Unsigned arithmetic wraps.
std::uint32_t U(std::int32_t x) { return static_cast<std::uint32_t>(x); }
std::int32_t S(std::uint32_t x) { return static_cast<std::int32_t>(x); }
std::int32_t Saturate16(std::int32_t x) { return std::clamp(x, -32768, 32767); }

std::int32_t Descale(std::uint32_t x, int n) { return S(x + (1u << (n - 1))) >> n; }

// The even part of a 2-point output is the DC term alone; the odd part
// weighs the odd inputs 1, 3, 5, 7.
std::uint32_t OddPart(std::int32_t x1, std::int32_t x3, std::int32_t x5, std::int32_t x7) {
  return U(x7) * U(-kWeight7) + U(x5) * U(kWeight5) + U(x3) * U(-kWeight3) + U(x1) * U(kWeight1);
}

}  // namespace

std::array<std::uint8_t, 4> Idct2x2(const std::int16_t* coefficients, const std::int16_t* quant,
                                    std::uint64_t nonzero) {
  // Rows 1, 3, 5 and 7 of column 0; a column of zeros adds nothing.
  constexpr std::uint64_t kOddRows =
      std::uint64_t{1} << 8 | std::uint64_t{1} << 24 | std::uint64_t{1} << 40 | std::uint64_t{1} << 56;
  const auto at = [&](int row, int column) -> std::int32_t {
    const int i = row * 8 + column;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(coefficients[i] * quant[i]));
  };
  // Columns first, into two rows.
  std::array<std::array<std::int32_t, 8>, 2> work{};
  bool odd_columns = false;
  for (const int c : {0, 1, 3, 5, 7}) {
    const std::uint64_t column = nonzero >> c;
    if (c != 0 && (column & (kOddRows | 1)) == 0) continue;
    odd_columns = odd_columns || c != 0;
    const std::uint32_t even = U(at(0, c)) << (kConstBits + 2);
    const std::uint32_t odd = (column & kOddRows) ? OddPart(at(1, c), at(3, c), at(5, c), at(7, c)) : 0;
    for (std::size_t r = 0; r < 2; ++r) {
      const std::int32_t value = Descale(r == 0 ? even + odd : even - odd, kConstBits - kPass1Bits + 2);
      work[r][static_cast<std::size_t>(c)] = c == 0 ? value : Saturate16(value);
    }
  }
  std::array<std::uint8_t, 4> out{};
  for (std::size_t r = 0; r < 2; ++r) {
    const auto& w = work[r];
    const std::uint32_t even = U(w[0]) << (kConstBits + 2);
    const std::uint32_t odd = odd_columns ? OddPart(w[1], w[3], w[5], w[7]) : 0;
    constexpr int kShift = kConstBits + kPass1Bits + 3 + 2;
    const auto sample = [](std::int32_t v) { return static_cast<std::uint8_t>(std::clamp(v, -128, 127) + 128); };
    out[r * 2] = sample(Descale(even + odd, kShift));
    out[r * 2 + 1] = sample(Descale(even - odd, kShift));
  }
  return out;
}

}  // namespace canvas
