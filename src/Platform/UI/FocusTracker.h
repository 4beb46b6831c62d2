#pragma once

#include <QObject>

class QWidget;

namespace Korvane::Platform::UI {

// Reports the application's focus changes to the focus manager: text fields keep typing away
// from the modelling view. (Flyout popups report themselves when they open.)
class FocusTracker : public QObject {
  Q_OBJECT
public:
  explicit FocusTracker(QObject* parent = nullptr);

  static bool IsTextInput(const QWidget* widget);
};

}  // namespace Korvane::Platform::UI
