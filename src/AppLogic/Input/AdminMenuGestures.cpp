/*
 * Recognises the two ways to ask for the admin menu. Presses pass through a sliding window of
 * three that decides whether they form one tap, and a counter then links taps into a series. The
 * keyboard check keeps no state.
 */
#include "AppLogic/Input/AdminMenuGestures.h"

#include <cmath>

namespace Korvane::Input {

namespace {
float Distance(const PointerPoint& a, const PointerPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

bool TripleTapRecognizer::OnPointerPressed(const PointerPoint& point) {
  _lastThreePresses.push_back(point);
  if (_lastThreePresses.size() < 3) return false;

  PointerPoint oldest = _lastThreePresses.front();
  // Only the oldest press goes, so the window slides by one: if presses 1, 2 and 3 are no tap, 2,
  // 3 and 4 are tried next.
  _lastThreePresses.pop_front();
  // Timestamps are unsigned; a press older than the oldest wraps to a huge gap and counts as apart.
  if (point.timestamp - oldest.timestamp > kSimultaneousPressWindow) return false;

  const PointerPoint& second = _lastThreePresses[0];
  const PointerPoint& third = _lastThreePresses[1];
  if (!(Distance(oldest, second) > kMinFingerDistance && Distance(oldest, third) > kMinFingerDistance &&
        Distance(second, third) > kMinFingerDistance))
    return false;

  // A recognised tap uses up its presses; otherwise the two left over could form another tap with
  // the next press.
  _lastThreePresses.clear();
  bool show = false;
  // With taps at 5.0, 5.6 and 6.2 s the counter goes 1, 2, 3 and the last one answers true. A gap
  // of exactly one second already starts again at 1. The reset to 0 makes a fourth quick tap the
  // first of a new series.
  if (point.timestamp - _previousTripeTapTimeStamp >= kTripleClickTimeout) {
    _tripleTapCounter = 1;
  } else if (++_tripleTapCounter == 3) {
    show = true;
    _tripleTapCounter = 0;
  }
  _previousTripeTapTimeStamp = point.timestamp;
  return show;
}

bool IsAdminMenuChord(Platform::AppModel::VirtualKey key, bool wasKeyDown, std::uint32_t modifiers) {
  using Platform::AppModel::KeyModifiers;
  constexpr auto kAltShift = static_cast<std::uint32_t>(KeyModifiers::Menu | KeyModifiers::Shift);
  return key == Platform::AppModel::VirtualKey::A && wasKeyDown && modifiers == kAltShift;
}

}  // namespace Korvane::Input
