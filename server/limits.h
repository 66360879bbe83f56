#pragma once
// Every limit the server keeps against its clients, set in one place; the
// command line may change some, and --help shows them all.
#include <chrono>
#include <cstddef>
#include <string>

namespace server {

struct Limits {
  // The largest request body (an avatar upload); a larger Content-Length is
  // refused before any of it is read, a chunked body as soon as it grows past.
  std::size_t max_body = std::size_t{20} << 20;
  // The request line and the headers together.
  std::size_t max_header = std::size_t{64} << 10;
  // From the first byte of a request to its last header: a client sending a
  // byte a second is dropped after this.
  std::chrono::seconds header_timeout{10};
  // The whole body, once the headers are in.
  std::chrono::seconds body_timeout{30};
  // A kept-alive connection waiting for its next request.
  std::chrono::seconds idle_timeout{60};
  // Writing one answer.
  std::chrono::seconds write_timeout{30};
  // Connections open at once; one more is closed as soon as it is accepted.
  std::size_t max_connections = 10000;
  // After SIGTERM, requests in flight get this long before the process ends.
  std::chrono::seconds shutdown_grace{9};
};

// The limits as lines for --help.
std::string DescribeLimits(const Limits& limits);

// "20MiB", "512KiB", "1048576" ... as bytes; false for anything else.
bool ParseByteSize(std::string_view text, std::size_t& bytes);

}  // namespace server
