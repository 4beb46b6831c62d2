#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "AppLogic/Diagnostics/CrashContext.h"

namespace Korvane::Diagnostics {

class SentryClient;

// Crash reporting: unhandled exceptions and fatal signals go to the crash-report service with the
// process-wide scope (user, device, breadcrumbs). Off until Init, and Init does nothing when
// uploads are not allowed. Without a project address (DSN) nothing is kept or sent, but an
// unhandled exception is still counted (analytics, "crashed last time") and ends the application.
class ErrorReporter {
public:
  static constexpr std::string_view kSentryEnvironment = "staging";
  static constexpr std::int64_t kSentryFlushTimeout = 3000;
  // The project address; the build's default applies when it is not set.
  static constexpr const char* kDsnVariable = "KORVANE_CRASH_REPORT_DSN";
  static constexpr const char* kPendingFolderName = "crash-reports";

  static void Init(const std::string& trackingId);
  static bool IsInitialized();
  // The address in use: the variable when set, else the one built in (empty: nothing is sent).
  static std::string Dsn();
  static std::filesystem::path PendingFolder();

  // A handled exception, as a captured event.
  static void CaptureException(std::exception_ptr exception);
  // An unhandled exception: counted as a crash until the report went out.
  static void OnCrash(std::exception_ptr exception, const CrashContext& context);

  static void OnSuspending();
  static void OnResuming();

  // What the unhandled-exception hooks use: the UI state, and how the application ends after the
  // report (by default the process exits with a failure status).
  static void SetCrashContextProvider(std::function<CrashContext()> provider);
  static void SetExitApplication(std::function<void()> exitApplication);

  // Type and message of an exception, for reports ("std::runtime_error", "what").
  static std::pair<std::string, std::string> Describe(std::exception_ptr exception);

#if KORVANE_INTERNAL_BUILD
  static std::shared_ptr<SentryClient> ClientForTesting();
  // Back to the state before Init: hooks removed, client released.
  static void ResetForTesting();
#endif
};

}  // namespace Korvane::Diagnostics
