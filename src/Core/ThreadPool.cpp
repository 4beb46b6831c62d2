/*
 * Has workers take jobs from one shared queue under a mutex and run them unlocked, so jobs are
 * taken in submission order and may submit more.
 */
#include "Core/ThreadPool.h"

#include <algorithm>

namespace Korvane {

ThreadPool::ThreadPool(unsigned workers) {
  for (unsigned i = 0; i < std::max(1u, workers); ++i) _workers.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool() {
  // Destroyed last, after the joins and without the lock, since destroying a job can run code of
  // its captures.
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
    dropped.swap(_queue);
  }
  _wake.notify_all();
  for (auto& worker : _workers) worker.join();
}

void ThreadPool::Submit(std::function<void()> work) {
  {
    std::lock_guard lock(_mutex);
    _queue.push_back(std::move(work));
  }
  _wake.notify_one();
}

void ThreadPool::WorkerLoop() {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
      if (_stopping) return;
      work = std::move(_queue.front());
      _queue.pop_front();
    }
    work();
  }
}

ThreadPool& ThreadPool::Shared() {
  // hardware_concurrency may answer 0 when the count is unknown; the clamp turns that into 2.
  static ThreadPool pool(std::clamp(std::thread::hardware_concurrency(), 2u, 8u));
  return pool;
}

}  // namespace Korvane
