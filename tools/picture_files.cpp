#include "tools/picture_files.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace cli {
namespace {

std::string Lowercase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<platform::Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

void PutLe16(platform::Bytes& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLe32(platform::Bytes& out, std::size_t at, std::uint32_t value) {
  PutLe16(out, at, value & 0xFFFF);
  PutLe16(out, at + 2, value >> 16);
}

}  // namespace

std::optional<FileFormat> FormatNamed(std::string_view name) {
  const std::string n = Lowercase(name);
  if (n == "bmp") return FileFormat::Bmp;
  if (n == "png") return FileFormat::Png;
  if (n == "jpg" || n == "jpeg") return FileFormat::Jpeg;
  return std::nullopt;
}

std::optional<FileFormat> FormatOfPath(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t separator = path.find_last_of("/\\");
  if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator)) return std::nullopt;
  return FormatNamed(path.substr(dot + 1));
}

platform::Bytes EncodePng(const std::uint8_t* pixels, std::int32_t width, std::int32_t height, int channels) {
  platform::Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return {};
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, &AppendToBytes, &FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
  for (std::int32_t y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * stride));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

platform::Bytes EncodeBmp(const std::uint8_t* rgb, std::int32_t width, std::int32_t height) {
  constexpr std::size_t kFileHeaderSize = 14;
  constexpr std::size_t kInfoHeaderSize = 40;
  constexpr std::size_t kPixelsOffset = kFileHeaderSize + kInfoHeaderSize;
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t stride = (w * 3 + 3) / 4 * 4;
  const std::size_t image_size = stride * static_cast<std::size_t>(height);
  if (kPixelsOffset + image_size > 0xFFFFFFFFu) return {};
  platform::Bytes out(kPixelsOffset + image_size, 0);
  out[0] = 'B';
  out[1] = 'M';
  PutLe32(out, 2, static_cast<std::uint32_t>(out.size()));
  PutLe32(out, 10, kPixelsOffset);
  PutLe32(out, 14, kInfoHeaderSize);
  PutLe32(out, 18, static_cast<std::uint32_t>(width));
  PutLe32(out, 22, static_cast<std::uint32_t>(height));
  PutLe16(out, 26, 1);   // planes
  PutLe16(out, 28, 24);  // bits per pixel
  PutLe32(out, 34, static_cast<std::uint32_t>(image_size));
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* src = rgb + static_cast<std::size_t>(y) * w * 3;
    std::uint8_t* dst = out.data() + kPixelsOffset + static_cast<std::size_t>(height - 1 - y) * stride;
    for (std::size_t x = 0; x < w; ++x) {  // BMP keeps blue, green, red
      dst[x * 3] = src[x * 3 + 2];
      dst[x * 3 + 1] = src[x * 3 + 1];
      dst[x * 3 + 2] = src[x * 3];
    }
  }
  return out;
}

}  // namespace cli
