#pragma once

#include <optional>

#include <QWidget>

#include "Core/Event.h"
#include "ModelCore/Color.h"

namespace Korvane::Platform::UI {

// The hue (across) and saturation (down) area of a colour picker at the picker's brightness.
class ColorSpectrum : public QWidget {
  Q_OBJECT
public:
  explicit ColorSpectrum(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {200, 140}; }

  // Hue and saturation 0 to 1 at a point of the area.
  std::pair<double, double> HueSaturationAt(QPointF at) const;

  Event<double, double> Picked;  // hue, saturation

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  friend class ColorPicker;
  double _hue = 0;
  double _saturation = 0;
  double _value = 1;
};

enum class ColorPickerChannel { Value, Alpha };

// A channel bar of a colour picker: brightness, or opacity.
class ColorPickerSlider : public QWidget {
  Q_OBJECT
public:
  ColorPickerSlider(ColorPickerChannel channel, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {200, 20}; }
  ColorPickerChannel Channel() const { return _channel; }

  Event<double> Picked;  // 0 to 1

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  friend class ColorPicker;
  double FractionAt(double x) const;
  ColorPickerChannel _channel;
  double _fraction = 1;
  QColor _colour;
};

// A colour picker: spectrum, brightness bar, opacity bar when alpha is enabled, and a swatch of the
// previous and the current colour. Presses and releases on any of its parts are reported with the
// part, so an owner can tell the spectrum and channel bars from the rest.
class ColorPicker : public QWidget {
  Q_OBJECT
public:
  explicit ColorPicker(QWidget* parent = nullptr);

  ModelCore::Color Color() const { return _color; }
  void SetColor(ModelCore::Color color);
  std::optional<ModelCore::Color> PreviousColor() const { return _previousColor; }
  void SetPreviousColor(std::optional<ModelCore::Color> color);
  bool IsAlphaEnabled() const { return _isAlphaEnabled; }
  void SetIsAlphaEnabled(bool value);

  Event<ModelCore::Color, ModelCore::Color> ColorChanged;  // old, new
  Event<QWidget*> PointerPressed;                          // the part pressed
  Event<QWidget*> PointerReleased;

  ColorSpectrum* const Spectrum;
  ColorPickerSlider* const ValueSlider;
  ColorPickerSlider* const AlphaSlider;
  QWidget* const Swatch;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void FromParts();
  void ToParts();

  ModelCore::Color _color{};
  std::optional<ModelCore::Color> _previousColor;
  bool _isAlphaEnabled = false;
  std::vector<Subscription> _subscriptions;
};

}  // namespace Korvane::Platform::UI
