/*
 * Walks GBK bytes one character at a time. A byte in 0x81..0xFE starts a two-byte character unless
 * it is the text's last byte.
 */
#include "app/gbk_text.h"

namespace app {

std::size_t GbkCharacterWidth(std::string_view gbk, std::size_t i) {
  return IsGbkLeadByte(static_cast<unsigned char>(gbk[i])) && i + 1 < gbk.size() ? 2 : 1;
}

std::size_t WholeCharacterBytes(std::string_view gbk, std::size_t start, std::size_t max_bytes) {
  std::size_t taken = 0;
  for (std::size_t i = start; i < gbk.size();) {
    const std::size_t width = GbkCharacterWidth(gbk, i);
    // A two-byte character that would go past max_bytes stops the walk, so a limit of 3 over two
    // such characters gives 2.
    if (taken + width > max_bytes) break;
    taken += width;
    i += width;
  }
  return taken;
}

std::size_t GbkCharacterCount(std::string_view gbk) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < gbk.size(); i += GbkCharacterWidth(gbk, i)) ++count;
  return count;
}

}  // namespace app
