/*
 * Holds, for the whole process, the arguments and application delegate that in-app tests were
 * started with. One mutex covers the flag, the list and the pointer, and a later start replaces
 * all three. Before a start the list is empty and the delegate null.
 */
#include "ModelCore/MTInAppTests.h"

#ifdef KORVANE_INTERNAL_BUILD

#include <mutex>

#include "ModelCore/MTDebugLogger.h"

namespace ModelCore {

namespace {
std::mutex gMutex;
bool gStarted = false;
std::vector<std::string> gArguments;
std::shared_ptr<IMTAppAccessDelegate> gDelegate;
}  // namespace

void MTInAppTests::StartWithArgumentsAndDelegate(std::vector<std::string> arguments,
                                                 std::shared_ptr<IMTAppAccessDelegate> delegate) {
  // Logged before the list is moved from below, after which its size would be unspecified.
  MTDebugLogger::Logger()->info("In-app tests started with {} arguments", arguments.size());
  std::lock_guard lock(gMutex);
  gStarted = true;
  gArguments = std::move(arguments);
  gDelegate = std::move(delegate);
}

bool MTInAppTests::IsStarted() {
  std::lock_guard lock(gMutex);
  return gStarted;
}

std::vector<std::string> MTInAppTests::Arguments() {
  std::lock_guard lock(gMutex);
  return gArguments;
}

std::shared_ptr<IMTAppAccessDelegate> MTInAppTests::Delegate() {
  std::lock_guard lock(gMutex);
  return gDelegate;
}

#if KORVANE_INTERNAL_BUILD
void MTInAppTests::ResetForTesting() {
  std::lock_guard lock(gMutex);
  gStarted = false;
  gArguments.clear();
  gDelegate.reset();
}
#endif

}  // namespace ModelCore

#endif  // KORVANE_INTERNAL_BUILD
