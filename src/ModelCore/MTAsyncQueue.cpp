/*
 * Hands work to the UI dispatcher recorded by InitUIDispatcher, or runs it on the calling thread
 * when none is recorded or it is gone. One mutex guards the shared state.
 */
#include "ModelCore/MTAsyncQueue.h"

#include <memory>
#include <mutex>

#include "Core/Dispatcher.h"
#include "ModelCore/NativeCallLog.h"

namespace ModelCore {

namespace {
std::mutex gMutex;
// Weak, so this queue does not keep the dispatcher alive.
std::weak_ptr<Korvane::IDispatcher> gUIDispatcher;
bool gInitialized = false;
}  // namespace

void MTAsyncQueue::InitUIDispatcher() {
  NativeCallLog::Record("MTAsyncQueue.InitUIDispatcher");
  std::lock_guard lock(gMutex);
  gUIDispatcher = Korvane::Dispatcher::Current();
  gInitialized = true;
}

bool MTAsyncQueue::HasUIDispatcher() {
  std::lock_guard lock(gMutex);
  return gInitialized && !gUIDispatcher.expired();
}

void MTAsyncQueue::RunOnUIThread(std::function<void()> work) {
  std::shared_ptr<Korvane::IDispatcher> dispatcher;
  {
    // Held only to copy the pointer: work run under the lock would deadlock on calling back here.
    std::lock_guard lock(gMutex);
    if (gInitialized) dispatcher = gUIDispatcher.lock();
  }
  if (dispatcher)
    dispatcher->Post(std::move(work));
  else
    work();
}

void MTAsyncQueue::Reset() {
  std::lock_guard lock(gMutex);
  gUIDispatcher.reset();
  gInitialized = false;
}

}  // namespace ModelCore
