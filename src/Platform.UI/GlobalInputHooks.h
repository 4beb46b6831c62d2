#pragma once

#include <memory>

#include <QObject>

#include "AppLogic/UI.Controls/KeyboardHelper.h"
#include "Core/Event.h"
#include "Platform/AppModel/InputEvents.h"

class QEvent;

namespace Korvane::Platform::UI {

// Sees every pointer and key event of the application, handled ones included, before any widget
// does, and raises each once as the application's own event. Mouse copies of touch and pen input
// are not raised: their originals were.
// The keys held in the application's windows: Shift, Control and Alt as Qt knows them now, every
// other key as its last event left it. Deactivation clears it, since the releases go elsewhere.
class KeyStateSource : public Korvane::UI::Controls::IKeyStateSource {
public:
  bool IsKeyDown(AppModel::VirtualKey key) const override;
  void OnKey(const AppModel::KeyEvent& key) { _keys.SetKeyState(key.key, key.isPressed); }
  void Clear() { _keys.Clear(); }

private:
  Korvane::UI::Controls::KeyStateTable _keys;
};

class GlobalInputHooks : public QObject {
  Q_OBJECT
public:
  // Installs itself on the application.
  explicit GlobalInputHooks(QObject* parent = nullptr);
  ~GlobalInputHooks() override;

  Event<const AppModel::PointerEvent&> PointerPressed;
  Event<const AppModel::PointerEvent&> PointerMoved;
  Event<const AppModel::KeyEvent&> KeyDown;  // auto-repeats included
  Event<const AppModel::KeyEvent&> KeyUp;
  // A key press that types a character, raised after its KeyDown; a handler that sets `handled`
  // takes the key away from every widget.
  Event<char32_t, bool&> CharacterReceived;

  // Fed by every key event; what the keyboard helper reads once installed.
  const std::shared_ptr<KeyStateSource>& KeyStates() const { return _keyStates; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  std::shared_ptr<KeyStateSource> _keyStates = std::make_shared<KeyStateSource>();
};

}  // namespace Korvane::Platform::UI
