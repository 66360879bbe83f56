// Reads PNG files of at most 8 bits per sample; transparency is laid over white.
#include "canvas/formats/png_reader.h"
#include "save/converter_picture.h"

namespace save {

ReadOutcome ReadPngSource(canvas::ByteSpan file, ConverterPicture& picture) {
  canvas::PngReader png(file);
  if (!png.Opened() || png.HasSixteenBits()) return ReadOutcome::NotAccepted;
  const bool color = png.HasColor();
  if (!AllocatePicture(picture, png.Width(), png.Height(), color ? 3 : 1)) return ReadOutcome::DecodeFailed;
  const auto pixels = color ? canvas::PngReader::Pixels::Rgb : canvas::PngReader::Pixels::Gray;
  return png.Read(pixels, picture.pixels.data(), canvas::Rgb{255, 255, 255}) ? ReadOutcome::Decoded
                                                                             : ReadOutcome::DecodeFailed;
}

}  // namespace save
