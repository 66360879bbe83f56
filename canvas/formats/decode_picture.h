#pragma once
// The picture formats the card reads, recognised by their first bytes. A new
// format is a decoder file of its own plus one row in the table of
// decode_picture.cpp.
#include "canvas/formats/decode_result.h"
#include "canvas/picture.h"

namespace canvas {

// The formats, each with its row in the table of decode_picture.cpp.
enum class PictureFormat : int { Unrecognised = 0, Jpeg, Bmp, Icon, Cursor, Gif, Pcx8, Pcx1, Png, Webp, Heif, Avif };

// The format's name ("Jpeg", "Gif", ...), from that table.
const char* PictureFormatName(PictureFormat format);

// How many of a file's first bytes recognising its kind may look at: six
// for the older kinds, the container's header for WebP, HEIF and AVIF.
inline constexpr std::size_t kIdentifyBytes = 32;

// Recognises the kind of picture from its first bytes (at most kIdentifyBytes).
PictureFormat IdentifyPictureFormat(ByteSpan bytes);

// The picture, or the reason there is none: the bytes are empty,
// unrecognised or rejected by the one decoder their kind selects.
DecodeResult DecodePicture(ByteSpan bytes);
// The same picture for drawing into a min_width x min_height or smaller
// rectangle: a kind that can shrink while it decodes (WebP) may come out
// smaller than its natural size, but no smaller than that each way.
DecodeResult DecodePictureToDraw(ByteSpan bytes, std::int32_t min_width, std::int32_t min_height);

// The decoders behind DecodePicture, one per file.
// JPEG and PNG take options and report facts (decode_result.h) for the converter.
DecodeResult DecodeJpeg(ByteSpan bytes, const DecodeOptions& options = {}, DecodeFacts* facts = nullptr);
DecodeResult DecodeBmp(ByteSpan bytes);
DecodeResult DecodeGif(ByteSpan bytes);
DecodeResult DecodeIcon(ByteSpan bytes, PictureFormat format);
DecodeResult DecodePcx(ByteSpan bytes, PictureFormat format);
DecodeResult DecodePng(ByteSpan bytes, const DecodeOptions& options = {}, DecodeFacts* facts = nullptr);
// At its natural size, or shrunk to no less than min_width x min_height when both are given.
DecodeResult DecodeWebp(ByteSpan bytes, std::int32_t min_width = 0, std::int32_t min_height = 0);
// HEIF (HEIC) and AVIF alike; `format` names which in the result and its reasons.
DecodeResult DecodeHeif(ByteSpan bytes, PictureFormat format);

}  // namespace canvas
