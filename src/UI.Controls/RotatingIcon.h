#pragma once

#include <optional>
#include <string>

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

namespace Korvane::UI::Controls {

class ThemedImage;

// A themed icon that spins while IsRotating (sync and busy indicators). The visual state is
// "Rotating" while it spins, else "Normal".
class RotatingIcon : public QWidget {
  Q_OBJECT
public:
  static constexpr int kRotationPeriodMs = 1200;

  explicit RotatingIcon(QWidget* parent = nullptr);

  bool IsRotating() const { return _isRotating; }
  void SetIsRotating(bool value);
  const std::optional<std::string>& ImageConfigurationKey() const { return _imageConfigurationKey; }
  // Null or empty keeps the picture shown.
  void SetImageConfigurationKey(std::optional<std::string> value);
  const std::optional<QColor>& ForceColor() const { return _forceColor; }
  // None returns the icon to the theme's foreground.
  void SetForceColor(std::optional<QColor> value);
  double Angle() const { return _angle; }

  ThemedImage* const Icon;

  QSize sizeHint() const override { return {24, 24}; }

protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void RefreshIcon();
  void UpdateSpin();

  bool _isRotating = false;
  std::optional<std::string> _imageConfigurationKey;
  std::optional<QColor> _forceColor;
  QVariantAnimation _spin;
  double _angle = 0;
};

}  // namespace Korvane::UI::Controls
