/*
 * Holds the process-wide breadcrumb collector behind a mutex, starting with a
 * NullBreadCrumbCollector.
 */
#include "AppLogic/App/BreadCrumbCollector.h"

#include <mutex>

namespace Korvane::App {

namespace {
std::mutex g_mutex;
std::shared_ptr<IBreadCrumbCollector>& Current() {
  static std::shared_ptr<IBreadCrumbCollector> current = std::make_shared<NullBreadCrumbCollector>();
  return current;
}
}  // namespace

// Returns a shared copy, so a caller's collector outlives a concurrent SetInstance.
std::shared_ptr<IBreadCrumbCollector> BreadCrumbCollector::Instance() {
  std::lock_guard lock(g_mutex);
  return Current();
}

void BreadCrumbCollector::SetInstance(std::shared_ptr<IBreadCrumbCollector> collector) {
  std::lock_guard lock(g_mutex);
  // Null restores the null collector, so Instance never returns null.
  Current() = collector ? std::move(collector) : std::make_shared<NullBreadCrumbCollector>();
}

}  // namespace Korvane::App
