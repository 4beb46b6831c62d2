/*
 * Keeps one process-wide handler for exceptions that escape fire-and-forget work, guarded by a
 * mutex, with a default that prints and terminates.
 */
#include "Core/Task.h"

#include <cstdio>

namespace Korvane {

namespace {

void DefaultUnhandledExceptionHandler(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Unhandled exception: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Unhandled exception of unknown type\n");
  }
  std::terminate();
}

std::mutex g_mutex;
UnhandledExceptionHandler g_handler = &DefaultUnhandledExceptionHandler;

}  // namespace

UnhandledExceptionHandler SetUnhandledExceptionHandler(UnhandledExceptionHandler handler) {
  std::lock_guard lock(g_mutex);
  auto previous = std::move(g_handler);
  g_handler = handler ? std::move(handler) : UnhandledExceptionHandler(&DefaultUnhandledExceptionHandler);
  return previous;
}

void ReportUnhandledException(std::exception_ptr error) {
  UnhandledExceptionHandler handler;
  {
    std::lock_guard lock(g_mutex);
    // Copied so that the call runs without the lock: a handler may itself install another, and a
    // replaced one stays alive until it returns.
    handler = g_handler;
  }
  handler(error);
}

}  // namespace Korvane
