/*
 * Keeps the reporter's state, an identity and a suspended flag, in globals behind one mutex, and
 * raises test failures on request. Initializing sets the identity and ends a suspension;
 * suspending needs an identity first, so a suspended reporter is also an initialized one.
 */
#include "ModelCore/Sentry.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "ModelCore/NativeCallLog.h"

namespace ModelCore {

namespace {
std::mutex gMutex;
bool gSuspended = false;
std::optional<std::string> gUserId;
std::optional<std::string> gEnvironment;
}  // namespace

void Sentry::InitializeSentry(const std::string& userId, const std::string& environment) {
  NativeCallLog::Record("Sentry.InitializeSentry");
  std::lock_guard lock(gMutex);
  gUserId = userId;
  gEnvironment = environment;
  gSuspended = false;
}

void Sentry::GenerateCrash() {
  NativeCallLog::Record("Sentry.GenerateCrash");
  // Address 16 is never mapped: the write faults.
  *reinterpret_cast<volatile int*>(static_cast<std::uintptr_t>(16)) = 1;
  // Ends the process should the write above return, so the function has no way back to its caller.
  std::abort();  // not reached
}

void Sentry::GenerateFastFailCrash() {
  NativeCallLog::Record("Sentry.GenerateFastFailCrash");
  std::abort();
}

void Sentry::GenerateNonFatalError() {
  NativeCallLog::Record("Sentry.GenerateNonFatalError");
  // Runs the handlers without holding gMutex, so a handler may call the state methods here without
  // deadlock.
  NonFatalErrorRaised().Raise(kNonFatalErrorMessage);
}

Korvane::Event<const std::string&>& Sentry::NonFatalErrorRaised() {
  // Built on the first call, so other static objects can subscribe whatever the order of
  // initialization.
  static Korvane::Event<const std::string&> raised;
  return raised;
}

void Sentry::SuspendSentry() {
  std::lock_guard lock(gMutex);
  // Without an identity the call has no effect, and a later InitializeSentry starts unsuspended.
  if (gUserId) gSuspended = true;
}

void Sentry::ResumeSentry() {
  std::lock_guard lock(gMutex);
  gSuspended = false;
}

bool Sentry::IsInitialized() {
  std::lock_guard lock(gMutex);
  return gUserId.has_value();
}

bool Sentry::IsSuspended() {
  std::lock_guard lock(gMutex);
  return gSuspended;
}

std::optional<std::string> Sentry::UserId() {
  std::lock_guard lock(gMutex);
  return gUserId;
}

std::optional<std::string> Sentry::Environment() {
  std::lock_guard lock(gMutex);
  return gEnvironment;
}

#if KORVANE_INTERNAL_BUILD
void Sentry::ResetForTesting() {
  std::lock_guard lock(gMutex);
  gSuspended = false;
  gUserId.reset();
  gEnvironment.reset();
}
#endif

}  // namespace ModelCore
