#pragma once

#include <QLabel>
#include <QWidget>

#include <memory>

#include "AppLogic/App/ThemeManager.h"

namespace Korvane::UI::Controls {

// The application's own title bar: the application's name in the caption colours. Once shown it
// registers with the theme manager, which gives it the caption colours from then on.
class TitleBarControl : public QWidget, public App::ITitleBarControl {
  Q_OBJECT
public:
  explicit TitleBarControl(QWidget* parent = nullptr);

  void SetForeground(App::Color color) override;
  QWidget* DraggableElement() const { return _draggable; }

  // The theme manager shown title bars register with (the application's, once it has made one).
  static void SetThemeManager(std::weak_ptr<App::ThemeManager> themeManager);

protected:
  void showEvent(QShowEvent* event) override;

private:
  class Registration;

  QWidget* _draggable;
  QLabel* _title;
  // What the theme manager holds: it outlives no control it forwards to.
  std::shared_ptr<App::ITitleBarControl> _registration;
};

}  // namespace Korvane::UI::Controls
