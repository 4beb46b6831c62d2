#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QColor>
#include <QImage>
#include <QWidget>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"

class QSvgRenderer;

namespace Korvane::UI::Controls {

// One picture layer: a packaged image drawn to fit, either as it is or as a mask filled with one
// colour. Where "<name>.png" is absent, "<name>.svg" is drawn. A missing or unreadable file draws
// nothing.
class BitmapIcon : public QWidget {
  Q_OBJECT
public:
  explicit BitmapIcon(QWidget* parent = nullptr);
  ~BitmapIcon() override;

  // Empty: no picture.
  void SetUriSource(const std::string& uri);
  const std::string& UriSource() const { return _uri; }
  bool HasPicture() const { return !_image.isNull() || _vector; }
  // Draw the picture's shape in this colour; none draws it as it is.
  void SetMaskColor(std::optional<QColor> color);
  std::optional<QColor> MaskColor() const { return _maskColor; }
  void SetOpacity(qreal opacity);
  qreal Opacity() const { return _opacity; }

  QSize sizeHint() const override { return {24, 24}; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::string _uri;
  QImage _image;
  std::unique_ptr<QSvgRenderer> _vector;
  std::optional<QColor> _maskColor;
  qreal _opacity = 1.0;
};

// An icon or picture that follows the theme: a base layer, for AccentBase an accent layer over it.
// In the "Normal" state the layers are drawn as masks in the foreground and accent colours, in
// "Image" as they are; "Disabled" dims them. The actual theme is the widget's palette, followed
// while the control is shown.
class ThemedImage : public QWidget {
  Q_OBJECT
public:
  explicit ThemedImage(QWidget* parent = nullptr);

  const std::optional<Foundation::ThemedImageConfiguration>& ImageConfiguration() const { return _imageConfiguration; }
  void SetImageConfiguration(std::optional<Foundation::ThemedImageConfiguration> configuration);
  // The accent layer's colour; the application's accent when none.
  std::optional<QColor> AccentBrush() const { return _accentBrush; }
  void SetAccentBrush(std::optional<QColor> brush);
  // Shows the current configuration again.
  void ForceUpdate();

  bool IsDarkTheme() const;
  QSize sizeHint() const override { return {24, 24}; }

  QWidget* mainGrid;
  BitmapIcon* baseBitmapIcon;
  BitmapIcon* accentBitmapIcon;

protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void UpdateImageConfiguration();
  void UpdateVisualState();
  void UpdateLayerColors();

  std::optional<Foundation::ThemedImageConfiguration> _imageConfiguration;
  std::optional<QColor> _accentBrush;
  bool _shownDark = false;
};

}  // namespace Korvane::UI::Controls
