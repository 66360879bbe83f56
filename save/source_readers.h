#pragma once
// The converter's readers: each takes the picture from the canvas's decoder
// for its format and applies the converter's own acceptance, narrower than
// the card's, and the JPEG encoder. Internal to the converter; tests use it
// directly.
#include <cstdint>
#include <vector>

#include "canvas/picture.h"
#include "save/convert_to_jpeg.h"

namespace save {

// What a reader made of a file. A reader that accepts a file owns it: if its
// decoding fails, no later reader is tried.
enum class ReadOutcome { NotAccepted, Decoded, DecodeFailed };

// Readers, in the order the converter tries them. A decoded picture is plain
// RGB (PixelLayout::Rgb), as stored or, for a JPEG, as its Exif Orientation
// shows it.
ReadOutcome ReadJpegSource(canvas::ByteSpan file, canvas::DecodedPicture& picture);
ReadOutcome ReadBmpSource(canvas::ByteSpan file, canvas::DecodedPicture& picture);
ReadOutcome ReadPngSource(canvas::ByteSpan file, canvas::DecodedPicture& picture);

// Encodes an RGB picture as a JFIF baseline JPEG into `out`, in colour or,
// for settings.grayscale, as 8-bit gray weighted as libjpeg weighs its
// luminance; false on any error libjpeg raises.
bool EncodeJpeg(const canvas::DecodedPicture& picture, const JpegSettings& settings, std::vector<std::uint8_t>& out);

}  // namespace save
