#include "tools/card_options.h"

#include <charconv>

#include "tools/cli_common.h"

namespace cli {

CLI::Validator WholeNumber(std::int64_t least, std::int64_t most) {
  return CLI::Validator(
      [least, most](std::string& text) -> std::string {
        std::int64_t value = 0;
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        if (text.empty() || error != std::errc() || stop != end || value < least || value > most)
          return Quoted(text) + " is not a whole number" +
                 (least > INT32_MIN ? " from " + std::to_string(least) + " to " + std::to_string(most) : "");
        return {};
      },
      "");
}

void AddTicksOption(CLI::App& command, std::int64_t& ticks, CLI::Option*& option) {
  option = command.add_option("--ticks", ticks, "fix the tick counter, so the tags' colours come out the same")
               ->type_name("N")
               ->check(WholeNumber(0, 0xFFFFFFFF));
}

void AddCardOptions(CLI::App& command, CardOptions& options) {
  command.add_option("--nickname", options.texts.nickname, "nickname, at most 12 bytes in GBK")->type_name("TEXT");
  command.add_option("--qq", options.texts.qq_number, "QQ number, at most 10 bytes in GBK")->type_name("TEXT");
  command.add_option("--signature", options.texts.signature, "personal signature")->type_name("TEXT");
  command.add_option("--impression", options.texts.impression, "impression tags, separated by \"、\"")
      ->type_name("TEXT");
  command.add_option("--avatar", options.avatar, "avatar picture (JPEG, PNG, BMP, GIF, ICO, CUR, PCX; - for stdin)")
      ->type_name("PATH");
  AddTicksOption(command, options.ticks, options.ticks_option);
}

std::optional<std::string> MakeRequest(const CardOptions& options, CardRequest& request) {
  if (auto refusal = CheckCardTexts(options.texts, "--", request.texts)) return refusal;
  request.avatar = options.avatar;
  if (options.ticks_option->count() > 0) request.ticks = static_cast<std::uint32_t>(options.ticks);
  return std::nullopt;
}

}  // namespace cli
