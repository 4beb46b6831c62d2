#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "Core/Event.h"
#include "ModelCore/IMTSpaceMouseHandler.h"

namespace ModelCore {

// One reading of the 3D mouse: translation and rotation on the device's axes.
struct MTSpaceMouseMotion {
  int X = 0, Y = 0, Z = 0;
  int RX = 0, RY = 0, RZ = 0;
  unsigned int PeriodMs = 0;
};

// The 3D-mouse driver of the modelling view. It listens to the spacenavd daemon (libspnav)
// while the window is active and the application is not suspended; without a daemon it is
// inert. Readings arrive on the UI thread; SpaceMouseConnectionStateChanged comes on the
// listener thread when the connection to the daemon begins or ends.
class MTSpaceMouseHandler : public IMTSpaceMouseHandler, public std::enable_shared_from_this<MTSpaceMouseHandler> {
public:
  MTSpaceMouseHandler() = default;
  ~MTSpaceMouseHandler();
  MTSpaceMouseHandler(const MTSpaceMouseHandler&) = delete;
  MTSpaceMouseHandler& operator=(const MTSpaceMouseHandler&) = delete;

  void OnActivated();
  void OnDeactivated();
  void OnSuspending();
  void OnResuming();

  bool IsActive() const;
  bool IsConnected() const;
  // Read without the handler's lock, so a listener of the change event may ask from any thread.
  bool IsSpaceMouseConnected() const override { return _connectedNow; }
  // The daemon's socket exists.
  bool IsSpaceMouseDriverDetected() const override;

  Korvane::Event<MTSpaceMouseMotion> MotionReceived;
  Korvane::Event<int, bool> ButtonChanged;  // button number, pressed

private:
  void UpdateConnection();
  void Connect();
  void Disconnect();
  void Listen();

  mutable std::mutex _mutex;
  bool _active = false;
  bool _suspended = false;
  bool _connected = false;
  std::atomic<bool> _stop{false};
  std::atomic<bool> _connectedNow{false};
  std::thread _listener;
};

}  // namespace ModelCore
