// save: composes the card and saves it as the Save button does, with DIR as
// the run directory: DIR/temp, then the next free DIR/IMG<n>.jpg.
#include <cstdio>

#include "platform/files.h"
#include "save/save_card.h"
#include "tools/card_maker.h"
#include "tools/card_options.h"
#include "tools/cli_common.h"
#include "tools/commands.h"

namespace cli {
namespace {

constexpr const char* kName = "save";

// Each failure reported gets its own message: file failures add the system's reason from
// outcome.error, a failed encode adds outcome.reason, and None or any value not listed falls back
// to "the save failed".
std::string Describe(const save::SaveOutcome& outcome) {
  const std::string path = Quoted(platform::Utf8FromPath(outcome.path));
  const std::string reason = ": " + SystemReason(outcome.error);
  switch (outcome.failure) {
    case save::SaveFailure::SnapshotEmpty: return "the canvas gave no snapshot; nothing was written";
    case save::SaveFailure::CardFileNotReserved: return "cannot create the card file " + path + reason;
    case save::SaveFailure::CardNotEncoded: return "cannot encode the card as JPEG for " + path + ": " + outcome.reason;
    case save::SaveFailure::CardFileNotWritten: return "cannot write the card " + path + reason;
    case save::SaveFailure::None: break;
  }
  return "the save failed";
}

class SaveCommand final : public Command {
 public:
  explicit SaveCommand(CLI::App& program) {
    app = program.add_subcommand(kName, "compose a card and save it as the next free DIR/IMG<n>.jpg");
    app->add_option("--dir", directory_,
                    "the folder to save into (as the window saves beside itself), created when missing")
        ->type_name("DIR")
        ->required();
    AddCardOptions(*app, card_);
    app->footer("Prints the path of the card written. DIR/temp holds the snapshot, as the window leaves it.");
  }

  int Run() override {
    CardMaker maker;
    if (auto refusal = ComposeFromOptions(card_, maker)) {
      Complain(kName, *refusal);
      return kExitFailure;
    }
    // The folder is made, with its parents, before saving, so the save always has a directory to
    // write into.
    if (auto reason = MakeFolder(directory_)) {
      Complain(kName, *reason);
      return kExitFailure;
    }
    // The folder as the window's run directory: no trailing separator ("/"
    // itself becomes "", the root).
    std::string directory = directory_;
    // Trailing separators are stripped, so "out//" becomes "out" and "/" becomes "".
    while (!directory.empty() &&
           (directory.back() == '/' || directory.back() == static_cast<char>(platform::kPathSeparator)))
      directory.pop_back();
    const platform::Path folder = ToPath(directory);
    const save::SaveOutcome outcome = save::SaveCard(maker.Canvas(), folder, folder);
    // On failure nothing is printed on standard output; the reason goes to standard error.
    if (!outcome.Saved()) {
      Complain(kName, Describe(outcome));
      return kExitFailure;
    }
    // Only the written card's path is printed, one line, for a script to read.
    std::printf("%s\n", platform::Utf8FromPath(outcome.path).c_str());
    return kExitOk;
  }

 private:
  CardOptions card_;
  std::string directory_;
};

}  // namespace

std::unique_ptr<Command> AddSaveCommand(CLI::App& program) { return std::make_unique<SaveCommand>(program); }

}  // namespace cli
