#pragma once

#include <optional>
#include <vector>

#include <Qt>

#include "Platform/AppModel/InputEvents.h"

class QEvent;

namespace Korvane::Platform::UI {

// Turns Qt's input events into the application's own. The one place that reads Qt's mouse,
// tablet, touch and key events; everything else takes PointerEvent and KeyEvent.
class InputAdaptor {
public:
  // The pointer events in a Qt event: one for a mouse or tablet event, one per changed contact
  // of a touch event, none for anything else. A double click adds nothing to its press; a mouse
  // leaving the window and a pen leaving the tablet's range are Exited.
  static std::vector<AppModel::PointerEvent> PointerEventsOf(const QEvent& event);
  // The key event of a Qt key press or release; none for other events and for the release half of
  // an auto-repeat (Qt repeats a held key as release and press pairs; the press stands for both).
  static std::optional<AppModel::KeyEvent> KeyEventOf(const QEvent& event);
  // The character a key press types (auto-repeats too): its text when that is one printable
  // character; none for control characters, dead keys, several characters and other events.
  static std::optional<char32_t> CharacterOf(const QEvent& event);

  // The device behind a pointer event: a mouse event made from touch is touch, one made from a
  // tablet is the pen; mouse and touchpad are the mouse; other devices (keyboards…) none.
  static std::optional<AppModel::PointerDeviceType> DeviceOf(const QEvent& event);
  static std::optional<AppModel::VirtualKey> VirtualKeyOf(int qtKey);
  // With the keypad modifier, the keypad's own keys (digits, operators, decimal point).
  static std::optional<AppModel::VirtualKey> VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);
  static AppModel::KeyModifiers KeyModifiersOf(Qt::KeyboardModifiers modifiers);
  // The window's "go back" request: the mouse's back button, the Back key, or Alt+Left.
  static bool IsBackRequest(const QEvent& event);
  // The pointer id of a device's point: the device kind sits above the point's own id.
  static std::uint32_t PointerId(AppModel::PointerDeviceType device, int pointId);
};

}  // namespace Korvane::Platform::UI
