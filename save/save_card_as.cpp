#include "save/save_card_as.h"

#include <png.h>

#include <new>
#include <string>

#include "canvas/take_snapshot.h"
#include "platform/file_ops.h"
#include "save/converter_picture.h"

namespace save {
namespace {

// "保存成功"
constexpr std::string_view kSuccessCaption = "\xB1\xA3\xB4\xE6\xB3\xC9\xB9\xA6";
// "恭喜您，保存成功！"
constexpr std::string_view kSuccessText = "\xB9\xA7\xCF\xB2\xC4\xFA\xA3\xAC\xB1\xA3\xB4\xE6\xB3\xC9\xB9\xA6\xA3\xA1";
// "保存失败"
constexpr std::string_view kFailureCaption = "\xB1\xA3\xB4\xE6\xCA\xA7\xB0\xDC";
// "名片截图为空，没有写入文件："
constexpr std::string_view kSnapshotEmptyText =
    "\xC3\xFB\xC6\xAC\xBD\xD8\xCD\xBC\xCE\xAA\xBF\xD5\xA3\xAC\xC3\xBB\xD3\xD0\xD0\xB4\xC8\xEB\xCE\xC4\xBC\xFE\xA3\xBA";
// "名片文件无法写入："
constexpr std::string_view kCardNotWrittenText = "\xC3\xFB\xC6\xAC\xCE\xC4\xBC\xFE\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB\xA3\xBA";
constexpr std::string_view kBlankLine = "\r\n\r\n";

// Save's settings: colour, quality 75, optimized coding, no smoothing.
constexpr JpegSettings kCardJpeg{false, 75, true, 0};

SaveOutcome Outcome(bool saved, SaveFailure failure, std::string_view text, std::string_view path) {
  SaveOutcome outcome;
  outcome.saved = saved;
  outcome.failure = failure;
  if (saved) outcome.card_path = std::string(path);
  outcome.caption = saved ? kSuccessCaption : kFailureCaption;
  outcome.message = std::string(text) + std::string(kBlankLine) + std::string(path);
  return outcome;
}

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

std::optional<std::vector<std::uint8_t>> EncodeCardFile(const canvas::PictureBytes& snapshot, CardFileType type) {
  try {
    // The converter's own reader, as Save's conversion of temp uses it.
    ConverterPicture picture;
    if (ReadBmpSource(snapshot, picture) != ReadOutcome::Decoded) return std::nullopt;
    ConverterPicture scratch;
    const ConverterPicture& rgb = PictureOfDepth(picture, 3, scratch);
    std::vector<std::uint8_t> out;
    const bool encoded = type == CardFileType::Jpeg ? EncodeJpeg(rgb, kCardJpeg, out) : EncodePng(rgb, out);
    if (!encoded || out.empty()) return std::nullopt;
    return out;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

SaveOutcome SaveSnapshotAs(const canvas::PictureBytes& snapshot, std::string_view path, CardFileType type) {
  if (snapshot.empty()) return Outcome(false, SaveFailure::SnapshotEmpty, kSnapshotEmptyText, path);
  const std::optional<std::vector<std::uint8_t>> bytes = EncodeCardFile(snapshot, type);
  if (!bytes || !platform::ReplaceFile(path, *bytes))
    return Outcome(false, SaveFailure::CardFileNotWritten, kCardNotWrittenText, path);
  return Outcome(true, SaveFailure::None, kSuccessText, path);
}

SaveOutcome SaveCardAs(const canvas::CardCanvas& canvas, std::string_view path, CardFileType type) {
  return SaveSnapshotAs(canvas::TakeSnapshot(canvas, 0, 0), path, type);
}

}  // namespace save
