#pragma once
// The sessions: HTTP/1.1 over TCP with Boost.Beast, keep-alive, the limits
// and timeouts of Limits, one access-log line per request. Cards are rendered
// on the worker pool; everything here only moves bytes.
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "server/handler.h"
#include "server/limits.h"
#include "server/worker_pool.h"

namespace server {

class Session;

class HttpServer {
 public:
  HttpServer(boost::asio::io_context& io, const Limits& limits, const HandlerSetup& setup, WorkerPool& workers,
             std::FILE* access_log);

  // Binds and listens; false with the reason on failure.
  bool Listen(const boost::asio::ip::tcp::endpoint& endpoint, std::string& reason);
  boost::asio::ip::tcp::endpoint LocalEndpoint() const;
  void Start();

  // Stops accepting, closes idle connections, lets the requests in flight
  // finish; the io_context runs out of work when they have, or after the
  // grace period at the latest.
  void Shutdown();

  // For the sessions.
  const Limits& limits() const { return limits_; }
  const HandlerSetup& setup() const { return setup_; }
  WorkerPool& workers() { return workers_; }
  bool ShuttingDown() const { return shutting_down_.load(); }
  void Log(const std::string& line);
  // The open connections, shared with them: a session may outlive the
  // server when the process ends with requests still in flight.
  struct Registry {
    std::mutex mutex;
    std::map<Session*, std::weak_ptr<Session>> sessions;
    std::function<void()> on_last_left;  // set while shutting down
  };
  const std::shared_ptr<Registry>& registry() const { return registry_; }

  ~HttpServer();

 private:
  void Accept();

  boost::asio::io_context& io_;
  Limits limits_;
  HandlerSetup setup_;
  WorkerPool& workers_;
  std::FILE* access_log_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer grace_;
  std::atomic<bool> shutting_down_{false};
  std::shared_ptr<Registry> registry_ = std::make_shared<Registry>();
};

}  // namespace server
