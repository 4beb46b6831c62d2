#pragma once

#include <QPointer>
#include <QWidget>

#include "AppLogic/App/ThemeManager.h"

namespace Korvane::Platform::UI {

// The application window: one per process, its content is the root frame. It is the
// application view the theme manager colours, and tells it when the application's theme changes.
class Window : public QWidget, public App::IApplicationView {
  Q_OBJECT
public:
  explicit Window(QWidget* parent = nullptr);
  ~Window() override;

  // The window of the process; none before one is made.
  static Window* Current();

  void SetContent(QWidget* content);
  QWidget* Content() const { return _content; }
  // Shows the window and gives it the focus.
  void Activate();
  void SetPreferredMinSize(QSize size);

  // IApplicationView
  App::ApplicationTheme RequestedTheme() const override;
  void SetPreferredLaunchWindowingModeAuto() override {}
  void ExitFullScreenMode() override;
  void SetExtendViewIntoTitleBar(bool extend) override { _extendsIntoTitleBar = extend; }
  // The caption is the window manager's: of the colours, the window applies what its palette can
  // carry, an opaque caption background as its background while active and while inactive.
  void SetTitleBarColors(const App::ApplicationViewTitleBar& colors) override;
  void SetTitleBar(App::ITitleBarControl& titleBar) override;

  bool ExtendsViewIntoTitleBar() const { return _extendsIntoTitleBar; }
  const App::ApplicationViewTitleBar& TitleBarColors() const { return _titleBarColors; }

protected:
  void changeEvent(QEvent* event) override;

private:
  QPointer<QWidget> _content;
  Subscription _themeChanged;
  bool _extendsIntoTitleBar = false;
  App::ApplicationViewTitleBar _titleBarColors{};
};

}  // namespace Korvane::Platform::UI
