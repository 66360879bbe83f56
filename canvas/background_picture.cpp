#include "canvas/background_picture.h"

#include <utility>

#include "canvas/formats/decode_picture.h"
#include "canvas/picture_blend.h"

namespace canvas {

void BackgroundPicture::Set(PictureBytes bytes) {
  if (bytes == bytes_ && !pixels_.empty()) return;
  bytes_ = std::move(bytes);
  failed_ = false;
  decoded_.reset();
  pixels_.clear();
}

const std::vector<std::uint8_t>& BackgroundPicture::Pixels(std::int32_t width, std::int32_t height, ColorRef color) {
  if (!pixels_.empty()) return pixels_;
  if (!bytes_.empty() && !failed_ && !decoded_) {
    ++decodes_;
    DecodeResult decoded = DecodePicture(bytes_);
    // Bytes that are no picture are not decoded again: neither by later
    // repaints nor when the same bytes are set again.
    if (decoded && decoded->Complete())
      decoded_ = std::move(*decoded);
    else
      failed_ = true;
  }
  pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  const RgbSurface area{pixels_.data(), width, height};
  // Tiles of an opaque picture cover the whole area; the colour shows only
  // without one, or through a picture's transparent pixels.
  const Rgb fill = RgbFromColorRef(color);
  for (std::size_t i = 0; !(decoded_ && DrawsOpaque(*decoded_)) && i < pixels_.size(); i += 3) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
  }
  if (decoded_) {
    const DecodedPicture& tile = *decoded_;
    // A 1-bit picture shows its bits black and white as a background.
    const BilevelColors bilevel{Rgb{0, 0, 0}, Rgb{255, 255, 255}};
    for (std::int64_t ty = 0; ty < height; ty += tile.height)
      for (std::int64_t tx = 0; tx < width; tx += tile.width)
        DrawPictureScaled(area, tile,
                          Region{static_cast<std::int32_t>(tx), static_cast<std::int32_t>(ty), tile.width, tile.height},
                          PictureWindow{0, 0, tile.width, tile.height}, bilevel);
  }
  return pixels_;
}

}  // namespace canvas
