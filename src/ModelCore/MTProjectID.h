#pragma once

#include <functional>
#include <string>

namespace ModelCore {

// A design's identifier; its text value is what crosses to analytics and storage.
struct MTProjectID {
  std::string Value;

  friend bool operator==(const MTProjectID&, const MTProjectID&) = default;
  friend auto operator<=>(const MTProjectID&, const MTProjectID&) = default;
};

}  // namespace ModelCore

template <>
struct std::hash<ModelCore::MTProjectID> {
  std::size_t operator()(const ModelCore::MTProjectID& id) const noexcept { return std::hash<std::string>{}(id.Value); }
};
