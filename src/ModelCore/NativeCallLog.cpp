/*
 * Collects operation names in one process-wide list, with a mutex around each access; other builds
 * compile to an empty Record.
 */
#include "ModelCore/NativeCallLog.h"

#include <mutex>

namespace ModelCore {

#if KORVANE_INTERNAL_BUILD
namespace {
std::mutex g_mutex;
std::vector<std::string> g_calls;
}  // namespace

void NativeCallLog::Record(std::string_view operation) {
  std::lock_guard lock(g_mutex);
  g_calls.emplace_back(operation);
}

std::vector<std::string> NativeCallLog::CallsForTesting() {
  std::lock_guard lock(g_mutex);
  // Copied while the lock is held, so later records do not change what the caller got.
  return g_calls;
}

void NativeCallLog::ResetForTesting() {
  std::lock_guard lock(g_mutex);
  g_calls.clear();
}
#else
void NativeCallLog::Record(std::string_view) {}
#endif

}  // namespace ModelCore
