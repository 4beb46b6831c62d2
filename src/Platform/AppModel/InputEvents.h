#pragma once

#include <cstdint>

#include "Platform/AppModel/PointerDeviceType.h"
#include "Platform/AppModel/VirtualKey.h"

namespace Korvane::Platform::AppModel {

// What happened to a pointer.
enum class PointerAction : std::uint8_t {
  Pressed,    // contact or button down
  Moved,      // position (or pressure) changed, in contact or hovering
  Released,   // contact or button up
  Cancelled,  // the system took the pointer away (a touch sequence became a gesture…)
  Exited,     // the mouse left the window, the pen left the tablet's range
};

// Pointer buttons held, as flags. A touch contact or a pen tip on the surface holds Left; a pen's
// barrel button is Right.
enum class PointerButtons : std::uint8_t { None = 0, Left = 1, Right = 2, Middle = 4 };

constexpr PointerButtons operator|(PointerButtons a, PointerButtons b) {
  return static_cast<PointerButtons>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasButton(PointerButtons held, PointerButtons button) {
  return (static_cast<std::uint8_t>(held) & static_cast<std::uint8_t>(button)) != 0;
}

struct PointerPosition {
  double x = 0;
  double y = 0;
  bool operator==(const PointerPosition&) const = default;
};

// One pointer's input: the mouse, the pen, or one touch contact. Made from the UI toolkit's events
// in one place (Platform::UI::InputAdaptor); nothing else reads those.
struct PointerEvent {
  // Stable while the pointer is down and distinct across devices: the mouse and the pen each have
  // one, every touch contact its own.
  std::uint32_t id = 0;  // see InputAdaptor::PointerId
  PointerDeviceType device = PointerDeviceType::Mouse;
  PointerAction action = PointerAction::Moved;
  // Device-independent pixels in the receiving element's coordinates, and on the screen.
  PointerPosition position;
  PointerPosition globalPosition;
  // Held after this event: a release no longer holds the button it released.
  PointerButtons buttons = PointerButtons::None;
  // 0 to 1. Devices without pressure report 0.5 while in contact and 0 otherwise.
  float pressure = 0;
  bool isEraser = false;  // the pen's eraser end
  KeyModifiers modifiers = KeyModifiers::None;
  std::uint64_t timestamp = 0;  // milliseconds of the toolkit's event clock
  // A mouse event the toolkit made from a touch or pen event that was delivered as well. It counts
  // as that device; who watches every event (the application's hooks, tutorial mode) has seen the
  // original and skips it, an element that only gets the copy takes it.
  bool isMouseCopy = false;
  // How many contacts the device tells apart at once: a multi-touch screen more than one; mouse,
  // pen and a single-touch screen 1.
  std::int32_t maximumContacts = 1;

  bool operator==(const PointerEvent&) const = default;
};

// One key going down (auto-repeats included) or up.
struct KeyEvent {
  VirtualKey key = VirtualKey::None;  // None for keys the application does not name
  bool isPressed = false;             // down, or up
  bool isRepeat = false;              // an auto-repeat of a held key
  KeyModifiers modifiers = KeyModifiers::None;
  std::uint64_t timestamp = 0;  // milliseconds of the toolkit's event clock

  // The platform's "was key down": true for a release and for auto-repeats, never the first press.
  bool WasKeyDown() const { return !isPressed || isRepeat; }
  bool operator==(const KeyEvent&) const = default;
};

}  // namespace Korvane::Platform::AppModel
