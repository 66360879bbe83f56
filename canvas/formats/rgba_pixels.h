#pragma once
// Decoders whose library hands out RGBA (PNG, WebP, HEIF) keep colour and
// alpha apart, as the canvas blends them; this is where they are split.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "canvas/picture.h"

namespace canvas {

// Splits `count` RGBA pixels into RGB and alpha. `rgb` may be `rgba` itself:
// the colour is then packed down within the same buffer. True when every
// pixel is opaque.
bool SplitRgba(const std::uint8_t* rgba, std::size_t count, std::uint8_t* rgb, std::uint8_t* alpha);

// Sets the picture's layout from whether its alpha hides anything: alpha
// that hides nothing is dropped, and the picture draws as plain colour.
void KeepAlphaIfUsed(DecodedPicture& picture, bool all_opaque);

// A whole width x height RGBA buffer made the picture's RGB (in place, no
// second full-size copy) and alpha.
void TakeRgba(DecodedPicture& picture, std::vector<std::uint8_t> rgba);

}  // namespace canvas
