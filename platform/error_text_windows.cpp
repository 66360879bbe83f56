/*
 * Turns an error code into UTF-8 text: a system-category code goes through FormatMessageW with its
 * trailing line breaks, blanks and full stops (the ideographic one too) trimmed, while other
 * categories, or a system code with no message, fall back to the standard message.
 */
#include <windows.h>

#include "platform/error_text.h"

namespace platform {
namespace {

std::string Utf8FromWide(const wchar_t* wide, int units) {
  if (units <= 0) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, units, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, units, out.data(), n, nullptr, nullptr);
  return out;
}

// The system's message for an error code in the user's language, asked for
// in UTF-16: the narrow forms come in the ANSI code page.
std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD units =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (units == 0 || !text) return {};
  DWORD kept = units;
  // Trims from the end only, so "Access is denied.\r\n" keeps any inner full stops and ends at
  // "denied".
  while (kept > 0 && (text[kept - 1] == L'\r' || text[kept - 1] == L'\n' || text[kept - 1] == L' ' ||
                      text[kept - 1] == L'.' || text[kept - 1] == L'\x3002'))
    --kept;
  std::string out = Utf8FromWide(text, static_cast<int>(kept));
  // FormatMessageW allocated this buffer itself, so it is freed here once copied.
  LocalFree(text);
  return out;
}

}  // namespace

std::string ErrorText(const std::error_code& error) {
  if (!error) return {};
  if (error.category() == std::system_category()) {
    std::string text = SystemMessage(static_cast<DWORD>(error.value()));
    if (!text.empty()) return text;
  }
  return error.message();
}

}  // namespace platform
