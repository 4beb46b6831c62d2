#pragma once

#include <optional>
#include <string>

#include "AppLogic/Diagnostics/SentryClient.h"

namespace Korvane::Diagnostics {

// The crash-report client's own diagnostics: errors become "debug_log" analytics events, lower
// levels are dropped.
class SentryDiagnosticLogger {
public:
  explicit SentryDiagnosticLogger(SentryLevel minLevel) : _minLevel(minLevel) {}

  bool IsEnabled(SentryLevel level) const { return level >= _minLevel; }
  void Log(SentryLevel level, const std::string& message, const std::optional<std::string>& exception = std::nullopt) const;

private:
  SentryLevel _minLevel;
};

}  // namespace Korvane::Diagnostics
