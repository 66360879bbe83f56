/*
 * Collects the server's counters and the render-time histogram, and writes them in the Prometheus
 * text format for /metrics. The maps and the histogram sit under one mutex; the byte and
 * connection counts are relaxed atomics, updated without it. Requests are counted per distinct
 * (route, status) pair, and each pair becomes its own series. Text takes the mutex for the whole
 * output, so the locked counters appear as one consistent snapshot, while the atomics are read as
 * they stand.
 */
#include "server/metrics.h"

#include <cstdio>

namespace server {
namespace {

std::string Number(double value) {
  char text[32];
  // Up to nine significant digits with no trailing zeros, so a bound of 0.005 prints as "0.005".
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

}  // namespace

void Metrics::CountRequest(std::string_view route, int status, std::uint64_t body_bytes) {
  // The atomic is added before the lock is taken, so it never waits on the mutex.
  bytes_out_.fetch_add(body_bytes, std::memory_order_relaxed);
  const std::lock_guard lock(mutex_);
  ++requests_[{std::string(route), status}];
}

void Metrics::ObserveRender(double seconds) {
  const std::lock_guard lock(mutex_);
  // Buckets are cumulative, as the le label means: with bounds of, say, 0.01 and 0.05, a 0.03 s
  // render counts in the 0.05 bucket and every later one.
  for (std::size_t i = 0; i < kRenderBuckets.size(); ++i)
    if (seconds <= kRenderBuckets[i]) ++render_buckets_[i];
  ++render_count_;
  render_sum_ += seconds;
}

void Metrics::CountUploadRefused(std::string_view reason) {
  const std::lock_guard lock(mutex_);
  ++refused_uploads_[std::string(reason)];
}

void Metrics::CountConnection(bool refused) {
  (refused ? connections_refused_ : connections_).fetch_add(1, std::memory_order_relaxed);
}

std::string Metrics::Text() const {
  const std::lock_guard lock(mutex_);
  std::string text;
  text += "# HELP showcard_http_requests_total HTTP requests answered, by route and status code.\n";
  text += "# TYPE showcard_http_requests_total counter\n";
  for (const auto& [key, count] : requests_)
    text += "showcard_http_requests_total{route=\"" + key.first + "\",code=\"" + std::to_string(key.second) + "\"} " +
            std::to_string(count) + "\n";
  text += "# HELP showcard_render_seconds Time to compose and encode one card.\n";
  text += "# TYPE showcard_render_seconds histogram\n";
  for (std::size_t i = 0; i < kRenderBuckets.size(); ++i)
    text += "showcard_render_seconds_bucket{le=\"" + Number(kRenderBuckets[i]) + "\"} " +
            std::to_string(render_buckets_[i]) + "\n";
  // The +Inf bucket holds every observation, so it is the total count.
  text += "showcard_render_seconds_bucket{le=\"+Inf\"} " + std::to_string(render_count_) + "\n";
  text += "showcard_render_seconds_sum " + Number(render_sum_) + "\n";
  text += "showcard_render_seconds_count " + std::to_string(render_count_) + "\n";
  text += "# HELP showcard_http_response_bytes_total Bytes of response bodies sent.\n";
  text += "# TYPE showcard_http_response_bytes_total counter\n";
  text += "showcard_http_response_bytes_total " + std::to_string(bytes_out_.load()) + "\n";
  text += "# HELP showcard_uploads_refused_total Avatar uploads refused, by reason.\n";
  text += "# TYPE showcard_uploads_refused_total counter\n";
  // Both known reasons are always written, as 0 until one is counted, so the series exist from the
  // start; any other reason is counted but never shown.
  for (const char* reason : {"too_large", "not_a_picture"}) {
    const auto found = refused_uploads_.find(reason);
    text += std::string("showcard_uploads_refused_total{reason=\"") + reason + "\"} " +
            std::to_string(found == refused_uploads_.end() ? 0 : found->second) + "\n";
  }
  text += "# HELP showcard_connections_total Connections accepted, and those closed at once over the cap.\n";
  text += "# TYPE showcard_connections_total counter\n";
  text += "showcard_connections_total{refused=\"false\"} " + std::to_string(connections_.load()) + "\n";
  text += "showcard_connections_total{refused=\"true\"} " + std::to_string(connections_refused_.load()) + "\n";
  return text;
}

}  // namespace server
