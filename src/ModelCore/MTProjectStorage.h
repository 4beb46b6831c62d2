#pragma once

#include <memory>

namespace ModelCore {

// The component's store of projects; the design index works over it.
class MTProjectStorage {
public:
  static std::shared_ptr<MTProjectStorage> Instance();
};

}  // namespace ModelCore
