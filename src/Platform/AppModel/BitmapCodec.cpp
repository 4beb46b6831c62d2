/*
 * Keeps one process-wide codec behind a mutex; Current() returns null until SetCurrent() installs
 * one, and callers share ownership of what they get.
 */
#include "Platform/AppModel/BitmapCodec.h"

#include <mutex>

namespace Korvane::Platform::AppModel {

namespace {
std::mutex gMutex;
std::shared_ptr<IBitmapCodec> gCodec;
}  // namespace

std::shared_ptr<IBitmapCodec> BitmapCodec::Current() {
  std::lock_guard lock(gMutex);
  return gCodec;
}

void BitmapCodec::SetCurrent(std::shared_ptr<IBitmapCodec> codec) {
  std::lock_guard lock(gMutex);
  gCodec = std::move(codec);
}

}  // namespace Korvane::Platform::AppModel
