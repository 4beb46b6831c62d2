/*
 * Joins a slider and a number box around one _value. SetValue writes to both parts, passing
 * through the converter on the way to the slider, whose unit the limits also use. Slider moves
 * come back through OnSliderValueChanged and, during a pointer drag, go out as
 * ContinuousValueChanged. ValueChanged is raised when a navigation key is released or a typed
 * number is committed. Changes from the parts are followed only while the control is shown.
 */
#include "UI.Controls/KorvaSlider.h"

#include <cmath>

#include <QHBoxLayout>

#include "Platform.UI/Texts.h"

namespace Korvane::UI::Controls {

namespace {
constexpr double kValueTolerance = 0.00001;

// A converter of its own, separate from the number box's shared one.
std::shared_ptr<IKorvaSliderValueConverter> SliderDefaultConverter() {
  static const auto converter = std::make_shared<KorvaNumberTextBox::DefaultKorvaSliderValueConverter>();
  return converter;
}
}  // namespace

KorvaSlider::KorvaSlider(QWidget* parent)
    : QWidget(parent),
      Slider(new Platform::UI::Slider(this)),
      NumberTextBox(new KorvaNumberTextBox(this)),
      _valueConverter(SliderDefaultConverter()) {
  Slider->setObjectName("Slider");
  NumberTextBox->setObjectName("NumberTextBox");
  NumberTextBox->setFixedWidth(72);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(Slider, 1);
  layout->addWidget(NumberTextBox);

  Slider->SetStepFrequency(0.0001);
  Slider->SetIsThumbToolTipEnabled(false);
  Slider->SetMinimum(_minimum);
  Slider->SetMaximum(_maximum);
  NumberTextBox->SetMinimum(_minimum);
  NumberTextBox->SetMaximum(_maximum);
  NumberTextBox->SetValueConverter(_valueConverter);
  NumberTextBox->SetMultipleText(Platform::UI::Tr("Visualization.Common.Properties.multipleValues").toStdString());
  NumberTextBox->SetValue(_value);
  // SetValue would return early for the value _value already holds, so the constructor fills both
  // parts directly.
  OnValueChanged(_value);

  _sliderSubscriptions.push_back(Slider->PointerPressed.Subscribe([this](const auto&) { OnPointerPressed(); }));
  _sliderSubscriptions.push_back(Slider->PointerReleased.Subscribe([this](const auto&) { OnPointerReleased(); }));
  _sliderSubscriptions.push_back(Slider->KeyUp.Subscribe([this](const auto& key) { OnSliderKeyUp(key); }));
}

void KorvaSlider::SetMaximum(double value) {
  _maximum = value;
  Slider->SetMaximum(value);
  NumberTextBox->SetMaximum(value);
  // The limits have changed, so the present value is converted and given to the slider again.
  OnValueChanged(_value);
}

void KorvaSlider::SetMinimum(double value) {
  _minimum = value;
  Slider->SetMinimum(value);
  NumberTextBox->SetMinimum(value);
  OnValueChanged(_value);
}

void KorvaSlider::SetValue(double value) {
  // NaN never equals itself, so two NaNs need their own test to count as unchanged.
  bool same = value == _value || (std::isnan(value) && std::isnan(_value));
  if (same) return;
  _value = value;
  NumberTextBox->SetValue(value);
  OnValueChanged(value);
}

void KorvaSlider::SetValueConverter(std::shared_ptr<IKorvaSliderValueConverter> value) {
  // Null falls back to the default, so the converter can be called without a check.
  _valueConverter = value ? std::move(value) : SliderDefaultConverter();
  NumberTextBox->SetValueConverter(_valueConverter);
}

void KorvaSlider::SetIsTextBoxVisible(bool value) {
  _isTextBoxVisible = value;
  NumberTextBox->setVisible(value);
}

void KorvaSlider::OnValueChanged(double v) {
  // Marks the slider's change as the control's own. Otherwise a value the slider had rounded or
  // limited would be written back into _value.
  _settingValue = true;
  Slider->SetValue(_valueConverter->ConvertToSliderValue(Sanitize(v)));
  _settingValue = false;
}

void KorvaSlider::OnSliderValueChanged() {
  double v = _valueConverter->ConvertFromSliderValue(Slider->Value());
  // With _value 0.5, a slider value of 0.500001 is ignored and 0.5001 goes through. When _value is
  // NaN the comparison is false, so the first move of the slider replaces it.
  if (_settingValue || std::fabs(_value - v) < kValueTolerance) return;
  SetValue(v);
  // _value is already updated when handlers run. Keyboard moves skip this event and are reported
  // on key release.
  if (_pointerManipulationStarted && ContinuousValueChanged.HasHandlers()) {
    ContinuousValueChanged(this, ContinuousValueChangedArgs(ChangeState::Update, v));
  }
}

void KorvaSlider::OnPointerPressed() {
  // Begin and the Update right after it both carry the value at the press, before any movement.
  _pointerManipulationStarted = true;
  if (ContinuousValueChanged.HasHandlers()) {
    ContinuousValueChanged(this, ContinuousValueChangedArgs(ChangeState::Begin, Sanitize(_value)));
  }
  if (ContinuousValueChanged.HasHandlers()) {
    ContinuousValueChanged(this, ContinuousValueChangedArgs(ChangeState::Update, Sanitize(_value)));
  }
}

void KorvaSlider::OnPointerReleased() {
  // A release without a recorded press raises no End.
  if (!_pointerManipulationStarted) return;
  if (ContinuousValueChanged.HasHandlers()) {
    ContinuousValueChanged(this, ContinuousValueChangedArgs(ChangeState::End, Sanitize(_value)));
  }
  _pointerManipulationStarted = false;
}

void KorvaSlider::OnSliderKeyUp(const Platform::AppModel::KeyEvent& key) {
  using Platform::AppModel::VirtualKey;
  switch (key.key) {
    case VirtualKey::Left:
    case VirtualKey::Right:
    case VirtualKey::Up:
    case VirtualKey::Down:
    case VirtualKey::Home:
    case VirtualKey::End:
      // Key repeats of a held key change _value step by step, but the release reports once. It
      // does so even if the value did not move, as with Right at the maximum.
      if (ValueChanged.HasHandlers()) ValueChanged(this, _value);
      break;
    default:
      break;
  }
}

void KorvaSlider::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Cleared first, so a second show event without a hide between them does not make each handler
  // run twice.
  _loadedSubscriptions.clear();
  _loadedSubscriptions.push_back(Slider->ValueChanged.Subscribe([this](double, double) { OnSliderValueChanged(); }));
  // Typed commits and numpad requests reach this control's handlers with the number box as sender.
  _loadedSubscriptions.push_back(
      NumberTextBox->ValueChanged.Subscribe([this](QWidget* sender, double v) { ValueChanged(sender, v); }));
  _loadedSubscriptions.push_back(
      NumberTextBox->NumPadRequested.Subscribe([this](QWidget* sender, QPointF at) { NumPadRequested(sender, at); }));
}

void KorvaSlider::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // SetValue still updates both parts while hidden, because it writes to them directly.
  _loadedSubscriptions.clear();
}

}  // namespace Korvane::UI::Controls
