#pragma once

#include <QWidget>

#include "Core/Event.h"
#include "Platform/AppModel/InputEvents.h"

namespace Korvane::Platform::UI {

enum class TickPlacement { None, TopLeft, BottomRight, Outside, Inline };

// A horizontal slider over a double range: the thumb follows a press and drag on the track, the
// arrow keys step by StepFrequency, Home and End go to the ends. Wheel and page keys do not move it.
class Slider : public QWidget {
  Q_OBJECT
public:
  explicit Slider(QWidget* parent = nullptr);

  double Minimum() const { return _minimum; }
  void SetMinimum(double value);
  double Maximum() const { return _maximum; }
  void SetMaximum(double value);
  double Value() const { return _value; }
  // Kept within the range (a Minimum above Maximum lets Maximum win) and on the step grid.
  void SetValue(double value);
  double StepFrequency() const { return _stepFrequency; }
  void SetStepFrequency(double value);
  double TickFrequency() const { return _tickFrequency; }
  void SetTickFrequency(double value);
  Platform::UI::TickPlacement TickPlacement() const { return _tickPlacement; }
  void SetTickPlacement(Platform::UI::TickPlacement value);
  bool IsThumbToolTipEnabled() const { return _isThumbToolTipEnabled; }
  void SetIsThumbToolTipEnabled(bool value) { _isThumbToolTipEnabled = value; }

  // Where the thumb sits, 0 at Minimum to 1 at Maximum; finite even when the range overflows.
  double ThumbFraction() const;

  Event<double, double> ValueChanged;  // old, new
  Event<const AppModel::PointerEvent&> PointerPressed;
  Event<const AppModel::PointerEvent&> PointerReleased;
  Event<const AppModel::KeyEvent&> KeyUp;

  QSize sizeHint() const override { return {160, 32}; }

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void OnPointer(const AppModel::PointerEvent& pointer);
  void OnKeyDown(const AppModel::KeyEvent& key);
  double ValueAt(double x) const;
  double TrackLeft() const { return kThumbRadius + 2; }
  double TrackWidth() const { return std::max(1.0, width() - 2 * TrackLeft()); }
  double Lower() const;
  double Upper() const { return _maximum; }

  static constexpr double kThumbRadius = 9;
  double _minimum = 0;
  double _maximum = 100;
  double _value = 0;
  double _stepFrequency = 1;
  double _tickFrequency = 0;
  Platform::UI::TickPlacement _tickPlacement = Platform::UI::TickPlacement::None;
  bool _isThumbToolTipEnabled = true;
  bool _dragging = false;
};

}  // namespace Korvane::Platform::UI
