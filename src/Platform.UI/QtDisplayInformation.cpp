/*
 * Answers questions about the screen a window is on and raises events when its DPI or orientation
 * changes. The getters look the screen up anew through Screen on every call, so their answers
 * follow the window without a cache. Watch keeps the change signals tied to one screen at a time.
 * Without a screen, each getter returns a fixed fallback.
 */
#include "Platform.UI/QtDisplayInformation.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace Korvane::Platform::UI {

using AppModel::DisplayOrientations;

QtDisplayInformation::QtDisplayInformation(QWidget* window, QObject* parent) : QObject(parent), _window(window) {
  Watch(Screen());
  if (window && window->windowHandle())
    connect(window->windowHandle(), &QWindow::screenChanged, this, [this](QScreen* screen) {
      // Watching the new screen comes before the event, so the subscriptions are already in place
      // when handlers run. A move raises DpiChanged even if both screens have the same DPI.
      Watch(screen);
      DpiChanged.Raise();
    });
}

QScreen* QtDisplayInformation::Screen() const {
  // The window's own screen wins; the primary one serves when there is no window or it has been
  // destroyed, and may itself be null.
  if (_window && _window->screen()) return _window->screen();
  return QGuiApplication::primaryScreen();
}

void QtDisplayInformation::Watch(QScreen* screen) {
  // Both old connections go first; otherwise a screen the window has left would still raise
  // events.
  disconnect(_dpi);
  disconnect(_orientation);
  _watched = screen;
  if (!screen) return;
  _dpi = connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this] { DpiChanged.Raise(); });
  _orientation = connect(screen, &QScreen::orientationChanged, this, [this] { OrientationChanged.Raise(); });
}

DisplayOrientations QtDisplayInformation::ToOrientations(Qt::ScreenOrientation orientation) {
  switch (orientation) {
    case Qt::LandscapeOrientation: return DisplayOrientations::Landscape;
    case Qt::PortraitOrientation: return DisplayOrientations::Portrait;
    case Qt::InvertedLandscapeOrientation: return DisplayOrientations::LandscapeFlipped;
    case Qt::InvertedPortraitOrientation: return DisplayOrientations::PortraitFlipped;
    // Primary is a request for the screen's default and names no direction, so it maps to None.
    case Qt::PrimaryOrientation: break;
  }
  return DisplayOrientations::None;
}

DisplayOrientations QtDisplayInformation::CurrentOrientation() const {
  auto* screen = Screen();
  return screen ? ToOrientations(screen->orientation()) : DisplayOrientations::None;
}

DisplayOrientations QtDisplayInformation::NativeOrientation() const {
  auto* screen = Screen();
  return screen ? ToOrientations(screen->nativeOrientation()) : DisplayOrientations::None;
}

std::optional<double> QtDisplayInformation::DiagonalSizeInInches() const {
  auto* screen = Screen();
  if (!screen) return std::nullopt;
  QSizeF mm = screen->physicalSize();
  // A screen that does not report its physical size gives zero here, which means unknown and not a
  // diagonal of 0.
  if (mm.width() <= 0 || mm.height() <= 0) return std::nullopt;
  // Millimetres to inches: 300 by 400 mm has a diagonal of 500 mm, about 19.7 inches.
  return std::hypot(mm.width(), mm.height()) / 25.4;
}

float QtDisplayInformation::LogicalDpi() const {
  auto* screen = Screen();
  return screen ? static_cast<float>(screen->logicalDotsPerInch()) : 96.0f;
}
float QtDisplayInformation::RawDpiX() const {
  auto* screen = Screen();
  return screen ? static_cast<float>(screen->physicalDotsPerInchX()) : 0.0f;
}
float QtDisplayInformation::RawDpiY() const {
  auto* screen = Screen();
  return screen ? static_cast<float>(screen->physicalDotsPerInchY()) : 0.0f;
}
std::uint32_t QtDisplayInformation::ScreenHeightInRawPixels() const {
  auto* screen = Screen();
  // Qt gives the size in device-independent pixels, so the ratio brings it back to physical ones:
  // 864 at 1.25 is 1080. Rounding keeps a product just under a whole number from losing a pixel.
  return screen ? static_cast<std::uint32_t>(std::lround(screen->size().height() * screen->devicePixelRatio())) : 0;
}
std::uint32_t QtDisplayInformation::ScreenWidthInRawPixels() const {
  auto* screen = Screen();
  return screen ? static_cast<std::uint32_t>(std::lround(screen->size().width() * screen->devicePixelRatio())) : 0;
}
AppModel::ResolutionScale QtDisplayInformation::GetResolutionScale() const {
  auto* screen = Screen();
  if (!screen) return AppModel::ResolutionScale::Invalid;
  // The scale in percent serves as the enum's numeric value, so a ratio of 1.5 becomes 150.
  return static_cast<AppModel::ResolutionScale>(std::lround(screen->devicePixelRatio() * 100));
}

}  // namespace Korvane::Platform::UI
