#include "ModelCore/MTSync.h"

#include <mutex>

#include "ModelCore/MTProjectStorage.h"
#include "ModelCore/MTSyncEngine.h"

namespace ModelCore {

std::shared_ptr<IMTSync> MTSync::Instance() {
  static std::mutex mutex;
  static std::shared_ptr<MTSyncEngine> engine;
  static std::weak_ptr<IMTProjectStorage> engineStorage;
  auto storage = MTProjectStorage::Instance();
  if (!storage) return nullptr;
  std::lock_guard lock(mutex);
  // One engine per configured storage: a storage configured afresh gets a fresh engine.
  if (!engine || engineStorage.lock() != storage) {
    engine = std::make_shared<MTSyncEngine>(storage);
    engineStorage = storage;
  }
  return engine;
}

}  // namespace ModelCore
