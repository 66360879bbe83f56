#include "canvas/area_scaler.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace canvas {
namespace {

// Overlaps are measured in units of 1/(source*target) of the whole axis:
// source pixel i spans [i*target, (i+1)*target), target pixel j spans
// [j*source, (j+1)*source). Every target pixel's weights add up to `source`.
// Most source pixels under a target pixel are covered whole, with the weight
// min(source, target); they form one run, so they are summed plainly and
// multiplied once, and only the partly covered ones at the ends carry their
// own weights. Sums are exact integers, so the order of adding is free.
struct Edge {
  std::int32_t index;
  std::uint32_t weight;
};

struct Span {
  std::int32_t first = 0;       // first source pixel touched
  std::int32_t last = 0;        // last source pixel touched
  std::int32_t full_begin = 0;  // wholly covered source pixels: [full_begin, full_end)
  std::int32_t full_end = 0;
  Edge edges[2] = {};  // the partly covered ones
  int edge_count = 0;
};

struct Axis {
  std::uint32_t full_weight = 0;
  std::vector<Span> spans;  // one per target pixel
};

Axis MakeAxis(std::int32_t source, std::int32_t target) {
  Axis axis;
  const auto s = static_cast<std::int64_t>(source);
  const auto t = static_cast<std::int64_t>(target);
  axis.full_weight = static_cast<std::uint32_t>(std::min(s, t));
  axis.spans.resize(static_cast<std::size_t>(target));
  for (std::int64_t j = 0; j < t; ++j) {
    const std::int64_t begin = j * s;
    const std::int64_t end = begin + s;
    Span& span = axis.spans[static_cast<std::size_t>(j)];
    span.first = static_cast<std::int32_t>(begin / t);
    span.full_begin = span.full_end = span.first;
    for (std::int64_t i = span.first; i < s && i * t < end; ++i) {
      span.last = static_cast<std::int32_t>(i);
      const auto weight = static_cast<std::uint32_t>(std::min(end, (i + 1) * t) - std::max(begin, i * t));
      if (weight == axis.full_weight) {
        if (span.full_begin == span.full_end) span.full_begin = static_cast<std::int32_t>(i);
        span.full_end = static_cast<std::int32_t>(i + 1);
      } else {
        // Partly covered pixels lie only at the two ends.
        assert(span.edge_count < 2);
        span.edges[span.edge_count++] = Edge{static_cast<std::int32_t>(i), weight};
      }
    }
  }
  return axis;
}

// (n + d/2) / d, rounded down, for many n below 2^bits and one d: a
// multiplication by a fixed-point reciprocal that is exact in that range.
// With l = bits of d, any shift s >= bits + l and m = 2^s / d + 1, rounded
// down, m * d lies in (2^s, 2^s + 2^l], so n * m / 2^s rounds down to n / d
// for every n below 2^bits. m has at most bits + 2 bits, so for sums below
// 2^31 the product fits 64 bits (Narrow); otherwise s is at least 64 and the
// high half of a 128-bit product and a small shift give the quotient (Wide).
class RoundedDivider {
 public:
  RoundedDivider(std::uint64_t d, std::uint64_t largest_sum) : half_(d / 2) {
    const int bits = static_cast<int>(std::bit_width(largest_sum + half_));
    const int shift = bits + static_cast<int>(std::bit_width(d));
    narrow_ = bits <= 31 && shift < 64;
    if (narrow_) {
      narrow_shift_ = shift;
      narrow_multiplier_ = (std::uint64_t{1} << shift) / d + 1;
    }
    const int wide_shift = std::max(64, shift);
    high_shift_ = wide_shift - 64;
    wide_multiplier_ = static_cast<std::uint64_t>((static_cast<unsigned __int128>(1) << wide_shift) / d + 1);
  }
  bool NarrowFits() const { return narrow_; }
  std::uint8_t Narrow(std::uint64_t sum) const {
    return static_cast<std::uint8_t>(((sum + half_) * narrow_multiplier_) >> narrow_shift_);
  }
  std::uint8_t Wide(std::uint64_t sum) const {
    const auto high =
        static_cast<std::uint64_t>((static_cast<unsigned __int128>(sum + half_) * wide_multiplier_) >> 64);
    return static_cast<std::uint8_t>(high >> high_shift_);
  }

 private:
  std::uint64_t half_;
  bool narrow_ = false;
  int narrow_shift_ = 0;
  std::uint64_t narrow_multiplier_ = 0;
  int high_shift_ = 0;
  std::uint64_t wide_multiplier_ = 0;
};

// Every target pixel of an axis as the same number of weighted source
// pixels from its first one on (zero weights past its last): the same loop
// for every pixel, so nothing branches differently from pixel to pixel.
struct Taps {
  std::size_t count = 0;               // per target pixel
  std::vector<std::int32_t> first;     // per target pixel
  std::vector<std::uint32_t> weights;  // count per target pixel
};

Taps MakeTaps(const Axis& axis) {
  Taps taps;
  for (const Span& span : axis.spans)
    taps.count = std::max(taps.count, static_cast<std::size_t>(span.last - span.first + 1));
  taps.first.reserve(axis.spans.size());
  taps.weights.assign(axis.spans.size() * taps.count, 0);
  std::uint32_t* w = taps.weights.data();
  for (const Span& span : axis.spans) {
    taps.first.push_back(span.first);
    for (std::int32_t i = span.full_begin; i < span.full_end; ++i) w[i - span.first] = axis.full_weight;
    for (int e = 0; e < span.edge_count; ++e) w[span.edges[e].index - span.first] = span.edges[e].weight;
    w += taps.count;
  }
  return taps;
}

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
void SumAcross(std::size_t channels, const ColumnSum* sums, const Taps& taps, const RoundedDivider& divide,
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
constexpr std::uint64_t kMaxFloatArea = 0xFFFF;
typedef float Lanes __attribute__((vector_size(16)));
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

template <typename Sum>
void Assign(Sum* sum, const std::uint8_t* src, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) sum[i] = src[i];
}
template <typename Sum>
void Add(Sum* sum, const std::uint8_t* src, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) sum[i] = static_cast<Sum>(sum[i] + src[i]);
}
template <typename Sum>
void AssignWeighted(Sum* sum, const std::uint8_t* src, std::size_t n, Sum w) {
  for (std::size_t i = 0; i < n; ++i) sum[i] = static_cast<Sum>(w * src[i]);
}
template <typename Sum>
void AddWeighted(Sum* sum, const std::uint8_t* src, std::size_t n, Sum w) {
  for (std::size_t i = 0; i < n; ++i) sum[i] = static_cast<Sum>(sum[i] + w * src[i]);
}
// sum = full * plain (+ sum when `add`).
template <typename Sum, typename Plain>
void Combine(Sum* sum, const Plain* plain, std::size_t n, Sum full, bool add) {
  if (add)
    for (std::size_t i = 0; i < n; ++i) sum[i] = static_cast<Sum>(sum[i] + full * plain[i]);
  else
    for (std::size_t i = 0; i < n; ++i) sum[i] = static_cast<Sum>(full * plain[i]);
}

}  // namespace

struct AreaScaler::Impl {
  std::int32_t source_width, source_height, target_width, target_height;
  std::size_t channels;
  std::size_t row_values;  // source_width * channels
  Axis columns, rows;
  Taps column_taps;
  TargetRowFn target_row;
  RoundedDivider divide;

  // The target row being gathered: wholly covered source rows summed plainly
  // (16 bits when they cannot overflow it), partly covered ones with weights.
  // A column's weighted sum is at most 255 times the source height: in 16
  // bits when that fits (narrow_columns), which halves the work per value.
  bool narrow_plain = false;
  bool narrow_columns = false;
  std::vector<std::uint16_t> plain16;
  std::vector<std::uint32_t> plain32;
  std::vector<std::uint16_t> weighted16;
  std::vector<std::uint32_t> weighted32;
  // The float path: column sums and weights as floats.
  bool float_path = false;
  std::vector<float> float_columns;
  std::vector<Lanes> float_weights;
  int plain_rows = 0;
  int weighted_rows = 0;
  std::int32_t next_source_row = 0;
  std::int32_t target_y = 0;
  std::vector<std::uint8_t> out;

  Impl(std::int32_t sw, std::int32_t sh, int c, std::int32_t tw, std::int32_t th, TargetRowFn fn, std::int32_t given)
      : source_width(sw),
        source_height(sh),
        target_width(tw),
        target_height(th),
        channels(static_cast<std::size_t>(c)),
        row_values(static_cast<std::size_t>(given > 0 && given < sw ? given : sw) * static_cast<std::size_t>(c)),
        columns(MakeAxis(sw, tw)),
        rows(MakeAxis(sh, th)),
        target_row(std::move(fn)),
        divide(static_cast<std::uint64_t>(sw) * static_cast<std::uint64_t>(sh),
               255 * static_cast<std::uint64_t>(sw) * static_cast<std::uint64_t>(sh)) {
    // Only the target columns that read no column beyond those given.
    const auto given_columns = static_cast<std::int32_t>(row_values / channels);
    while (!columns.spans.empty() && columns.spans.back().last >= given_columns) columns.spans.pop_back();
    column_taps = MakeTaps(columns);
    std::int64_t most_plain_rows = 0;
    for (const Span& span : rows.spans)
      most_plain_rows = std::max<std::int64_t>(most_plain_rows, span.full_end - span.full_begin);
    narrow_plain = most_plain_rows * 255 <= 0xFFFF;
    narrow_columns = std::int64_t{255} * sh <= 0xFFFF;
    if (narrow_plain)
      plain16.resize(row_values);
    else
      plain32.resize(row_values);
    // Zeros past the last column for the last pixels' taps.
    const std::size_t padded = row_values + column_taps.count * channels;
    if (narrow_columns)
      weighted16.resize(padded);
    else
      weighted32.resize(padded);
    // Spare bytes: the float path stores each pixel as four bytes.
    out.resize(columns.spans.size() * channels + 3);
    float_path = static_cast<std::uint64_t>(sw) * static_cast<std::uint64_t>(sh) <= kMaxFloatArea;
    if (float_path) {
      // Zeros past the last column for the last pixels' taps and lanes.
      float_columns.assign(padded + 4, 0.0f);
      for (const std::uint32_t w : column_taps.weights) {
        const auto f = static_cast<float>(w);
        float_weights.push_back(Lanes{f, f, f, f});
      }
    }
  }

  template <typename Sum>
  void SumAcrossFloat(const std::vector<Sum>& sums) {
    for (std::size_t i = 0; i < row_values; ++i) float_columns[i] = static_cast<float>(sums[i]);
    const std::uint64_t d = static_cast<std::uint64_t>(source_width) * static_cast<std::uint64_t>(source_height);
    const Lanes* w = float_weights.data();
    switch (channels) {
      case 1: return canvas::SumAcrossFloat<1>(float_columns.data(), column_taps, w, d, out.data());
      case 2: return canvas::SumAcrossFloat<2>(float_columns.data(), column_taps, w, d, out.data());
      case 3: return canvas::SumAcrossFloat<3>(float_columns.data(), column_taps, w, d, out.data());
      default: return canvas::SumAcrossFloat<4>(float_columns.data(), column_taps, w, d, out.data());
    }
  }

  template <typename Sum>
  void AddWeightedRow(std::vector<Sum>& sums, const std::uint8_t* row, std::uint32_t w) {
    weighted_rows++ ? AddWeighted(sums.data(), row, row_values, static_cast<Sum>(w))
                    : AssignWeighted(sums.data(), row, row_values, static_cast<Sum>(w));
  }

  void AddToTarget(const std::uint8_t* row, std::int32_t y, const Span& span) {
    if (y >= span.full_begin && y < span.full_end) {
      if (narrow_plain) {
        plain_rows++ ? Add(plain16.data(), row, row_values) : Assign(plain16.data(), row, row_values);
      } else {
        plain_rows++ ? Add(plain32.data(), row, row_values) : Assign(plain32.data(), row, row_values);
      }
      return;
    }
    for (int e = 0; e < span.edge_count; ++e)
      if (span.edges[e].index == y) {
        if (narrow_columns)
          AddWeightedRow(weighted16, row, span.edges[e].weight);
        else
          AddWeightedRow(weighted32, row, span.edges[e].weight);
      }
  }

  // Column sums of the finished target row: full * plain + weighted.
  template <typename Sum>
  void CombineRows(std::vector<Sum>& sums) {
    const auto full = static_cast<Sum>(rows.full_weight);
    if (plain_rows == 0) {
      if (weighted_rows == 0) std::fill(sums.begin(), sums.begin() + static_cast<std::ptrdiff_t>(row_values), Sum{0});
      return;
    }
    if (narrow_plain)
      Combine(sums.data(), plain16.data(), row_values, full, weighted_rows != 0);
    else
      Combine(sums.data(), plain32.data(), row_values, full, weighted_rows != 0);
  }

  void FinishTargetRow() {
    if (narrow_columns) {
      CombineRows(weighted16);
      if (float_path)
        SumAcrossFloat(weighted16);
      else
        SumAcross(channels, weighted16.data(), column_taps, divide, out.data());
    } else {
      CombineRows(weighted32);
      if (float_path)
        SumAcrossFloat(weighted32);
      else
        SumAcross(channels, weighted32.data(), column_taps, divide, out.data());
    }
    target_row(target_y, out.data());
    plain_rows = 0;
    weighted_rows = 0;
  }

  void AddRow(const std::uint8_t* row) {
    if (next_source_row >= source_height) return;
    const std::int32_t y = next_source_row++;
    // A source row lies under one target row, or under several when it is
    // split between neighbours or the picture is enlarged.
    while (target_y < target_height) {
      const Span& span = rows.spans[static_cast<std::size_t>(target_y)];
      if (span.first > y) break;
      AddToTarget(row, y, span);
      if (span.last != y) break;
      FinishTargetRow();
      ++target_y;
    }
  }
};

AreaScaler::AreaScaler(std::int32_t source_width, std::int32_t source_height, int channels, std::int32_t target_width,
                       std::int32_t target_height, TargetRowFn target_row, std::int32_t given_columns)
    : impl_(std::make_unique<Impl>(source_width, source_height, channels, target_width, target_height,
                                   std::move(target_row), given_columns)) {}

AreaScaler::~AreaScaler() = default;

void AreaScaler::AddRow(const std::uint8_t* row) { impl_->AddRow(row); }

namespace {

// Target pixels along one axis that overlap source pixels [0, held), and the
// source pixels those target pixels overlap: [0, source_end).
void CornerAxis(std::int64_t source, std::int64_t target, std::int64_t held, std::int32_t& source_end,
                std::int32_t& target_end) {
  // Target pixel j starts at source position j * source / target; it sees the
  // held pixels when that lies below `held`.
  const std::int64_t targets = (held * target + source - 1) / source;
  // ... and the last of them ends at targets * source / target, rounded up.
  const std::int64_t sources = std::min(source, (targets * source + target - 1) / target);
  target_end = static_cast<std::int32_t>(targets);
  source_end = static_cast<std::int32_t>(sources);
}

}  // namespace

ScaledCorner CornerOfScaling(std::int32_t source_width, std::int32_t source_height, std::int32_t target_width,
                             std::int32_t target_height, std::int32_t held_width, std::int32_t held_height) {
  ScaledCorner corner;
  if (source_width <= 0 || source_height <= 0 || target_width <= 0 || target_height <= 0 || held_width <= 0 ||
      held_height <= 0)
    return corner;
  CornerAxis(source_width, target_width, std::min(held_width, source_width), corner.source_columns,
             corner.target_columns);
  CornerAxis(source_height, target_height, std::min(held_height, source_height), corner.source_rows,
             corner.target_rows);
  return corner;
}

void ScaleByAreaAveraging(std::int32_t source_width, std::int32_t source_height, int channels,
                          const SourceRowFn& source_row, std::int32_t target_width, std::int32_t target_height,
                          const TargetRowFn& target_row) {
  if (source_width <= 0 || source_height <= 0 || target_width <= 0 || target_height <= 0) return;
  AreaScaler scaler(source_width, source_height, channels, target_width, target_height, target_row);
  std::vector<std::uint8_t> scratch(static_cast<std::size_t>(source_width) * static_cast<std::size_t>(channels));
  for (std::int32_t y = 0; y < source_height; ++y) scaler.AddRow(source_row(y, scratch.data()));
}

std::vector<std::uint8_t> ScaleImage(std::span<const std::uint8_t> pixels, std::int32_t width, std::int32_t height,
                                     int channels, std::int32_t target_width, std::int32_t target_height) {
  std::vector<std::uint8_t> result;
  if (width <= 0 || height <= 0 || target_width <= 0 || target_height <= 0) return result;
  const auto c = static_cast<std::size_t>(channels);
  const std::size_t row = static_cast<std::size_t>(width) * c;
  const std::size_t target_row_bytes = static_cast<std::size_t>(target_width) * c;
  result.resize(target_row_bytes * static_cast<std::size_t>(target_height));
  ScaleByAreaAveraging(
      width, height, channels,
      [&](std::int32_t y, std::uint8_t*) { return pixels.data() + static_cast<std::size_t>(y) * row; }, target_width,
      target_height,
      [&](std::int32_t y, const std::uint8_t* out) {
        std::copy(out, out + target_row_bytes, result.data() + static_cast<std::size_t>(y) * target_row_bytes);
      });
  return result;
}

}  // namespace canvas
