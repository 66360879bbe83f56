#pragma once
// What every showcard-cli command shares: exit codes, the one-line failure
// report, and files by name or "-" for the standard streams.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/files.h"
#include "tools/picture_files.h"

namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

inline constexpr std::string_view kProgram = "showcard-cli";
inline constexpr std::string_view kStandardStream = "-";

// Writes "showcard-cli COMMAND: text" as one line on standard error.
void Complain(std::string_view command, std::string_view text);

// A name as messages quote it: in double quotes.
std::string Quoted(std::string_view name);

// The system's reason for an error, e.g. "No such file or directory".
std::string SystemReason(const std::error_code& error);

// A path given on the command line (UTF-8) as the system names files.
platform::Path ToPath(std::string_view utf8_path);

// The whole file (a regular file only, read as every file the program takes
// in), or standard input for "-". On failure returns the system's reason.
std::optional<std::string> ReadInput(std::string_view utf8_path, std::size_t max_bytes, platform::Bytes& out);

// Replaces the file with exactly these bytes (never leaving a part-written
// file), or writes them to standard output for "-". On failure returns the
// reason.
std::optional<std::string> WriteOutput(std::string_view utf8_path, const platform::Bytes& bytes);

// The folder part of a path ("" for a bare name), and a path joined to a
// folder unless it is absolute.
std::string FolderOf(std::string_view utf8_path);
std::string Resolve(std::string_view folder, std::string_view utf8_path);

// The program's sample avatars by the name the window's folder gives them:
// a relative path "QQshow/NAME" (or "QQshow\\NAME") that names no file here
// is the program's own sample, beside it or where an installed copy keeps
// them. Any other path, and a sample not found, is returned as it is.
std::string WithSampleFolder(std::string_view utf8_path);

// Whether standard error / output is a terminal (for the progress line).
bool StandardErrorIsTerminal();
bool StandardOutputIsTerminal();

// Whether an error means no more files fit: the disk is full, the user's
// quota is used up, or the process may write no larger file.
bool IsOutOfSpace(const std::error_code& error);

// The folder, created with its parents when it is not there. On failure the
// message: `cannot use "x": not a folder`.
std::optional<std::string> MakeFolder(std::string_view utf8_path);

// The formats a command writes, as its messages name them.
struct OutputFormats {
  std::string_view options;     // for --format, e.g. "png or bmp"
  std::string_view extensions;  // e.g. ".png or .bmp"
  bool jpeg = false;            // whether a .jpg OUTPUT is one
};

// The format to write `output` in: --format's when given, else the one its
// name asks for. Otherwise complains and gives nothing, a usage error.
std::optional<FileFormat> ChooseOutputFormat(std::string_view command, const std::string& format_option,
                                             const std::string& output, const OutputFormats& formats);

// Sets up the standard streams for binary data (Windows translates line ends).
void UseBinaryStandardStreams();

}  // namespace cli
