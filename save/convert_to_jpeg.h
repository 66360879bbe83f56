#pragma once
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "canvas/error_or.h"
#include "platform/files.h"

namespace save {

enum ConversionResult : int {
  ConversionOk = 1,
  SourceMissing = -1,
  SourceUnreadable = -3,
  TargetNotWritten = -4,
  BadArguments = -7,
};

const char* ConversionResultName(ConversionResult result);

// What a conversion gave: its result code, and beside a failure's code the
// reason in words ("there is no source of that name"), for a front end to show.
struct [[nodiscard]] Conversion {
  ConversionResult code = ConversionOk;
  canvas::Error error;  // empty reason for ConversionOk

  explicit operator bool() const { return code == ConversionOk; }
  const char* Reason() const { return error.reason.c_str(); }
  canvas::Error TakeError() && { return std::move(error); }
};

struct JpegSettings {
  bool grayscale = false;
  int quality = 75;  // 1..100
  bool optimize_coding = true;
  int smoothing = 0;  // 0..100
};

// Reads the picture at source_path (recognised by content) and writes it as a
// JPEG file at target_path. The source is only read: a target that is the
// source, also through a link, is BadArguments. The target is replaced only
// by a complete JPEG, and never when it exists but cannot be opened for
// writing (TargetNotWritten). The JPEG records no resolution (density unit 0,
// density 1:1) whatever the source records.
Conversion ConvertToJpeg(const platform::Path& source_path, const platform::Path& target_path,
                         const JpegSettings& settings);

// The conversion of a source file's bytes already in memory, with the same
// readers and settings: ConversionOk with `jpeg` filled, SourceUnreadable,
// TargetNotWritten (the encoder failed) or BadArguments. Nothing is written.
Conversion EncodeAsJpeg(std::span<const std::uint8_t> source, const JpegSettings& settings,
                        std::vector<std::uint8_t>& jpeg);

}  // namespace save
