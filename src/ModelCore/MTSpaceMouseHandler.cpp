/*
 * Runs a listener thread that turns libspnav events into events on the UI thread. The four
 * lifecycle methods set a flag under _mutex and call UpdateConnection, which opens the connection
 * when the view is active and not suspended and closes it otherwise. Connect starts Listen on its
 * own thread; Disconnect stops and joins it before the library is closed. Because that join
 * happens with _mutex held, Listen works through atomics and must not take the lock.
 */
#include "ModelCore/MTSpaceMouseHandler.h"

#include <poll.h>
#include <spnav.h>
#include <sys/stat.h>

#include <cstdlib>

#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTDebugLogger.h"

namespace ModelCore {

namespace {

constexpr int kPollIntervalMs = 100;  // how soon the listener notices that it must stop

// The daemon's socket, where libspnav looks for it. libspnav leaks a little on every failed
// open, so it is asked only when a daemon can be there.
bool DaemonSocketExists() {
  const char* path = std::getenv("SPNAV_SOCKET");
  if (!path || !*path) path = "/var/run/spnav.sock";
  struct stat info {};
  return stat(path, &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

MTSpaceMouseHandler::~MTSpaceMouseHandler() {
  std::lock_guard lock(_mutex);
  Disconnect();
}

void MTSpaceMouseHandler::OnActivated() {
  std::lock_guard lock(_mutex);
  _active = true;
  UpdateConnection();
}

void MTSpaceMouseHandler::OnDeactivated() {
  std::lock_guard lock(_mutex);
  _active = false;
  UpdateConnection();
}

void MTSpaceMouseHandler::OnSuspending() {
  std::lock_guard lock(_mutex);
  _suspended = true;
  UpdateConnection();
}

void MTSpaceMouseHandler::OnResuming() {
  std::lock_guard lock(_mutex);
  _suspended = false;
  UpdateConnection();
}

bool MTSpaceMouseHandler::IsActive() const {
  std::lock_guard lock(_mutex);
  return _active && !_suspended;
}

bool MTSpaceMouseHandler::IsSpaceMouseDriverDetected() const { return DaemonSocketExists(); }

bool MTSpaceMouseHandler::IsConnected() const {
  std::lock_guard lock(_mutex);
  return _connected;
}

void MTSpaceMouseHandler::UpdateConnection() {
  if (_active && !_suspended)
    Connect();
  else
    Disconnect();
}

void MTSpaceMouseHandler::Connect() {
  if (_connected) return;
  // A daemon that is absent now is looked for again at the next lifecycle call, as _connected
  // stays false.
  if (!DaemonSocketExists() || spnav_open() == -1) {
    MTDebugLogger::Logger()->debug("No 3D-mouse daemon; the space mouse stays inert");
    return;
  }
  _connected = true;
  _stop = false;
  _listener = std::thread([this] { Listen(); });
}

void MTSpaceMouseHandler::Disconnect() {
  if (!_connected) return;
  // Listen sees the flag after at most about one poll interval, so the join below returns soon.
  _stop = true;
  // A listener that ended by itself is still joinable and has to be joined before the library is
  // closed.
  if (_listener.joinable()) _listener.join();
  spnav_close();
  _connected = false;
}

void MTSpaceMouseHandler::Listen() {
  const int fd = spnav_fd();
  // Queued calls can outlive the handler, so they hold it weakly and do nothing once it is gone.
  std::weak_ptr<MTSpaceMouseHandler> weak = weak_from_this();
  _connectedNow = fd >= 0;
  if (_connectedNow) SpaceMouseConnectionStateChanged.Raise();
  while (!_stop && fd >= 0) {
    pollfd watched{fd, POLLIN, 0};
    const int ready = poll(&watched, 1, kPollIntervalMs);
    if (ready < 0) break;
    if (ready == 0) continue;
    if (watched.revents & (POLLHUP | POLLERR)) {
      MTDebugLogger::Logger()->info("The 3D-mouse daemon went away");
      break;
    }
    spnav_event event{};
    // One wake-up can stand for several queued events, so the queue is drained before polling
    // again.
    while (!_stop && spnav_poll_event(&event) > 0) {
      if (event.type == SPNAV_EVENT_MOTION) {
        MTSpaceMouseMotion motion{event.motion.x,  event.motion.y,  event.motion.z,     event.motion.rx,
                                  event.motion.ry, event.motion.rz, event.motion.period};
        MTAsyncQueue::RunOnUIThread([weak, motion] {
          if (auto self = weak.lock()) self->MotionReceived.Raise(motion);
        });
      } else if (event.type == SPNAV_EVENT_BUTTON) {
        const int button = event.button.bnum;
        const bool pressed = event.button.press != 0;
        MTAsyncQueue::RunOnUIThread([weak, button, pressed] {
          if (auto self = weak.lock()) self->ButtonChanged.Raise(button, pressed);
        });
      }
    }
  }
  // The exchange raises the end only if the beginning was raised.
  if (_connectedNow.exchange(false)) SpaceMouseConnectionStateChanged.Raise();
}

}  // namespace ModelCore
