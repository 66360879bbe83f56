// The ordered-jobs runner: items made on several threads, taken in order.
#include "tools/ordered_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace cli {
namespace {

using Worker = std::function<std::string(std::size_t)>;

// Items whose making takes longer the earlier they are, so that on several
// threads later items are made before earlier ones.
Worker SlowFirst(std::size_t count) {
  return [count](std::size_t i) {
    std::this_thread::sleep_for(std::chrono::microseconds(200 * (count - i) % 1500));
    return "item " + std::to_string(i);
  };
}

struct Taken {
  std::vector<std::size_t> order;
  std::vector<std::string> items;
};

std::function<bool(std::size_t, std::string)> Record(Taken& taken, std::size_t stop_after = SIZE_MAX) {
  return [&taken, stop_after](std::size_t i, std::string item) {
    taken.order.push_back(i);
    taken.items.push_back(std::move(item));
    return taken.order.size() < stop_after;
  };
}

TEST(OrderedJobs, TakesItemsInOrderOnAnyNumberOfThreads) {
  for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{100}}) {
    Taken one;
    EXPECT_EQ(RunOrderedJobs<std::string>(
                  count, 1, [count] { return SlowFirst(count); }, Record(one)),
              count);
    for (const std::size_t threads : {std::size_t{2}, std::size_t{4}, std::size_t{64}}) {
      SCOPED_TRACE("count " + std::to_string(count) + ", threads " + std::to_string(threads));
      Taken many;
      const std::size_t taken = RunOrderedJobs<std::string>(
          count, threads, [count] { return SlowFirst(count); }, Record(many));
      EXPECT_EQ(taken, count);
      EXPECT_EQ(many.items, one.items);
      for (std::size_t i = 0; i < many.order.size(); ++i) EXPECT_EQ(many.order[i], i);
    }
  }
}

TEST(OrderedJobs, LaterItemsFinishFirstYetWaitTheirTurn) {
  // Item 0 is held until every other item has been made.
  constexpr std::size_t kCount = 20;
  std::atomic<std::size_t> made{0};
  std::vector<std::size_t> finished;
  std::mutex mutex;
  const auto worker = [&] {
    return Worker([&](std::size_t i) {
      if (i == 0)
        while (made.load() < kCount - 1) std::this_thread::sleep_for(std::chrono::microseconds(100));
      {
        std::lock_guard lock(mutex);
        finished.push_back(i);
      }
      ++made;
      return std::to_string(i);
    });
  };
  Taken taken;
  // Enough threads that all of the rest can be made while item 0 waits.
  RunOrderedJobs<std::string>(kCount, kCount, worker, Record(taken));
  ASSERT_EQ(finished.size(), kCount);
  EXPECT_EQ(finished.back(), 0u);
  for (std::size_t i = 0; i < kCount; ++i) EXPECT_EQ(taken.items[i], std::to_string(i));
}

TEST(OrderedJobs, EachThreadKeepsItsOwnWorker) {
  std::atomic<int> workers{0};
  std::mutex mutex;
  std::set<std::thread::id> used_by;  // per worker, the threads that used it
  bool shared = false;
  const auto new_worker = [&] {
    ++workers;
    auto owner = std::make_shared<std::optional<std::thread::id>>();
    return Worker([&, owner](std::size_t i) {
      if (!*owner) *owner = std::this_thread::get_id();
      std::lock_guard lock(mutex);
      if (**owner != std::this_thread::get_id()) shared = true;
      used_by.insert(std::this_thread::get_id());
      return std::to_string(i);
    });
  };
  Taken taken;
  RunOrderedJobs<std::string>(200, 3, new_worker, Record(taken));
  EXPECT_EQ(workers.load(), 3);
  EXPECT_FALSE(shared);
  EXPECT_LE(used_by.size(), 3u);
  EXPECT_EQ(taken.items.size(), 200u);

  // No more threads than items.
  workers = 0;
  Taken few;
  RunOrderedJobs<std::string>(2, 8, new_worker, Record(few));
  EXPECT_EQ(workers.load(), 2);
}

TEST(OrderedJobs, StoppingInTheMiddleStartsNoFurtherItems) {
  // A full disk at item 10: items after it that were not yet started never
  // are; the workers run only a bounded way ahead of the taker.
  for (const std::size_t threads : {std::size_t{1}, std::size_t{4}}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    constexpr std::size_t kCount = 2000;
    std::atomic<std::size_t> started{0};
    const auto worker = [&] {
      return Worker([&](std::size_t i) {
        ++started;
        return std::to_string(i);
      });
    };
    Taken taken;
    const std::size_t count = RunOrderedJobs<std::string>(kCount, threads, worker, Record(taken, 11));
    EXPECT_EQ(count, 11u);
    ASSERT_EQ(taken.order.size(), 11u);
    EXPECT_EQ(taken.order.back(), 10u);
    EXPECT_GE(started.load(), 11u);
    EXPECT_LT(started.load(), 11u + threads * 8 + 16 + threads);
  }
}

TEST(OrderedJobs, AnExceptionReachesTheCallerAtItsItemsTurn) {
  for (const std::size_t threads : {std::size_t{1}, std::size_t{4}}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    const auto worker = [] {
      return Worker([](std::size_t i) {
        if (i == 5) throw std::runtime_error("item 5 failed");
        return std::to_string(i);
      });
    };
    Taken taken;
    try {
      RunOrderedJobs<std::string>(50, threads, worker, Record(taken));
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "item 5 failed");
    }
    // Every item before the failing one was taken, none after it.
    EXPECT_EQ(taken.items, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  }
}

TEST(OrderedJobs, AnExceptionFromTheTakerStopsTheWorkers) {
  std::atomic<std::size_t> started{0};
  const auto worker = [&] {
    return Worker([&](std::size_t i) {
      ++started;
      return std::to_string(i);
    });
  };
  const auto take = [](std::size_t i, std::string) -> bool {
    if (i == 3) throw std::logic_error("cannot take 3");
    return true;
  };
  EXPECT_THROW(RunOrderedJobs<std::string>(5000, 4, worker, take), std::logic_error);
  EXPECT_LT(started.load(), 5000u);

  // A worker that cannot even be set up is reported the same way.
  const auto no_worker = []() -> Worker { throw std::runtime_error("no worker"); };
  Taken taken;
  EXPECT_THROW(RunOrderedJobs<std::string>(10, 2, no_worker, Record(taken)), std::runtime_error);
  EXPECT_TRUE(taken.items.empty());
}

TEST(OrderedJobs, MoveOnlyItems) {
  const auto worker = [] {
    return std::function<std::unique_ptr<int>(std::size_t)>(
        [](std::size_t i) { return std::make_unique<int>(static_cast<int>(i) * 2); });
  };
  int sum = 0;
  RunOrderedJobs<std::unique_ptr<int>>(10, 3, worker, [&](std::size_t, std::unique_ptr<int> item) {
    sum += *item;
    return true;
  });
  EXPECT_EQ(sum, 90);
}

}  // namespace
}  // namespace cli
