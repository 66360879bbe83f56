// Any request goes through the server's handler, in memory: the first byte
// picks the method (G GET, H HEAD, P POST, anything else DELETE), the bytes up to the first line break are the target,
// a second line an If-None-Match value, the rest the body. No answer may be a server error, and every answer must be a
// well-formed one.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "server/handler.h"

namespace {

const server::SampleShelf& Samples() {
  static const server::SampleShelf shelf = [] {
    server::SampleShelf loaded;
    server::SampleShelf::Load(SHOWCARD_SAMPLES, std::size_t{1} << 20, loaded);
    return loaded;
  }();
  return shelf;
}

std::string_view Line(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  const std::string_view line = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static server::Metrics metrics;
  static server::CardRenderer renderer;
  server::Request request;
  request.method = data[0] == 'G' ? "GET" : data[0] == 'H' ? "HEAD" : data[0] == 'P' ? "POST" : "DELETE";
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  request.target = Line(rest);
  request.headers.emplace_back("If-None-Match", std::string(Line(rest)));
  request.body = rest;

  const server::HandlerSetup setup{&Samples(), &metrics, "fuzz"};
  const server::Response response = server::Handle(setup, request, server::RendersCard(request) ? &renderer : nullptr);
  if (response.status < 200 || response.status >= 500) __builtin_trap();
  if (response.status != 304 && response.HeaderValue("Content-Type").empty()) __builtin_trap();
  if (response.status >= 400 && (response.body.empty() || response.body.find('\n') != response.body.size() - 1))
    __builtin_trap();  // one line of text
  return 0;
}
