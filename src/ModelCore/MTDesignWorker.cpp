#include "ModelCore/MTDesignWorker.h"

namespace ModelCore {

MTDesignWorker::MTDesignWorker(std::shared_ptr<Korvane::IDispatcher> ui)
    : _ui(std::move(ui)), _thread([this] { Run(); }) {}

MTDesignWorker::~MTDesignWorker() { Stop(); }

void MTDesignWorker::Post(std::function<void()> job) {
  {
    std::lock_guard lock(_mutex);
    if (_stopping) return;
    _jobs.push_back(std::move(job));
  }
  _wake.notify_one();
}

void MTDesignWorker::Reply(std::function<void()> reply) {
  std::weak_ptr<bool> alive;
  {
    std::lock_guard lock(_mutex);
    if (!*_alive) return;
    alive = _alive;
  }
  auto guarded = [alive, reply = std::move(reply)] {
    const auto token = alive.lock();
    if (token && *token) reply();
  };
#if KORVANE_INTERNAL_BUILD
  {
    std::lock_guard lock(_mutex);
    if (_holdReplies) {
      _heldReplies.push_back(std::move(guarded));
      return;
    }
  }
#endif
  if (_ui) _ui->Post(std::move(guarded));
}

void MTDesignWorker::Stop() {
  {
    std::lock_guard lock(_mutex);
    if (_stopping && !_thread.joinable()) return;
    _stopping = true;
    *_alive = false;
    _jobs.clear();
  }
  _wake.notify_one();
  if (_thread.joinable() && !OnWorkerThread()) _thread.join();
}

bool MTDesignWorker::StopWithin(std::chrono::milliseconds patience) {
  {
    std::unique_lock lock(_mutex);
    _stopping = true;
    *_alive = false;
    _jobs.clear();
    _wake.notify_one();
    if (!_thread.joinable() || OnWorkerThread()) return true;
    if (!_idle.wait_for(lock, patience, [this] { return !_busy; })) {
      // The thread keeps the worker it runs in until its job has ended.
      _self = shared_from_this();
      _thread.detach();
      return false;
    }
  }
  _thread.join();
  return true;
}

void MTDesignWorker::Run() {
  std::unique_lock lock(_mutex);
  while (true) {
    _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
    if (_jobs.empty()) break;
    std::function<void()> job = std::move(_jobs.front());
    _jobs.pop_front();
    _busy = true;
    lock.unlock();
    job();
    job = nullptr;
    lock.lock();
    _busy = false;
    if (_jobs.empty()) _idle.notify_all();
  }
  _busy = false;
  _idle.notify_all();
  // Left to run on by StopWithin: the worker goes with this thread's end (here, when the last
  // other holder is gone already); nothing of it is touched after.
  std::shared_ptr<MTDesignWorker> self = std::move(_self);
  lock.unlock();
}

#if KORVANE_INTERNAL_BUILD
void MTDesignWorker::HoldRepliesForTesting(bool hold) {
  std::vector<std::function<void()>> released;
  {
    std::lock_guard lock(_mutex);
    _holdReplies = hold;
    if (!hold) released.swap(_heldReplies);
  }
  for (auto& reply : released)
    if (_ui) _ui->Post(std::move(reply));
}

void MTDesignWorker::WaitIdleForTesting() {
  std::unique_lock lock(_mutex);
  _idle.wait(lock, [this] { return _stopping || (_jobs.empty() && !_busy); });
}
#endif

}  // namespace ModelCore
