#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Korvane::Platform::AppModel {

// Receives the problems this layer recovered from on its own (a damaged settings database, an
// unknown package family). The crash reporter implements it as breadcrumbs and handled errors.
class IPlatformDiagnosticsReporter {
public:
  virtual ~IPlatformDiagnosticsReporter() = default;
  virtual void AddBreadcrumb(std::string_view category, std::string_view message) = 0;
  virtual void ReportError(std::string_view category, std::string_view message) = 0;
};

// Hands reports to the installed reporter. Reports made before one is installed (the settings
// store opens long before crash reporting starts) are kept and delivered on install. Errors are
// written to stderr as well, at once.
class PlatformDiagnostics {
public:
  static void SetReporter(std::shared_ptr<IPlatformDiagnosticsReporter> reporter);
  static void AddBreadcrumb(std::string category, std::string message);
  static void ReportError(std::string category, std::string message);
  // Drops kept reports and the reporter (tests).
  static void Reset();
};

}  // namespace Korvane::Platform::AppModel
