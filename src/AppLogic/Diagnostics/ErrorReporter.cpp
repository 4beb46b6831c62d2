/*
 * Routes unhandled exceptions, std::terminate and the component's non-fatal errors to the Sentry
 * client. Init has to come first: it creates the client, installs the hooks and raises the flag
 * without which OnCrash, OnSuspending and OnResuming return at once. The client and the flags are
 * guarded by g_mutex; the crash and suspend paths copy what they need under it and release it
 * before they report or flush. One crash is reported per initialization, after which the client is
 * dropped.
 */
#include "AppLogic/Diagnostics/ErrorReporter.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <typeinfo>
#include <utility>
#include <vector>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/Diagnostics/FatalSignalReport.h"
#include "AppLogic/Diagnostics/SentryBreadCrumbCollector.h"
#include "AppLogic/Diagnostics/SentryClient.h"
#include "AppLogic/Diagnostics/SentryDiagnosticLogger.h"
#include "AppLogic/Preferences/AppVersionHandler.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Core/Task.h"
#include "ModelCore/MTSystemInfo.h"
#include "ModelCore/Sentry.h"
#include "Platform/AppModel/ApplicationData.h"

#ifndef KORVANE_CRASH_REPORT_DSN
#define KORVANE_CRASH_REPORT_DSN ""
#endif

namespace Korvane::Diagnostics {

namespace {

std::mutex g_mutex;
// True from Init or a resume until the next suspend.
bool _sentryNativeActive = false;
bool _initialized = false;
// Null without a usable project address, and again after a crash report, so users check it even
// when _initialized is true.
std::shared_ptr<SentryClient> _sentry;
std::function<CrashContext()> g_contextProvider;
std::function<void()> g_exitApplication;
std::terminate_handler g_previousTerminate = nullptr;
bool g_hooksInstalled = false;
bool g_crashReported = false;  // after a crash report the application ends; nothing more is reported
Korvane::Subscription g_nonFatalErrors;  // the component's, reported as handled

std::string Demangle(const char* name) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  // A name that can't be demangled is kept as it is; "St13runtime_error" becomes
  // "std::runtime_error". The buffer comes from malloc, hence the free, which accepts null.
  std::string result = status == 0 && demangled ? demangled : name;
  std::free(demangled);
  return result;
}

// The returned copy keeps the client alive for the caller even if OnCrash drops _sentry meanwhile.
std::shared_ptr<SentryClient> Client() {
  std::lock_guard lock(g_mutex);
  return _sentry;
}

void ReportUnhandled(std::exception_ptr exception) {
  std::function<CrashContext()> provider;
  std::function<void()> exitApplication;
  {
    // Copied here and called after the lock is released: g_mutex is not recursive, so a callback
    // that came back into this class would deadlock.
    std::lock_guard lock(g_mutex);
    provider = g_contextProvider;
    exitApplication = g_exitApplication;
  }
  CrashContext context;
  if (provider) {
    try {
      // A provider that throws a standard exception must not cost the report; its message travels
      // in the context instead.
      context = provider();
    } catch (const std::exception& e) {
      context.Exception = e.what();
    }
  }
  ErrorReporter::OnCrash(exception, context);
  // Reached also when OnCrash returned early, so the application ends whether or not a report was
  // made.
  if (exitApplication)
    exitApplication();
  else
    std::exit(EXIT_FAILURE);
}

// The exceptions `exception` was thrown with, the one it holds first; a bounded chain.
std::vector<std::pair<std::string, std::string>> NestedOf(std::exception_ptr exception) {
  std::vector<std::pair<std::string, std::string>> nested;
  // The outermost exception is not in the list: A holding B holding C gives B, C. At most eight
  // are collected.
  for (int depth = 0; exception && depth < 8; ++depth) {
    std::exception_ptr inner;
    try {
      std::rethrow_exception(exception);
    } catch (const std::exception& e) {
      try {
        // Does nothing when no exception is nested; inner then stays null and the loop ends, as it
        // does for a type not derived from std::exception.
        std::rethrow_if_nested(e);
      } catch (...) {
        inner = std::current_exception();
      }
    } catch (...) {
    }
    if (!inner) break;
    nested.push_back(ErrorReporter::Describe(inner));
    exception = inner;
  }
  return nested;
}

SentryClient::ExceptionInfo InfoOf(std::exception_ptr exception, std::string mechanism, bool handled) {
  auto [type, message] = ErrorReporter::Describe(exception);
  return {std::move(type), std::move(message), std::move(mechanism), handled, NestedOf(exception)};
}

void OnTerminate() {
  static std::atomic<bool> reporting{false};
  // Only the first entry reports. A second one, from another thread or from a failure during the
  // report, goes straight to abort.
  if (!reporting.exchange(true)) {
    std::exception_ptr exception = std::current_exception();
    // Terminate can come without an exception in flight, for example when a joinable std::thread
    // is destroyed.
    if (!exception) exception = std::make_exception_ptr(std::runtime_error("std::terminate called without an exception"));
    try {
      ErrorReporter::OnCrash(exception, CrashContext{});
    } catch (...) {
    }
  }
  std::abort();
}

}  // namespace

std::string ErrorReporter::Dsn() {
  // A variable that is set but empty still wins over the built-in address.
  if (const char* dsn = std::getenv(kDsnVariable)) return dsn;
  return KORVANE_CRASH_REPORT_DSN;
}

std::filesystem::path ErrorReporter::PendingFolder() {
  return Platform::AppModel::ApplicationData::Current()->LocalFolder() / kPendingFolderName;
}

void ErrorReporter::Init(const std::string& trackingId) {
  if (IsInitialized()) return;
  // Returns before _initialized is set, so a later call can still succeed once uploads are
  // allowed.
  if (!Preferences::UserPreferences::ShouldUploadCrashes()) return;

  auto version = Preferences::AppVersionHandler::Instance();
  SentryOptions options;
  options.dsn = Dsn();
  options.release = "korvane@" + (version ? version->CurrentVersion().ToString() : std::string(KORVANE_VERSION));
  options.environment = std::string(kSentryEnvironment);
  options.maxBreadcrumbs = 100;
  options.pendingFolder = PendingFolder();
  options.diagnosticLogger = [logger = SentryDiagnosticLogger(SentryLevel::Error)](SentryLevel level,
                                                                                   const std::string& message) {
    if (logger.IsEnabled(level)) logger.Log(level, message);
  };
  // Without a usable project address there is no client: nothing is kept or sent, but crashes are
  // still counted and end the application as with one.
  auto client = SentryClient::Init(std::move(options));
  if (client) {
    client->SetUser(trackingId);
    client->SetContext("Device Info", DeviceInfo{ModelCore::MTSystemInfo::GetDeviceModel(),
                                                 ModelCore::MTSystemInfo::GetSystemVersion()}
                                          .ToJson());
  }

  ModelCore::Sentry::InitializeSentry(trackingId, std::string(kSentryEnvironment));
  if (client) {
    BreadCrumbCollector::SetInstance(std::make_shared<SentryBreadCrumbCollector>(client));
    // A fatal signal of the last run left its report behind: that run crashed.
    if (client->SendPendingEnvelopes() > 0) Preferences::UserPreferences::SetCrashedLastTime(true);
    // The signal report keeps a plain pointer to the client, so Uninstall must run before the last
    // reference goes.
    FatalSignalReport::Install(*client, client->Options().pendingFolder);
  }

  {
    std::lock_guard lock(g_mutex);
    _sentry = client;
    _sentryNativeActive = true;
    g_crashReported = false;
    // A second set_terminate would return OnTerminate itself as the previous handler, and the
    // reset would then restore that.
    if (!g_hooksInstalled) {
      SetUnhandledExceptionHandler(ReportUnhandled);
      g_previousTerminate = std::set_terminate(OnTerminate);
      g_hooksInstalled = true;
    }
    _initialized = true;
  }
  // The component's non-fatal errors go out as handled ones, at once.
  g_nonFatalErrors = ModelCore::Sentry::NonFatalErrorRaised().Subscribe([](const std::string& message) {
    CaptureException(std::make_exception_ptr(std::runtime_error(message)));
  });
}

bool ErrorReporter::IsInitialized() {
  std::lock_guard lock(g_mutex);
  return _initialized;
}

std::pair<std::string, std::string> ErrorReporter::Describe(std::exception_ptr exception) {
  if (!exception) return {"unknown", ""};
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    // Through the reference typeid gives the thrown type, not std::exception.
    return {Demangle(typeid(e).name()), e.what()};
  } catch (...) {
    // Covers types outside std::exception: throw 42 gives "int" with an empty message.
    if (auto* type = abi::__cxa_current_exception_type()) return {Demangle(type->name()), ""};
    return {"unknown", ""};
  }
}

void ErrorReporter::CaptureException(std::exception_ptr exception) {
  auto client = Client();
  if (!client) return;
  client->CaptureException(InfoOf(exception, "", true));
}

void ErrorReporter::OnCrash(std::exception_ptr exception, const CrashContext& context) {
  std::shared_ptr<SentryClient> client;
  {
    std::lock_guard lock(g_mutex);
    if (!_initialized || g_crashReported) return;
    // Tested and set under one lock, so of two threads crashing together only one reports.
    g_crashReported = true;
    client = _sentry;
  }
  // Raised before the reporting starts, so it is already set if the process dies on the way;
  // cleared below after the capture and the analytics call.
  Preferences::UserPreferences::SetCrashedLastTime(true);
  // The abort that may follow must not report the same crash a second time.
  FatalSignalReport::Disarm();

  if (client) {
    const SentryClient::ExceptionInfo info = InfoOf(exception, "Application.UnhandledException", false);
    std::string eventId =
        client->CaptureException(info, SentryLevel::Error, {{"Exception details", context.ToJson()}});
    // An empty id means the capture failed; a plain message with the type and text is tried
    // instead.
    if (eventId.empty())
      client->CaptureMessage("The crash-report client failed to capture the exception.\n" + info.type + " - " + info.value,
                             SentryLevel::Error);
  }

  Analytics::AnalyticsHelper::TrackAppCrashed();
  Preferences::UserPreferences::SetCrashedLastTime(false);
  // Waits for the queue, since the caller may end the process right after this method.
  if (client) client->Flush(kSentryFlushTimeout);

  // The collector and the signal report both use the client, so they are detached before the
  // reference is dropped.
  BreadCrumbCollector::SetInstance(nullptr);
  FatalSignalReport::Uninstall();
  std::lock_guard lock(g_mutex);
  // _initialized stays true, so Init does not start a new client after a crash.
  _sentry.reset();
}

void ErrorReporter::OnSuspending() {
  std::shared_ptr<SentryClient> client;
  {
    std::lock_guard lock(g_mutex);
    // The flag pairs the calls: a repeated suspend does nothing until a resume, and the reverse.
    if (!_initialized || !_sentryNativeActive) return;
    _sentryNativeActive = false;
    client = _sentry;
  }
  ModelCore::Sentry::SuspendSentry();
  // Instead of a fixed wait: until what is queued went out, for at most the flush time.
  if (client) client->Flush(kSentryFlushTimeout);
}

void ErrorReporter::OnResuming() {
  {
    std::lock_guard lock(g_mutex);
    if (!_initialized || _sentryNativeActive) return;
    _sentryNativeActive = true;
  }
  ModelCore::Sentry::ResumeSentry();
}

void ErrorReporter::SetCrashContextProvider(std::function<CrashContext()> provider) {
  std::lock_guard lock(g_mutex);
  g_contextProvider = std::move(provider);
}

// An empty function brings back the default, std::exit with a failure status.
void ErrorReporter::SetExitApplication(std::function<void()> exitApplication) {
  std::lock_guard lock(g_mutex);
  g_exitApplication = std::move(exitApplication);
}

#if KORVANE_INTERNAL_BUILD
std::shared_ptr<SentryClient> ErrorReporter::ClientForTesting() { return Client(); }

void ErrorReporter::ResetForTesting() {
  // Dropped first, so that component errors no longer lead to CaptureException during the
  // teardown.
  g_nonFatalErrors.Reset();
  FatalSignalReport::Uninstall();
  BreadCrumbCollector::SetInstance(nullptr);
  std::shared_ptr<SentryClient> client;
  {
    std::lock_guard lock(g_mutex);
    if (g_hooksInstalled) {
      SetUnhandledExceptionHandler(nullptr);
      std::set_terminate(g_previousTerminate);
      g_hooksInstalled = false;
    }
    client = std::move(_sentry);
    _initialized = false;
    g_crashReported = false;
    _sentryNativeActive = false;
    g_contextProvider = nullptr;
    g_exitApplication = nullptr;
  }
  client.reset();  // joins its worker outside the lock
}
#endif

}  // namespace Korvane::Diagnostics
