#pragma once

#include <filesystem>

namespace Korvane::Diagnostics {

class SentryClient;

// The crash report of a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT). Nothing that a
// signal handler may not do can run then, so the event is prepared ahead: the scope each time the
// user or a context changes, each breadcrumb once as it comes. The handler only writes these, with
// the signal and the time, into the pending folder,
// from where the next start sends it. The handler then hands the signal on to the handler that
// was installed before (or the default action), so the process still dies of it.
class FatalSignalReport {
public:
  static void Install(SentryClient& client, const std::filesystem::path& pendingFolder);
  // Restores the handlers that were there before (tests).
  static void Uninstall();
  // A crash that was reported already (an unhandled exception) writes nothing more on the abort that follows.
  static void Disarm();
};

}  // namespace Korvane::Diagnostics
