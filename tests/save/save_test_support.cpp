/*
 * Gives the save tests their disk and process scaffolding. Each test works in a fresh mkdtemp
 * folder that is removed recursively at the end, and checks files without following links. A step
 * can run in a forked child under a file size limit, with its result coming back only as the exit
 * status.
 */
#include "save_test_support.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace save_test {

std::vector<Rgb> Pattern(std::int32_t width, std::int32_t height, std::uint32_t seed) {
  std::vector<Rgb> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // Each pixel advances a linear congruential state and takes its top three bytes as red, green
  // and blue; with seed 1 the first state is 0x3C88596C, giving (60, 136, 89).
  std::uint32_t s = seed;
  for (std::int32_t i = 0; i < width * height; ++i) {
    s = s * 1664525u + 1013904223u;
    pixels.push_back(
        Rgb{static_cast<std::uint8_t>(s >> 24), static_cast<std::uint8_t>(s >> 16), static_cast<std::uint8_t>(s >> 8)});
  }
  return pixels;
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "showcard-save-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in the string's own buffer, so pattern holds the created
  // path afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // The error_code overload reports failures instead of throwing, so cleanup problems do not end
  // the test run.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

Bytes ReadFile(const std::string& path) {
  std::error_code ignored;
  // is_regular_file follows links, so a folder, a dangling link or a missing path all read as
  // empty.
  if (!std::filesystem::is_regular_file(path, ignored)) return {};
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool Exists(const std::string& path) {
  std::error_code ignored;
  // symlink_status does not follow links, so a link to nothing still counts as existing.
  return std::filesystem::symlink_status(path, ignored).type() != std::filesystem::file_type::not_found;
}

int RunWithFileSizeLimit(std::uint64_t file_size_limit, const std::function<int()>& step) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The limit is set only in the child, so the test process itself never runs under it; 255
    // marks a limit that could not be set.
    const rlimit limit{file_size_limit, file_size_limit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(255);
    const int result = step();
    // _exit: the parent's test framework must not run its exit code here.
    ::_exit(result & 0xFF);
  }
  int status = 0;
  // Retried on EINTR so a signal arriving during the wait does not lose the child's status; a
  // child ended by a signal gives -1.
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool RunCommand(const std::string& command) { return std::system(command.c_str()) == 0; }

}  // namespace save_test
