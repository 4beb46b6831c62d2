#pragma once

#include <memory>
#include <string>

namespace Korvane::Diagnostics {

// Records the trail of recent user actions that goes with a crash report.
class IBreadCrumbCollector {
public:
  virtual ~IBreadCrumbCollector() = default;
  virtual void AddClickBreadCrumb(const std::string& name) = 0;
  virtual void AddNavigationBreadCrumb(const std::string& name, const std::string& from, const std::string& to) = 0;
  virtual void AddDialogBreadCrumb(const std::string& name) = 0;
  virtual void AddPopoverBreadCrumb(const std::string& name) = 0;
  virtual void AddPopupBreadCrumb(const std::string& name) = 0;
  virtual void AddAppLifeCycleBreadcrumb(const std::string& name) = 0;
  // A soft assertion that failed: "file:line: condition".
  virtual void AddAssertionBreadCrumb(const std::string& failure) = 0;
};

class NullBreadCrumbCollector : public IBreadCrumbCollector {
public:
  void AddClickBreadCrumb(const std::string&) override {}
  void AddNavigationBreadCrumb(const std::string&, const std::string&, const std::string&) override {}
  void AddDialogBreadCrumb(const std::string&) override {}
  void AddPopoverBreadCrumb(const std::string&) override {}
  void AddPopupBreadCrumb(const std::string&) override {}
  void AddAppLifeCycleBreadcrumb(const std::string&) override {}
  void AddAssertionBreadCrumb(const std::string&) override {}
};

// The collector in use: a do-nothing one until crash reporting installs its own.
class BreadCrumbCollector {
public:
  static std::shared_ptr<IBreadCrumbCollector> Instance();
  // None restores the do-nothing collector.
  static void SetInstance(std::shared_ptr<IBreadCrumbCollector> collector);
  // Sends every failed soft assertion (KORVANE_ASSERT) to the collector in use and to the debug log.
  static void InstallAssertionReporter();
};

}  // namespace Korvane::Diagnostics
