#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <random>
#include <string>
#include <utility>

#include "platform/files.h"

namespace platform {
namespace {

// A file descriptor closed when it goes out of scope; Close() for the places
// where a failed close must count (a write that only fails there).
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool Fail(std::error_code* error, int code) {
  if (error) *error = std::error_code(code, std::system_category());
  return false;
}

bool FailWithErrno(std::error_code* error) { return Fail(error, errno); }

UniqueFd Open(const Path& path, int flags, mode_t mode = 0) {
  for (;;) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EINTR) return UniqueFd(fd);
  }
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes, std::error_code* error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FailWithErrno(error);
    if (n == 0) return Fail(error, ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A name no other file uses: the random part keeps processes apart, the
// counter keeps calls of one process apart, O_EXCL settles the rest.
Path TemporaryNameBeside(const Path& path) {
  static std::atomic<std::uint32_t> counter{0};
  thread_local std::mt19937_64 random(
      std::random_device{}() ^ static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      static_cast<std::uint64_t>(::getpid()));
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  std::uint64_t r = random() ^ (static_cast<std::uint64_t>(counter.fetch_add(1)) << 40);
  for (int i = 0; i < 10; ++i, r /= 36) suffix += kDigits[r % 36];

  // A hidden name keeps an interrupted save's leftover out of view.
  const std::string& whole = path.native();
  const std::size_t cut = whole.rfind('/');
  const std::size_t name_start = cut == std::string::npos ? 0 : cut + 1;
  return Path(whole.substr(0, name_start) + "." + whole.substr(name_start) + "." + suffix + ".part");
}

// A file that grants no one the right to write is read-only to the program,
// also when it runs with the rights to override that.
bool OpenableForWriting(const Path& path, std::error_code* error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? true : FailWithErrno(error);
  if (S_ISDIR(st.st_mode)) return Fail(error, EISDIR);
  if ((st.st_mode & 0222) == 0) return Fail(error, EACCES);
  UniqueFd fd = Open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY);
  if (!fd.Valid()) return FailWithErrno(error);
  return true;
}

}  // namespace

Path PathFromUtf8(std::string_view utf8) { return Path(std::string(utf8)); }

std::string Utf8FromPath(const Path& path) { return path.native(); }

namespace {

// A regular file opened for reading, and its length; nothing for anything
// else (a folder, a device, a pipe).
UniqueFd OpenRegular(const Path& path, struct stat& st, std::error_code* error) {
  if (path.empty()) {
    Fail(error, ENOENT);
    return UniqueFd();
  }
  // O_NONBLOCK: opening a pipe must not wait for a writer.
  UniqueFd fd = Open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (!fd.Valid()) {
    FailWithErrno(error);
    return fd;
  }
  if (::fstat(fd.Get(), &st) != 0) {
    FailWithErrno(error);
    return UniqueFd();
  }
  if (!S_ISREG(st.st_mode)) {
    Fail(error, S_ISDIR(st.st_mode) ? EISDIR : ENODEV);
    return UniqueFd();
  }
  return fd;
}

}  // namespace

std::unique_ptr<FileReader> FileReader::Open(const Path& path, std::error_code* error) {
  struct stat st {};
  UniqueFd fd = OpenRegular(path, st, error);
  if (!fd.Valid()) return nullptr;
  const std::uint64_t fields[] = {st.st_dev,
                                  st.st_ino,
                                  static_cast<std::uint64_t>(st.st_size),
                                  static_cast<std::uint64_t>(st.st_mtim.tv_sec),
                                  static_cast<std::uint64_t>(st.st_mtim.tv_nsec),
                                  static_cast<std::uint64_t>(st.st_ctim.tv_sec),
                                  static_cast<std::uint64_t>(st.st_ctim.tv_nsec)};
  std::string identity(reinterpret_cast<const char*>(fields), sizeof fields);
  return std::unique_ptr<FileReader>(new FileReader(fd.Release(), std::move(identity)));
}

FileReader::~FileReader() { ::close(static_cast<int>(handle_)); }

std::size_t FileReader::Read(std::uint8_t* buffer, std::size_t size) {
  if (done_ || size == 0) return 0;
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(handle_), buffer, std::min<std::size_t>(size, SSIZE_MAX));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      done_ = true;
      return 0;
    }
    return static_cast<std::size_t>(n);
  }
}

std::optional<Bytes> ReadRegularFile(const Path& path, std::size_t max_bytes, std::error_code* error) {
  struct stat st {};
  UniqueFd fd = OpenRegular(path, st, error);
  if (!fd.Valid()) return std::nullopt;
  if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > max_bytes) {
    Fail(error, EFBIG);
    return std::nullopt;
  }
  Bytes bytes;
  try {
    bytes.resize(static_cast<std::size_t>(st.st_size));
  } catch (const std::bad_alloc&) {
    Fail(error, ENOMEM);
    return std::nullopt;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      FailWithErrno(error);
      return std::nullopt;
    }
    if (n == 0) break;  // shrunk meanwhile: keep what is there
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

bool WriteWholeFile(const Path& path, std::span<const std::uint8_t> bytes, std::error_code* error) {
  if (path.empty()) return Fail(error, ENOENT);
  // Emptied by ftruncate after writing, not O_TRUNC: on ext4 truncating a
  // file at open makes its close wait for the disk.
  UniqueFd fd = Open(path, O_WRONLY | O_CREAT | O_NOCTTY, 0644);
  if (!fd.Valid()) return FailWithErrno(error);
  struct stat st {};
  const bool regular = ::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode);
  bool written = WriteAll(fd.Get(), bytes, error);
  if (written && regular && ::ftruncate(fd.Get(), static_cast<off_t>(bytes.size())) != 0)
    written = FailWithErrno(error);
  if (!fd.Close() && written) written = FailWithErrno(error);
  // A file cut short (a full disk) is no file at all to whoever reads it next.
  if (!written && regular) ::unlink(path.c_str());
  return written;
}

bool EntryExists(const Path& path) {
  struct stat st {};
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool SameFile(const Path& a, const Path& b) {
  struct stat sa {
  }, sb{};
  if (a.empty() || b.empty() || ::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool ResetFileAttributes(const Path& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  return ::chmod(path.c_str(), (st.st_mode & 07777) | S_IRUSR | S_IWUSR) == 0;
}

CreateResult CreateNewFile(const Path& path, std::error_code* error) { return CreateNewFileWith(path, {}, error); }

CreateResult CreateNewFileWith(const Path& path, std::span<const std::uint8_t> bytes, std::error_code* error) {
  if (path.empty()) {
    Fail(error, ENOENT);
    return CreateResult::Failed;
  }
  UniqueFd fd = Open(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (!fd.Valid()) {
    const int code = errno;
    Fail(error, code);
    return code == EEXIST ? CreateResult::AlreadyExists : CreateResult::Failed;
  }
  const bool written = WriteAll(fd.Get(), bytes, error);
  if (!written || !fd.Close()) {
    if (written) FailWithErrno(error);
    fd = UniqueFd();
    ::unlink(path.c_str());
    return CreateResult::Failed;
  }
  return CreateResult::Created;
}

bool ReplaceFile(const Path& path, std::span<const std::uint8_t> bytes, std::error_code* error) {
  if (path.empty()) return Fail(error, ENOENT);
  if (!OpenableForWriting(path, error)) return false;
  Path temporary;
  UniqueFd fd;
  // Another file of the same name is astronomically unlikely; a few tries
  // cover it. Any other error (no such folder, no space) ends at once.
  for (int attempt = 0; attempt < 8 && !fd.Valid(); ++attempt) {
    temporary = TemporaryNameBeside(path);
    // 0666 less the umask: the card gets the permissions of any new file.
    fd = Open(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (!fd.Valid() && errno != EEXIST) return FailWithErrno(error);
  }
  if (!fd.Valid()) return Fail(error, EEXIST);
  // Flushed to disk before the rename, so a crash leaves the old target or
  // the new one, never an empty file under the target's name.
  bool ok = WriteAll(fd.Get(), bytes, error);
  if (ok && ::fsync(fd.Get()) != 0) ok = FailWithErrno(error);
  if (!fd.Close() && ok) ok = FailWithErrno(error);
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) ok = FailWithErrno(error);
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

bool RemoveFile(const Path& path) { return !path.empty() && ::unlink(path.c_str()) == 0; }

}  // namespace platform
