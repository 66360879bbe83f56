// Any bytes go through the PNG decoder itself, whatever their first bytes,
// and what it gives is drawn as the avatar: nothing may crash, leak or
// misbehave, and a picture must be whole.
#include <cstddef>
#include <cstdint>

#include "canvas/card_canvas.h"
#include "canvas/font_face.h"
#include "canvas/formats/decode_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static canvas::FontFace no_text("", 0);  // the canvas only draws pictures here
  const canvas::DecodeResult picture = canvas::DecodePng(canvas::ByteSpan(data, size));
  if (picture && (picture->format != canvas::PictureFormat::Png || !picture->Complete())) __builtin_trap();
  if (!picture && picture.Reason()[0] == '\0') __builtin_trap();  // every refusal says why

  canvas::CardCanvas card(no_text);
  card.DrawPicture(picture, 5, 5, 78, 128);                                       // the avatar frame, scaled
  if (picture) card.DrawPicture(picture, 0, 0, picture->width, picture->height);  // natural size, clipped
  return 0;
}
