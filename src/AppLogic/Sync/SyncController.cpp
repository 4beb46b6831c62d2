#include "AppLogic/Sync/SyncController.h"

#include <mutex>

namespace Korvane::Sync {

namespace {
std::mutex gMutex;
std::shared_ptr<ISyncController> gInstance;
}  // namespace

std::shared_ptr<ISyncController> SyncController::Instance() {
  std::lock_guard lock(gMutex);
  return gInstance;
}

void SyncController::SetInstance(std::shared_ptr<ISyncController> controller) {
  std::lock_guard lock(gMutex);
  gInstance = std::move(controller);
}

}  // namespace Korvane::Sync
