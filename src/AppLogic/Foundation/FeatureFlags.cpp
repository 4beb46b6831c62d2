/*
 * Reduces a flag state to enabled or not; a number outside the enumeration counts as off, with a
 * message in debug builds.
 */
#include "AppLogic/Foundation/FeatureFlags.h"

#include <cstdio>

namespace Korvane::Foundation {

bool FeatureFlags::IsEnabled(FlagState state) {
  switch (state) {
    case FlagState::On: return true;
    case FlagState::Off:
    case FlagState::Dev: return false;
  }
#ifndef NDEBUG
  std::fputs("Unknown feature flag state.\n", stderr);
#endif
  return false;
}

}  // namespace Korvane::Foundation
