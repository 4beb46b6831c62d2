/*
 * Forwards the errors of the crash-report client to analytics, with the exception text attached
 * when there is one.
 */
#include "AppLogic/Diagnostics/SentryDiagnosticLogger.h"

#include <map>

#include "AppLogic/Analytics/AnalyticsHelper.h"

namespace Korvane::Diagnostics {

void SentryDiagnosticLogger::Log(SentryLevel level, const std::string& message,
                                 const std::optional<std::string>& exception) const {
  // An equality test, not an ordering: _minLevel plays no part here, only in IsEnabled.
  if (level != SentryLevel::Error) return;
  std::map<std::string, std::string> context;
  if (exception) context["Exception"] = *exception;
  Analytics::AnalyticsHelper::TrackEvent(
      Analytics::DebugLog("Sentry", Analytics::DebugLog::Level::Error, std::move(context), message));
}

}  // namespace Korvane::Diagnostics
