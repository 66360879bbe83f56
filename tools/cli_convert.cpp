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

class ConvertCommand final : public Command {
 public:
  explicit ConvertCommand(CLI::App& program) {
    app = program.add_subcommand(kName, "convert a BMP, JPEG or PNG picture into a JPEG file");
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
    settings_.optimize_coding = !no_optimize_;
    std::string reason;
    const save::ConversionResult result = Convert(reason);
    if (result == save::ConversionOk) return kExitOk;
    Complain(kName, "cannot convert " + Quoted(source_) + " to " + Quoted(target_) + ": " + reason + " (" +
                        save::ConversionResultName(result) + ", " + std::to_string(result) + ")");
    return kExitFailure;
  }

 private:
  // The converter's result; on failure `reason` says why in words.
  save::ConversionResult Convert(std::string& reason) {
    const bool settings_ok =
        settings_.quality >= 1 && settings_.quality <= 100 && settings_.smoothing >= 0 && settings_.smoothing <= 100;
    save::ConversionResult result = save::ConversionOk;
    if (source_ != kStandardStream && target_ != kStandardStream) {
      result = save::ConvertToJpeg(ToPath(source_), ToPath(target_), settings_);
    } else {
      // A standard stream on either side: the same conversion in memory.
      platform::Bytes source;
      std::vector<std::uint8_t> jpeg;
      if (source_ != kStandardStream && !platform::EntryExists(ToPath(source_))) {
        result = save::SourceMissing;
      } else if (auto why = ReadInput(source_, platform::kMaxPictureFileBytes, source)) {
        reason = "cannot read the source: " + *why;
        return save::SourceUnreadable;
      } else if ((result = save::EncodeAsJpeg(source, settings_, jpeg)) == save::ConversionOk) {
        if (auto failed = WriteOutput(target_, jpeg)) {
          reason = "cannot write the target: " + *failed;
          return save::TargetNotWritten;
        }
      }
    }
    switch (result) {
      case save::ConversionOk: break;
      case save::BadArguments:
        reason =
            settings_ok ? "the target is the source itself" : "the quality must be 1 to 100 and the smoothing 0 to 100";
        break;
      case save::SourceMissing: reason = "there is no source of that name"; break;
      case save::SourceUnreadable: reason = "the source is not a BMP, JPEG or PNG picture the converter reads"; break;
      case save::TargetNotWritten: reason = "the target could not be written"; break;
    }
    return result;
  }

  std::string source_;
  std::string target_;
  save::JpegSettings settings_;
  bool no_optimize_ = false;
};

}  // namespace

std::unique_ptr<Command> AddConvertCommand(CLI::App& program) { return std::make_unique<ConvertCommand>(program); }

}  // namespace cli
