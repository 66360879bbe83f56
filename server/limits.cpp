/*
 * Turns the Limits into the aligned lines that --help prints, and reads a byte size given on the
 * command line. Bytes picks the largest binary unit that divides the value exactly, so 20971520
 * shows as "20 MiB" while 1536 stays "1536 bytes".
 */
#include "server/limits.h"

#include <charconv>
#include <cstdint>
#include <string_view>
#include <utility>

namespace server {
namespace {

std::string Bytes(std::size_t n) {
  if (n >= (std::size_t{1} << 20) && n % (std::size_t{1} << 20) == 0) return std::to_string(n >> 20) + " MiB";
  if (n >= (std::size_t{1} << 10) && n % (std::size_t{1} << 10) == 0) return std::to_string(n >> 10) + " KiB";
  return std::to_string(n) + " bytes";
}

std::string Seconds(std::chrono::seconds s) { return std::to_string(s.count()) + " s"; }

}  // namespace

std::string DescribeLimits(const Limits& limits) {
  std::string text = "Limits:\n";
  const auto line = [&text](std::string_view what, const std::string& value) {
    text += "  ";
    text += what;
    // Pads each label to column 24; the subtraction is unsigned, so every label passed here must
    // be at most 24 characters.
    text.append(24 - what.size(), ' ');
    text += value + "\n";
  };
  line("request body", Bytes(limits.max_body) + " (--max-body)");
  line("request line + headers", Bytes(limits.max_header));
  line("headers read within", Seconds(limits.header_timeout));
  line("body read within", Seconds(limits.body_timeout));
  line("idle keep-alive", Seconds(limits.idle_timeout));
  line("answer written within", Seconds(limits.write_timeout));
  line("open connections", std::to_string(limits.max_connections) + " (--max-connections)");
  line("shutdown grace", Seconds(limits.shutdown_grace) + " after SIGTERM");
  return text;
}

bool ParseByteSize(std::string_view text, std::size_t& bytes) {
  std::size_t shift = 0;
  // Matches one suffix, case-sensitive and with no space before it: "512KiB" leaves "512" with a
  // shift of 10.
  for (const auto& [suffix, s] : {std::pair<std::string_view, std::size_t>{"GiB", 30}, {"MiB", 20}, {"KiB", 10}}) {
    if (text.ends_with(suffix)) {
      text.remove_suffix(suffix.size());
      shift = s;
      break;
    }
  }
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Rejects a suffix alone ("MiB" leaves nothing) and any text after the digits, such as "20 MiB"
  // or "1.5GiB".
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
  // Refuses a value whose shift would lose high bits; with a 64-bit size_t, "GiB" accepts at most
  // 2^34 - 1.
  if (value > (SIZE_MAX >> shift)) return false;
  bytes = value << shift;
  return true;
}

}  // namespace server
