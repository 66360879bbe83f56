// PNG sources: the canvas's decoder with transparency laid over white; the
// converter takes files of at most 8 bits per sample.
#include "canvas/formats/decode_picture.h"
#include "save/source_readers.h"

namespace save {

ReadOutcome ReadPngSource(canvas::ByteSpan file, canvas::DecodedPicture& picture) {
  canvas::DecodeOptions options;
  options.png_background = canvas::Rgb{255, 255, 255};
  canvas::DecodeFacts facts;
  canvas::DecodeResult decoded = canvas::DecodePng(file, options, &facts);
  if (!facts.header_read || facts.bit_depth > 8) return ReadOutcome::NotAccepted;
  if (!decoded) return ReadOutcome::DecodeFailed;
  picture = std::move(*decoded);
  return ReadOutcome::Decoded;
}

}  // namespace save
