/*
 * Holds a set of tree operations as single bits of one value, with operators to join and test
 * sets.
 */
#pragma once

#include <cstdint>

namespace Korvane::Overlay::Items {

// The model tree's operations that the running tools allow (flags).
enum class ItemsOperations : std::uint32_t {
  None = 0,
  ShowHide = 1,
  Delete = 2,
  NewFolder = 4,
  Alpha = 8,
  Rename = 16,
  Isolate = 32,
  // 1 + 2 + 4 + 8 + 16 + 32, so a new flag has to be added here too.
  All = 63,
};

constexpr ItemsOperations operator|(ItemsOperations a, ItemsOperations b) {
  return static_cast<ItemsOperations>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr ItemsOperations operator&(ItemsOperations a, ItemsOperations b) {
  return static_cast<ItemsOperations>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}

}  // namespace Korvane::Overlay::Items
