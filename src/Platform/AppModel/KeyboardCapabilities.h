#pragma once

#include <filesystem>

namespace Korvane::Platform::AppModel {

// Whether a hardware keyboard is attached: a device of the kernel's input list with the "kbd"
// handler. An unreadable list answers false.
class KeyboardCapabilities {
public:
  static bool KeyboardPresent();

#if KORVANE_INTERNAL_BUILD
  // The list read in place of /proc/bus/input/devices; empty: that one again.
  static void SetDevicesFileForTesting(std::filesystem::path path);
#endif
};

}  // namespace Korvane::Platform::AppModel
