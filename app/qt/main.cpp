// showcard: the card maker's window program.
#include <cstdio>
#include <cstring>

#include "app/qt/program.h"

int main(int argc, char** argv) {
  // As command-line programs do: the version, and no window.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("showcard %s\n", SHOWCARD_VERSION);
      return 0;
    }
  return app::qt::RunShowcard(argc, argv);
}
