#pragma once
// Stepping over the characters of a GBK text (code page 936), for the window:
// the bytes FocusAndSelect selects, and how much of an insertion fits a box.
#include <cstddef>
#include <string_view>
#include <type_traits>

namespace app {

// Whether `byte` starts a two-byte character. Only 0x81..0xFE do; 0x80 is the
// euro sign, a character of its own.
constexpr bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// The width in bytes of the character at byte `i` (1 or 2). A lead byte that
// is the text's last byte counts as one character of one byte.
std::size_t GbkCharacterWidth(std::string_view gbk, std::size_t i);

// The number of bytes from `start` that hold whole characters and come to
// at most `max_bytes`, cut off at the end of the text. `start` must be on a
// character boundary.
std::size_t WholeCharacterBytes(std::string_view gbk, std::size_t start, std::size_t max_bytes);

// The number of characters in the text.
std::size_t GbkCharacterCount(std::string_view gbk);

// The UTF-16 units of the first `code_points` code points of `text` (a
// surrogate pair is one code point), or all of it when it has fewer. Each
// code point of a text becomes exactly one character of its GBK form (one
// GBK cannot hold becomes one "?"), so this turns a count of GBK characters
// back into a position in the toolkit's own text.
template <typename Unit>
std::size_t Utf16Units(std::basic_string_view<Unit> text, std::size_t code_points) {
  static_assert(sizeof(Unit) == 2, "UTF-16 code units");
  std::size_t i = 0;
  for (std::size_t n = 0; n < code_points && i < text.size(); ++n) {
    const auto unit = static_cast<unsigned>(text[i]);
    const bool pair = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() &&
                      static_cast<unsigned>(text[i + 1]) >= 0xDC00 && static_cast<unsigned>(text[i + 1]) <= 0xDFFF;
    i += pair ? 2 : 1;
  }
  return i;
}

}  // namespace app
