#pragma once
// One HTTP exchange as the handler sees it: no socket, no parser, only what
// was asked and what to answer. The session code fills a Request from the
// wire and writes the Response back.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

using Header = std::pair<std::string, std::string>;

struct Request {
  std::string method;  // "GET", "HEAD", "POST", ...
  std::string target;  // "/card.jpg?nickname=..." as sent
  std::vector<Header> headers;
  std::string body;

  // The first header of that name (any case), or "" when there is none.
  std::string_view HeaderValue(std::string_view name) const;
};

struct Response {
  int status = 200;
  std::vector<Header> headers;  // Content-Length and Date are the session's
  std::string body;
  // What the request was for, as the metrics and the access log name it:
  // "/card.jpg", "/samples/:name", "other" ...
  std::string route = "other";

  void Set(std::string name, std::string value) { headers.emplace_back(std::move(name), std::move(value)); }
  std::string_view HeaderValue(std::string_view name) const;
};

// A one-line error answer in plain text.
Response ErrorResponse(int status, std::string_view message);

}  // namespace server
