#pragma once

#include <QObject>

#include "Core/Event.h"
#include "Platform/AppModel/InputEvents.h"

class QEvent;

namespace Korvane::Platform::UI {

// Sees every pointer and key event of the application, handled ones included, before any widget
// does, and raises each once as the application's own event. Mouse copies of touch and pen input
// are not raised: their originals were.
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

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace Korvane::Platform::UI
