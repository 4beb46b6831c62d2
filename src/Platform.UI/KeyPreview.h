#pragma once

#include <QObject>
#include <QPointer>

#include "Core/Event.h"
#include "Platform/AppModel/InputEvents.h"

class QWidget;

namespace Korvane::Platform::UI {

// Sees each key press and release bound for a widget inside `root` (in root's window) before that
// widget does, the way a container previews the keys of its descendants. A handler that sets
// `handled` takes the key from every widget, Qt's own handling included (Tab and the arrows moving
// the focus, Space pressing a focused button). Nothing is seen while `root` is hidden.
class KeyPreview : public QObject {
public:
  // Lives as the root's child, installed on the application.
  explicit KeyPreview(QWidget* root);
  ~KeyPreview() override;

  Event<const AppModel::KeyEvent&, bool&> PreviewKey;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPointer<QWidget> _root;
};

}  // namespace Korvane::Platform::UI
