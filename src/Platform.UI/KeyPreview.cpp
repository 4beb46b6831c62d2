#include "Platform.UI/KeyPreview.h"

#include <QApplication>
#include <QWidget>

#include "Platform.UI/InputAdaptor.h"

namespace Korvane::Platform::UI {

KeyPreview::KeyPreview(QWidget* root) : QObject(root), _root(root) {
  if (qApp) qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview() {
  if (qApp) qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // A key a child left goes on to its parents, each seen here too; a handled key goes no further.
  if (!widget || !_root || !_root->isVisible() || (widget != _root && !_root->isAncestorOf(widget))) return false;
  const auto key = InputAdaptor::KeyEventOf(*event);
  if (!key) return false;
  bool handled = false;
  PreviewKey.Raise(*key, handled);
  if (handled) event->accept();
  return handled;
}

}  // namespace Korvane::Platform::UI
