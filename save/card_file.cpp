/*
 * Turns a card snapshot, the bytes of a 24-bit BMP file, into the bytes of a BMP, PNG or JPEG card
 * file. It also maps format names and file extensions to a format and picks the first free
 * numbered file name. BMP is the snapshot copied, and JPEG goes through the converter's
 * EncodeAsJpeg with kCardJpeg. PNG decodes the snapshot with the converter's BMP reader and hands
 * the RGB pixels to libpng's simplified write interface. Failures come back as canvas::Error
 * values rather than exceptions.
 */
#include "save/card_file.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <new>

#include "save/source_readers.h"

namespace save {
namespace {

std::string Lowercase(std::string_view text) {
  std::string out(text);
  // The lambda takes unsigned char so that tolower stays defined for bytes above 127.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

png_uint_32 PngFormat(int channels) {
  switch (channels) {
    case 1: return PNG_FORMAT_GRAY;
    case 4: return PNG_FORMAT_RGBA;
    // EncodePng has already rejected every count but 1, 3 and 4, so the default stands for 3.
    default: return PNG_FORMAT_RGB;
  }
}

}  // namespace

std::optional<CardFormat> CardFormatNamed(std::string_view name) {
  const std::string n = Lowercase(name);
  if (n == "bmp") return CardFormat::Bmp;
  if (n == "png") return CardFormat::Png;
  if (n == "jpg" || n == "jpeg") return CardFormat::Jpeg;
  return std::nullopt;
}

std::optional<CardFormat> CardFormatOfPath(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t separator = path.find_last_of("/\\");
  // A dot before the last slash or backslash belongs to a folder name: "a.d/file" has no
  // extension, while "a/card.PNG" gives "PNG" and so Png.
  if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator)) return std::nullopt;
  return CardFormatNamed(path.substr(dot + 1));
}

canvas::ErrorOr<std::vector<std::uint8_t>> EncodePng(const std::uint8_t* pixels, std::int32_t width,
                                                     std::int32_t height, int channels) {
  if (width < 1 || height < 1 || (channels != 1 && channels != 3 && channels != 4))
    return canvas::Error{"PNG: no picture to encode"};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PngFormat(channels);
  // Rows are packed without padding: a 5-pixel RGB row is 15 bytes.
  const png_int_32 stride = width * channels;
  std::vector<std::uint8_t> out;
  png_alloc_size_t size = 0;
  // The first call measures, the second writes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, stride, nullptr))
    return canvas::Error{std::string("PNG: ") + image.message};
  try {
    // The buffer gets the measured length, and running out of memory becomes an error value after
    // the image state is released.
    out.resize(size);
  } catch (const std::bad_alloc&) {
    png_image_free(&image);
    return canvas::Error{"PNG: out of memory"};
  }
  const bool written = png_image_write_to_memory(&image, out.data(), &size, 0, pixels, stride, nullptr) != 0;
  png_image_free(&image);
  if (!written) return canvas::Error{std::string("PNG: ") + image.message};
  // The second call stores the length actually written in size, so the vector is trimmed to it.
  out.resize(size);
  return out;
}

canvas::ErrorOr<std::vector<std::uint8_t>> EncodeCardFile(std::span<const std::uint8_t> snapshot, CardFormat format) {
  if (snapshot.empty()) return canvas::Error{"no snapshot of the card"};
  try {
    switch (format) {
      // The snapshot already is a BMP file, so it is copied unchanged.
      case CardFormat::Bmp: return std::vector<std::uint8_t>(snapshot.begin(), snapshot.end());
      case CardFormat::Jpeg: {
        std::vector<std::uint8_t> jpeg;
        // The converter's own path, so a card file is what converting the snapshot gives.
        Conversion converted = EncodeAsJpeg(snapshot, kCardJpeg, jpeg);
        // TakeError moves the converter's reason out, so the caller sees the same words a
        // conversion would give.
        if (!converted) return std::move(converted).TakeError();
        return jpeg;
      }
      case CardFormat::Png: {
        canvas::DecodedPicture picture;
        // Only what the converter's BMP reader accepts as a 24-bit BMP gets through, and its
        // decoded three-channel pixels go straight to EncodePng.
        if (ReadBmpSource(snapshot, picture) != ReadOutcome::Decoded)
          return canvas::Error{"the snapshot is not a 24-bit BMP"};
        return EncodePng(picture.rgb.data(), picture.width, picture.height, 3);
      }
    }
  } catch (const std::bad_alloc&) {
    return canvas::Error{"out of memory"};
  }
  // Reached only for a format value outside the three enumerators.
  return canvas::Error{"unknown card format"};
}

std::string NumberedCardName(std::int32_t n) { return "IMG" + std::to_string(n) + ".jpg"; }

NumberedCard CreateNumberedCard(std::int32_t first,
                                const std::function<platform::CreateResult(const std::string& name)>& create) {
  // Example: with first = 7 and IMG7.jpg and IMG8.jpg taken, create is offered IMG7.jpg, IMG8.jpg
  // and then IMG9.jpg; if that is Created, the result is {9, Created}.
  for (std::int32_t n = first;; ++n) {
    const platform::CreateResult created = create(NumberedCardName(n));
    // At the largest int32 the search stops instead of overflowing and returns AlreadyExists if
    // that name is taken too.
    if (created != platform::CreateResult::AlreadyExists || n == std::numeric_limits<std::int32_t>::max())
      return NumberedCard{n, created};
  }
}

}  // namespace save
