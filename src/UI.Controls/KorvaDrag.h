#pragma once

#include <functional>

#include <QPoint>

#include "Core/Event.h"

class QAbstractScrollArea;
class QDrag;
class QWidget;

namespace Korvane::UI::Controls {

// Makes a widget the source of a drag the application starts itself: with a mouse at the first
// move after the press or after holding the button for 150 ms; with touch or pen after holding
// for 150 ms, unless the marked scroll host containing the widget starts scrolling first.
class KorvaDrag {
public:
  // Runs the platform drag of `element` from `dragPosition` (element coordinates) and returns
  // when it has finished.
  using DragOperation = std::function<void(QWidget* element, QPoint dragPosition)>;

  static bool GetCanDrag(const QWidget* element);
  static void SetCanDrag(QWidget* element, bool value);
  static bool GetIsDragScrollHost(const QAbstractScrollArea* obj);
  static void SetIsDragScrollHost(QAbstractScrollArea* obj, bool value);
  // The nearest ancestor (not the element itself) that is a marked scroll host; none at the root.
  static QAbstractScrollArea* FindScrollHost(const QWidget* element);

  // Raised before a drag starts, so the element's view fills in what the drag carries.
  static Event<QWidget*, QDrag&>& DragStarting();
  // How the platform drag runs (a QDrag by default); tests replace it. Empty restores the default.
  static void SetDragOperation(DragOperation operation);
};

}  // namespace Korvane::UI::Controls
