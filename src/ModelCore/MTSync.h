#pragma once

#include <memory>

namespace ModelCore {

// The component's sync engine as the application drives it; later work adds the rest of it.
class IMTSync {
public:
  virtual ~IMTSync() = default;
  virtual void SetReachable(bool isReachable) = 0;
};

class MTSync {
public:
  // This component has no sync engine: always empty, so the application uses its own inert one.
  static std::shared_ptr<IMTSync> Instance();
};

}  // namespace ModelCore
