#pragma once
// The text of a batch table as people save it: UTF-8 (with or without a
// byte-order mark), UTF-16 ("Unicode text", always with a mark) or GBK (what
// a spreadsheet on a Chinese Windows saves as CSV). Read into UTF-8.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cli {

enum class TableEncoding { Utf8, Gbk, Utf16 };

// "utf-8", "gbk" or "utf-16" (any case) as --encoding names them.
std::optional<TableEncoding> TableEncodingNamed(std::string_view name);
const char* TableEncodingName(TableEncoding encoding);

struct TableText {
  std::string utf8;
  TableEncoding encoding = TableEncoding::Utf8;
  // No byte-order mark told the encoding and none was chosen, and the bytes
  // read differently in UTF-8 and GBK (plain ASCII reads the same in both).
  bool guessed = false;
};

// The bytes as UTF-8. By the file: a UTF-8 or UTF-16 (LE or BE) byte-order
// mark, else UTF-8 when every byte forms UTF-8, else GBK. A `chosen`
// encoding overrides (UTF-16 then follows a mark's byte order, else takes
// little-endian). UTF-8 is passed on as it is, malformed bytes included, for
// each cell to be checked; GBK bytes that form no character and unpaired
// UTF-16 surrogates become U+FFFD. Returns the reason for bytes that cannot
// be UTF-16 at all (an odd count).
std::optional<std::string> DecodeTableText(std::span<const std::uint8_t> bytes, std::optional<TableEncoding> chosen,
                                           TableText& out);

// Whether the bytes are well-formed UTF-8 (no overlong forms or surrogates).
bool IsValidUtf8(std::string_view bytes);

}  // namespace cli
