#include "save/save_card_as.h"

#include <png.h>

#include <new>

#include "canvas/take_snapshot.h"
#include "save/convert_to_jpeg.h"
#include "save/converter_picture.h"

namespace save {
namespace {

// Save's settings, so that the same card gives the same bytes.
constexpr JpegSettings kCardJpeg{.grayscale = false, .quality = 75, .optimize_coding = true, .smoothing = 0};

bool EncodePng(const ConverterPicture& picture, std::vector<std::uint8_t>& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = picture.channels == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
  const png_int_32 stride = picture.width * picture.channels;
  png_alloc_size_t size = 0;
  // The first call measures, the second writes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.pixels.data(), stride, nullptr)) return false;
  out.resize(size);
  const bool written =
      png_image_write_to_memory(&image, out.data(), &size, 0, picture.pixels.data(), stride, nullptr) != 0;
  png_image_free(&image);
  if (!written) return false;
  out.resize(size);
  return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodeCardFile(std::span<const std::uint8_t> snapshot, CardFileType type) {
  std::vector<std::uint8_t> out;
  try {
    if (type == CardFileType::Jpeg) {
      // The very call Save makes on its snapshot.
      if (EncodeAsJpeg(snapshot, kCardJpeg, out) != ConversionOk) return std::nullopt;
    } else {
      ConverterPicture picture;
      if (ReadBmpSource(snapshot, picture) != ReadOutcome::Decoded) return std::nullopt;
      ConverterPicture scratch;
      if (!EncodePng(PictureOfDepth(picture, 3, scratch), out)) return std::nullopt;
    }
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

SaveOutcome SaveSnapshotAs(std::span<const std::uint8_t> snapshot, const platform::Path& path, CardFileType type) {
  const std::optional<std::vector<std::uint8_t>> bytes = EncodeCardFile(snapshot, type);
  if (!bytes) return SaveOutcome{SaveFailure::CardNotEncoded, path, {}};
  std::error_code error;
  if (!platform::ReplaceFile(path, *bytes, &error)) return SaveOutcome{SaveFailure::CardFileNotWritten, path, error};
  return SaveOutcome{SaveFailure::None, path, {}};
}

SaveOutcome SaveCardAs(const canvas::CardCanvas& canvas, const platform::Path& path, CardFileType type) {
  return SaveSnapshotAs(canvas::TakeSnapshot(canvas, 0, 0), path, type);
}

}  // namespace save
