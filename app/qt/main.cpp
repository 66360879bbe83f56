// showcard: the card maker's window program.
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/qt/program.h"

int main(int argc, char** argv) {
  // Answered before Qt starts, which would need a display.
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  if (const auto answer = app::AnswerWithoutWindow(arguments, SHOWCARD_VERSION)) {
    std::fputs(answer->c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  return app::qt::RunShowcard(argc, argv);
}
