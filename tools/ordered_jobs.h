// Items made on several threads and taken in their order on the calling
// thread: what a batch needs to compose many things at once yet write and
// report them one after the other, as one thread would.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace cli {

// Makes items 0 .. count-1 on `threads` threads and hands each to `take` on
// the calling thread, in order. `new_worker` is called once per thread for
// the function that makes an item there, so that a thread can keep what it
// reuses from item to item. `take` returns false to stop: no item starts
// after that, those already started finish and are dropped. An exception
// thrown while making an item reaches the caller when that item's turn
// comes, after every thread has finished; one thrown by `take` likewise.
// Returns how many items were taken.
template <typename Item>
std::size_t RunOrderedJobs(std::size_t count, std::size_t threads,
                           const std::function<std::function<Item(std::size_t)>()>& new_worker,
                           const std::function<bool(std::size_t, Item)>& take) {
  struct Slot {
    bool ready = false;
    std::optional<Item> item;
    std::exception_ptr thrown;
  };
  std::vector<Slot> slots(count);
  std::mutex mutex;
  std::condition_variable made_one;     // a worker finished an item
  std::condition_variable written_one;  // the taker moved on
  std::size_t next = 0;
  std::size_t committed = 0;
  threads = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(count, 1));
  // Workers run at most this far ahead of the taker, so memory stays bounded.
  const std::size_t ahead = threads * 8 + 16;
  // A taker that has caught up waits for a run of items, not for each one:
  // a wake-up per item costs the workers a good part of what taking it does.
  constexpr std::size_t kRun = 8;
  bool taker_waiting = false;
  const auto run_made = [&](std::size_t i) {  // under the lock
    return slots[i].ready && slots[std::min(count, i + kRun) - 1].ready;
  };

  const auto work = [&](std::function<Item(std::size_t)> make) {
    for (;;) {
      std::size_t i;
      {
        std::unique_lock lock(mutex);
        written_one.wait(lock, [&] { return next >= count || next < committed + ahead; });
        if (next >= count) return;
        i = next++;
      }
      Slot slot;
      try {
        slot.item.emplace(make(i));
      } catch (...) {
        slot.thrown = std::current_exception();
      }
      slot.ready = true;
      bool wake = false;
      {
        std::lock_guard lock(mutex);
        slots[i] = std::move(slot);
        wake = taker_waiting && run_made(committed);
      }
      if (wake) made_one.notify_all();
    }
  };
  const auto stop = [&] {
    {
      std::lock_guard lock(mutex);
      next = count;  // the workers start no more items
    }
    written_one.notify_all();
  };

  std::vector<std::thread> running;
  std::exception_ptr thrown;
  std::size_t taken = 0;
  try {
    for (std::size_t t = 0; t < threads; ++t) running.emplace_back(work, new_worker());
    for (std::size_t i = 0; i < count; ++i) {
      Slot current;
      {
        std::unique_lock lock(mutex);
        if (!slots[i].ready) {
          taker_waiting = true;
          made_one.wait(lock, [&] { return run_made(i); });
          taker_waiting = false;
        }
        current = std::move(slots[i]);
        slots[i] = Slot{};
      }
      if (current.thrown) std::rethrow_exception(current.thrown);
      const bool more = take(i, std::move(*current.item));
      ++taken;
      if (!more) break;
      {
        std::lock_guard lock(mutex);
        committed = i + 1;
      }
      written_one.notify_all();
    }
  } catch (...) {
    thrown = std::current_exception();
  }
  stop();
  for (std::thread& t : running) t.join();
  if (thrown) std::rethrow_exception(thrown);
  return taken;
}

}  // namespace cli
