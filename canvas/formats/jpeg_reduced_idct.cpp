#include "canvas/formats/jpeg_reduced_idct.h"

#include <algorithm>

namespace canvas {
namespace {

constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;

constexpr std::int32_t Fix(double x) { return static_cast<std::int32_t>(x * (1 << kConstBits) + 0.5); }

// libjpeg-turbo works out the 2 x 2 block with SIMD: products and sums wrap
// at 32 bits, dequantised coefficients at 16, and the odd columns pass
// between the two halves saturated to 16 bits. Only damaged files come near
// those limits, and there its bytes follow them.
std::int32_t Wrap(std::int64_t x) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(x)); }
std::int32_t Saturate16(std::int32_t x) { return std::clamp(x, -32768, 32767); }

std::int32_t Descale(std::int32_t x, int n) { return Wrap(std::int64_t{x} + (std::int64_t{1} << (n - 1))) >> n; }

// The even part of a 2-point output is the DC term alone; the odd part
// weighs the odd inputs 1, 3, 5, 7.
std::int32_t OddPart(std::int32_t x1, std::int32_t x3, std::int32_t x5, std::int32_t x7) {
  std::int32_t sum = Wrap(std::int64_t{x7} * -Fix(0.720959822));
  sum = Wrap(std::int64_t{sum} + Wrap(std::int64_t{x5} * Fix(0.850430095)));
  sum = Wrap(std::int64_t{sum} + Wrap(std::int64_t{x3} * -Fix(1.272758580)));
  return Wrap(std::int64_t{sum} + Wrap(std::int64_t{x1} * Fix(3.624509785)));
}

}  // namespace

std::uint8_t LimitSample(std::int64_t value) {
  const auto index = static_cast<int>(value & 1023);
  if (index < 128) return static_cast<std::uint8_t>(index + 128);
  if (index < 512) return 255;
  if (index < 896) return 0;
  return static_cast<std::uint8_t>(index - 896);
}

std::array<std::uint8_t, 4> Idct2x2(const std::int16_t* coefficients, const std::int16_t* quant) {
  const auto at = [&](int row, int column) -> std::int32_t {
    const int i = row * 8 + column;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(coefficients[i] * quant[i]));
  };
  // Columns first, into two rows.
  std::array<std::array<std::int32_t, 8>, 2> work{};
  for (const int c : {0, 1, 3, 5, 7}) {
    const std::int32_t even = Wrap(std::int64_t{at(0, c)} << (kConstBits + 2));
    const std::int32_t odd = OddPart(at(1, c), at(3, c), at(5, c), at(7, c));
    for (std::size_t r = 0; r < 2; ++r) {
      const std::int32_t sum = Wrap(r == 0 ? std::int64_t{even} + odd : std::int64_t{even} - odd);
      const std::int32_t value = Descale(sum, kConstBits - kPass1Bits + 2);
      work[r][static_cast<std::size_t>(c)] = c == 0 ? value : Saturate16(value);
    }
  }
  std::array<std::uint8_t, 4> out{};
  for (std::size_t r = 0; r < 2; ++r) {
    const auto& w = work[r];
    const std::int32_t even = Wrap(std::int64_t{w[0]} << (kConstBits + 2));
    const std::int32_t odd = OddPart(w[1], w[3], w[5], w[7]);
    constexpr int kShift = kConstBits + kPass1Bits + 3 + 2;
    const auto sample = [](std::int32_t v) { return static_cast<std::uint8_t>(std::clamp(v, -128, 127) + 128); };
    out[r * 2] = sample(Descale(Wrap(std::int64_t{even} + odd), kShift));
    out[r * 2 + 1] = sample(Descale(Wrap(std::int64_t{even} - odd), kShift));
  }
  return out;
}

}  // namespace canvas
