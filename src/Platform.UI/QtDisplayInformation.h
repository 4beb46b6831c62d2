/*
 * Declares the screen information service, which combines a QObject, needed for its signal
 * connections, with the application's display interface. The getters all start from Screen, while
 * Watch maintains the connections behind the change events.
 */
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "Platform/AppModel/DisplayInformation.h"

class QScreen;
class QWidget;

namespace Korvane::Platform::UI {

// The geometry of the screen the window is on, through QScreen.
class QtDisplayInformation : public QObject, public AppModel::IDisplayInformation {
  Q_OBJECT
public:
  // The primary screen until `window` is on another one.
  explicit QtDisplayInformation(QWidget* window = nullptr, QObject* parent = nullptr);

  AppModel::DisplayOrientations CurrentOrientation() const override;
  AppModel::DisplayOrientations NativeOrientation() const override;
  std::optional<double> DiagonalSizeInInches() const override;
  float LogicalDpi() const override;
  float RawDpiX() const override;
  float RawDpiY() const override;
  std::uint32_t ScreenHeightInRawPixels() const override;
  std::uint32_t ScreenWidthInRawPixels() const override;
  AppModel::ResolutionScale GetResolutionScale() const override;

  static AppModel::DisplayOrientations ToOrientations(Qt::ScreenOrientation orientation);

private:
  QScreen* Screen() const;
  void Watch(QScreen* screen);

  // Guarded pointer: it turns null when the window is destroyed, and Screen then falls back to the
  // primary screen.
  QPointer<QWidget> _window;
  QPointer<QScreen> _watched;
  // Kept so that Watch can drop exactly these two subscriptions before it makes new ones.
  QMetaObject::Connection _dpi, _orientation;
};

}  // namespace Korvane::Platform::UI
