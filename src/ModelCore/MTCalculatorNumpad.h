#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/Event.h"
#include "ModelCore/AnnotationTypes.h"
#include "ModelCore/MTCalculatorNumpadState.h"
#include "ModelCore/Units.h"

namespace ModelCore {

// The numpad's calculator: one value of a kind (length in the workspace unit and format, angle,
// scalar, percentage, scale, count, colour) typed button by button, with + − × ÷ between values
// (× and ÷ first) and Equal to compute. The expression is the list of buttons pressed; Backspace
// takes the last one back. A button is enabled exactly when the expression stays valid with it;
// Done exactly when the expression is one complete value without an error. The state is reported
// through StateChanged after Initialize and after every press, synchronously. UI thread.
//
// What is typed, per kind (the cursor "_" marks where the next input goes):
//   metric, imperial Decimal  12.5 mm, 16.5"          digits, decimal separator
//   imperial Fractional       16 1/2"                 whole, Fraction, numerator, Slash, denominator
//   imperial Architectural    1' 4 1/2"               as Fractional, with Feet after the feet
//   angle Decimal / Fractional 12.5° / 12° 30'        Degrees, then minutes (or Minutes alone)
//   scalar, curvature, percentage 2.5, 35%
//   scale 1:4 (0.25), count 12, hexadecimal colour FF8800 (six digits)
// The initial value (and a computed result) shows until a digit replaces it; an operator goes on
// from it. Division by zero, a negative result of an unsigned value, a count that is not whole or
// above 2^31−1 and a colour outside six hexadecimal digits are errors: no value until the next edit.
class MTCalculatorNumpad {
public:
  void Initialize(Unit unit, ImperialFormatType imperialFormat, DegreeFormatType degreeFormat, NumpadValueType type,
                  DimensionAnnotationSign sign, double initialValue);
  // Every button but Done; a button that is not enabled changes nothing.
  void HandleButtonPress(NumpadButtonID button);
  // The value to commit, in the workspace unit (degrees, the typed number, the scale's ratio, the
  // count, the colour's integer); none unless the state is committable.
  std::optional<double> GetEvaluatedValue() const;
  // False when `disabledButtons` turns the button's group off; otherwise whether the button is
  // enabled now.
  bool IsButtonEnabled(NumpadButtonID button, NumpadDisabledButtonFlags disabledButtons) const;
  const MTCalculatorNumpadState& State() const { return _state; }

  Korvane::Event<MTCalculatorNumpadState> StateChanged;

  // How one value is typed; internal.
  struct Format;

private:
  struct Input {
    std::optional<double> preset;  // the initial value or a result, as the first operand
    std::vector<NumpadButtonID> tokens;
  };

  std::optional<Input> AfterPress(NumpadButtonID button) const;
  bool IsEnabledNow(NumpadButtonID button) const;
  void Report();

  std::shared_ptr<const Format> _format;
  std::string _decimalSeparator = ".";
  Input _input;
  bool _equalFailed = false;
  MTCalculatorNumpadState _state;
  std::array<bool, static_cast<std::size_t>(NumpadButtonID::Next) + 1> _enabled{};  // by button, for _state

};

}  // namespace ModelCore
