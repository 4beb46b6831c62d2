#include "Core/Dispatcher.h"

#include <mutex>
#include <utility>

namespace Korvane {

namespace {
std::mutex g_mutex;
std::shared_ptr<IDispatcher> g_current;
}  // namespace

std::shared_ptr<IDispatcher> Dispatcher::Current() {
  std::lock_guard lock(g_mutex);
  return g_current;
}

void Dispatcher::SetCurrent(std::shared_ptr<IDispatcher> dispatcher) {
  std::shared_ptr<IDispatcher> previous;
  {
    std::lock_guard lock(g_mutex);
    previous = std::exchange(g_current, std::move(dispatcher));
  }
  // `previous` is released outside the lock: its pending work may touch Dispatcher again.
}

}  // namespace Korvane
