// JPEG sources: the canvas's decoder, arithmetic coding included as libjpeg
// reads it; the converter takes only those that decode to gray or colour.
#include "canvas/formats/decode_picture.h"
#include "save/source_readers.h"

namespace save {

ReadOutcome ReadJpegSource(canvas::ByteSpan file, canvas::DecodedPicture& picture) {
  if (file.size() < 2 || file[0] != 0xFF || file[1] != 0xD8) return ReadOutcome::NotAccepted;
  canvas::DecodeOptions options;
  options.arithmetic_jpeg = true;
  canvas::DecodeFacts facts;
  canvas::DecodeResult decoded = canvas::DecodeJpeg(file, options, &facts);
  // A header libjpeg cannot read, and CMYK and YCCK files, are not taken.
  if (!facts.header_read || (facts.components != 1 && facts.components != 3)) return ReadOutcome::NotAccepted;
  if (!decoded) return ReadOutcome::DecodeFailed;
  picture = std::move(*decoded);
  return ReadOutcome::Decoded;
}

}  // namespace save
