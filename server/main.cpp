// showcard-server: cards by URL, over HTTP/1.1.
#include <sched.h>
#include <sys/resource.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <csignal>
#include <cstdio>
#include <thread>

#include <CLI/CLI.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/signal_set.hpp>

#include "app/run_directory.h"
#include "app/sample_folder.h"
#include "platform/files.h"
#include "server/http_server.h"

namespace {

constexpr std::string_view kProgram = "showcard-server";

void Complain(const std::string& text) { std::fprintf(stderr, "%s: %s\n", kProgram.data(), text.c_str()); }

// "127.0.0.1:8080", "[::1]:8080" or ":8080" (every address).
bool ReadListen(const std::string& text, boost::asio::ip::tcp::endpoint& endpoint) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  std::string host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  std::int64_t port = 0;
  if (card::ReadWholeNumber(text.substr(colon + 1), 0, 65535, port)) return false;
  boost::system::error_code error;
  const auto address = host.empty() ? boost::asio::ip::address(boost::asio::ip::address_v6::any())
                                    : boost::asio::ip::make_address(host, error);
  if (error) return false;
  endpoint = {address, static_cast<unsigned short>(port)};
  return true;
}

// Every connection is a file descriptor; the usual soft limit of 1024 would
// cap the connections far below what the server can hold.
void RaiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// The cores this process may run on: taskset, a container or a unit's
// CPUAffinity may give it fewer than the machine has, and a worker per
// machine core would then queue threads on the same cores.
unsigned UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// QQshow beside the program (a build's dist/), else the installed copy.
std::filesystem::path DefaultSamples() {
  const platform::Path run_directory = app::DetermineRunDirectory();
  const auto is_folder = [](const std::filesystem::path& p) {
    std::error_code error;
    return std::filesystem::is_directory(p, error);
  };
  if (auto installed = app::InstalledSampleFolder(run_directory, SHOWCARD_SAMPLES_FROM_BINDIR, is_folder))
    return *installed;
  return run_directory / "QQshow";
}

int Run(int argc, char** argv) {
  server::Limits limits;
  std::string listen = "127.0.0.1:8080";
  std::string max_body;
  unsigned threads = UsableCores();
  std::string samples_folder;

  CLI::App program{"showcard-server makes showcard cards by URL, over HTTP/1.1.", std::string(kProgram)};
  program.set_version_flag("--version", std::string(kProgram) + " " SHOWCARD_VERSION);
  program.add_option("--listen", listen, "address and port to listen on (default 127.0.0.1:8080; :PORT for all)")
      ->type_name("HOST:PORT");
  program.add_option("--threads", threads, "threads rendering cards (default: the cores it may use)")
      ->type_name("N")
      ->check(CLI::Range(1, 256).description(""));
  program.add_option("--samples", samples_folder, "folder of the sample avatars (default: the installed samples)")
      ->type_name("DIR");
  program.add_option("--max-body", max_body, "largest avatar upload (default 20MiB)")->type_name("SIZE");
  program.add_option("--max-connections", limits.max_connections, "connections open at once (default 10000)")
      ->type_name("N")
      ->check(CLI::Range(1, 1000000).description(""));
  program.add_option("--header-timeout", limits.header_timeout, "seconds to read a request's headers")
      ->type_name("S")
      ->check(CLI::Range(1, 3600).description(""));
  program.get_formatter()->column_width(30);
  program.footer(
      "Routes: GET /card.jpg|png|bmp?nickname=&qq=&signature=&impression=&avatar=&ticks=, POST /card.jpg|png\n"
      "with the avatar as body, GET /samples, /samples/NAME, /healthz, /metrics, /. One access-log line per\n"
      "request on standard error. SIGTERM stops accepting and ends once the requests in flight are answered.\n\n" +
      server::DescribeLimits(limits));
  try {
    program.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return program.exit(e);
  }
  if (!max_body.empty() && !server::ParseByteSize(max_body, limits.max_body)) {
    Complain("--max-body: \"" + max_body + "\" is not a size such as 20MiB, 512KiB or 1000000");
    return 2;
  }
  boost::asio::ip::tcp::endpoint endpoint;
  if (!ReadListen(listen, endpoint)) {
    Complain("--listen: \"" + listen + "\" is not HOST:PORT, such as 127.0.0.1:8080");
    return 2;
  }

  const std::filesystem::path folder =
      samples_folder.empty() ? DefaultSamples() : platform::PathFromUtf8(samples_folder);
  server::SampleShelf samples;
  if (auto reason = server::SampleShelf::Load(folder, limits.max_body, samples)) {
    Complain(*reason);
    return 1;
  }

  RaiseOpenFileLimit();
  server::Metrics metrics;
  const server::HandlerSetup setup{&samples, &metrics, SHOWCARD_VERSION};
  boost::asio::io_context io(1);
  server::WorkerPool workers(threads);
  server::HttpServer http(io, limits, setup, workers, stderr);
  std::string reason;
  if (!http.Listen(endpoint, reason)) {
    Complain("cannot listen on " + listen + ": " + reason);
    return 1;
  }
  boost::asio::signal_set signals(io, SIGTERM, SIGINT);
  signals.async_wait([&](const boost::system::error_code& error, int) {
    if (error) return;
    http.Shutdown();
  });
  http.Start();
  const auto local = http.LocalEndpoint();
  std::fprintf(
      stderr, "%s: listening on http://%s:%u/ (%zu samples from \"%s\", %u threads)\n", kProgram.data(),
      local.address().is_v6() ? ("[" + local.address().to_string() + "]").c_str() : local.address().to_string().c_str(),
      local.port(), samples.All().size(), platform::Utf8FromPath(folder).c_str(), threads);
  io.run();
  workers.Stop();  // a card still rendering after the grace period ends here
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
#if defined(__GLIBC__)
  // A card takes buffers of up to a few MiB (canvas, decoded avatar, encoder
  // rows). By default glibc maps such a buffer afresh and gives it back on
  // free, so every request faulted in and zeroed new pages (some fifty);
  // kept in the heap, they are reused. A larger picture, an upload's, is
  // still mapped and returned, and an idle server keeps at most this much.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 16 << 20);
#endif
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    Complain(e.what());
  }
  return 1;
}
