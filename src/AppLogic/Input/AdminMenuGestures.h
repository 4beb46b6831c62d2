#pragma once

#include <cstdint>
#include <deque>

#include "Platform/AppModel/VirtualKey.h"

namespace Korvane::Input {

// One pointer press: position in device-independent pixels relative to the window, timestamp in
// microseconds.
struct PointerPoint {
  float x = 0;
  float y = 0;
  std::uint64_t timestamp = 0;
};

// Recognises three three-finger taps in a row, each less than a second after the previous one.
// A tap is three presses within 0.1 s, every two of them more than 10 pixels apart.
class TripleTapRecognizer {
public:
  static constexpr float kMinFingerDistance = 10;
  static constexpr std::uint64_t kTripleClickTimeout = 1'000'000;
  static constexpr std::uint64_t kSimultaneousPressWindow = 100'000;

  // Feeds every pointer press of the window; answers true when the admin menu is asked for.
  bool OnPointerPressed(const PointerPoint& point);

private:
  std::deque<PointerPoint> _lastThreePresses;
  std::int32_t _tripleTapCounter = 0;
  std::uint64_t _previousTripeTapTimeStamp = 0;
};

// The keyboard chord for the admin menu: A with exactly Alt and Shift held, seen when the key was
// already down (its release and auto-repeats, never the first press). `modifiers` holds
// Platform::AppModel::KeyModifiers flags.
bool IsAdminMenuChord(Platform::AppModel::VirtualKey key, bool wasKeyDown, std::uint32_t modifiers);

}  // namespace Korvane::Input
