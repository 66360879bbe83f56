// WebP pictures, lossy or lossless, with or without alpha, through libwebp.
// An animation shows its first frame, placed on its canvas as a viewer
// first shows it. A picture much larger than where it is drawn is shrunk by
// libwebp while it decodes, so its full size is never held.
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "canvas/formats/decode_picture.h"
#include "canvas/formats/rgba_pixels.h"

namespace canvas {
namespace {

constexpr std::int64_t kRgbaBytes = 4;
constexpr std::uint8_t kOpaque = 255;

const char* StatusReason(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY: return "WebP: out of memory";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "WebP: a feature this decoder does not support";
    case VP8_STATUS_NOT_ENOUGH_DATA: return "WebP: data cut short";
    case VP8_STATUS_BITSTREAM_ERROR: return "WebP: image data damaged";
    default: return "WebP: not a WebP picture";
  }
}

// The size to decode at: the natural size, or when that is larger than
// min_width x min_height each way, the smallest size of the same proportions
// still at least that large.
void ShrunkSize(std::int32_t width, std::int32_t height, std::int32_t min_width, std::int32_t min_height,
                std::int32_t& out_width, std::int32_t& out_height) {
  out_width = width;
  out_height = height;
  if (min_width <= 0 || min_height <= 0 || (min_width >= width && min_height >= height)) return;
  const double factor = std::max(static_cast<double>(min_width) / width, static_cast<double>(min_height) / height);
  if (factor >= 1.0) return;
  out_width = std::clamp(static_cast<std::int32_t>(std::ceil(width * factor)), 1, width);
  out_height = std::clamp(static_cast<std::int32_t>(std::ceil(height * factor)), 1, height);
}

// One still image (a file's bitstream, or an animation frame's), decoded at
// width x height (its own size, or smaller).
DecodeResult DecodeStill(ByteSpan bytes, std::int32_t width, std::int32_t height) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return DecodeFailure{"WebP: library version mismatch"};
  const VP8StatusCode features = WebPGetFeatures(bytes.data(), bytes.size(), &config.input);
  if (features != VP8_STATUS_OK) return DecodeFailure{StatusReason(features)};
  const bool alpha = config.input.has_alpha != 0;
  if (!PictureSizeAllowed(width, height, alpha ? kRgbaBytes : 3)) return DecodeFailure{"WebP: picture too large"};
  if (width != config.input.width || height != config.input.height) {
    config.options.use_scaling = 1;
    config.options.scaled_width = width;
    config.options.scaled_height = height;
  }
  DecodedPicture picture;
  picture.format = PictureFormat::Webp;
  picture.width = width;
  picture.height = height;
  const std::size_t channels = alpha ? kRgbaBytes : 3;
  const std::size_t stride = static_cast<std::size_t>(width) * channels;
  std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(height));
  // libwebp writes into our buffer: nothing of its own to free afterwards.
  config.output.colorspace = alpha ? MODE_RGBA : MODE_RGB;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = pixels.data();
  config.output.u.RGBA.stride = static_cast<int>(stride);
  config.output.u.RGBA.size = pixels.size();
  const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) return DecodeFailure{StatusReason(status)};
  if (!alpha) {
    picture.layout = PixelLayout::Rgb;
    picture.rgb = std::move(pixels);
    return picture;
  }
  TakeRgba(picture, std::move(pixels));
  return picture;
}

struct DemuxDeleter {
  void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};

// An animation's first frame on the animation's canvas. A frame that covers
// the canvas is the picture (and may shrink); a smaller one sits at its
// offset, with nothing around it.
DecodeResult DecodeFirstFrame(ByteSpan bytes, std::int32_t min_width, std::int32_t min_height) {
  const WebPData data{bytes.data(), bytes.size()};
  const std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(WebPDemux(&data));
  if (!demux) return DecodeFailure{"WebP: animation container damaged or cut short"};
  const auto canvas_width = static_cast<std::int32_t>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH));
  const auto canvas_height = static_cast<std::int32_t>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT));
  WebPIterator frame;
  if (!WebPDemuxGetFrame(demux.get(), 1, &frame)) return DecodeFailure{"WebP: animation without frames"};
  const ByteSpan frame_bytes(frame.fragment.bytes, frame.fragment.size);
  const std::int32_t x = frame.x_offset, y = frame.y_offset, width = frame.width, height = frame.height;
  WebPDemuxReleaseIterator(&frame);
  if (x == 0 && y == 0 && width == canvas_width && height == canvas_height) {
    std::int32_t out_width = 0, out_height = 0;
    ShrunkSize(width, height, min_width, min_height, out_width, out_height);
    return DecodeStill(frame_bytes, out_width, out_height);
  }
  // The demuxer has checked that the frame lies within the canvas.
  if (!PictureSizeAllowed(canvas_width, canvas_height, kRgbaBytes)) return DecodeFailure{"WebP: picture too large"};
  DecodeResult decoded = DecodeStill(frame_bytes, width, height);
  if (!decoded) return decoded;
  const DecodedPicture& part = *decoded;
  DecodedPicture picture;
  picture.format = PictureFormat::Webp;
  picture.layout = PixelLayout::RgbAlpha;
  picture.width = canvas_width;
  picture.height = canvas_height;
  const std::size_t count = static_cast<std::size_t>(canvas_width) * static_cast<std::size_t>(canvas_height);
  picture.rgb.assign(count * 3, 0);
  picture.alpha.assign(count, 0);
  for (std::int32_t row = 0; row < height; ++row) {
    const std::size_t from = static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
    const std::size_t to =
        static_cast<std::size_t>(y + row) * static_cast<std::size_t>(canvas_width) + static_cast<std::size_t>(x);
    std::copy_n(part.rgb.data() + from * 3, static_cast<std::size_t>(width) * 3, picture.rgb.data() + to * 3);
    if (part.HasAlpha())
      std::copy_n(part.alpha.data() + from, width, picture.alpha.data() + to);
    else
      std::fill_n(picture.alpha.data() + to, width, kOpaque);
  }
  return picture;
}

}  // namespace

DecodeResult DecodeWebp(ByteSpan bytes, std::int32_t min_width, std::int32_t min_height) {
  WebPBitstreamFeatures features;
  const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
  if (status != VP8_STATUS_OK) return DecodeFailure{StatusReason(status)};
  if (features.width <= 0 || features.height <= 0) return DecodeFailure{"WebP: zero width or height"};
  if (features.has_animation) return DecodeFirstFrame(bytes, min_width, min_height);
  std::int32_t width = 0, height = 0;
  ShrunkSize(features.width, features.height, min_width, min_height, width, height);
  return DecodeStill(bytes, width, height);
}

}  // namespace canvas
