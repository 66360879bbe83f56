#pragma once
// The picture formats the card reads, recognised by their first bytes. A new
// format is a decoder file of its own plus one row in the table of
// decode_picture.cpp.
#include "canvas/formats/decode_result.h"
#include "canvas/picture.h"

namespace canvas {

// The formats, each with its row in the table of decode_picture.cpp.
enum class PictureFormat : int { Unrecognised = 0, Jpeg, Bmp, Icon, Cursor, Gif, Pcx8, Pcx1, Png };

// The format's name ("Jpeg", "Gif", ...), from that table.
const char* PictureFormatName(PictureFormat format);

// Recognises the kind of picture from its first six bytes only.
PictureFormat IdentifyPictureFormat(ByteSpan bytes);

// The picture, or the reason there is none: the bytes are empty,
// unrecognised or rejected by the one decoder their kind selects.
DecodeResult DecodePicture(ByteSpan bytes);

// The decoders behind DecodePicture, one per file.
DecodeResult DecodeJpeg(ByteSpan bytes);
DecodeResult DecodeBmp(ByteSpan bytes);
DecodeResult DecodeGif(ByteSpan bytes);
DecodeResult DecodeIcon(ByteSpan bytes, PictureFormat format);
DecodeResult DecodePcx(ByteSpan bytes, PictureFormat format);
DecodeResult DecodePng(ByteSpan bytes);

}  // namespace canvas
