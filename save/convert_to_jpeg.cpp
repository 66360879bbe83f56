#include "save/convert_to_jpeg.h"

#include <new>

#include "save/converter_picture.h"

namespace save {
namespace {

// A path with a NUL inside would name another file once handed to the system.
bool PathGiven(const platform::Path& path) {
  const auto& native = path.native();
  return !native.empty() && native.find(platform::Path::value_type{0}) == native.npos;
}

bool SettingsValid(const JpegSettings& settings) {
  return settings.quality >= 1 && settings.quality <= 100 && settings.smoothing >= 0 && settings.smoothing <= 100;
}

using Reader = ReadOutcome (*)(canvas::ByteSpan, ConverterPicture&);
// The order in which the readers are tried; the first that accepts owns the file.
constexpr Reader kReaders[] = {ReadJpegSource, ReadBmpSource, ReadPngSource};

bool ReadSource(std::span<const std::uint8_t> bytes, ConverterPicture& picture) {
  for (Reader reader : kReaders) {
    switch (reader(bytes, picture)) {
      case ReadOutcome::Decoded: return true;
      case ReadOutcome::DecodeFailed: return false;
      case ReadOutcome::NotAccepted: break;
    }
  }
  return false;
}

}  // namespace

const char* ConversionResultName(ConversionResult result) {
  switch (result) {
    case ConversionOk: return "ConversionOk";
    case SourceMissing: return "SourceMissing";
    case SourceUnreadable: return "SourceUnreadable";
    case TargetNotWritten: return "TargetNotWritten";
    case BadArguments: return "BadArguments";
  }
  return "Unknown";
}

ConversionResult EncodeAsJpeg(std::span<const std::uint8_t> source, const JpegSettings& settings,
                              std::vector<std::uint8_t>& jpeg) {
  if (!SettingsValid(settings)) return BadArguments;
  ConverterPicture picture;
  if (!ReadSource(source, picture)) return SourceUnreadable;
  ConverterPicture scratch;
  const ConverterPicture& ready = PictureOfDepth(picture, settings.grayscale ? 1 : 3, scratch);
  if (!EncodeJpeg(ready, settings, jpeg)) return TargetNotWritten;
  return ConversionOk;
}

ConversionResult ConvertToJpeg(const platform::Path& source_path, const platform::Path& target_path,
                               const JpegSettings& settings) {
  if (!PathGiven(source_path) || !PathGiven(target_path) || !SettingsValid(settings)) return BadArguments;
  if (!platform::EntryExists(source_path)) return SourceMissing;
  // Replacing the target would destroy the only copy of the source.
  if (platform::SameFile(source_path, target_path)) return BadArguments;
  std::vector<std::uint8_t> jpeg;
  {
    // The source's bytes and pictures are released before the file is written.
    std::optional<platform::Bytes> bytes;
    try {
      bytes = platform::ReadRegularFile(source_path, platform::kMaxPictureFileBytes);
    } catch (const std::bad_alloc&) {
      return SourceUnreadable;
    }
    if (!bytes) return SourceUnreadable;  // a folder, a device, or a file that cannot be read
    const ConversionResult encoded = EncodeAsJpeg(*bytes, settings, jpeg);
    if (encoded != ConversionOk) return encoded;
  }
  // Written beside the target and renamed over it only once complete: a
  // failure leaves neither a partial file nor a damaged old target.
  return platform::ReplaceFile(target_path, jpeg) ? ConversionOk : TargetNotWritten;
}

}  // namespace save
