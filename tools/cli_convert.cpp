// convert: a picture file (BMP, JPEG, PNG) into a JPEG file, through the
// converter the save uses. Prints nothing on success.
#include <cstdio>

#include "platform/files.h"
#include "save/convert_to_jpeg.h"
#include "tools/card_options.h"
#include "tools/cli_common.h"
#include "tools/commands.h"

namespace cli {
namespace {

constexpr const char* kName = "convert";

// The options write straight into settings_, source_ and target_ while the command line is parsed;
// Run then does one conversion from them.
class ConvertCommand final : public Command {
 public:
  explicit ConvertCommand(CLI::App& program) {
    app = program.add_subcommand(kName, "convert a BMP, JPEG or PNG picture into a JPEG file");
    // The check takes any whole number in the 32-bit range; the 1 to 100 of the help text is not
    // checked here.
    app->add_option("--quality", settings_.quality, "JPEG quality, 1 to 100")
        ->type_name("N")
        ->check(WholeNumber(INT32_MIN, INT32_MAX))
        ->capture_default_str();
    app->add_flag("--grayscale", settings_.grayscale, "write a grayscale JPEG");
    app->add_flag("--no-optimize", no_optimize_, "keep the standard Huffman tables");
    app->add_option("--smoothing", settings_.smoothing, "smoothing, 0 to 100")
        ->type_name("N")
        ->check(WholeNumber(INT32_MIN, INT32_MAX))
        ->capture_default_str();
    app->add_option("SOURCE", source_, "the picture to convert; - for stdin")->type_name("")->required();
    app->add_option("TARGET", target_, "the JPEG file to write, replaced only when complete; - for stdout")
        ->type_name("")
        ->required();
    app->footer("On failure the message names the converter's result code and its number.");
  }

  int Run() override {
    // --no-optimize binds to its own bool, so it is turned into optimize_coding here, after
    // parsing.
    settings_.optimize_coding = !no_optimize_;
    const save::Conversion result = Convert();
    if (result) return kExitOk;
    // The message ends with the result's name and number, taken from the same Conversion as the
    // reason.
    Complain(kName, "cannot convert " + Quoted(source_) + " to " + Quoted(target_) + ": " + result.Reason() + " (" +
                        save::ConversionResultName(result.code) + ", " + std::to_string(result.code) + ")");
    return kExitFailure;
  }

 private:
  // The converter's result with its reason.
  save::Conversion Convert() {
    // With two named files the converter works on the paths itself.
    if (source_ != kStandardStream && target_ != kStandardStream)
      return save::ConvertToJpeg(ToPath(source_), ToPath(target_), settings_);
    // A standard stream on either side: the same conversion in memory.
    if (source_ != kStandardStream && !platform::EntryExists(ToPath(source_)))
      return save::Conversion{save::SourceMissing, canvas::Error{"there is no source of that name"}};
    // The whole source is read into memory, capped at kMaxPictureFileBytes.
    platform::Bytes source;
    if (auto why = ReadInput(source_, platform::kMaxPictureFileBytes, source))
      return save::Conversion{save::SourceUnreadable, canvas::Error{"cannot read the source: " + *why}};
    std::vector<std::uint8_t> jpeg;
    // On failure the converter's result is returned as it is and nothing is written.
    save::Conversion result = save::EncodeAsJpeg(source, settings_, jpeg);
    if (!result) return result;
    // A failed write is reported with TargetNotWritten and the system's reason.
    if (auto failed = WriteOutput(target_, jpeg))
      return save::Conversion{save::TargetNotWritten, canvas::Error{"cannot write the target: " + *failed}};
    return result;
  }

  std::string source_;
  std::string target_;
  save::JpegSettings settings_;
  // Set by --no-optimize and read only in Run.
  bool no_optimize_ = false;
};

}  // namespace

std::unique_ptr<Command> AddConvertCommand(CLI::App& program) { return std::make_unique<ConvertCommand>(program); }

}  // namespace cli
