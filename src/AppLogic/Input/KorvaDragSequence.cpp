#include "AppLogic/Input/KorvaDragSequence.h"

#include <utility>

namespace Korvane::Input {

namespace {
bool _isStartingDrag = false;  // UI thread only
}  // namespace

std::shared_ptr<KorvaDragSequence> KorvaDragSequence::OnPointerPressed(bool isMouse, StartDrag startDrag) {
  if (_isStartingDrag) return nullptr;
  auto sequence = std::make_shared<KorvaDragSequence>(isMouse, std::move(startDrag));
  std::weak_ptr<KorvaDragSequence> weak = sequence;
  sequence->_timer = sequence->_dispatcher->PostDelayed(kHoldToDragMs, [weak] {
    if (auto self = weak.lock()) {
      self->_timer = 0;
      self->Start();
    }
  });
  return sequence;
}

bool KorvaDragSequence::IsStartingDrag() { return _isStartingDrag; }

KorvaDragSequence::KorvaDragSequence(bool isMouse, StartDrag startDrag)
    : _isMouse(isMouse), _startDrag(std::move(startDrag)), _dispatcher(Dispatcher::Current()) {}

KorvaDragSequence::~KorvaDragSequence() { Stop(); }

void KorvaDragSequence::OnPointerMoved() {
  if (_isMouse) Start();
}

void KorvaDragSequence::Stop() {
  _pending = false;
  if (_timer != 0 && _dispatcher) _dispatcher->Cancel(std::exchange(_timer, 0));
}

void KorvaDragSequence::Start() {
  if (!_pending) return;
  Stop();
  // Cleared however the drag ends: a failed drag must not block dragging for the rest of the run.
  struct Reset {
    ~Reset() { _isStartingDrag = false; }
  } reset;
  _isStartingDrag = true;
  auto self = shared_from_this();  // the view may drop the sequence while the drag runs
  if (_startDrag) _startDrag();
}

}  // namespace Korvane::Input
