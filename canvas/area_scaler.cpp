#include "canvas/area_scaler.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "canvas/area_axis.h"
#include "canvas/area_sum_across.h"
#include "canvas/rounded_divider.h"

namespace canvas {
namespace {

using area::Axis;
using area::kMaxFloatArea;
using area::Lanes;
using area::MakeAxis;
using area::MakeTaps;
using area::RoundedDivider;
using area::Span;
using area::Taps;

// The first pass: source rows summed per column into the target row they
// fall under; whole rows plainly, rows at its ends with their weights.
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
    area::SumAcrossFloat(channels, float_columns.data(), column_taps, float_weights.data(), d, out.data());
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
        area::SumAcross(channels, weighted16.data(), column_taps, divide, out.data());
    } else {
      CombineRows(weighted32);
      if (float_path)
        SumAcrossFloat(weighted32);
      else
        area::SumAcross(channels, weighted32.data(), column_taps, divide, out.data());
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
