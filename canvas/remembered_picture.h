#pragma once
// The last JPEG a canvas drew from a file with an identity, as it showed:
// every key in the avatar path box composes the card again, and a large photo
// takes a good part of a second to decode, so drawing the same file into the
// same rectangle with the same fit shows what was kept instead.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/picture_fit.h"
#include "canvas/rgb_area.h"

namespace canvas {

class RememberedPicture {
 public:
  // What a drawing showed: the rows of the rectangle's visible part, or why
  // nothing was drawn.
  struct Shown {
    std::optional<std::string> refusal;  // nothing: drawn
    std::vector<std::uint8_t> pixels;    // the visible part's rows, packed RGB
  };

  // What the drawing of `identity` into `rectangle` with `fit` showed, when
  // it is the one remembered; nullptr otherwise, or for an empty identity.
  const Shown* Find(std::string_view identity, Region rectangle, PictureFit fit) const;

  // Keeps what this drawing showed in place of the one before; an empty
  // identity keeps nothing.
  void Remember(std::string_view identity, Region rectangle, PictureFit fit, Shown shown);
  void Forget() { *this = RememberedPicture{}; }

 private:
  std::string identity_;
  Region rectangle_;
  PictureFit fit_ = PictureFit::Stretch;
  Shown shown_;
};

}  // namespace canvas
