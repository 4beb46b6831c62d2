#pragma once

#include <QLabel>
#include <QWidget>

#include "AppLogic/App/ThemeManager.h"

namespace Korvane::UI::Controls {

// The application's own title bar: the application's name in the caption colours.
class TitleBarControl : public QWidget, public App::ITitleBarControl {
  Q_OBJECT
public:
  explicit TitleBarControl(QWidget* parent = nullptr);

  void SetForeground(App::Color color) override;
  QWidget* DraggableElement() const { return _draggable; }

private:
  QWidget* _draggable;
  QLabel* _title;
};

}  // namespace Korvane::UI::Controls
