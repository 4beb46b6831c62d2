#pragma once

#include <string>

namespace ModelCore {

// A design's id on the sync service.
struct MTRemoteProjectID {
  std::string Value;

  friend bool operator==(const MTRemoteProjectID&, const MTRemoteProjectID&) = default;
};

}  // namespace ModelCore
