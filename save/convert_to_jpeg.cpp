#include "save/convert_to_jpeg.h"

#include <new>
#include <optional>
#include <string>

#include "platform/error_text.h"
#include "save/source_readers.h"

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

Conversion Failed(ConversionResult code, const char* reason) { return Conversion{code, canvas::Error{reason}}; }

struct Reader {
  ReadOutcome (*read)(canvas::ByteSpan, canvas::DecodedPicture&);
  const char* damaged;  // the reason when it accepts the file but cannot decode it
};
// The order in which the readers are tried; the first that accepts owns the file.
constexpr Reader kReaders[] = {
    {ReadJpegSource, "the source is a JPEG that is damaged, cut short or too large"},
    {ReadBmpSource, "the source is a 24-bit BMP that is cut short or too large"},
    {ReadPngSource, "the source is a PNG that is damaged, cut short or too large"},
};

// Nothing when the picture was read, else why not.
std::optional<canvas::Error> ReadSource(std::span<const std::uint8_t> bytes, canvas::DecodedPicture& picture) {
  for (const Reader& reader : kReaders) {
    switch (reader.read(bytes, picture)) {
      case ReadOutcome::Decoded: return std::nullopt;
      case ReadOutcome::DecodeFailed: return canvas::Error{reader.damaged};
      case ReadOutcome::NotAccepted: break;
    }
  }
  return canvas::Error{"the source is not a BMP, JPEG or PNG picture the converter reads"};
}

constexpr const char* kBadSettings = "the quality must be 1 to 100 and the smoothing 0 to 100";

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

Conversion EncodeAsJpeg(std::span<const std::uint8_t> source, const JpegSettings& settings,
                        std::vector<std::uint8_t>& jpeg) {
  if (!SettingsValid(settings)) return Failed(BadArguments, kBadSettings);
  canvas::DecodedPicture picture;
  if (auto unread = ReadSource(source, picture)) return Conversion{SourceUnreadable, std::move(*unread)};
  if (!EncodeJpeg(picture, settings, jpeg)) return Failed(TargetNotWritten, "the JPEG could not be encoded");
  return Conversion{};
}

Conversion ConvertToJpeg(const platform::Path& source_path, const platform::Path& target_path,
                         const JpegSettings& settings) {
  if (!PathGiven(source_path) || !PathGiven(target_path)) return Failed(BadArguments, "a path is missing");
  if (!SettingsValid(settings)) return Failed(BadArguments, kBadSettings);
  if (!platform::EntryExists(source_path)) return Failed(SourceMissing, "there is no source of that name");
  // Replacing the target would destroy the only copy of the source.
  if (platform::SameFile(source_path, target_path)) return Failed(BadArguments, "the target is the source itself");
  std::vector<std::uint8_t> jpeg;
  {
    // The source's bytes and pictures are released before the file is written.
    std::optional<platform::Bytes> bytes;
    try {
      bytes = platform::ReadRegularFile(source_path, platform::kMaxPictureFileBytes);
    } catch (const std::bad_alloc&) {
      return Failed(SourceUnreadable, "the source is too large to hold in memory");
    }
    // A folder, a device, or a file that cannot be read.
    if (!bytes) return Failed(SourceUnreadable, "the source is not a file that can be read");
    Conversion encoded = EncodeAsJpeg(*bytes, settings, jpeg);
    if (!encoded) return encoded;
  }
  // Written beside the target and renamed over it only once complete: a
  // failure leaves neither a partial file nor a damaged old target.
  std::error_code error;
  if (!platform::ReplaceFile(target_path, jpeg, &error)) {
    const std::string system = error ? platform::ErrorText(error) : std::string();
    return Conversion{TargetNotWritten,
                      canvas::Error{"the target could not be written" + (system.empty() ? "" : ": " + system)}};
  }
  return Conversion{};
}

}  // namespace save
