/*
 * Looks up headers by name, ignoring ASCII case, for requests and responses alike, and builds the
 * plain-text error answers the handler returns.
 */
#include "server/exchange.h"

#include <algorithm>
#include <cctype>

namespace server {
namespace {

// Lengths are compared first. The unsigned char cast keeps bytes above 0x7F inside tolower's valid
// argument range.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Returns the first match only. The view points into that header's own string, so it stays valid
// only while the headers are left unchanged.
std::string_view Find(const std::vector<Header>& headers, std::string_view name) {
  for (const Header& h : headers)
    if (SameName(h.first, name)) return h.second;
  return {};
}

}  // namespace

std::string_view Request::HeaderValue(std::string_view name) const { return Find(headers, name); }

std::string_view Response::HeaderValue(std::string_view name) const { return Find(headers, name); }

Response ErrorResponse(int status, std::string_view message) {
  Response response;
  response.status = status;
  response.Set("Content-Type", "text/plain; charset=utf-8");
  response.Set("Cache-Control", "no-store");
  response.body = std::string(message) + "\n";
  return response;
}

}  // namespace server
