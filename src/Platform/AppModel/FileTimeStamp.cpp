/*
 * Formats the current local time to one-second resolution, so two calls within the same second
 * return the same text.
 */
#include "Platform/AppModel/FileTimeStamp.h"

#include <ctime>

namespace Korvane::Platform::AppModel {

std::string TimeStampForFileName() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
  return buffer;
}

}  // namespace Korvane::Platform::AppModel
