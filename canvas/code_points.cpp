/*
 * Decodes UTF-8 without checking continuation bytes: the lead byte alone sets each sequence's
 * length.
 */
#include "canvas/code_points.h"

namespace canvas {

std::u32string CodePoints(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // Continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up count as one-byte sequences.
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    // For example, a lone 0xE4 as the last byte becomes code point 0xE4.
    if (i + len > utf8.size()) len = 1;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(cp);
    i += len;
  }
  return out;
}

}  // namespace canvas
