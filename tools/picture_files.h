#pragma once
// The picture files showcard-cli writes, chosen by the output's name.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/files.h"

namespace cli {

enum class FileFormat { Bmp, Png, Jpeg };

// "bmp", "png", "jpg" or "jpeg" (any case); nothing for another name.
std::optional<FileFormat> FormatNamed(std::string_view name);

// The format a file name's extension asks for; nothing for another or none.
std::optional<FileFormat> FormatOfPath(std::string_view path);

// A PNG of 8-bit RGB (3 channels) or RGBA (4) rows, top row first.
platform::Bytes EncodePng(const std::uint8_t* pixels, std::int32_t width, std::int32_t height, int channels);

// A 24-bit bottom-up BMP of RGB rows, top row first.
platform::Bytes EncodeBmp(const std::uint8_t* rgb, std::int32_t width, std::int32_t height);

}  // namespace cli
