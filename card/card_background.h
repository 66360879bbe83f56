#pragma once
#include "canvas/picture.h"

namespace card {

// The built-in card background, a baseline JPEG embedded at build time: the
// same artwork drawn at `scale` times its 275 x 161 size (1, 2 or 3; other
// values are taken as the nearest of them).
canvas::ByteSpan CardBackground(int scale = 1);

// A fresh copy of those bytes, for the canvas to keep.
canvas::PictureBytes CardBackgroundBytes(int scale = 1);

}  // namespace card
