/*
 * Draws the progress line on stderr. A carriage return and an erase-to-end-of-line escape let each
 * update overwrite the last one, and Clear blanks the line so other output can take its place.
 */
#include "tools/progress_line.h"

#include <cstdio>

namespace cli {

std::string Duration(double seconds) {
  char text[32];
  // Under a minute, the time shows tenths of a second; from a minute on, it shows whole minutes
  // and zero-padded seconds, so 200.7 becomes "3 min 20 s".
  if (seconds < 60)
    std::snprintf(text, sizeof text, "%.1f s", seconds);
  else
    std::snprintf(text, sizeof text, "%d min %02d s", static_cast<int>(seconds) / 60, static_cast<int>(seconds) % 60);
  return text;
}

void Progress::Update(std::size_t done) {
  if (!shown_) return;
  const auto now = Clock::now();
  // The final count (done equal to total) and the first draw after a Clear always get past the
  // tenth-second limit.
  if (!cleared_ && done < total_ && now - last_ < std::chrono::milliseconds(100)) return;
  last_ = now;
  cleared_ = false;
  const double elapsed = Seconds();
  const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
  // With 50 done in 10 s the rate is 5 per second, and 150 left of 200 gives 30 s.
  const double left = rate > 0 ? static_cast<double>(total_ - done) / rate : 0;
  std::fprintf(stderr, "\r%zu/%zu cards, %.0f cards/s, %s left\033[K", done, total_, rate, Duration(left).c_str());
  std::fflush(stderr);
  visible_ = true;
}

void Progress::Clear() {
  if (!visible_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  visible_ = false;
  cleared_ = true;
}

}  // namespace cli
