/*
 * Scans the input device list on each call and stops at the first handler named "kbd".
 */
#include "Platform/AppModel/KeyboardCapabilities.h"

#include <fstream>
#include <sstream>
#include <string>

namespace Korvane::Platform::AppModel {

namespace {

std::filesystem::path g_devicesFile;

std::filesystem::path DevicesFile() { return g_devicesFile.empty() ? "/proc/bus/input/devices" : g_devicesFile; }

}  // namespace

bool KeyboardCapabilities::KeyboardPresent() {
  // A file that cannot be opened yields no lines, so the loop is skipped.
  std::ifstream list(DevicesFile());
  std::string line;
  // A device's handlers are one line: "H: Handlers=sysrq kbd event3 leds".
  while (std::getline(list, line)) {
    if (!line.starts_with("H: Handlers=")) continue;
    // The prefix "H: Handlers=" is 12 characters long. The rest is compared word by word, so a
    // longer name that merely contains "kbd" does not match.
    std::istringstream handlers(line.substr(12));
    for (std::string handler; handlers >> handler;)
      if (handler == "kbd") return true;
  }
  return false;
}

#if KORVANE_INTERNAL_BUILD
void KeyboardCapabilities::SetDevicesFileForTesting(std::filesystem::path path) { g_devicesFile = std::move(path); }
#endif

}  // namespace Korvane::Platform::AppModel
