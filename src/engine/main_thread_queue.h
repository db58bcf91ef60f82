#pragma once
// Work handed to the main thread from other threads (an advertising SDK's
// callbacks). Post is safe from any thread; the engine drains the queue on
// the main thread at the start of every frame, in the order posted, so the
// work meets the game at a frame boundary and never mid-frame. Held by
// shared pointer: a callback that fires after the engine is gone posts into
// a queue nobody drains, instead of into freed memory.
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace hl {

class MainThreadQueue {
 public:
  void Post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(work));
  }

  // Runs what was posted before the call; work posted meanwhile waits for
  // the next drain.
  void Drain() {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch.swap(pending_);
    }
    for (auto& work : batch) work();
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace hl
