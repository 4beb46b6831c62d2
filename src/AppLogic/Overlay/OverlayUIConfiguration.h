/*
 * Bit flags for parts of the overlay, with a test for them.
 */
#pragma once

#include <cstdint>

namespace Korvane::Overlay {

// The overlay chrome a mode shows.
enum class OverlayUIConfiguration : std::uint32_t {
  None = 0,
  PreferencesMenu = 1,
  AppBarMenu = 2,
  UndoRedoButtons = 4,
  OrientationCubeMenu = 8,
  AllVisible = 15,
};

// Every bit of flag must be set: 3 does not have 6. None always passes.
constexpr bool HasFlag(OverlayUIConfiguration value, OverlayUIConfiguration flag) {
  return (static_cast<std::uint32_t>(value) & static_cast<std::uint32_t>(flag)) == static_cast<std::uint32_t>(flag);
}

}  // namespace Korvane::Overlay
