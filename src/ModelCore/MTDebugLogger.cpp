/*
 * Provides two named spdlog loggers on standard error, each created on first use. Both classes go
 * through GetOrCreate, so a level can be set before anything is logged.
 */
#include "ModelCore/MTDebugLogger.h"

#include <mutex>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "ModelCore/NativeCallLog.h"

namespace ModelCore {

namespace {

std::shared_ptr<spdlog::logger> GetOrCreate(const char* name) {
  static std::mutex mutex;
  // Held across lookup and creation: two threads finding no logger would both create one, and
  // spdlog throws on a name already registered.
  std::lock_guard lock(mutex);
  if (auto logger = spdlog::get(name)) return logger;
  auto logger = spdlog::stderr_color_mt(name);
  logger->set_level(spdlog::level::info);
  return logger;
}

}  // namespace

void MTDebugLogger::ConfigureLogger(bool verbose) {
  NativeCallLog::Record("MTDebugLogger.ConfigureLogger");
  Logger()->set_level(verbose ? spdlog::level::debug : spdlog::level::info);
}

std::shared_ptr<spdlog::logger> MTDebugLogger::Logger() { return GetOrCreate("ModelCore"); }

void MTTelemetrySink::ConfigureSink(bool verbose) {
  NativeCallLog::Record("MTTelemetrySink.ConfigureSink");
  Logger()->set_level(verbose ? spdlog::level::debug : spdlog::level::info);
}

std::shared_ptr<spdlog::logger> MTTelemetrySink::Logger() { return GetOrCreate("Telemetry"); }

}  // namespace ModelCore
