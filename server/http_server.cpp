#include "server/http_server.h"

#include <array>
#include <chrono>
#include <optional>

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Past this, an idle connection's buffer is given back, so that one large
// request does not keep its memory for the connection's life.
constexpr std::size_t kKeptBufferBytes = 16 << 10;
// What a refused request may still send before its connection closes.
constexpr std::size_t kDrainedBytes = std::size_t{4} << 20;

// A request's target as the access log shows it: printable ASCII, the rest escaped.
std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b > 0x20 && b < 0x7F && c != '\\') {
      out += c;
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

}  // namespace

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket&& socket, HttpServer& server)
      : stream_(std::move(socket)), server_(server), registry_(server.registry()) {
    beast::error_code error;
    const tcp::endpoint remote = stream_.socket().remote_endpoint(error);
    remote_ = error ? std::string("-") : remote.address().to_string() + ":" + std::to_string(remote.port());
    // An answer goes out in one write when the socket takes it; a large one's
    // last part must not wait for the client's delayed acknowledgement.
    stream_.socket().set_option(tcp::no_delay(true), error);
    // A worker sends its card itself (SendFromWorker), and must never block
    // on a client that does not read.
    stream_.socket().non_blocking(true, error);
  }
  ~Session() {
    std::function<void()> last;
    {
      const std::lock_guard lock(registry_->mutex);
      registry_->sessions.erase(this);
      if (registry_->sessions.empty()) last = registry_->on_last_left;
    }
    if (last) last();
  }

  void Start() {
    net::dispatch(stream_.get_executor(), beast::bind_front_handler(&Session::WaitForRequest, shared_from_this()));
  }

  // From the server at shutdown: an idle connection is closed now; a busy
  // one closes after its answer.
  void Stop() {
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] {
      if (self->idle_) self->stream_.socket().close();
    });
  }

 private:
  // Keep-alive: waits for the first byte of the next request, then gives the
  // whole head the header timeout.
  void WaitForRequest() {
    if (server_.ShuttingDown()) return Close();
    if (buffer_.size() > 0) return ReadHeader();
    if (buffer_.capacity() > kKeptBufferBytes) buffer_.shrink_to_fit();
    idle_ = true;
    stream_.expires_after(server_.limits().idle_timeout);
    stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code error, std::size_t n) {
      self->idle_ = false;
      if (error) return self->Close();
      self->buffer_.commit(n);
      self->ReadHeader();
    });
  }

  void ReadHeader() {
    const Limits& limits = server_.limits();
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(limits.max_header));
    parser_->body_limit(limits.max_body);
    started_ = std::chrono::steady_clock::now();
    stream_.expires_after(limits.header_timeout);
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnHeader(error); });
  }

  void OnHeader(beast::error_code error) {
    if (error == http::error::body_limit) return RefuseTooLarge();
    if (error == http::error::header_limit)
      return Refuse(431,
                    "the request line and headers are over " + std::to_string(server_.limits().max_header) + " bytes");
    if (error == beast::error::timeout || error == http::error::end_of_stream || error == net::error::eof ||
        error == net::error::operation_aborted || error == net::error::connection_reset)
      return Close();
    if (error) return Refuse(400, "malformed request: " + error.message());
    if (parser_->is_done()) return Dispatch();
    // Asks curl and its kind for the body they hold back until told.
    const auto expect = parser_->get()[http::field::expect];
    if (beast::iequals(expect, "100-continue")) {
      continue_.emplace(http::status::continue_, 11);
      stream_.expires_after(server_.limits().write_timeout);
      http::async_write(stream_, *continue_, [self = shared_from_this()](beast::error_code e, std::size_t) {
        if (e) return self->Close();
        self->ReadBody();
      });
      return;
    }
    ReadBody();
  }

  void ReadBody() {
    stream_.expires_after(server_.limits().body_timeout);
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error == http::error::body_limit) return self->RefuseTooLarge();
      if (error) return self->Close();
      self->Dispatch();
    });
  }

  void RefuseTooLarge() {
    if (server_.setup().metrics) server_.setup().metrics->CountUploadRefused("too_large");
    Refuse(413, "the body is over the limit of " + std::to_string(server_.limits().max_body) + " bytes");
  }

  // An answer the session gives itself; the connection closes after it, as
  // the rest of the request is never read.
  void Refuse(int status, const std::string& message) {
    Response response = ErrorResponse(status, message);
    response.Set("X-Content-Type-Options", "nosniff");
    if (parser_) {
      const auto& head = parser_->get();
      method_ = std::string(head.method_string());
      target_ = std::string(head.target());
    }
    refused_ = true;
    Write(std::move(response), false);
  }

  void Dispatch() {
    auto head = parser_->release();
    auto request = std::make_shared<Request>();
    request->method = std::string(head.method_string());
    request->target = std::string(head.target());
    for (const auto& field : head) request->headers.emplace_back(field.name_string(), field.value());
    request->body = std::move(head.body());
    method_ = request->method;
    target_ = request->target;
    keep_alive_ = head.keep_alive();
    head_ = head.method() == http::verb::head;
    parser_.reset();
    if (!RendersCard(*request)) return Write(Handle(server_.setup(), *request, nullptr), keep_alive_);
    // The guard keeps the io_context running while the card is rendered.
    server_.workers().Post([self = shared_from_this(), request,
                            guard = net::make_work_guard(stream_.get_executor())](CardRenderer& renderer) mutable {
      self->SendFromWorker(Handle(self->server_.setup(), *request, &renderer));
      guard.reset();
    });
  }

  // On the worker that made the card. While it renders, the connection has
  // no operation pending and the I/O thread leaves it alone, so the worker
  // writes the answer itself: it reaches the client without waiting for the
  // I/O thread to be given a core, which under load costs milliseconds. What
  // the socket does not take at once, and the bookkeeping, go on on the
  // connection's strand.
  void SendFromWorker(Response response) {
    Prepare(std::move(response), keep_alive_);
    beast::error_code error;
    http::write(stream_.socket(), *serializer_, error);
    net::post(stream_.get_executor(), [self = shared_from_this(), error] {
      if (error == net::error::would_block || error == net::error::try_again) return self->SendRest();
      self->OnWritten(error);
    });
  }

  void Write(Response response, bool keep_alive) {
    Prepare(std::move(response), keep_alive);
    SendRest();
  }

  void SendRest() {
    stream_.expires_after(server_.limits().write_timeout);
    http::async_write(stream_, *serializer_,
                      [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnWritten(error); });
  }

  void Prepare(Response response, bool keep_alive) {
    answer_.emplace();
    auto& answer = *answer_;
    answer.version(11);
    answer.result(static_cast<unsigned>(response.status));
    answer.set(http::field::server, "showcard-server");
    for (auto& [name, value] : response.headers) answer.insert(name, value);
    answer.keep_alive(keep_alive && !server_.ShuttingDown());
    status_ = response.status;
    route_ = std::move(response.route);
    body_bytes_ = head_ || status_ == 304 ? 0 : response.body.size();
    if (head_ && status_ != 304) {
      answer.content_length(response.body.size());
    } else {
      answer.body() = std::move(response.body);
      answer.prepare_payload();
    }
    serializer_.emplace(answer);
  }

  void OnWritten(beast::error_code error) {
    const bool keep = answer_->keep_alive();
    serializer_.reset();
    answer_.reset();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count();
    if (server_.setup().metrics) server_.setup().metrics->CountRequest(route_, status_, body_bytes_);
    char timing[32];
    std::snprintf(timing, sizeof timing, "%.3fms", ms);
    server_.Log(remote_ + " " + Printable(method_) + " " + Printable(target_) + " " + std::to_string(status_) + " " +
                std::to_string(body_bytes_) + " " + timing + (error ? " " + Printable(error.message()) : ""));
    head_ = false;
    if (error) return Close();
    if (refused_) return Drain();
    if (!keep) return Close();
    WaitForRequest();
  }

  void Close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }

  // After a refusal the rest of the request is still coming: closing at once
  // would reset the connection and could lose the answer before the client
  // read it. So the session stops sending, and reads and drops what comes
  // for a moment before closing.
  void Drain() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    buffer_.clear();
    buffer_.shrink_to_fit();
    stream_.expires_after(std::chrono::seconds(2));
    DrainSome();
  }

  void DrainSome() {
    stream_.async_read_some(net::buffer(drain_), [self = shared_from_this()](beast::error_code error, std::size_t n) {
      self->drained_ += n;
      if (error || self->drained_ > kDrainedBytes) return self->stream_.close();
      self->DrainSome();
    });
  }

  beast::tcp_stream stream_;
  HttpServer& server_;
  std::shared_ptr<HttpServer::Registry> registry_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<http::response<http::empty_body>> continue_;
  std::optional<http::response<http::string_body>> answer_;
  std::optional<http::response_serializer<http::string_body>> serializer_;
  std::string remote_;
  std::string method_ = "-";
  std::string target_ = "-";
  std::string route_;
  int status_ = 0;
  std::size_t body_bytes_ = 0;
  bool keep_alive_ = false;
  bool head_ = false;
  bool idle_ = false;
  bool refused_ = false;
  std::array<char, 4096> drain_{};
  std::size_t drained_ = 0;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();

  friend class HttpServer;
};

HttpServer::HttpServer(net::io_context& io, const Limits& limits, const HandlerSetup& setup, WorkerPool& workers,
                       std::FILE* access_log)
    : io_(io),
      limits_(limits),
      setup_(setup),
      workers_(workers),
      access_log_(access_log),
      acceptor_(net::make_strand(io)),
      grace_(io) {}

bool HttpServer::Listen(const tcp::endpoint& endpoint, std::string& reason) {
  beast::error_code error;
  acceptor_.open(endpoint.protocol(), error);
  if (!error) acceptor_.set_option(net::socket_base::reuse_address(true), error);
  if (!error) acceptor_.bind(endpoint, error);
  if (!error) acceptor_.listen(net::socket_base::max_listen_connections, error);
  if (error) reason = error.message();
  return !error;
}

tcp::endpoint HttpServer::LocalEndpoint() const {
  beast::error_code error;
  return acceptor_.local_endpoint(error);
}

void HttpServer::Start() { Accept(); }

void HttpServer::Accept() {
  acceptor_.async_accept(net::make_strand(io_), [this](beast::error_code error, tcp::socket socket) {
    if (error == net::error::operation_aborted || shutting_down_) return;
    if (!error) {
      std::shared_ptr<Session> session;
      {
        const std::lock_guard lock(registry_->mutex);
        if (registry_->sessions.size() < limits_.max_connections) {
          session = std::make_shared<Session>(std::move(socket), *this);
          registry_->sessions.emplace(session.get(), session);
        }
      }
      if (setup_.metrics) setup_.metrics->CountConnection(!session);
      if (session) session->Start();
      // Over the cap the socket closes here, as it goes out of scope.
    }
    Accept();
  });
}

HttpServer::~HttpServer() {
  const std::lock_guard lock(registry_->mutex);
  registry_->on_last_left = nullptr;
}

void HttpServer::Shutdown() {
  if (shutting_down_.exchange(true)) return;
  net::post(acceptor_.get_executor(), [this] {
    beast::error_code ignored;
    acceptor_.close(ignored);
  });
  std::vector<std::shared_ptr<Session>> open;
  {
    const std::lock_guard lock(registry_->mutex);
    for (auto& [raw, weak] : registry_->sessions)
      if (auto session = weak.lock()) open.push_back(std::move(session));
    if (open.empty()) return;
    // What is still open after the grace period is dropped; the timer goes
    // as soon as the last connection has closed.
    grace_.expires_after(limits_.shutdown_grace);
    grace_.async_wait([this](beast::error_code error) {
      if (!error) io_.stop();
    });
    registry_->on_last_left = [this] { net::post(io_, [this] { grace_.cancel(); }); };
  }
  for (auto& session : open) session->Stop();
}

void HttpServer::Log(const std::string& line) {
  if (!access_log_) return;
  // One write per line, so lines from several threads never interleave.
  const std::string text = line + "\n";
  std::fwrite(text.data(), 1, text.size(), access_log_);
}

}  // namespace server
