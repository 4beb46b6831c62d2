#pragma once

#include <memory>

#include <spdlog/logger.h>

namespace ModelCore {

// The component's own diagnostics, on the "ModelCore" logger (standard error).
class MTDebugLogger {
public:
  // Verbose: debug and up; otherwise information and up.
  static void ConfigureLogger(bool verbose);
  static std::shared_ptr<spdlog::logger> Logger();
};

// What the telemetry logger reports about itself, on the "Telemetry" logger.
class MTTelemetrySink {
public:
  static void ConfigureSink(bool verbose);
  static std::shared_ptr<spdlog::logger> Logger();
};

}  // namespace ModelCore
