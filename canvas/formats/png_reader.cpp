/*
 * Reads PNG through libpng's simplified png_image interface in two stages: the constructor begins
 * a read from memory, which fills the header fields that the accessors report, and one call to
 * Read or ReadLinear finishes the decode into the caller's buffer. The opened flag is set only by
 * a successful begin, and the first finishing call clears it.
 */
#include "canvas/formats/png_reader.h"

#include <png.h>

#include <algorithm>
#include <array>

namespace canvas {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

}  // namespace

struct PngReader::Image {
  png_image image{};
  bool opened = false;
  ~Image() { png_image_free(&image); }
};

PngReader::PngReader(ByteSpan bytes) : image_(std::make_unique<Image>()) {
  // libpng refuses a png_image whose version field is not set before the read begins.
  image_->image.version = PNG_IMAGE_VERSION;
  image_->opened = !bytes.empty() && png_image_begin_read_from_memory(&image_->image, bytes.data(), bytes.size()) != 0;
}

PngReader::~PngReader() = default;

bool PngReader::HasSignature(ByteSpan bytes) {
  return bytes.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

bool PngReader::Opened() const { return image_->opened; }
std::uint32_t PngReader::Width() const { return image_->image.width; }
std::uint32_t PngReader::Height() const { return image_->image.height; }
bool PngReader::HasColor() const { return (image_->image.format & PNG_FORMAT_FLAG_COLOR) != 0; }
bool PngReader::HasAlpha() const { return (image_->image.format & PNG_FORMAT_FLAG_ALPHA) != 0; }
bool PngReader::HasSixteenBits() const { return (image_->image.format & PNG_FORMAT_FLAG_LINEAR) != 0; }

bool PngReader::Read(Pixels pixels, std::uint8_t* out, Rgb background) {
  if (!image_->opened) return false;
  // Cleared before decoding, so a second call returns false whether this one succeeds or fails.
  image_->opened = false;
  png_image& image = image_->image;
  image.format = pixels == Pixels::Gray ? PNG_FORMAT_GRAY : pixels == Pixels::Rgb ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
  const png_color color{background.r, background.g, background.b};
  // Rgba passes no background, so the alpha is kept; a row stride of 0 asks libpng for packed
  // rows.
  return png_image_finish_read(&image, pixels == Pixels::Rgba ? nullptr : &color, out, 0, nullptr) != 0;
}

}  // namespace canvas

namespace canvas {

bool PngReader::ReadLinear(Pixels pixels, std::uint16_t* out) {
  // Gray is refused before opened is cleared, so the reader can still be read with Read.
  if (!image_->opened || pixels == Pixels::Gray) return false;
  image_->opened = false;
  png_image& image = image_->image;
  image.format = pixels == Pixels::Rgb ? PNG_FORMAT_LINEAR_RGB : PNG_FORMAT_LINEAR_RGB_ALPHA;
  return png_image_finish_read(&image, nullptr, out, 0, nullptr) != 0;
}

}  // namespace canvas
