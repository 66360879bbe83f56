#pragma once
#include <cstdint>
#include <span>
#include <vector>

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
ConversionResult ConvertToJpeg(const platform::Path& source_path, const platform::Path& target_path,
                               const JpegSettings& settings);

// The conversion of a source file's bytes already in memory, with the same
// readers and settings: ConversionOk with `jpeg` filled, SourceUnreadable,
// TargetNotWritten (the encoder failed) or BadArguments. Nothing is written.
ConversionResult EncodeAsJpeg(std::span<const std::uint8_t> source, const JpegSettings& settings,
                              std::vector<std::uint8_t>& jpeg);

}  // namespace save
