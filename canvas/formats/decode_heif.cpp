// HEIF pictures (HEIC from phones, with HEVC images) and AVIF (AV1 images),
// through libheif: the file's primary image, with the rotation, mirroring
// and cropping the file asks for applied as viewers apply them, alpha kept
// for the canvas to blend.
#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "canvas/formats/decode_picture.h"
#include "canvas/formats/rgba_pixels.h"

namespace canvas {
namespace {

// Bytes per pixel used in every size limit, with or without alpha, so both checks allow for the
// larger RGBA buffer.
constexpr std::int64_t kRgbaBytes = 4;

// Each deleter pairs a libheif object with its release call, so every early return below frees
// what was obtained.
struct ContextDeleter {
  void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter {
  void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter {
  void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsDeleter {
  void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

// Maps a libheif decoding error code to a message naming the format; codes not listed count as
// damaged data.
const char* DecodingReason(const heif_error& error, bool avif) {
  switch (error.code) {
    case heif_error_Unsupported_feature:
      return avif ? "AVIF: a feature this decoder does not support" : "HEIF: a feature this decoder does not support";
    case heif_error_Memory_allocation_error: return avif ? "AVIF: out of memory" : "HEIF: out of memory";
    case heif_error_Decoder_plugin_error:
      // A libheif without the decoder also ends up here; with one, the data
      // was at fault (older libheif hands the decoder what newer refuses first).
      if (heif_have_decoder_for_format(avif ? heif_compression_AV1 : heif_compression_HEVC) == 0)
        return avif ? "AVIF: no AV1 decoder" : "HEIF: no HEVC decoder";
      return avif ? "AVIF: image data damaged" : "HEIF: image data damaged";
    default: return avif ? "AVIF: image data damaged" : "HEIF: image data damaged";
  }
}

}  // namespace

DecodeResult DecodeHeif(ByteSpan bytes, PictureFormat format) {
  const bool avif = format == PictureFormat::Avif;
  const std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
  if (!context) return DecodeFailure{avif ? "AVIF: out of memory" : "HEIF: out of memory"};
  // Refused before anything of that size is allocated.
  heif_context_set_maximum_image_size_limit(context.get(), static_cast<int>(kMaxPictureDimension));
  // Without a copy, libheif reads `bytes` in place, so they must outlive the context, which is
  // freed when this function returns.
  heif_error error = heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr);
  if (error.code != heif_error_Ok)
    return DecodeFailure{avif ? "AVIF: container damaged or cut short" : "HEIF: container damaged or cut short"};
  heif_image_handle* raw_handle = nullptr;
  error = heif_context_get_primary_image_handle(context.get(), &raw_handle);
  // Wrapped before the error test, so a handle handed back along with an error is still released.
  const std::unique_ptr<heif_image_handle, HandleDeleter> handle(raw_handle);
  if (error.code != heif_error_Ok || !handle)
    return DecodeFailure{avif ? "AVIF: no primary image" : "HEIF: no primary image"};
  const int handle_width = heif_image_handle_get_width(handle.get());
  const int handle_height = heif_image_handle_get_height(handle.get());
  const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
  // The size the file states is refused here, before decoding allocates anything for it.
  if (handle_width <= 0 || handle_height <= 0 || !PictureSizeAllowed(handle_width, handle_height, kRgbaBytes))
    return DecodeFailure{avif ? "AVIF: picture size zero or too large" : "HEIF: picture size zero or too large"};

  const std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif_decoding_options_alloc());
  heif_image* raw_image = nullptr;
  // RGB colour space, interleaved, with a fourth channel only when the image has alpha; `channels`
  // below must match this choice.
  error = heif_decode_image(handle.get(), &raw_image, heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get());
  const std::unique_ptr<heif_image, ImageDeleter> image(raw_image);
  if (error.code != heif_error_Ok || !image) return DecodeFailure{DecodingReason(error, avif)};

  // The decoded size, after the file's rotation and cropping.
  const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
  int stride = 0;
  const std::uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  const std::size_t channels = alpha ? kRgbaBytes : 3;
  // Rechecked because the decoded size can differ from the stated one after rotation and cropping.
  // A stride shorter than a row of pixels would make the copies below read past each row.
  if (!plane || width <= 0 || height <= 0 || !PictureSizeAllowed(width, height, kRgbaBytes) ||
      static_cast<std::size_t>(stride) < static_cast<std::size_t>(width) * channels)
    return DecodeFailure{avif ? "AVIF: decoded image unusable" : "HEIF: decoded image unusable"};
  // The copies below take one byte per sample, so any other bit range is refused.
  if (heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved) != 8)
    return DecodeFailure{avif ? "AVIF: decoded image unusable" : "HEIF: decoded image unusable"};

  DecodedPicture picture;
  picture.format = format;
  picture.width = width;
  picture.height = height;
  // Width times height in size_t; both were checked positive and allowed above.
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const auto row_bytes = static_cast<std::size_t>(width) * channels;
  picture.rgb.resize(count * 3);
  // Without alpha, each row's width * 3 bytes are copied, leaving out whatever padding the stride
  // adds.
  if (!alpha) {
    picture.layout = PixelLayout::Rgb;
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y)
      std::memcpy(picture.rgb.data() + y * row_bytes, plane + y * static_cast<std::size_t>(stride), row_bytes);
    return picture;
  }
  picture.alpha.resize(count);
  bool all_opaque = true;
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    const std::size_t first = y * static_cast<std::size_t>(width);
    // SplitRgba comes first in the && so it runs for every row, even after all_opaque has turned
    // false.
    all_opaque = SplitRgba(plane + y * static_cast<std::size_t>(stride), static_cast<std::size_t>(width),
                           picture.rgb.data() + first * 3, picture.alpha.data() + first) &&
                 all_opaque;
  }
  // The canvas wants straight colour; undone, rounded.
  if (heif_image_is_premultiplied_alpha(image.get()) != 0) {
    // Straight colour is v * 255 / a, rounded and capped at 255. For example, v 64 with a 128
    // gives (16320 + 64) / 128 = 128, and v 200 with a 100 would give 510 and becomes 255; a of 0
    // gives 0.
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned a = picture.alpha[i];
      for (std::size_t c = 0; c < 3; ++c) {
        std::uint8_t& v = picture.rgb[i * 3 + c];
        v = static_cast<std::uint8_t>(a == 0 ? 0 : std::min(255u, (v * 255u + a / 2) / a));
      }
    }
  }
  // all_opaque, the AND of every row's SplitRgba result, goes to KeepAlphaIfUsed with the picture.
  KeepAlphaIfUsed(picture, all_opaque);
  return picture;
}

}  // namespace canvas
