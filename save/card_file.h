#pragma once
// The card as a file, the one way every front end writes it: the formats a
// card is written in, the JPEG settings every card file is encoded with, the
// encoder, and the numbered names IMG<n>.jpg a save picks. The window's Save
// and Save as, the command line, batch and the server all come here, so
// that the same card gives the same bytes whoever writes it.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/error_or.h"
#include "platform/files.h"
#include "save/convert_to_jpeg.h"

namespace save {

enum class CardFormat { Bmp, Png, Jpeg };

// Every card file's JPEG: colour, quality 75, Huffman tables optimized for
// the picture, no smoothing.
inline constexpr JpegSettings kCardJpeg{.grayscale = false, .quality = 75, .optimize_coding = true, .smoothing = 0};

// "bmp", "png", "jpg" or "jpeg" (any case); nothing for another name.
std::optional<CardFormat> CardFormatNamed(std::string_view name);
// The format a file name's extension asks for; nothing for another or none.
std::optional<CardFormat> CardFormatOfPath(std::string_view path);

// The card file's bytes from a snapshot (the bytes of a 24-bit BMP file, as
// canvas::TakeSnapshot gives them): BMP the snapshot itself, JPEG through the
// converter with kCardJpeg, PNG lossless RGB. Or why there are none.
canvas::ErrorOr<std::vector<std::uint8_t>> EncodeCardFile(std::span<const std::uint8_t> snapshot, CardFormat format);

// A PNG of 8-bit rows, top row first, without gaps: 1 channel gray, 3 RGB,
// 4 RGBA (not premultiplied). Or why there is none.
canvas::ErrorOr<std::vector<std::uint8_t>> EncodePng(const std::uint8_t* pixels, std::int32_t width,
                                                     std::int32_t height, int channels);

// "IMG" + n + ".jpg", n in plain decimal.
std::string NumberedCardName(std::int32_t n);

// Where the search for a free numbered name stopped: the number, and what
// creating its file gave (Created, or Failed with the creator's reason kept
// by the caller; AlreadyExists only when no number was left).
struct NumberedCard {
  std::int32_t number = 0;
  platform::CreateResult created = platform::CreateResult::Failed;
};

// Offers NumberedCardName(n) for n = first, first + 1, ... to `create`, which
// makes that file exclusively. A name that is taken (AlreadyExists: a file or
// a folder, made by this process or another) moves on to the next number;
// any other answer ends the search. So two saves into one folder can never
// pick the same name.
NumberedCard CreateNumberedCard(std::int32_t first,
                                const std::function<platform::CreateResult(const std::string& name)>& create);

}  // namespace save
