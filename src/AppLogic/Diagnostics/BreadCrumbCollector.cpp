/*
 * Keeps the process-wide breadcrumb collector behind one mutex and hands it out as a shared
 * pointer, so a caller's copy stays usable after another one is installed.
 */
#include "AppLogic/Diagnostics/BreadCrumbCollector.h"

#include <mutex>
#include <string>

#include "Core/Assert.h"
#include "ModelCore/MTDebugLogger.h"

namespace Korvane::Diagnostics {

namespace {
std::mutex g_mutex;
// Callers hold g_mutex, as both the read and the replacement go through this reference.
std::shared_ptr<IBreadCrumbCollector>& Current() {
  static std::shared_ptr<IBreadCrumbCollector> current = std::make_shared<NullBreadCrumbCollector>();
  return current;
}
}  // namespace

std::shared_ptr<IBreadCrumbCollector> BreadCrumbCollector::Instance() {
  std::lock_guard lock(g_mutex);
  return Current();
}

void BreadCrumbCollector::SetInstance(std::shared_ptr<IBreadCrumbCollector> collector) {
  std::lock_guard lock(g_mutex);
  Current() = collector ? std::move(collector) : std::make_shared<NullBreadCrumbCollector>();
}

void BreadCrumbCollector::InstallAssertionReporter() {
  SetAssertionReporter([](const AssertionFailure& failure) {
    std::string text = std::string(failure.file) + ":" + std::to_string(failure.line) + ": " + failure.condition;
    ModelCore::MTDebugLogger::Logger()->debug("Soft assertion failed: {}", text);
    // Looked up at each failure, not captured once, so a collector installed later still gets the
    // assertions.
    Instance()->AddAssertionBreadCrumb(text);
  });
}

}  // namespace Korvane::Diagnostics
