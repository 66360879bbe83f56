/*
 * Registers the card's options on a CLI11 command. The texts are bound directly to request fields
 * through member pointers, and the avatar is bound as a plain string. Each row from
 * card::CardOptionRows becomes a string option whose validator runs the row's reader on a scratch
 * request, and whose callback runs the reader again on the real one. ComposeFromOptions then
 * checks the filled request and composes it on the maker.
 */
#include "tools/card_options.h"

namespace cli {

CLI::Validator WholeNumber(std::int64_t least, std::int64_t most) {
  return CLI::Validator(
      [least, most](std::string& text) -> std::string {
        std::int64_t value = 0;
        // An empty string tells CLI11 the value is accepted, and the parsed number is discarded.
        return card::ReadWholeNumber(text, least, most, value).value_or("");
      },
      "");
}

void AddCardOptionRows(CLI::App& command, card::CardRequest& request) {
  for (const card::CardOptionRow& row : card::CardOptionRows()) {
    // Checked as CLI11 checks, so that a bad value is a usage error naming the option.
    const auto read = row.read;
    const CLI::Validator check(
        [read](std::string& text) -> std::string {
          // The scratch request keeps a refused value out of the real request. CLI11 runs the
          // check before the callback, so the callback's own result can be ignored.
          card::CardRequest scratch;
          return read(text, scratch).value_or("");
        },
        "");
    command
        .add_option_function<std::string>(
            "--" + std::string(row.name), [read, &request](const std::string& text) { read(text, request); },
            std::string(row.help))
        ->type_name(std::string(row.value_name))
        ->check(check);
  }
}

void AddCardOptions(CLI::App& command, CardOptions& options) {
  for (const card::CardTextRow& row : card::CardTextRows())
    command.add_option("--" + std::string(row.name), options.request.texts.*row.utf8, std::string(row.help))
        ->type_name("TEXT");
  command
      .add_option("--avatar", options.avatar,
                  "avatar picture (JPEG, PNG, WebP, HEIC, AVIF, BMP, GIF, ICO, CUR, PCX; - for stdin)")
      ->type_name("PATH");
  AddCardOptionRows(command, options.request);
}

std::optional<std::string> ComposeFromOptions(const CardOptions& options, CardMaker& maker) {
  card::CheckedCard checked;
  // The "--" prefix makes a refusal name the option, as in "--nickname: ...".
  if (auto refusal = card::CheckCardRequest(options.request, "--", checked)) return refusal;
  return maker.Compose(checked, options.avatar);
}

}  // namespace cli
