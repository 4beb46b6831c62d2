#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Korvane {

// A small fixed pool of worker threads for the few jobs that leave the UI thread.
class ThreadPool {
public:
  explicit ThreadPool(unsigned workers);
  ~ThreadPool();  // drops work not started and joins the workers
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  void Submit(std::function<void()> work);

  static ThreadPool& Shared();

private:
  void WorkerLoop();

  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<std::function<void()>> _queue;
  bool _stopping = false;
  std::vector<std::thread> _workers;
};

}  // namespace Korvane
