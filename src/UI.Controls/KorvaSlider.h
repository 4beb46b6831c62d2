/*
 * Declares a widget that keeps one double in step between a slider and a number box. Range, value,
 * converter and the box's visibility live in its own fields, while step, tick and tooltip settings
 * go straight to the slider, and prefix, postfix and digit limits straight to the box, with no
 * copy kept here. Those forwarding accessors dereference the two child pointers unchecked, so both
 * children must exist before they are used.
 */
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <QPointF>
#include <QWidget>

#include "Core/Event.h"
#include "Platform.UI/Slider.h"
#include "UI.Controls/KorvaNumberTextBox.h"

namespace Korvane::UI::Controls {

enum class ChangeState { Begin, Update, End };

// Both members are const, so one handler cannot alter what the next one reads. The arguments
// arrive by const reference; a handler that needs them after it returns should copy State and
// Value.
struct ContinuousValueChangedArgs {
  ContinuousValueChangedArgs(ChangeState state, double value) : State(state), Value(value) {}
  const ChangeState State;
  const double Value;
};

// A slider with a number box for one double. A drag raises only ContinuousValueChanged (Begin,
// Updates, End) so owners can preview; committed changes (a key step on the slider, a value typed
// in the box) raise ValueChanged.
class KorvaSlider : public QWidget {
  Q_OBJECT
public:
  explicit KorvaSlider(QWidget* parent = nullptr);

  double Maximum() const { return _maximum; }
  void SetMaximum(double value);
  double Minimum() const { return _minimum; }
  void SetMinimum(double value);
  double Value() const { return _value; }
  void SetValue(double value);
  const std::shared_ptr<IKorvaSliderValueConverter>& ValueConverter() const { return _valueConverter; }
  void SetValueConverter(std::shared_ptr<IKorvaSliderValueConverter> value);
  bool IsTextBoxVisible() const { return _isTextBoxVisible; }
  void SetIsTextBoxVisible(bool value);
  bool IsThumbToolTipEnabled() const { return Slider->IsThumbToolTipEnabled(); }
  void SetIsThumbToolTipEnabled(bool value) { Slider->SetIsThumbToolTipEnabled(value); }
  double StepFrequency() const { return Slider->StepFrequency(); }
  void SetStepFrequency(double value) { Slider->SetStepFrequency(value); }
  double TickFrequency() const { return Slider->TickFrequency(); }
  void SetTickFrequency(double value) { Slider->SetTickFrequency(value); }
  Platform::UI::TickPlacement TickPlacement() const { return Slider->TickPlacement(); }
  void SetTickPlacement(Platform::UI::TickPlacement value) { Slider->SetTickPlacement(value); }
  std::string Prefix() const { return NumberTextBox->Prefix(); }
  void SetPrefix(std::string value) { NumberTextBox->SetPrefix(std::move(value)); }
  std::string PostFix() const { return NumberTextBox->PostFix(); }
  void SetPostFix(std::string value) { NumberTextBox->SetPostFix(std::move(value)); }
  int MaximumDecimalDigits() const { return NumberTextBox->MaximumDecimalDigits(); }
  void SetMaximumDecimalDigits(int value) { NumberTextBox->SetMaximumDecimalDigits(value); }
  int MaximumIntegerDigits() const { return NumberTextBox->MaximumIntegerDigits(); }
  void SetMaximumIntegerDigits(int value) { NumberTextBox->SetMaximumIntegerDigits(value); }

  Event<QWidget*, const ContinuousValueChangedArgs&> ContinuousValueChanged;
  // A key step (sender the slider) or a typed commit (sender the number box).
  Event<QWidget*, double> ValueChanged;
  Event<QWidget*, QPointF> NumPadRequested;

  // The pointers are fixed for the widget's lifetime, but the controls behind them stay
  // changeable, even through a const KorvaSlider.
  Platform::UI::Slider* const Slider;
  KorvaNumberTextBox* const NumberTextBox;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  // NaN compares false with every number, so a range check would not catch it; it becomes _minimum
  // here. Infinities and out-of-range numbers pass through unchanged.
  double Sanitize(double v) const { return std::isnan(v) ? _minimum : v; }
  void OnValueChanged(double v);
  void OnSliderValueChanged();
  void OnPointerPressed();
  void OnPointerReleased();
  void OnSliderKeyUp(const Platform::AppModel::KeyEvent& key);

  // With both defaults in place, _maximum - _minimum overflows to infinity, so arithmetic on the
  // span needs real bounds first.
  double _maximum = std::numeric_limits<double>::max();
  // lowest() is the most negative double; min() would be the smallest positive normal one and shut
  // out zero and negatives.
  double _minimum = std::numeric_limits<double>::lowest();
  double _value = 0;
  std::shared_ptr<IKorvaSliderValueConverter> _valueConverter;
  bool _isTextBoxVisible = true;
  bool _settingValue = false;
  bool _pointerManipulationStarted = false;
  std::vector<Subscription> _loadedSubscriptions;
  std::vector<Subscription> _sliderSubscriptions;
};

}  // namespace Korvane::UI::Controls
