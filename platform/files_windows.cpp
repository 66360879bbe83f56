#include <windows.h>
#undef ReplaceFile  // the system's macro would rename ours

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <utility>

#include "platform/files.h"

namespace platform {
namespace {

// A file handle closed when it goes out of scope; Close() for the places
// where a failed close must count.
class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~UniqueHandle() {
    if (Valid()) CloseHandle(handle_);
  }
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      if (Valid()) CloseHandle(handle_);
      handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  bool Close() { return CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0; }
  HANDLE Release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

 private:
  HANDLE handle_;
};

bool Fail(std::error_code* error, DWORD code) {
  if (error) *error = std::error_code(static_cast<int>(code), std::system_category());
  return false;
}

bool FailWithLastError(std::error_code* error) { return Fail(error, GetLastError()); }

UniqueHandle Open(const Path& path, DWORD access, DWORD share, DWORD disposition, DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  return UniqueHandle(CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr));
}

bool WriteAll(HANDLE file, std::span<const std::uint8_t> bytes, std::error_code* error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    DWORD n = 0;
    if (!WriteFile(file, bytes.data() + done, want, &n, nullptr)) return FailWithLastError(error);
    if (n == 0) return Fail(error, ERROR_DISK_FULL);
    done += n;
  }
  return true;
}

// A name no other file uses: the random part keeps processes apart, the
// counter keeps calls of one process apart, CREATE_NEW settles the rest.
Path TemporaryNameBeside(const Path& path) {
  static std::atomic<std::uint32_t> counter{0};
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  thread_local std::mt19937_64 random(std::random_device{}() ^ static_cast<std::uint64_t>(now.QuadPart) ^
                                      (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32));
  static constexpr wchar_t kDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
  std::wstring suffix;
  std::uint64_t r = random() ^ (static_cast<std::uint64_t>(counter.fetch_add(1)) << 40);
  for (int i = 0; i < 10; ++i, r /= 36) suffix += kDigits[r % 36];
  const std::wstring& whole = path.native();
  const std::size_t cut = whole.find_last_of(L"\\/");
  const std::size_t name_start = cut == std::wstring::npos ? 0 : cut + 1;
  return Path(whole.substr(0, name_start) + L"." + whole.substr(name_start) + L"." + suffix + L".part");
}

// A target that exists must be one the program may write: a read-only file
// or a folder is never replaced.
bool OpenableForWriting(const Path& path, std::error_code* error) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = GetLastError();
    return code == ERROR_FILE_NOT_FOUND ? true : Fail(error, code);
  }
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) return Fail(error, ERROR_ACCESS_DENIED);
  UniqueHandle file = Open(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
  if (!file.Valid()) return FailWithLastError(error);
  return true;
}

}  // namespace

Path PathFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units > 0 ? units : 0), L'\0');
  if (units > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);
  return Path(wide);
}

std::string Utf8FromPath(const Path& path) {
  const std::wstring& wide = path.native();
  if (wide.empty()) return {};
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0)
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

namespace {

// A regular file opened for reading; nothing for anything else.
UniqueHandle OpenRegular(const Path& path, std::error_code* error) {
  if (path.empty()) {
    Fail(error, ERROR_FILE_NOT_FOUND);
    return UniqueHandle();
  }
  // Folders cannot be opened this way; devices and pipes are refused below.
  // Other writers are denied while the file is read: a large photo is
  // decoded as it is read, and must not change under the decoder.
  UniqueHandle file = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (!file.Valid()) {
    FailWithLastError(error);
    return file;
  }
  if (GetFileType(file.Get()) != FILE_TYPE_DISK) {
    Fail(error, ERROR_INVALID_FUNCTION);
    return UniqueHandle();
  }
  return file;
}

}  // namespace

std::unique_ptr<FileReader> FileReader::Open(const Path& path, std::error_code* error) {
  UniqueHandle file = OpenRegular(path, error);
  if (!file.Valid()) return nullptr;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.Get(), &info)) {
    FailWithLastError(error);
    return nullptr;
  }
  const std::uint32_t fields[] = {info.dwVolumeSerialNumber,
                                  info.nFileIndexHigh,
                                  info.nFileIndexLow,
                                  info.nFileSizeHigh,
                                  info.nFileSizeLow,
                                  info.ftLastWriteTime.dwHighDateTime,
                                  info.ftLastWriteTime.dwLowDateTime,
                                  info.ftCreationTime.dwLowDateTime};
  std::string identity(reinterpret_cast<const char*>(fields), sizeof fields);
  return std::unique_ptr<FileReader>(
      new FileReader(reinterpret_cast<std::intptr_t>(file.Release()), std::move(identity)));
}

FileReader::~FileReader() { CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

std::size_t FileReader::Read(std::uint8_t* buffer, std::size_t size) {
  if (done_ || size == 0) return 0;
  DWORD n = 0;
  const auto want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
  if (!ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, want, &n, nullptr) || n == 0) {
    done_ = true;
    return 0;
  }
  return n;
}

std::optional<Bytes> ReadRegularFile(const Path& path, std::size_t max_bytes, std::error_code* error) {
  UniqueHandle file = OpenRegular(path, error);
  if (!file.Valid()) return std::nullopt;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size)) {
    FailWithLastError(error);
    return std::nullopt;
  }
  if (size.QuadPart < 0 || static_cast<std::uint64_t>(size.QuadPart) > max_bytes) {
    Fail(error, ERROR_FILE_TOO_LARGE);
    return std::nullopt;
  }
  Bytes bytes;
  try {
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
  } catch (const std::bad_alloc&) {
    Fail(error, ERROR_NOT_ENOUGH_MEMORY);
    return std::nullopt;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    DWORD n = 0;
    if (!ReadFile(file.Get(), bytes.data() + done, want, &n, nullptr)) {
      FailWithLastError(error);
      return std::nullopt;
    }
    if (n == 0) break;  // shrunk meanwhile: keep what is there
    done += n;
  }
  bytes.resize(done);
  return bytes;
}

bool WriteWholeFile(const Path& path, std::span<const std::uint8_t> bytes, std::error_code* error) {
  if (path.empty()) return Fail(error, ERROR_FILE_NOT_FOUND);
  // No sharing while it is written. A read-only, hidden or system file
  // refuses to be replaced; the attribute reset after it clears that.
  UniqueHandle file = Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
  if (!file.Valid()) return FailWithLastError(error);
  bool written = WriteAll(file.Get(), bytes, error);
  if (!file.Close() && written) written = FailWithLastError(error);
  // A file cut short (a full disk) is no file at all to whoever reads it next.
  if (!written) DeleteFileW(path.c_str());
  return written;
}

bool EntryExists(const Path& path) {
  if (path.empty()) return false;
  // A directory search for the one name, as the system does it: letter case
  // is ignored, and a folder counts as much as a file.
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

bool SameFile(const Path& a, const Path& b) {
  if (a.empty() || b.empty()) return false;
  // No access asked, so a file open elsewhere still answers; the backup
  // flag lets a folder answer too.
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  UniqueHandle first = Open(a, 0, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  UniqueHandle second = Open(b, 0, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  BY_HANDLE_FILE_INFORMATION fa{}, fb{};
  if (!first.Valid() || !second.Valid() || !GetFileInformationByHandle(first.Get(), &fa) ||
      !GetFileInformationByHandle(second.Get(), &fb))
    return false;
  return fa.dwVolumeSerialNumber == fb.dwVolumeSerialNumber && fa.nFileIndexHigh == fb.nFileIndexHigh &&
         fa.nFileIndexLow == fb.nFileIndexLow;
}

bool ResetFileAttributes(const Path& path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  constexpr DWORD kCleared =
      FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  DWORD kept = attributes & ~kCleared & ~static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY);
  if (kept == 0) kept = FILE_ATTRIBUTE_NORMAL;
  return SetFileAttributesW(path.c_str(), kept) != 0;
}

CreateResult CreateNewFile(const Path& path, std::error_code* error) { return CreateNewFileWith(path, {}, error); }

CreateResult CreateNewFileWith(const Path& path, std::span<const std::uint8_t> bytes, std::error_code* error) {
  if (path.empty()) {
    Fail(error, ERROR_FILE_NOT_FOUND);
    return CreateResult::Failed;
  }
  UniqueHandle file = Open(path, GENERIC_WRITE, 0, CREATE_NEW);
  if (!file.Valid()) {
    const DWORD code = GetLastError();
    Fail(error, code);
    if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return CreateResult::AlreadyExists;
    // A folder of that name refuses with "access denied"; it still takes the name.
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return CreateResult::AlreadyExists;
    return CreateResult::Failed;
  }
  const bool written = WriteAll(file.Get(), bytes, error);
  if (!written || !file.Close()) {
    if (written) FailWithLastError(error);
    file = UniqueHandle();
    DeleteFileW(path.c_str());
    return CreateResult::Failed;
  }
  return CreateResult::Created;
}

bool ReplaceFile(const Path& path, std::span<const std::uint8_t> bytes, std::error_code* error) {
  if (path.empty()) return Fail(error, ERROR_FILE_NOT_FOUND);
  if (!OpenableForWriting(path, error)) return false;
  Path temporary;
  UniqueHandle file;
  // Another file of the same name is astronomically unlikely; a few tries
  // cover it. Any other error (no such folder, no space) ends at once.
  for (int attempt = 0; attempt < 8 && !file.Valid(); ++attempt) {
    temporary = TemporaryNameBeside(path);
    file = Open(temporary, GENERIC_WRITE, 0, CREATE_NEW);
    if (!file.Valid() && GetLastError() != ERROR_FILE_EXISTS) return FailWithLastError(error);
  }
  if (!file.Valid()) return Fail(error, ERROR_FILE_EXISTS);
  // Flushed to disk before the rename, so a crash leaves the old target or
  // the new one, never an empty file under the target's name.
  bool ok = WriteAll(file.Get(), bytes, error);
  if (ok && !FlushFileBuffers(file.Get())) ok = FailWithLastError(error);
  if (!file.Close() && ok) ok = FailWithLastError(error);
  if (ok && !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    ok = FailWithLastError(error);
  if (!ok) DeleteFileW(temporary.c_str());
  return ok;
}

bool RemoveFile(const Path& path) { return !path.empty() && DeleteFileW(path.c_str()) != 0; }

}  // namespace platform
