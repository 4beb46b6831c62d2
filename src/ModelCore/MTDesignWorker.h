#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Core/Dispatcher.h"

namespace ModelCore {

// The editor controller's one worker thread: every read and write of a design runs here, one job
// at a time in the order posted. Replies go to the UI dispatcher in the order they are made.
class MTDesignWorker : public std::enable_shared_from_this<MTDesignWorker> {
public:
  explicit MTDesignWorker(std::shared_ptr<Korvane::IDispatcher> ui);
  ~MTDesignWorker();
  MTDesignWorker(const MTDesignWorker&) = delete;
  MTDesignWorker& operator=(const MTDesignWorker&) = delete;

  // Any thread. Ignored once stopped.
  void Post(std::function<void()> job);
  // Any thread: runs `reply` on the UI thread, unless the worker has been stopped by then.
  void Reply(std::function<void()> reply);
  // UI thread: waits for the running job, drops the rest; replies not yet run are dropped too.
  void Stop();
  // As Stop, but waits for the running job no longer than `patience`: false when it still runs
  // then. The thread is left to its job (detached, keeping this worker until it ends); the
  // process must end without running the destructors of what the job may touch (std::_Exit).
  bool StopWithin(std::chrono::milliseconds patience);

  bool OnWorkerThread() const { return std::this_thread::get_id() == _thread.get_id(); }

#if KORVANE_INTERNAL_BUILD
  // Replies wait until released (in their order) instead of going to the UI dispatcher.
  void HoldRepliesForTesting(bool hold);
  // Waits until no job is queued or running.
  void WaitIdleForTesting();
#endif

private:
  void Run();

  std::shared_ptr<Korvane::IDispatcher> _ui;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _idle;
  std::deque<std::function<void()>> _jobs;
  bool _busy = false;
  bool _stopping = false;
  // Set while the thread runs on after StopWithin gave up on it.
  std::shared_ptr<MTDesignWorker> _self;
  // Shared with the replies in flight, which check it on the UI thread.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
#if KORVANE_INTERNAL_BUILD
  bool _holdReplies = false;
  std::vector<std::function<void()>> _heldReplies;
#endif
  std::thread _thread;
};

}  // namespace ModelCore
