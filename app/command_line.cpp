/*
 * Answers --help or -h with a usage text and --version with the program's name and version; for
 * any other arguments it returns nothing, and the window opens.
 */
#include "app/command_line.h"

#include <algorithm>

namespace app {

std::optional<std::string> AnswerWithoutWindow(const std::vector<std::string_view>& arguments,
                                               std::string_view version) {
  const auto given = [&](std::string_view option) {
    return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
  };
  // Options match only whole arguments, in any position. When both help and version are given,
  // help is answered.
  if (given("--help") || given("-h"))
    return "Usage: showcard [--help] [--version]\n"
           "Opens the showcard window: type a nickname, a QQ number, a signature and impression tags,\n"
           "pick an avatar from the QQshow folder, and save the card as the next free IMG<n>.jpg.\n"
           "\n"
           "  --help     print this help and exit\n"
           "  --version  print the program's name and version and exit\n"
           "\n"
           "showcard-cli makes the same cards without a window (showcard-cli --help).\n";
  if (given("--version")) return "showcard " + std::string(version) + "\n";
  return std::nullopt;
}

}  // namespace app
