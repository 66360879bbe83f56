/*
 * Computes, for one axis, how much each source pixel covers each target pixel, in exact integer
 * units. MakeAxis splits each target pixel's overlap into one run of wholly covered source pixels
 * and at most two partly covered edges. MakeTaps flattens those spans into a fixed-width weight
 * table, zero-padded, for the row pass to read.
 */
#include "canvas/area_axis.h"

#include <algorithm>
#include <cassert>

namespace canvas::area {

Axis MakeAxis(std::int32_t source, std::int32_t target) {
  Axis axis;
  // Products such as j * source reach source * target, so they are kept in 64 bits to stay clear
  // of int32 overflow.
  const auto s = static_cast<std::int64_t>(source);
  const auto t = static_cast<std::int64_t>(target);
  axis.full_weight = static_cast<std::uint32_t>(std::min(s, t));
  axis.spans.resize(static_cast<std::size_t>(target));
  for (std::int64_t j = 0; j < t; ++j) {
    const std::int64_t begin = j * s;
    const std::int64_t end = begin + s;
    Span& span = axis.spans[static_cast<std::size_t>(j)];
    span.first = static_cast<std::int32_t>(begin / t);
    // An equal begin and end marks the run as still empty, until the first wholly covered pixel
    // sets it.
    span.full_begin = span.full_end = span.first;
    for (std::int64_t i = span.first; i < s && i * t < end; ++i) {
      span.last = static_cast<std::int32_t>(i);
      // With source 3 and target 2, target 0 spans [0,3). Pixel 0 overlaps [0,2) with weight 2,
      // the full weight; pixel 1 overlaps [2,3) with weight 1, an edge; together they sum to 3.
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

Taps MakeTaps(const Axis& axis) {
  Taps taps;
  for (const Span& span : axis.spans)
    taps.count = std::max(taps.count, static_cast<std::size_t>(span.last - span.first + 1));
  taps.first.reserve(axis.spans.size());
  taps.weights.assign(axis.spans.size() * taps.count, 0);
  std::uint32_t* w = taps.weights.data();
  for (const Span& span : axis.spans) {
    taps.first.push_back(span.first);
    // Slots are indexed from span.first; slots past span.last keep the zeros set by assign.
    for (std::int32_t i = span.full_begin; i < span.full_end; ++i) w[i - span.first] = axis.full_weight;
    for (int e = 0; e < span.edge_count; ++e) w[span.edges[e].index - span.first] = span.edges[e].weight;
    w += taps.count;
  }
  return taps;
}

}  // namespace canvas::area
