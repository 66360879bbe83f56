#pragma once
// The picture files showcard-cli writes, chosen by the output's name: the
// card's formats (save/card_file.h) and a decoded picture as a BMP.
#include <cstdint>

#include "platform/files.h"
#include "save/card_file.h"

namespace cli {

// The card's formats, under the name the command line has always used.
using FileFormat = save::CardFormat;

// A 24-bit bottom-up BMP of RGB rows, top row first.
platform::Bytes EncodeBmp(const std::uint8_t* rgb, std::int32_t width, std::int32_t height);

}  // namespace cli
