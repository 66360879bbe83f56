#pragma once
// The batch's progress line on a terminal, and durations as it writes them.
#include <chrono>
#include <cstddef>
#include <string>

namespace cli {

// "12.5 s" / "3 min 20 s"
std::string Duration(double seconds);

// The progress line on a terminal, rewritten in place at most ten times a
// second. Whatever else goes to the terminal (a path written, a failure)
// clears it first, and it is drawn again at once after.
class Progress {
 public:
  Progress(std::size_t total, bool shown) : total_(total), shown_(shown), start_(Clock::now()) {}

  // Shows `done` of the total, unless the line was drawn less than a tenth
  // of a second ago (and not cleared since).
  void Update(std::size_t done);

  // Clears the line, so that a line can take its place.
  void Clear();

  double Seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

 private:
  using Clock = std::chrono::steady_clock;
  std::size_t total_;
  bool shown_;
  bool visible_ = false;
  bool cleared_ = false;  // drawn again at the next update, however soon
  Clock::time_point start_;
  Clock::time_point last_{};
};

}  // namespace cli
