// Any bytes go through DecodePicture and are drawn on a canvas, as an avatar
// and as the background: nothing may crash, leak or misbehave.
#include <cstddef>
#include <cstdint>

#include "canvas/card_canvas.h"
#include "canvas/font_face.h"
#include "canvas/formats/decode_picture.h"

namespace {

// A decoder that says "picture" must hand over every pixel the canvas reads;
// otherwise the canvas would quietly draw nothing and hide the fault.
bool WellFormed(const canvas::DecodedPicture& p, canvas::PictureFormat recognised) {
  return p.format == recognised && p.Complete();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static canvas::FontFace no_text("", 0);  // the canvas only draws pictures here
  const canvas::ByteSpan bytes(data, size);
  const auto picture = canvas::DecodePicture(bytes);
  if (picture && !WellFormed(*picture, canvas::IdentifyPictureFormat(bytes))) __builtin_trap();

  canvas::CardCanvas card(no_text);
  card.DrawPicture(picture, 5, 5, 78, 128);  // the avatar frame
  if (picture) card.DrawPicture(picture, 0, 0, picture->width, picture->height);
  card.SetBackgroundPicture(canvas::PictureBytes(bytes.begin(), bytes.end()));
  return 0;
}
