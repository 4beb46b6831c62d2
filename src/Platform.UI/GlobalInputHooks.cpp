/*
 * Watches input through an event filter on the application and raises it as application-wide
 * events. Only events addressed to a QWindow count, so that one press is not raised again for each
 * widget it passes through. Keys also update the shared key states, which are emptied on
 * deactivation.
 */
#include "Platform.UI/GlobalInputHooks.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>

#include "Platform.UI/InputAdaptor.h"

namespace Korvane::Platform::UI {

using AppModel::PointerAction;
using AppModel::VirtualKey;

bool KeyStateSource::IsKeyDown(VirtualKey key) const {
  // Modifiers live: a modifier released while another application had the keyboard is up here too.
  switch (key) {
    case VirtualKey::Shift: return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
    case VirtualKey::Control: return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
    case VirtualKey::Menu: return QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
    default: return _keys.IsKeyDown(key);
  }
}

GlobalInputHooks::GlobalInputHooks(QObject* parent) : QObject(parent) {
  if (qApp) qApp->installEventFilter(this);
}

GlobalInputHooks::~GlobalInputHooks() {
  if (qApp) qApp->removeEventFilter(this);
}

bool GlobalInputHooks::eventFilter(QObject* watched, QEvent* event) {
  // Every input event reaches its window once, before the window hands it to a widget (and on to
  // the widget's parents, as copies).
  if (event->type() == QEvent::ApplicationDeactivate ||
      (event->type() == QEvent::WindowDeactivate && qobject_cast<QWindow*>(watched))) {
    // The releases of held keys may go to another window or application, so without this they
    // would stay down.
    _keyStates->Clear();
    return false;
  }
  if (!qobject_cast<QWindow*>(watched)) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::MouseMove:
    case QEvent::TabletMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: break;
    default: return false;
  }
  if (auto key = InputAdaptor::KeyEventOf(*event)) {
    // Recorded before the event is raised, so a handler that asks for the key's state already
    // finds the new one.
    if (key->key != VirtualKey::None) _keyStates->OnKey(*key);
    (key->isPressed ? KeyDown : KeyUp).Raise(*key);
    bool handled = false;
    if (auto character = InputAdaptor::CharacterOf(*event)) CharacterReceived.Raise(*character, handled);
    // Only a character handler can stop an event here; the handlers of KeyDown and KeyUp have no
    // say.
    return handled;
  }
  for (const AppModel::PointerEvent& pointer : InputAdaptor::PointerEventsOf(*event)) {
    // Touch and pen input also arrives as mouse events made from it, and those would count twice.
    if (pointer.isMouseCopy) continue;
    if (pointer.action == PointerAction::Pressed) PointerPressed.Raise(pointer);
    else if (pointer.action == PointerAction::Moved) PointerMoved.Raise(pointer);
  }
  // Pointer events always go on to the widgets.
  return false;
}

}  // namespace Korvane::Platform::UI
