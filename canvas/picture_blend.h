#pragma once
// Drawing a decoded picture, scaled, into an RGB area: what the canvas does
// for avatars and for the tiles of its background.
#include "canvas/picture.h"
#include "canvas/picture_fit.h"
#include "canvas/rgb_area.h"

namespace canvas {

// Whether the picture covers every pixel it is drawn over (no mask, no alpha).
bool DrawsOpaque(const DecodedPicture& picture);

// Scales the `source` window of the picture to exactly `rectangle` by area
// averaging and draws it into the surface, clipped to it. An opaque picture
// replaces the pixels; a mask leaves the pixels it makes transparent, and
// alpha blends with them. A 1-bit picture shows its bits in `bilevel`.
void DrawPictureScaled(RgbSurface surface, const DecodedPicture& picture, Region rectangle, PictureWindow source,
                       BilevelColors bilevel);

}  // namespace canvas
