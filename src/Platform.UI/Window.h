#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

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
  // Runs `work` on the UI thread once the window has been painted for the first time (queued
  // behind that paint; queued at once when it has been). For start-up work the first page need
  // not wait for.
  void AfterFirstPaint(std::function<void()> work);

  // IApplicationView
  App::ApplicationTheme RequestedTheme() const override;
  void SetRequestedTheme(App::ElementTheme theme) override;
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
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPointer<QWidget> _content;
  Subscription _themeChanged;
  bool _extendsIntoTitleBar = false;
  App::ApplicationViewTitleBar _titleBarColors{};
  bool _painted = false;
  std::vector<std::function<void()>> _afterFirstPaint;
};

}  // namespace Korvane::Platform::UI
