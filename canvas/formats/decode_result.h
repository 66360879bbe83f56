#pragma once
// What a decoder gives: the picture, or the fixed reason there is none
// ("GIF: image data missing"), for the tests and the command line to show.
#include <optional>

#include "canvas/error_or.h"
#include "canvas/picture.h"

namespace canvas {

// A decoder's refusal; the reason names the format and what is wrong.
using DecodeFailure = Error;
using DecodeResult = ErrorOr<DecodedPicture>;

// The choices where callers of a decoder differ; the defaults are the card's.
struct DecodeOptions {
  // JPEG: decode arithmetic-coded files too, as libjpeg can.
  bool arithmetic_jpeg = false;
  // PNG of up to 8 bits per sample: lay any transparency over this colour,
  // as libpng composes it, and keep no alpha.
  std::optional<Rgb> png_background;
};

// What a decoder saw of a file besides its pixels, for a caller whose own
// rules take fewer files than the card's (the converter). Filled as far as
// the decoder got, also when no picture came of the bytes.
struct DecodeFacts {
  bool header_read = false;  // the header was taken: a failure after it is damage in the data
  int components = 0;        // JPEG: colour components libjpeg decodes to (1 grey, 3 colour, 4 CMYK or YCCK)
  int bit_depth = 0;         // PNG: bits per sample
};

}  // namespace canvas
