// Any bytes go through the WebP decoder itself, at the natural size and
// shrunk for the avatar frame as the canvas asks for it, and what it gives
// is drawn: nothing may crash, leak or misbehave, and a picture must be
// whole and no smaller than asked.
#include <cstddef>
#include <cstdint>

#include "canvas/card_canvas.h"
#include "canvas/font_face.h"
#include "canvas/formats/decode_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static canvas::FontFace no_text("", 0);  // the canvas only draws pictures here
  const canvas::ByteSpan bytes(data, size);
  const canvas::DecodeResult natural = canvas::DecodeWebp(bytes);
  if (natural && (natural->format != canvas::PictureFormat::Webp || !natural->Complete())) __builtin_trap();
  if (!natural && natural.Reason()[0] == '\0') __builtin_trap();  // every refusal says why

  const canvas::DecodeResult shrunk = canvas::DecodeWebp(bytes, 2 * 78, 2 * 128);
  if (shrunk && !shrunk->Complete()) __builtin_trap();
  if (shrunk && natural &&
      (shrunk->width > natural->width || shrunk->height > natural->height ||
       (shrunk->width < 2 * 78 && shrunk->width != natural->width) ||
       (shrunk->height < 2 * 128 && shrunk->height != natural->height)))
    __builtin_trap();

  canvas::CardCanvas card(no_text);
  card.DrawPictureBytes(bytes, 5, 5, 78, 128);  // the avatar frame, as drawn from a file
  card.DrawPicture(natural, 0, 0, 273, 159);
  return 0;
}
