#pragma once

#include <cstdint>
#include <optional>

#include <QObject>

#include "AppLogic/App/AdminMenuGestures.h"
#include "Core/Event.h"
#include "Platform/AppModel/PointerDeviceType.h"
#include "Platform/AppModel/VirtualKey.h"

class QEvent;
class QInputDevice;

namespace Korvane::Platform::UI {

// Sees every pointer and key event of the application, handled ones included, before any widget
// does: feeds the input-device detector, remembers the pointer devices used, and recognises the
// two hidden admin-menu gestures.
class GlobalInputHooks : public QObject {
  Q_OBJECT
public:
  // Installs itself on the application.
  explicit GlobalInputHooks(QObject* parent = nullptr);
  ~GlobalInputHooks() override;

  // A mouse event synthesised from touch is touch; a stylus is the pen; mouse and touchpad are the mouse.
  static std::optional<AppModel::PointerDeviceType> PointerDeviceOf(const QEvent& event);
  static std::optional<AppModel::VirtualKey> VirtualKeyOf(int qtKey);

  // Alt+Shift+A (on release and auto-repeat) or three three-finger taps.
  Event<> AdminMenuRequested;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // An event propagating from a child to its parents reaches the filter once per receiver.
  bool IsRepeatDelivery(const QEvent* event);
  void OnPointerPressed(AppModel::PointerDeviceType type);
  void OnPress(float x, float y, std::uint64_t timestampMs);

  App::TripleTapRecognizer _tripleTap;
  const QEvent* _lastEvent = nullptr;
  int _lastType = 0;
  std::uint64_t _lastTimestamp = 0;
};

}  // namespace Korvane::Platform::UI
