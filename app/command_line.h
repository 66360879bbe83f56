#pragma once
// What the window program answers on its command line without opening a
// window (or needing a display): --help and --version, as command-line
// programs do. Both front ends ask this before anything else.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The text to print for these arguments (those after the program's name),
// or nothing when the program is to open its window.
std::optional<std::string> AnswerWithoutWindow(const std::vector<std::string_view>& arguments,
                                               std::string_view version);

}  // namespace app
