#pragma once

#include <cstdint>

namespace ModelCore {

// What changed in the open design since the last report.
enum class ProjectChangeFlags : std::uint32_t {
  None = 0,
  UIState = 1,  // camera, section view
  Model = 2,
  Drawing = 4,
  Visualization = 8,
};

constexpr ProjectChangeFlags operator|(ProjectChangeFlags a, ProjectChangeFlags b) {
  return static_cast<ProjectChangeFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr ProjectChangeFlags& operator|=(ProjectChangeFlags& a, ProjectChangeFlags b) { return a = a | b; }

}  // namespace ModelCore
