#pragma once

class QWidget;

namespace Korvane::Platform::UI {

// Pointer input as a panel without a background takes it: a widget stops the pointer only while it
// is hit-test visible (its owner's say, as a busy page turns its layers off) and shows content
// that takes input (its own say: a layer that shows nothing, or a closed pane, has none). Anywhere
// else the pointer goes on to the widget below it. The two settings are kept apart, so neither
// undoes the other; both are on unless set.
class HitTest {
public:
  static void SetIsHitTestVisible(QWidget* widget, bool visible);
  static bool IsHitTestVisible(const QWidget* widget);
  static void SetHasContent(QWidget* widget, bool hasContent);
  static bool HasContent(const QWidget* widget);
  // Both together: whether the pointer stops at the widget (or at its children).
  static bool TakesPointer(const QWidget* widget);
};

}  // namespace Korvane::Platform::UI
