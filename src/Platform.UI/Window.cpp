/*
 * Hosts one content widget edge to edge and acts as the view through which themes and caption
 * colours are applied. Theme requests go to ApplicationStyle, whose change event is raised again
 * as the window's own. Start-up work waits in _afterFirstPaint: showEvent puts a filter on the
 * native window, and the first real expose seen there releases the queue.
 */
#include "Platform.UI/Window.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "Platform.UI/ApplicationStyle.h"

namespace Korvane::Platform::UI {

namespace {
Window* g_current = nullptr;
}

Window::Window(QWidget* parent) : QWidget(parent) {
  setObjectName("Window");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The first window made becomes the current one; later ones do not replace it while it lives.
  if (!g_current) g_current = this;
  _themeChanged = ApplicationStyle::RequestedThemeChanged.Subscribe([this] { RequestedThemeChanged.Raise(); });
}

Window::~Window() {
  if (g_current == this) g_current = nullptr;
}

Window* Window::Current() { return g_current; }

void Window::SetContent(QWidget* content) {
  if (_content == content) return;
  if (_content) {
    layout()->removeWidget(_content);
    // Deletion waits for the event loop, so content may be replaced from within one of its own
    // handlers.
    _content->deleteLater();
  }
  _content = content;
  if (content) layout()->addWidget(content);
}

void Window::Activate() {
  show();
  raise();
  activateWindow();
}

void Window::SetPreferredMinSize(QSize size) { setMinimumSize(size); }

void Window::AfterFirstPaint(std::function<void()> work) {
  if (!work) return;
  if (_painted) {
    // With `this` as context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, std::move(work));
    return;
  }
  _afterFirstPaint.push_back(std::move(work));
}

void Window::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The native window exists only once the widget is being shown, so the filter cannot be
  // installed in the constructor.
  if (!_painted && windowHandle()) windowHandle()->installEventFilter(this);
}

bool Window::eventFilter(QObject* watched, QEvent* event) {
  // A widget window paints while it handles its expose event; what is queued now runs after.
  if (!_painted && watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
    _painted = true;
    windowHandle()->removeEventFilter(this);
    QTimer::singleShot(0, this, [this] {
      // Moved to a local first, so an item that calls AfterFirstPaint cannot disturb this loop;
      // _painted is already true, and its work gets a timer of its own.
      auto work = std::move(_afterFirstPaint);
      _afterFirstPaint.clear();
      for (auto& item : work) item();
    });
  }
  return QWidget::eventFilter(watched, event);
}

App::ApplicationTheme Window::RequestedTheme() const { return ApplicationStyle::RequestedTheme(); }

void Window::SetRequestedTheme(App::ElementTheme theme) {
  switch (theme) {
    // Default is resolved to the system's theme at the time of this call.
    case App::ElementTheme::Default: ApplicationStyle::SetRequestedTheme(ApplicationStyle::SystemTheme()); break;
    case App::ElementTheme::Light: ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light); break;
    case App::ElementTheme::Dark: ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Dark); break;
  }
}

void Window::ExitFullScreenMode() {
  if (isFullScreen()) showNormal();
}

void Window::SetTitleBarColors(const App::ApplicationViewTitleBar& colors) {
  _titleBarColors = colors;
  QPalette palette = this->palette();
  auto apply = [&palette](QPalette::ColorGroup group, App::Color color) {
    // A colour that is not fully opaque is skipped, leaving that group's present background: alpha
    // 255 is applied, 254 is not.
    if (color.A == 255) palette.setColor(group, QPalette::Window, QColor(color.R, color.G, color.B));
  };
  apply(QPalette::Active, colors.BackgroundColor);
  apply(QPalette::Inactive, colors.InactiveBackgroundColor);
  setPalette(palette);
}

void Window::SetTitleBar(App::ITitleBarControl&) {
  // The desktop's own frame moves the window; the control only takes the caption colours.
}

void Window::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange) Activated.Raise(isActiveWindow());
}

}  // namespace Korvane::Platform::UI
