// render: composes the card and writes it in the format its name asks for.
#include "tools/card_maker.h"
#include "tools/card_options.h"
#include "tools/cli_common.h"
#include "tools/commands.h"

namespace cli {
namespace {

constexpr const char* kName = "render";

// The shared card options fill card_; Run settles the format, then composes, encodes and writes
// the card.
class RenderCommand final : public Command {
 public:
  explicit RenderCommand(CLI::App& program) {
    app = program.add_subcommand(kName, "compose a card and write it as BMP, PNG or JPEG");
    AddCardOptions(*app, card_);
    app->add_option("--format", format_, "write this format whatever OUTPUT's name (needed for -)")
        ->type_name("bmp|png|jpg")
        ->check(CLI::IsMember({"bmp", "png", "jpg", "jpeg"}, CLI::ignore_case).description(""));
    app->add_option("OUTPUT", output_, "card file: .bmp the snapshot, .png, .jpg as save writes it; - for stdout")
        ->type_name("")
        ->required();
    app->footer(
        "Texts are UTF-8 and must have a GBK form; left-out texts are the window's initial ones.\n"
        "Example: showcard-cli render --nickname 小明 --qq 12345 --ticks 42 card.png");
  }

  int Run() override {
    const std::optional<FileFormat> format =
        ChooseOutputFormat(kName, format_, output_, {"bmp, png or jpg", ".bmp, .png, .jpg or .jpeg", true});
    // A format that cannot be settled is a usage error, reported before any composing.
    if (!format) return kExitUsage;
    CardMaker maker;
    // A refusal from composing, such as a text with no GBK form, is a failure, not a usage error.
    if (auto refusal = ComposeFromOptions(card_, maker)) {
      Complain(kName, *refusal);
      return kExitFailure;
    }
    const platform::Bytes bytes = maker.Encode(*format);
    // Empty bytes are taken as a failed encoding.
    if (bytes.empty()) {
      Complain(kName, "cannot encode the card (out of memory)");
      return kExitFailure;
    }
    // A file is replaced only with the complete bytes; for "-" they go to standard output.
    if (auto reason = WriteOutput(output_, bytes)) {
      Complain(kName, "cannot write " + Quoted(output_) + ": " + *reason);
      return kExitFailure;
    }
    return kExitOk;
  }

 private:
  CardOptions card_;
  std::string format_;
  std::string output_;
};

}  // namespace

std::unique_ptr<Command> AddRenderCommand(CLI::App& program) { return std::make_unique<RenderCommand>(program); }

}  // namespace cli
