#pragma once

#include <cstdint>
#include <string>

namespace ModelCore {

// A drawing of the open design: a number valid while the design is open, and a lasting text.
struct MTDrawingID {
  std::int64_t VolatileValue = 0;
  std::string PersistentValue;
  friend bool operator==(const MTDrawingID&, const MTDrawingID&) = default;
};

}  // namespace ModelCore
