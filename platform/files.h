#pragma once
// Files as the operating system names them: a path is the bytes the system
// gives on Linux and UTF-16 on Windows, never a GBK text. Every function says
// why it failed through the optional `error` (errno or GetLastError).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform {

using Bytes = std::vector<std::uint8_t>;
using Path = std::filesystem::path;

// The separator the platform puts between folder and name.
inline constexpr Path::value_type kPathSeparator = Path::preferred_separator;

// The longest path the platform's own calls and dialogs take, in the units
// it counts (bytes on Linux, UTF-16 units on Windows), the terminator left out.
#ifdef _WIN32
inline constexpr std::size_t kMaxPathLength = 259;
#else
inline constexpr std::size_t kMaxPathLength = 4095;
#endif

// A UTF-8 text (a toolkit's or the command line's) as a path, and back. On
// Linux the bytes are kept as they are, whatever they hold.
Path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const Path& path);

// No picture the program reads comes near this; a larger file is not read.
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t{1} << 30;

// The whole file, or nothing when the path is not a regular file (a folder,
// a device, a pipe), cannot be opened or read, or is longer than max_bytes.
// Never blocks on a pipe and never reads an endless device: the one reader
// for every file the program takes in.
std::optional<Bytes> ReadRegularFile(const Path& path, std::size_t max_bytes, std::error_code* error = nullptr);

// The same file read front to back in pieces, so that a large picture is
// decoded as it is read and never held whole: opened as ReadRegularFile
// opens it (regular files only, never waiting on a pipe), with no size cap,
// as nothing is held.
class FileReader {
 public:
  static std::unique_ptr<FileReader> Open(const Path& path, std::error_code* error = nullptr);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Up to `size` bytes into `buffer`; 0 at the end of the file or once a
  // read has failed (the bytes read before it stand).
  std::size_t Read(std::uint8_t* buffer, std::size_t size);

  // Which file this is and which version of it: the same bytes as long as
  // the same file is unchanged (its device, number, size and change times).
  const std::string& Identity() const { return identity_; }

 private:
  FileReader(std::intptr_t handle, std::string identity) : handle_(handle), identity_(std::move(identity)) {}
  std::intptr_t handle_;
  std::string identity_;
  bool done_ = false;
};

// Creates or empties the file and writes all bytes; false on any failure,
// including a short write or a failed close. A file that could be opened but
// not written whole is removed: nothing cut short stays under its name.
bool WriteWholeFile(const Path& path, std::span<const std::uint8_t> bytes, std::error_code* error = nullptr);

// True when a file, folder or link of exactly this name exists.
bool EntryExists(const Path& path);

// True when both paths name one existing file (also through a link).
bool SameFile(const Path& a, const Path& b);

// Leaves the file readable and writable by its owner; false on failure.
bool ResetFileAttributes(const Path& path);

enum class CreateResult { Created, AlreadyExists, Failed };

// Creates an empty file only if no entry of that name exists (file, folder or
// link); the check and the creation are one step, so two processes can never
// both create the same name.
CreateResult CreateNewFile(const Path& path, std::error_code* error = nullptr);
// The same, holding `bytes`: one opening does both. When the writing fails
// the new file is removed again, and the result is Failed.
CreateResult CreateNewFileWith(const Path& path, std::span<const std::uint8_t> bytes, std::error_code* error = nullptr);

// Writes the bytes into a new temporary file beside the target, flushes it to
// disk and renames it over the target. A target that exists but could not be
// opened for writing (read-only, a folder) is left alone. On any failure the
// temporary file is removed and the target is left as it was; true only when
// the target now holds exactly these bytes.
bool ReplaceFile(const Path& path, std::span<const std::uint8_t> bytes, std::error_code* error = nullptr);

// Removes a file (never a folder); false when nothing was removed.
bool RemoveFile(const Path& path);

}  // namespace platform
