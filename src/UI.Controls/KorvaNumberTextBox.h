#pragma once

#include <limits>
#include <memory>
#include <string>

#include <QLineEdit>
#include <QPointF>

#include "AppLogic/UI.Controls/NumberTextRules.h"
#include "Core/Event.h"

namespace Korvane::UI::Controls {

// Maps between the value a number box shows and the unit of its Minimum and Maximum.
class IKorvaSliderValueConverter {
public:
  virtual ~IKorvaSliderValueConverter() = default;
  virtual double ConvertToSliderValue(double value) const = 0;
  virtual double ConvertFromSliderValue(double value) const = 0;
};

// The single-line entry field for one number: shows prefix + number + postfix while unfocused, the
// bare number while edited, lets only well-formed numbers within the digit limits be typed, and
// clamps and commits on Enter, Escape or focus loss. A touch or pen press asks for the numpad.
class KorvaNumberTextBox : public QLineEdit {
  Q_OBJECT
public:
  class DefaultKorvaSliderValueConverter : public IKorvaSliderValueConverter {
  public:
    double ConvertToSliderValue(double value) const override { return value; }
    double ConvertFromSliderValue(double value) const override { return value; }
  };
  static std::shared_ptr<IKorvaSliderValueConverter> SharedDefaultConverter();

  explicit KorvaNumberTextBox(QWidget* parent = nullptr);

  double Minimum() const { return _limits.minimum; }
  void SetMinimum(double value) { _limits.minimum = value; }
  double Maximum() const { return _limits.maximum; }
  void SetMaximum(double value) { _limits.maximum = value; }
  double Value() const { return _value; }
  void SetValue(double value);
  const std::string& Prefix() const { return _prefix; }
  void SetPrefix(std::string value) { _prefix = std::move(value); }
  const std::string& PostFix() const { return _postFix; }
  void SetPostFix(std::string value);
  int MaximumDecimalDigits() const { return _limits.maximumDecimalDigits; }
  void SetMaximumDecimalDigits(int value) { _limits.maximumDecimalDigits = value; }
  int MaximumIntegerDigits() const { return _limits.maximumIntegerDigits; }
  void SetMaximumIntegerDigits(int value) { _limits.maximumIntegerDigits = value; }
  const std::shared_ptr<IKorvaSliderValueConverter>& ValueConverter() const { return _valueConverter; }
  void SetValueConverter(std::shared_ptr<IKorvaSliderValueConverter> value);
  const std::string& MultipleText() const { return _multipleText; }
  void SetMultipleText(std::string value);
  // The culture's decimal separator, read anew on every use.
  std::string DecimalSeparator() const;

  // Sender, the committed Value.
  Event<QWidget*, double> ValueChanged;
  // Sender, the box's top-left corner in the window's content coordinates.
  Event<QWidget*, QPointF> NumPadRequested;

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  class Filter;
  NumberCulture Culture() const;
  std::string Format(double value) const;
  std::string FormatNumber(double value) const;
  void UpdateTextWithValue(double value);
  void AcceptValue();
  bool OnPointerPressed(const QEvent& event);

  NumberLimits _limits;
  double _value = std::numeric_limits<double>::quiet_NaN();
  std::string _prefix;
  std::string _postFix;
  std::string _multipleText;
  std::shared_ptr<IKorvaSliderValueConverter> _valueConverter;
  bool _settingValue = false;
  bool _savingValue = false;
};

}  // namespace Korvane::UI::Controls
