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

}  // namespace server
