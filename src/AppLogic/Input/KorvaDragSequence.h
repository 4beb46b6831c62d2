#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Core/Dispatcher.h"

namespace Korvane::Input {

// The rules of the application's own drag start, apart from any view: a mouse drag starts at the
// first move after the press or when the button is held for 150 ms; touch and pen start when the
// press is held for 150 ms, unless the sequence is stopped first (release, cancel, or the marked
// scroll host starting to scroll). At most one drag is being started in the whole application.
class KorvaDragSequence : public std::enable_shared_from_this<KorvaDragSequence> {
public:
  static constexpr std::int64_t kHoldToDragMs = 150;

  // Runs the platform drag and returns when it has finished (it may throw).
  using StartDrag = std::function<void()>;

  // A new press sequence with its timer running on the current dispatcher; none while a drag is
  // being started (presses are ignored then).
  static std::shared_ptr<KorvaDragSequence> OnPointerPressed(bool isMouse, StartDrag startDrag);
  static bool IsStartingDrag();

  ~KorvaDragSequence();

  // Pointer moved over the element: starts a mouse drag at once; touch and pen moves are ignored.
  void OnPointerMoved();
  // Release, cancel or the scroll host's view changing: nothing starts from this press.
  void Stop();
  bool IsPending() const { return _pending; }

  KorvaDragSequence(bool isMouse, StartDrag startDrag);

private:
  void Start();

  bool _isMouse;
  StartDrag _startDrag;
  std::shared_ptr<IDispatcher> _dispatcher;
  TimerId _timer = 0;
  bool _pending = true;
};

}  // namespace Korvane::Input
