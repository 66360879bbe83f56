#pragma once
// The second pass of the area-averaging resampler (see area_scaler.h): one
// target row out of the column sums of the source rows under it, weighing
// the columns under each target pixel.
#include <cstddef>
#include <cstdint>

#include "canvas/area_axis.h"
#include "canvas/rounded_divider.h"

namespace canvas::area {

// Small pictures (the usual avatar) take a float path; see area_sum_across.cpp.
inline constexpr std::uint64_t kMaxFloatArea = 0xFFFF;
typedef float Lanes __attribute__((vector_size(16)));

// One target row into `out` from column sums of a row of `channels`-sample
// pixels (1 to 4), which run on past the last column with zeros for the taps
// of the last pixels.
void SumAcross(std::size_t channels, const std::uint16_t* sums, const Taps& taps, const RoundedDivider& divide,
               std::uint8_t* out);
void SumAcross(std::size_t channels, const std::uint32_t* sums, const Taps& taps, const RoundedDivider& divide,
               std::uint8_t* out);

// The same on the float path, for a source of at most kMaxFloatArea pixels
// divided by d: `weights` holds each tap's weight in all four lanes, and
// `out` has room for three bytes more than the row.
void SumAcrossFloat(std::size_t channels, const float* columns, const Taps& taps, const Lanes* weights, std::uint64_t d,
                    std::uint8_t* out);

}  // namespace canvas::area
