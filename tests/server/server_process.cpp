/*
 * Runs the server binary as a child process for HTTP tests and talks to it over local TCP. The
 * constructor starts it on port 0 with stderr going to a per-instance log file, then polls that
 * log until the server announces the port it bound; SignalAndWait and the destructor end it.
 * Client keeps one connection and reads responses with Beast, and Fetch makes one request on a
 * fresh connection.
 */
#include "server_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/write.hpp>

namespace server_test {

namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

ServerProcess::ServerProcess(const std::vector<std::string>& arguments) {
  // The counter keeps log names apart within one test process; the pid in the name keeps them
  // apart across processes.
  static int counter = 0;
  log_path_ = std::string(SHOWCARD_TEST_WORK) + "/server-" + std::to_string(getpid()) + "-" +
              std::to_string(++counter) + ".log";
  std::vector<std::string> args = {SHOWCARD_SERVER, "--listen", "127.0.0.1:0", "--samples", SHOWCARD_SAMPLES};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // stderr goes to the log, where the startup line is looked for; stdout is discarded.
  posix_spawn_file_actions_addopen(&actions, 2, log_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start the server");
  posix_spawn_file_actions_destroy(&actions);
  const std::regex listening("listening on http://127\\.0\\.0\\.1:([0-9]+)/");
  // Up to 500 polls 20 ms apart, about ten seconds, before giving up; a server that exits
  // meanwhile is reaped and its log is reported.
  for (int i = 0; i < 500; ++i) {
    std::smatch match;
    const std::string log = Log();
    if (std::regex_search(log, match, listening)) {
      port_ = static_cast<unsigned short>(std::stoi(match[1]));
      return;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("the server ended at start: " + log);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  throw std::runtime_error("the server did not start listening: " + Log());
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) SignalAndWait(SIGKILL, std::chrono::seconds(5));
}

std::string ServerProcess::Log() const { return ReadFile(log_path_); }

int ServerProcess::SignalAndWait(int signal, std::chrono::seconds within) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      // A death by signal is mapped to 128 plus the signal number, so one int tells an exit code
      // from a kill.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // On timeout pid_ is kept, so the destructor still sends SIGKILL.
  return -1;
}

Client::Client(unsigned short port) : socket_(io_) {
  socket_.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
}

Answer Client::Send(http::verb method, const std::string& target, const std::string& body,
                    const std::vector<std::pair<std::string, std::string>>& headers) {
  http::request<http::string_body> request(method, target, 11);
  request.set(http::field::host, "127.0.0.1");
  for (const auto& [name, value] : headers) request.set(name, value);
  request.body() = body;
  // Content-Length is added only when there is a body or the method is POST, so plain GETs go
  // without a length header.
  if (!body.empty() || method == http::verb::post) request.prepare_payload();
  http::write(socket_, request);
  return ReadAnswer(method == http::verb::head);
}

void Client::SendRaw(const std::string& bytes) { boost::asio::write(socket_, boost::asio::buffer(bytes)); }

Answer Client::ReadAnswer(bool to_head) {
  http::response_parser<http::string_body> parser;
  // A response to HEAD announces a length but carries no body, so the parser must be told to skip
  // it.
  parser.skip(to_head);
  parser.body_limit(64 << 20);
  // buffer_ outlives the call, keeping any bytes read past this response for the next read on the
  // connection.
  http::read(socket_, buffer_, parser);
  return parser.release();
}

bool Client::ClosedWithin(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{socket_.native_handle(), POLLIN, 0};
    // A timeout or poll error counts as still open; any data that arrives is read and discarded
    // until end of file.
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) return false;
    char byte[512];
    const ssize_t n = recv(socket_.native_handle(), byte, sizeof byte, 0);
    if (n <= 0) return true;  // end of file, or reset
  }
}

Answer Fetch(unsigned short port, http::verb method, const std::string& target, const std::string& body,
             const std::vector<std::pair<std::string, std::string>>& headers) {
  // Each call opens its own connection, closed when the client goes out of scope.
  Client client(port);
  return client.Send(method, target, body, headers);
}

}  // namespace server_test
