#include "canvas/area_sum_across.h"

#include <cstring>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace canvas::area {
namespace {

// One target row from the column sums (which run on past the last column
// with zeros, for the taps of the last pixels). Acc holds a whole pixel's
// sum: 32 bits when the divider's narrow form fits. N is the tap count when
// it is small and known, so the loop unrolls; 0 for any count.
template <std::size_t C, typename Acc, std::size_t N, typename ColumnSum>
void SumAcross(const ColumnSum* sums, const Taps& taps, const RoundedDivider& divide, std::uint8_t* out) {
  const std::size_t count = N ? N : taps.count;
  const std::uint32_t* w = taps.weights.data();
  for (const std::int32_t first : taps.first) {
    const ColumnSum* s = sums + static_cast<std::size_t>(first) * C;
    Acc acc[C] = {};
    for (std::size_t k = 0; k < count; ++k, s += C) {
      const Acc weight = w[k];
      for (std::size_t ch = 0; ch < C; ++ch) acc[ch] += weight * s[ch];
    }
    for (std::size_t ch = 0; ch < C; ++ch)
      out[ch] = std::is_same_v<Acc, std::uint32_t> ? divide.Narrow(acc[ch]) : divide.Wide(acc[ch]);
    out += C;
    w += count;
  }
}

template <std::size_t C, typename ColumnSum>
void SumAcross(const ColumnSum* sums, const Taps& taps, const RoundedDivider& divide, std::uint8_t* out) {
  if (divide.NarrowFits()) {
    switch (taps.count) {
      case 2: return SumAcross<C, std::uint32_t, 2>(sums, taps, divide, out);
      case 3: return SumAcross<C, std::uint32_t, 3>(sums, taps, divide, out);
      case 4: return SumAcross<C, std::uint32_t, 4>(sums, taps, divide, out);
      default: return SumAcross<C, std::uint32_t, 0>(sums, taps, divide, out);
    }
  }
  SumAcross<C, std::uint64_t, 0>(sums, taps, divide, out);
}

template <typename ColumnSum>
void SumAcrossChannels(std::size_t channels, const ColumnSum* sums, const Taps& taps, const RoundedDivider& divide,
                       std::uint8_t* out) {
  switch (channels) {
    case 1: return SumAcross<1>(sums, taps, divide, out);
    case 2: return SumAcross<2>(sums, taps, divide, out);
    case 3: return SumAcross<3>(sums, taps, divide, out);
    default: return SumAcross<4>(sums, taps, divide, out);
  }
}

// Small pictures (the usual avatar) take a float path, where one vector
// operation weighs a whole pixel: four lanes loaded from the pixel's first
// channel on (lanes past its channels are ignored). It is exact: with
// sw * sh <= kMaxFloatArea every column sum, product and pixel sum stays
// below 2^24, where floats hold integers exactly, and the quotient of a
// correctly rounded division, truncated, is (sum + d/2) / d rounded down,
// as d < 2^17 keeps a remainder of at least 1/d apart from the next integer.
typedef std::int32_t IntLanes __attribute__((vector_size(16)));

// Four lanes of 0..255 as four bytes.
inline void StoreFourBytes(IntLanes v, std::uint8_t* out) {
#ifdef __SSE2__
  __m128i words;
  std::memcpy(&words, &v, sizeof words);
  const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(words, words), words);
  const auto bytes = static_cast<std::uint32_t>(_mm_cvtsi128_si32(packed));
  std::memcpy(out, &bytes, sizeof bytes);
#else
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v[i]);
#endif
}

// `weights` holds each tap's weight in all four lanes; `out` has room for
// three bytes more than the row, as each pixel is stored as four bytes.
template <std::size_t C, std::size_t N>
void SumAcrossLanes(const float* columns, const Taps& taps, const Lanes* weights, float half, float d,
                    std::uint8_t* out) {
  const std::size_t count = N ? N : taps.count;
  const Lanes* w = weights;
  for (const std::int32_t first : taps.first) {
    const float* s = columns + static_cast<std::size_t>(first) * C;
    Lanes acc = {0, 0, 0, 0};
    for (std::size_t k = 0; k < count; ++k, s += C) {
      Lanes pixel;
      std::memcpy(&pixel, s, sizeof pixel);
      acc += w[k] * pixel;
    }
    // Lanes past the channels hold parts of the next pixel: the store of
    // the next pixel (or the spare bytes) covers them.
    StoreFourBytes(__builtin_convertvector((acc + half) / d, IntLanes), out);
    out += C;
    w += count;
  }
}

template <std::size_t C>
void SumAcrossFloat(const float* columns, const Taps& taps, const Lanes* weights, std::uint64_t d, std::uint8_t* out) {
  const std::uint64_t half_d = d / 2;  // rounds as the integer path does
  const auto half = static_cast<float>(half_d);
  const auto divisor = static_cast<float>(d);
  switch (taps.count) {
    case 2: return SumAcrossLanes<C, 2>(columns, taps, weights, half, divisor, out);
    case 3: return SumAcrossLanes<C, 3>(columns, taps, weights, half, divisor, out);
    case 4: return SumAcrossLanes<C, 4>(columns, taps, weights, half, divisor, out);
    default: return SumAcrossLanes<C, 0>(columns, taps, weights, half, divisor, out);
  }
}

}  // namespace

void SumAcross(std::size_t channels, const std::uint16_t* sums, const Taps& taps, const RoundedDivider& divide,
               std::uint8_t* out) {
  SumAcrossChannels(channels, sums, taps, divide, out);
}

void SumAcross(std::size_t channels, const std::uint32_t* sums, const Taps& taps, const RoundedDivider& divide,
               std::uint8_t* out) {
  SumAcrossChannels(channels, sums, taps, divide, out);
}

void SumAcrossFloat(std::size_t channels, const float* columns, const Taps& taps, const Lanes* weights, std::uint64_t d,
                    std::uint8_t* out) {
  switch (channels) {
    case 1: return SumAcrossFloat<1>(columns, taps, weights, d, out);
    case 2: return SumAcrossFloat<2>(columns, taps, weights, d, out);
    case 3: return SumAcrossFloat<3>(columns, taps, weights, d, out);
    default: return SumAcrossFloat<4>(columns, taps, weights, d, out);
  }
}

}  // namespace canvas::area
