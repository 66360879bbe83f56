#pragma once
// Area-averaging resampler: each target pixel is the coverage-weighted mean of
// the source pixels under it, for shrinking and enlarging alike. Takes the
// source one row at a time, so a large source is never held whole.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace canvas {

// Returns source row y as width*channels bytes; `scratch` has room for one row
// and may be used to build it.
using SourceRowFn = std::function<const std::uint8_t*(std::int32_t y, std::uint8_t* scratch)>;
// Receives target row y as width*channels bytes.
using TargetRowFn = std::function<void(std::int32_t y, const std::uint8_t* row)>;

// Source rows go in top row first, each exactly once; every target row goes
// out as soon as the last source row under it is in.
class AreaScaler {
 public:
  // Sizes must be positive; channels 1 to 4. With `given_columns` (1 to
  // source_width) each row passed in holds only that many leftmost columns,
  // and target rows go out holding only the target columns computed from
  // them alone (see ScaledCorner); the weights stay those of the whole size.
  AreaScaler(std::int32_t source_width, std::int32_t source_height, int channels, std::int32_t target_width,
             std::int32_t target_height, TargetRowFn target_row, std::int32_t given_columns = 0);
  ~AreaScaler();
  AreaScaler(const AreaScaler&) = delete;
  AreaScaler& operator=(const AreaScaler&) = delete;

  void AddRow(const std::uint8_t* row);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The part of a scaled picture that sees the source's top-left
// held_width x held_height pixels: target pixels outside the top-left
// target_columns x target_rows cover none of them. Computing that part takes
// the source's top-left source_columns x source_rows. All 0 when nothing is held.
struct ScaledCorner {
  std::int32_t source_columns = 0;
  std::int32_t source_rows = 0;
  std::int32_t target_columns = 0;
  std::int32_t target_rows = 0;
};
ScaledCorner CornerOfScaling(std::int32_t source_width, std::int32_t source_height, std::int32_t target_width,
                             std::int32_t target_height, std::int32_t held_width, std::int32_t held_height);

void ScaleByAreaAveraging(std::int32_t source_width, std::int32_t source_height, int channels,
                          const SourceRowFn& source_row, std::int32_t target_width, std::int32_t target_height,
                          const TargetRowFn& target_row);

// Convenience for whole images held in memory (rows packed, top row first).
std::vector<std::uint8_t> ScaleImage(std::span<const std::uint8_t> pixels, std::int32_t width, std::int32_t height,
                                     int channels, std::int32_t target_width, std::int32_t target_height);

}  // namespace canvas
