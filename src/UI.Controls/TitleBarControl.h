#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

#include "AppLogic/App/ThemeManager.h"
#include "UI.Controls/BackButton.h"

namespace Korvane::UI::Controls {

// The application's own title bar: a back button that slides in and out, the drag region and the
// application's name in the caption colours. While shown it is the window's title bar (registered
// with the theme manager) and takes the window's back requests, going back when it may.
class TitleBarControl : public QWidget, public App::ITitleBarControl {
  Q_OBJECT
public:
  explicit TitleBarControl(QWidget* parent = nullptr);

  void SetForeground(App::Color color) override;

  bool IsBackButtonEnabled() const { return _isBackButtonEnabled; }
  void SetIsBackButtonEnabled(bool value);
  bool IsBackButtonVisible() const { return _isBackButtonVisible; }
  void SetIsBackButtonVisible(bool value);
  const std::function<void()>& BackButtonCommand() const { return _backButtonCommand; }
  void SetBackButtonCommand(std::function<void()> command) { _backButtonCommand = std::move(command); }
  QWidget* DraggableElement() const { return DraggableGrid; }
  const std::string& AppName() const { return _appName; }

  // Runs BackButtonCommand when the back button is enabled and a command is set.
  bool TryGoBack();

  // The theme manager shown title bars register with (the application's, once it has made one).
  static void SetThemeManager(std::weak_ptr<App::ThemeManager> themeManager);

#if KORVANE_INTERNAL_BUILD
  void FinishAnimationsForTesting();
#endif

  QWidget* const Root;
  Controls::BackButton* const BackButton;
  QWidget* const DraggableGrid;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  class Registration;

  bool _isBackButtonEnabled = false;
  bool _isBackButtonVisible = false;
  std::function<void()> _backButtonCommand;
  std::string _appName;
  QLabel* _title;
  QPropertyAnimation* _slide;
  // What the theme manager holds: it outlives no control it forwards to.
  std::shared_ptr<App::ITitleBarControl> _registration;
};

}  // namespace Korvane::UI::Controls
