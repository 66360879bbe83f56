#pragma once
// The files of the web page, built into the program from server/page/.
#include <cstdint>
#include <span>
#include <string_view>

namespace server {

struct PageFile {
  std::string_view path;  // "/index.html"
  std::string_view content_type;
  std::span<const std::uint8_t> bytes;
};

std::span<const PageFile> PageFiles();

// The Content-Security-Policy the page's files are sent with: the page loads
// its own scripts and style sheet, the cards and samples, and pictures it made
// itself (blob:); nothing inline, nothing from elsewhere, and no framing.
inline constexpr std::string_view kPagePolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' blob: data:; connect-src 'self'; "
    "form-action 'self'; base-uri 'none'; frame-ancestors 'none'";

}  // namespace server
