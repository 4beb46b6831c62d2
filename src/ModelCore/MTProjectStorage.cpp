#include "ModelCore/MTProjectStorage.h"

namespace ModelCore {

std::shared_ptr<MTProjectStorage> MTProjectStorage::Instance() {
  static const auto instance = std::make_shared<MTProjectStorage>();
  return instance;
}

}  // namespace ModelCore
