#pragma once
// The threads that render cards, each with its own CardRenderer, so that the
// I/O threads only move bytes.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "server/card_renderer.h"

namespace server {

class WorkerPool {
 public:
  using Job = std::function<void(CardRenderer&)>;

  explicit WorkerPool(unsigned threads);
  ~WorkerPool() { Stop(); }
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void Post(Job job);
  // Finishes the jobs queued, then ends the threads.
  void Stop();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace server
