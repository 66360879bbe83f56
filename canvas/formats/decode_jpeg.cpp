#include "canvas/formats/decode_picture.h"
#include "canvas/formats/jpeg_row_reader.h"
#include "canvas/orientation.h"

namespace canvas {

DecodeResult DecodeJpeg(ByteSpan bytes, const DecodeOptions& options, DecodeFacts* facts) {
  ErrorOr<JpegRowReader> reader = JpegRowReader::Open(bytes, options, facts);
  if (!reader) return std::move(reader).TakeError();
  DecodedPicture picture;
  picture.format = PictureFormat::Jpeg;
  picture.layout = PixelLayout::Rgb;
  picture.width = reader->Width();
  picture.height = reader->Height();
  const std::size_t stride = static_cast<std::size_t>(reader->Width()) * 3;
  picture.rgb.resize(stride * static_cast<std::size_t>(reader->Height()));
  for (std::int32_t y = 0; y < reader->Height(); ++y)
    if (!reader->ReadRow(picture.rgb.data() + static_cast<std::size_t>(y) * stride))
      return DecodeFailure{"JPEG: data damaged"};
  // An error after the rows (reading up to the end marker) still means no picture.
  if (!reader->Finish()) return DecodeFailure{"JPEG: data damaged after the last row"};
  // As a viewer shows it: a portrait photo stored lying on its side stands up.
  OrientPicture(picture, reader->Orientation());
  return picture;
}

}  // namespace canvas
