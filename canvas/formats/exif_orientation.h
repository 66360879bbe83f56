#pragma once
// Which way up a photo is to be shown, as its Exif data records it. A phone
// stores a portrait photo as landscape pixels with Orientation 6 or 8, and
// every viewer turns it upright; so does the card (canvas/orientation.h).
#include "canvas/picture.h"

namespace canvas {

// The Orientation (1 to 8) recorded in the data of an APP1 segment (what
// follows its length field): "Exif\0\0", then a TIFF header in either byte
// order and its first directory. 1, the pixels as stored, when the segment
// is no Exif segment, records no Orientation, records a value out of range,
// or is damaged anywhere on the way to it.
int ExifOrientation(ByteSpan app1);

}  // namespace canvas
