/*
 * Splits a request target at its first "?" into a percent-decoded path and an ordered list of
 * decoded query parameters, and percent-encodes text as a query value. The path and each name and
 * value go through Decode, which reports the first bad escape by its byte position.
 */
#include "server/query.h"

namespace server {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes `part` (which starts at byte `offset` of its whole) into `out`.
std::optional<std::string> Decode(std::string_view part, bool plus_is_blank, std::string_view where, std::size_t offset,
                                  std::string& out) {
  out.clear();
  out.reserve(part.size());
  for (std::size_t i = 0; i < part.size(); ++i) {
    const char c = part[i];
    if (c == '%') {
      // A "%" needs two hex digits after it, so "%4" at the end is refused. The byte reported is
      // one-based, counted from the start of the target for the path or of the raw query:
      // "/a?x=%zz" gives byte 3.
      const int high = i + 1 < part.size() ? HexValue(part[i + 1]) : -1;
      const int low = i + 2 < part.size() ? HexValue(part[i + 2]) : -1;
      if (high < 0 || low < 0)
        return "bad percent escape in the " + std::string(where) + " at byte " + std::to_string(offset + i + 1);
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else if (c == '+' && plus_is_blank) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadTarget(std::string_view target, Target& out) {
  out = Target{};
  if (target.empty() || target.front() != '/') return std::string("the target must start with \"/\"");
  const std::size_t mark = target.find('?');
  const std::string_view path = target.substr(0, mark);
  if (auto reason = Decode(path, false, "path", 0, out.path)) return reason;
  if (mark == std::string_view::npos) return std::nullopt;
  // raw_query views `target`, so it is valid only as long as the caller's text is.
  out.raw_query = target.substr(mark + 1);
  std::size_t at = mark + 1;
  // Pairs are split at every "&", and empty ones, as from "a&&b" or a trailing "&", are skipped. A
  // pair without "=" gets an empty value.
  while (at <= target.size()) {
    std::size_t end = target.find('&', at);
    if (end == std::string_view::npos) end = target.size();
    const std::string_view pair = target.substr(at, end - at);
    if (!pair.empty()) {
      const std::size_t equals = pair.find('=');
      std::string name;
      std::string value;
      if (auto reason = Decode(pair.substr(0, equals), true, "query", at - mark - 1, name)) return reason;
      if (equals != std::string_view::npos)
        if (auto reason = Decode(pair.substr(equals + 1), true, "query", at - mark + equals, value)) return reason;
      out.parameters.emplace_back(std::move(name), std::move(value));
    }
    at = end + 1;
  }
  return std::nullopt;
}

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
        b == '_' || b == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

}  // namespace server
