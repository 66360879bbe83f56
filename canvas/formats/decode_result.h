#pragma once
// What a decoder gives: the picture, or the fixed reason there is none
// ("GIF: image data missing"), for the tests and the command line to show.
#include "canvas/error_or.h"
#include "canvas/picture.h"

namespace canvas {

// A decoder's refusal; the reason names the format and what is wrong.
using DecodeFailure = Error;
using DecodeResult = ErrorOr<DecodedPicture>;

}  // namespace canvas
