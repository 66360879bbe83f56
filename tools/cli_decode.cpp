// decode: a picture at its natural size into a PNG or BMP file, and its kind
// and size on standard output.
#include <cstdio>

#include "canvas/formats/decode_picture.h"
#include "platform/files.h"
#include "tools/cli_common.h"
#include "tools/commands.h"
#include "tools/picture_files.h"

namespace cli {
namespace {

constexpr const char* kName = "decode";

// The picture at its natural size as RGBA (its opacity, from a mask or an
// alpha channel) or RGB.
std::vector<std::uint8_t> ToRgbx(const canvas::DecodedPicture& p, bool with_alpha) {
  // The width is taken as size_t so the buffer size is computed in size_t: 120x120 with alpha
  // gives 120 * 120 * 4 = 57600 bytes.
  const auto w = static_cast<std::size_t>(p.width);
  const std::size_t c = with_alpha ? 4 : 3;
  std::vector<std::uint8_t> out(w * static_cast<std::size_t>(p.height) * c);
  // RgbRow gets a scratch buffer of one RGB row; the pointer it returns is read at three bytes per
  // pixel.
  std::vector<std::uint8_t> scratch(w * 3);
  for (std::int32_t y = 0; y < p.height; ++y) {
    const std::uint8_t* rgb = p.RgbRow(y, scratch.data());
    std::uint8_t* dst = out.data() + static_cast<std::size_t>(y) * w * c;
    for (std::size_t x = 0; x < w; ++x, dst += c) {
      dst[0] = rgb[x * 3];
      dst[1] = rgb[x * 3 + 1];
      dst[2] = rgb[x * 3 + 2];
      // The fourth byte is the pixel's opacity from OpacityAt, whether it comes from a mask or an
      // alpha channel.
      if (with_alpha) dst[3] = p.OpacityAt(static_cast<std::int32_t>(x), y);
    }
  }
  return out;
}

// The options fill format_, input_ and output_ during parsing; Run then decodes once and writes
// once.
class DecodeCommand final : public Command {
 public:
  explicit DecodeCommand(CLI::App& program) {
    app = program.add_subcommand(kName, "decode a picture and write it at its natural size as PNG or BMP");
    app->add_option("--format", format_, "write this format whatever OUTPUT's name (needed for -)")
        ->type_name("png|bmp")
        ->check(CLI::IsMember({"png", "bmp"}, CLI::ignore_case).description(""));
    app->add_option("INPUT", input_, "JPEG, PNG, WebP, HEIC, AVIF, BMP, GIF, ICO, CUR or PCX picture; - for stdin")
        ->type_name("")
        ->required();
    app->add_option("OUTPUT", output_, "PNG or BMP file; - for stdout")->type_name("")->required();
    app->footer(
        "Prints the picture's kind and size, e.g. \"Jpeg 120x120\", unless the picture goes to stdout.\n"
        "A BMP holds no transparency: an icon or cursor loses its mask.");
  }

  int Run() override {
    // The format is settled before anything is read, so a bad OUTPUT name or "-" without --format
    // is a usage error without touching INPUT.
    const std::optional<FileFormat> format =
        ChooseOutputFormat(kName, format_, output_, {"png or bmp", ".png or .bmp", false});
    if (!format) return kExitUsage;
    platform::Bytes bytes;
    // The input goes through WithSampleFolder, but every message quotes the name as given.
    if (auto reason = ReadInput(WithSampleFolder(input_), platform::kMaxPictureFileBytes, bytes)) {
      Complain(kName, "cannot read " + Quoted(input_) + ": " + *reason);
      return kExitFailure;
    }
    // An unknown kind is caught before decoding so it gets its own message rather than a decoder
    // reason.
    const canvas::PictureFormat kind = canvas::IdentifyPictureFormat(bytes);
    if (kind == canvas::PictureFormat::Unrecognised) {
      Complain(kName, Quoted(input_) + ": not a picture of a known kind");
      return kExitFailure;
    }
    const canvas::DecodeResult picture = canvas::DecodePicture(bytes);
    if (!picture) {
      Complain(kName, Quoted(input_) + ": " + picture.Reason());
      return kExitFailure;
    }
    // Alpha is kept only for a transparent picture written as PNG; a BMP is always three channels,
    // so an icon's mask is dropped.
    const bool with_alpha = picture->HasTransparency() && *format == FileFormat::Png;
    const std::vector<std::uint8_t> pixels = ToRgbx(*picture, with_alpha);
    platform::Bytes file;
    if (*format == FileFormat::Png) {
      // EncodePng gives nothing on failure, and file then stays empty.
      if (auto png = save::EncodePng(pixels.data(), picture->width, picture->height, with_alpha ? 4 : 3))
        file = std::move(*png);
    } else {
      file = EncodeBmp(pixels.data(), picture->width, picture->height);
    }
    // An empty file is taken as an encoding failure for either format.
    if (file.empty()) {
      Complain(kName, "cannot encode " + Quoted(input_) + " (out of memory or too large for the format)");
      return kExitFailure;
    }
    if (auto reason = WriteOutput(output_, file)) {
      Complain(kName, "cannot write " + Quoted(output_) + ": " + *reason);
      return kExitFailure;
    }
    // With the picture on standard output, nothing else may go there, so kind and size are printed
    // only for a named file.
    if (output_ != kStandardStream)
      std::printf("%s %dx%d\n", canvas::PictureFormatName(picture->format), picture->width, picture->height);
    return kExitOk;
  }

 private:
  std::string format_;
  std::string input_;
  std::string output_;
};

}  // namespace

std::unique_ptr<Command> AddDecodeCommand(CLI::App& program) { return std::make_unique<DecodeCommand>(program); }

}  // namespace cli
