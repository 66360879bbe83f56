#pragma once
// The canvas's background: its picture bytes, decoded once and tiled over the
// whole area once, so that every repaint copies finished pixels.
#include <cstdint>
#include <optional>
#include <vector>

#include "canvas/color.h"
#include "canvas/picture.h"

namespace canvas {

class BackgroundPicture {
 public:
  // Keeps a copy of the bytes (empty: no picture). Setting the bytes it
  // holds again keeps what was made from them.
  void Set(PictureBytes bytes);

  // The area of width x height RGB pixels (top row first) as the background
  // paints it: the picture tiled at its natural size from the top-left
  // corner over `color`, or `color` alone. Made at the first call after Set;
  // the same size and colour are asked every time.
  const std::vector<std::uint8_t>& Pixels(std::int32_t width, std::int32_t height, ColorRef color);

  // Whether the bytes decoded into a picture (as far as the last Pixels knows).
  bool HasPicture() const { return !bytes_.empty() && !failed_; }
  // How often bytes were decoded.
  int Decodes() const { return decodes_; }

 private:
  PictureBytes bytes_;
  bool failed_ = false;  // the bytes are no picture; kept only to know them again
  std::optional<DecodedPicture> decoded_;
  std::vector<std::uint8_t> pixels_;  // empty until made
  int decodes_ = 0;
};

}  // namespace canvas
