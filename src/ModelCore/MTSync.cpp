#include "ModelCore/MTSync.h"

namespace ModelCore {

std::shared_ptr<IMTSync> MTSync::Instance() { return nullptr; }

}  // namespace ModelCore
