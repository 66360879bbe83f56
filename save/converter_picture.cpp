/*
 * Allocates zero-filled gray or RGB pixel buffers within the canvas size limits and converts a
 * picture between 1 and 3 channels. The converted copy goes into a scratch picture the caller
 * owns.
 */
#include <new>

#include "save/converter_picture.h"

namespace save {

bool AllocatePicture(ConverterPicture& picture, std::int64_t width, std::int64_t height, int channels) {
  if ((channels != 1 && channels != 3) || !canvas::PictureSizeAllowed(width, height, channels)) return false;
  try {
    // The product is formed in 64 bits, after PictureSizeAllowed has approved the size.
    picture.pixels.assign(static_cast<std::size_t>(width * height * channels), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  picture.width = static_cast<std::int32_t>(width);
  picture.height = static_cast<std::int32_t>(height);
  picture.channels = channels;
  return true;
}

const ConverterPicture& PictureOfDepth(const ConverterPicture& picture, int channels, ConverterPicture& scratch) {
  if (picture.channels == channels) return picture;
  if (!AllocatePicture(scratch, picture.width, picture.height, channels)) return scratch;  // left empty
  const std::size_t count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  const std::uint8_t* src = picture.pixels.data();
  std::uint8_t* dst = scratch.pixels.data();
  // The 3-channel branch repeats each gray value in all three channels. The other branch weighs
  // red, green and blue with weights that sum to 65536, so white (255,255,255) gives (255 × 65536
  // + 32768) >> 16 = 255.
  if (channels == 3) {
    for (std::size_t i = 0; i < count; ++i, dst += 3) dst[0] = dst[1] = dst[2] = src[i];
  } else {
    // libjpeg's own luminance weights in 16-bit fixed point, rounded, so a
    // gray JPEG matches what the library makes of the colour picture.
    for (std::size_t i = 0; i < count; ++i, src += 3)
      dst[i] = static_cast<std::uint8_t>((19595u * src[0] + 38470u * src[1] + 7471u * src[2] + 32768u) >> 16);
  }
  // The returned reference is either the caller's picture or scratch, so scratch must outlive its
  // use.
  return scratch;
}

}  // namespace save
