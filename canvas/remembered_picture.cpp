/*
 * Keeps one drawing's result keyed by identity, rectangle and fit; Find needs all three to match
 * exactly.
 */
#include "canvas/remembered_picture.h"

#include <utility>

namespace canvas {

const RememberedPicture::Shown* RememberedPicture::Find(std::string_view identity, Region rectangle,
                                                        PictureFit fit) const {
  const Region& r = rectangle_;
  const bool same_rectangle =
      r.x == rectangle.x && r.y == rectangle.y && r.width == rectangle.width && r.height == rectangle.height;
  // An empty identity never matches, so the empty identity_ left by Forget cannot be found.
  if (identity.empty() || identity != identity_ || !same_rectangle || fit != fit_) return nullptr;
  return &shown_;
}

void RememberedPicture::Remember(std::string_view identity, Region rectangle, PictureFit fit, Shown shown) {
  // The old entry is dropped first, so an empty identity leaves nothing kept.
  Forget();
  if (identity.empty()) return;
  identity_ = std::string(identity);
  rectangle_ = rectangle;
  fit_ = fit;
  shown_ = std::move(shown);
}

}  // namespace canvas
