#pragma once
// The request target split into its path and query parameters, with
// percent escapes (and "+" for a blank in the query) decoded. Beast reads
// the request line; what the target means is ours to read.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

struct Target {
  std::string path;                                             // decoded: "/samples/01.jpg"
  std::vector<std::pair<std::string, std::string>> parameters;  // decoded, in order
  std::string_view raw_query;                                   // as sent, without "?"
};

// The parts of `target`, or why it cannot be read:
// `bad percent escape in the query at byte 7`.
std::optional<std::string> ReadTarget(std::string_view target, Target& out);

// A text as a query value: everything but unreserved characters escaped.
std::string PercentEncode(std::string_view text);

}  // namespace server
