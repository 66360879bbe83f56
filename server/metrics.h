#pragma once
// What the server counts, shown at /metrics in the Prometheus text format.
// Safe to update from any thread.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace server {

class Metrics {
 public:
  // One answered request: its route, status and the bytes of its body.
  void CountRequest(std::string_view route, int status, std::uint64_t body_bytes);
  // One card rendered (composed and encoded), in seconds.
  void ObserveRender(double seconds);
  // An upload refused: "too_large" or "not_a_picture".
  void CountUploadRefused(std::string_view reason);
  void CountConnection(bool refused);

  std::string Text() const;

  // Upper bounds of the render-time histogram's buckets, in seconds.
  static constexpr std::array<double, 12> kRenderBuckets = {0.001, 0.002, 0.003, 0.005, 0.0075, 0.01,
                                                            0.015, 0.025, 0.05,  0.1,   0.25,   1.0};

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, int>, std::uint64_t> requests_;
  std::map<std::string, std::uint64_t> refused_uploads_;
  std::array<std::uint64_t, kRenderBuckets.size()> render_buckets_{};
  std::uint64_t render_count_ = 0;
  double render_sum_ = 0;
  std::atomic<std::uint64_t> bytes_out_{0};
  std::atomic<std::uint64_t> connections_{0};
  std::atomic<std::uint64_t> connections_refused_{0};
};

}  // namespace server
