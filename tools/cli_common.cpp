/*
 * Shared helpers for the showcard-cli commands: one-line failure reports on standard error,
 * reading and writing whole files or the standard streams when a path is "-", path splitting and
 * joining, finding sample avatars, choosing an output format and creating folders. A failure comes
 * back as an optional string holding the reason, mostly built by SystemReason from an error_code,
 * so a command can pass it straight to Complain. UseBinaryStandardStreams has to run before binary
 * data goes through stdin or stdout, since Windows otherwise translates line ends in them.
 */
#include "tools/cli_common.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "app/run_directory.h"
#include "app/sample_folder.h"
#include "platform/error_text.h"
#include "platform/files.h"

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
// windows.h names a function of its own ReplaceFile; ours is platform's.
#undef ReplaceFile
#else
#include <unistd.h>
#endif

namespace cli {
namespace {

// On Windows both slashes separate path parts; elsewhere only '/', so a backslash is part of a
// name there.
bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

// Standard input whole, up to max_bytes.
std::optional<std::string> ReadStandardInput(std::size_t max_bytes, platform::Bytes& out) {
  // Cleared first, so on any failure out holds at most the part already read.
  out.clear();
  std::uint8_t buffer[65536];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
    // The room left, max_bytes - out.size(), never underflows because out never grows past
    // max_bytes, and subtracting avoids overflowing out.size() + n. With max_bytes 100000: after
    // one full chunk of 65536 the room is 34464, so a second full chunk fails with file_too_large.
    if (n > max_bytes - out.size()) return SystemReason(std::make_error_code(std::errc::file_too_large));
    out.insert(out.end(), buffer, buffer + n);
    // A short read means end of input or a read error; ferror below tells the two apart.
    if (n < sizeof buffer) break;
  }
  if (std::ferror(stdin)) return SystemReason(std::make_error_code(std::errc::io_error));
  return std::nullopt;
}

}  // namespace

void Complain(std::string_view command, std::string_view text) {
  std::string line(kProgram);
  // With an empty command the line starts "showcard-cli: ".
  if (!command.empty()) line += " " + std::string(command);
  line += ": ";
  // One line whatever the text holds (a name with a line break in it).
  for (char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
  line += '\n';
  // Standard output is flushed first so anything already printed there comes before the message
  // when both reach the same terminal.
  std::fflush(stdout);
  std::fputs(line.c_str(), stderr);
}

// The name is not escaped: a quote inside it is copied as it is.
std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

std::string SystemReason(const std::error_code& error) {
  // A zero error_code carries no reason to look up.
  if (!error) return "reason unknown";
  std::string text = platform::ErrorText(error);
  // When the platform has no text for the code, its number is shown instead, e.g. "system error
  // 5".
  return text.empty() ? "system error " + std::to_string(error.value()) : text;
}

platform::Path ToPath(std::string_view utf8_path) { return platform::PathFromUtf8(utf8_path); }

// For a file, out is replaced only on success; for standard input it is cleared before reading.
std::optional<std::string> ReadInput(std::string_view utf8_path, std::size_t max_bytes, platform::Bytes& out) {
  if (utf8_path == kStandardStream) return ReadStandardInput(max_bytes, out);
  std::error_code error;
  std::optional<platform::Bytes> bytes = platform::ReadRegularFile(ToPath(utf8_path), max_bytes, &error);
  if (!bytes) return SystemReason(error);
  out = std::move(*bytes);
  return std::nullopt;
}

std::optional<std::string> WriteOutput(std::string_view utf8_path, const platform::Bytes& bytes) {
  if (utf8_path == kStandardStream) {
    // A short write or a failing flush counts as an I/O error; the flush makes sure the bytes have
    // left the buffer before success is reported.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
      return SystemReason(std::make_error_code(std::errc::io_error));
    return std::nullopt;
  }
  std::error_code error;
  if (!platform::ReplaceFile(ToPath(utf8_path), bytes, &error)) return SystemReason(error);
  return std::nullopt;
}
// Scans back to the last separator and keeps it: "a/b/c.png" gives "a/b/", and "c.png" gives "".
std::string FolderOf(std::string_view utf8_path) {
  std::size_t cut = utf8_path.size();
  while (cut > 0 && !IsSeparator(utf8_path[cut - 1])) --cut;
  return std::string(utf8_path.substr(0, cut));
}

std::string Resolve(std::string_view folder, std::string_view utf8_path) {
  // On Windows a colon as the second character, as in "C:\x" or "C:x", also counts as absolute.
  const bool absolute = !utf8_path.empty() && (IsSeparator(utf8_path[0])
#ifdef _WIN32
                                               || (utf8_path.size() > 1 && utf8_path[1] == ':')
#endif
                                              );
  // An empty folder, as FolderOf gives for a bare name, leaves the path relative to the current
  // directory.
  if (absolute || folder.empty()) return std::string(utf8_path);
  std::string path(folder);
  // back() is safe here because folder is not empty. A separator is added only when missing: "a/"
  // with "b.png" gives "a/b.png", "a" with "b.png" gives "a", the separator, then "b.png".
  if (!IsSeparator(path.back())) path += static_cast<char>(platform::kPathSeparator);
  return path + std::string(utf8_path);
}

namespace {

bool IsTerminal(std::FILE* stream) {
#ifdef _WIN32
  return _isatty(_fileno(stream)) != 0;
#else
  return isatty(fileno(stream)) != 0;
#endif
}

}  // namespace

bool StandardErrorIsTerminal() { return IsTerminal(stderr); }

std::string WithSampleFolder(std::string_view utf8_path) {
  constexpr std::string_view kFolder = "QQshow";
  // At least one character must follow the folder and its separator: "QQshow/" alone, "QQshow" and
  // "QQshowX/y" are returned unchanged.
  if (!utf8_path.starts_with(kFolder) || utf8_path.size() <= kFolder.size() + 1) return std::string(utf8_path);
  const char separator = utf8_path[kFolder.size()];
  // Either slash is accepted on every platform.
  if (separator != '/' && separator != '\\') return std::string(utf8_path);
  std::error_code error;
  // A real file of that name wins over the sample; an error while checking counts as no file.
  if (std::filesystem::exists(ToPath(utf8_path), error)) return std::string(utf8_path);
  std::string name(utf8_path.substr(kFolder.size() + 1));
#ifndef _WIN32
  // On POSIX backslashes become slashes, so "QQshow\\sub\\a.bmp" names a file in a subfolder.
  std::replace(name.begin(), name.end(), '\\', '/');
#endif
  const platform::Path run_directory = app::DetermineRunDirectory();
  platform::Path folder = run_directory / "QQshow";
  // The QQshow folder beside the run directory is preferred; only when it is not a directory is
  // the installed copy tried.
  if (!std::filesystem::is_directory(folder, error)) {
    const std::optional<platform::Path> installed = app::InstalledSampleFolder(run_directory);
    if (!installed) return std::string(utf8_path);
    folder = *installed;
  }
  const platform::Path sample = folder / ToPath(name);
  // When the sample is not there either, the name is returned as given, so the later read fails on
  // the name the user typed.
  if (!std::filesystem::exists(sample, error)) return std::string(utf8_path);
  return platform::Utf8FromPath(sample);
}

bool StandardOutputIsTerminal() { return IsTerminal(stdout); }

std::optional<FileFormat> ChooseOutputFormat(std::string_view command, const std::string& format_option,
                                             const std::string& output, const OutputFormats& formats) {
  // An explicit --format always wins over the output's name.
  if (!format_option.empty()) return save::CardFormatNamed(format_option);
  // "-" has no name to tell a format from.
  if (output == kStandardStream) {
    Complain(command, "writing to standard output needs --format " + std::string(formats.options));
    return std::nullopt;
  }
  std::optional<FileFormat> format = save::CardFormatOfPath(output);
  // A .jpg name is refused unless the command writes JPEG: decode passes jpeg false, so "out.jpg"
  // is an error there, while render accepts it.
  if (!format || (*format == FileFormat::Jpeg && !formats.jpeg)) {
    Complain(command, "cannot tell the format of " + Quoted(output) + ": name it " + std::string(formats.extensions) +
                          ", or give --format");
    return std::nullopt;
  }
  return format;
}

bool IsOutOfSpace(const std::error_code& error) {
  if (!error) return false;
  // Comparing with errc values matches by error condition, so system codes that map to these
  // conditions count as well; file_too_large covers a process size limit.
  if (error == std::errc::no_space_on_device || error == std::errc::file_too_large) return true;
#ifdef _WIN32
  // ERROR_DISK_QUOTA_EXCEEDED, which not every SDK's headers name.
  constexpr int kDiskQuotaExceeded = 1295;
  // Only Windows system error values are checked after the portable conditions; any other category
  // is not out of space.
  if (error.category() == std::system_category())
    return error.value() == ERROR_DISK_FULL || error.value() == ERROR_HANDLE_DISK_FULL ||
           error.value() == kDiskQuotaExceeded;
  return false;
#else
  // On POSIX a used-up quota shows as EDQUOT in either the system or the generic category.
  return error.value() == EDQUOT &&
         (error.category() == std::system_category() || error.category() == std::generic_category());
#endif
}

std::optional<std::string> MakeFolder(std::string_view utf8_path) {
  const platform::Path path = ToPath(utf8_path);
  std::error_code error;
  // An existing folder is success at once; an error from this check just falls through to the next
  // one.
  if (std::filesystem::is_directory(path, error)) return std::nullopt;
  if (std::filesystem::exists(path, error)) {
    // Something that is not a folder already holds the name, so nothing is created.
    error = std::make_error_code(std::errc::not_a_directory);
  } else {
    std::filesystem::create_directories(path, error);
    // Another process may have made it meanwhile: what counts is that it is there.
    if (std::filesystem::is_directory(path)) return std::nullopt;
    // Creation reported no error yet no folder is there, so the failure still needs a reason.
    if (!error) error = std::make_error_code(std::errc::not_a_directory);
  }
  return "cannot use " + Quoted(utf8_path) + " as the folder: " + SystemReason(error);
}

// Does nothing outside Windows, where the streams carry bytes as they are.
void UseBinaryStandardStreams() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
  // Console output is switched to UTF-8 so the UTF-8 messages show as written.
  SetConsoleOutputCP(CP_UTF8);
  // The progress line rewrites itself with terminal escapes.
  HANDLE error_handle = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  // When standard error is not a console, GetConsoleMode fails and its mode is left alone.
  if (GetConsoleMode(error_handle, &mode)) SetConsoleMode(error_handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
#endif
}

}  // namespace cli
