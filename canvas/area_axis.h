#pragma once
// The area-averaging resampler's weights along one axis (see area_scaler.h):
// which source pixels each target pixel covers, and by how much.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace canvas::area {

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

// The spans of a source axis of `source` pixels scaled to `target`.
Axis MakeAxis(std::int32_t source, std::int32_t target);

// Every target pixel of an axis as the same number of weighted source
// pixels from its first one on (zero weights past its last): the same loop
// for every pixel, so nothing branches differently from pixel to pixel.
struct Taps {
  std::size_t count = 0;               // per target pixel
  std::vector<std::int32_t> first;     // per target pixel
  std::vector<std::uint32_t> weights;  // count per target pixel
};

Taps MakeTaps(const Axis& axis);

}  // namespace canvas::area
