#pragma once
// A real showcard-server process for the tests, on a free loopback port, and
// a small client that talks to it through real sockets (Beast does the HTTP).
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

namespace server_test {

using Answer = boost::beast::http::response<boost::beast::http::string_body>;

class ServerProcess {
 public:
  // Starts the program with these extra arguments and waits until it listens.
  explicit ServerProcess(const std::vector<std::string>& arguments = {});
  ~ServerProcess();

  unsigned short port() const { return port_; }
  pid_t pid() const { return pid_; }
  // Everything the program wrote to standard error so far.
  std::string Log() const;
  // Sends a signal and waits for the exit; the exit status, or -1 when it
  // did not exit within `within`.
  int SignalAndWait(int signal, std::chrono::seconds within);

 private:
  pid_t pid_ = -1;
  unsigned short port_ = 0;
  std::string log_path_;
};

// One connection to the server.
class Client {
 public:
  explicit Client(unsigned short port);

  Answer Send(boost::beast::http::verb method, const std::string& target, const std::string& body = {},
              const std::vector<std::pair<std::string, std::string>>& headers = {});
  // Bytes as they are.
  void SendRaw(const std::string& bytes);
  // The next answer; to a HEAD request, the head alone.
  Answer ReadAnswer(bool to_head = false);
  // Whether the server closed the connection (read gives end of file or a
  // reset) within `wait`.
  bool ClosedWithin(std::chrono::milliseconds wait);

  boost::asio::ip::tcp::socket& socket() { return socket_; }

 private:
  boost::asio::io_context io_;
  boost::asio::ip::tcp::socket socket_;
  boost::beast::flat_buffer buffer_;
};

// One request on a fresh connection.
Answer Fetch(unsigned short port, boost::beast::http::verb method, const std::string& target,
             const std::string& body = {}, const std::vector<std::pair<std::string, std::string>>& headers = {});

std::string ReadFile(const std::string& path);

}  // namespace server_test
