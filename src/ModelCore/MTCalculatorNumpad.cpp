/*
 * Turns number pad presses into a value, the text shown for it and the set of buttons that may
 * follow. The input is a preset value plus the list of pressed buttons, and Parse replays that
 * list from the start whenever it is needed, so Backspace only has to drop the last token. Each
 * Operand is a small state machine whose grammar follows the Format that Initialize builds. Report
 * runs after each press, derives state and enabled buttons from the input and raises StateChanged;
 * the other methods rely on what it stored, so Initialize has to come first.
 */
#include "ModelCore/MTCalculatorNumpad.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <utility>

#include "ModelCore/MTNumpadButtonIDExtensions.h"
#include "ModelCore/NumberFormatter.h"

namespace ModelCore {

namespace {

using B = NumpadButtonID;

enum class Kind { Decimal, Count, Ratio, Hex, Fractional, Architectural, DegreesMinutes };

// Counted over all fields of one operand. Fifteen digits, and one more being tried, fit a long
// long, so ParseInteger does not overflow on typed input.
constexpr int kMaxDigits = 15;
constexpr std::size_t kHexDigits = 6;
// One below the largest denominator, 512, so a numerator that was accepted has at least one
// denominator above it.
constexpr int kMaxNumerator = 511;
constexpr double kMaxCount = 2147483647.0;
constexpr const char* kMinusSign = "\u2212";

// Relies on the digit buttons having the enum values 0 to 9; other buttons, such as Number16, give
// -1.
int DigitOf(B button) {
  const auto value = static_cast<int>(button);
  return value >= 0 && value <= 9 ? value : -1;
}

// The digits a button types in the hexadecimal layout.
std::string HexDigitsOf(B button) {
  if (const int digit = DigitOf(button); digit >= 0) return std::string(1, static_cast<char>('0' + digit));
  if (button >= B::HexA && button <= B::HexF)
    return std::string(1, static_cast<char>('A' + (static_cast<int>(button) - static_cast<int>(B::HexA))));
  if (button == B::Hex00) return "00";
  if (button == B::HexFF) return "FF";
  return {};
}

// Number2, Number4 and Number8 are also digits; the operand's phase decides which meaning counts.
// 0 stands for a button that is no denominator.
int DenominatorOf(B button) {
  switch (button) {
    case B::Number2: return 2;
    case B::Number4: return 4;
    case B::Number8: return 8;
    case B::Number16: return 16;
    case B::Number32: return 32;
    case B::Number64: return 64;
    case B::Number128: return 128;
    case B::Number256: return 256;
    case B::Number512: return 512;
    default: return 0;
  }
}

std::optional<NumpadOperation> BinaryOperationOf(B button) {
  switch (button) {
    case B::Plus: return NumpadOperation::Add;
    case B::Minus: return NumpadOperation::Subtract;
    case B::Multiply: return NumpadOperation::Multiply;
    case B::Divide: return NumpadOperation::Divide;
    default: return std::nullopt;
  }
}

const char* SymbolOf(NumpadOperation operation) {
  switch (operation) {
    case NumpadOperation::Add: return "+";
    case NumpadOperation::Subtract: return kMinusSign;
    case NumpadOperation::Multiply: return "\u00D7";
    case NumpadOperation::Divide: return "\u00F7";
    default: return "";
  }
}

// Depends on the order of the enum: every button up to HexFF starts a new value when pressed on a
// preset.
bool IsDigitButton(B button) { return button <= B::HexFF; }

double ParseNumber(const std::string& whole, const std::string& decimals) {
  // The point here is always '.', whatever separator is shown, because from_chars ignores the
  // locale. "12" and "5" read as 12.5, and an empty whole part reads as 0.
  const std::string text = (whole.empty() ? "0" : whole) + (decimals.empty() ? "" : "." + decimals);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

long long ParseInteger(const std::string& digits, int base = 10) {
  long long value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  return value;
}

// `value` with at most `maxDecimals` decimals, trailing zeros dropped; independent of the C locale.
std::string FormatDecimal(double value, int maxDecimals, const std::string& separator) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, maxDecimals);
  if (ec != std::errc()) return "0";
  std::string text(buffer, end);
  // Zeros are dropped only behind a point, so 100 without decimals stays 100. With four decimals,
  // 12.5 goes from 12.5000 to 12.5 and then takes the separator, while 3.0000 shrinks to "3." and
  // then "3".
  if (const auto point = text.find('.'); point != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    else text.replace(point, 1, separator);
  }
  if (text == "-0") text = "0";
  return text;
}

std::string UnitSuffix(Unit unit) {
  switch (unit) {
    case Unit::Centimeter: return " cm";
    case Unit::Meter: return " m";
    case Unit::Inch: return "\"";
    case Unit::Foot: return "'";
    default: return " mm";
  }
}

}  // namespace

// The rules for one kind of value, filled in by Initialize and only read afterwards. Kind chooses
// the grammar and the text, the other fields what surrounds them.
struct MTCalculatorNumpad::Format {
  Kind kind = Kind::Decimal;
  std::string suffix = " mm";  // after a decimal value
  double inchesToUnit = 1.0;   // fractional and architectural lengths are typed in inches
  NumpadLayout layout = NumpadLayout::Digit;
  bool operators = true;
  // Whether Negate may be pressed. It differs from unsignedValues, which refuses negative values
  // however they arise, for example from 2 − 5.
  bool signedValues = true;
  NumpadValueType type = NumpadValueType::Normal;
  bool unsignedValues = false;
};

namespace {

using Format = MTCalculatorNumpad::Format;

// How far typing has come within one operand. Accept moves it forward only; going back happens by
// replaying a shorter token list.
enum class Phase { First, Decimals, Second, Numerator, Denominator, FractionDone, Minutes, MinutesOnly };

// One value of the expression, as far as it has been typed.
struct Operand {
  // A value that was not typed: the initial one or the result of Equal. It takes Negate but no
  // further digits.
  std::optional<double> preset;
  bool negative = false;
  Phase phase = Phase::First;
  std::string first;   // integer part, whole inches, degrees, the scale's first number, hex digits
  std::string second;  // decimals, the scale's second number, numerator, minutes
  std::string feet;
  bool hasFeet = false;
  // Stays 0 until a fraction is finished, which Value uses to tell whether there is one.
  int denominator = 0;
  // Digits typed into any field. The count stays when text moves from `first` to `feet` or
  // `second`, so the limit covers the whole operand.
  int digits = 0;

  bool IsEmpty() const { return !preset && digits == 0 && !hasFeet; }

  // Appends a digit to `field` unless it would make a leading zero or pass the digit limit.
  bool AppendDigit(std::string& field, int digit, bool leadingZeroAllowed = false) {
    if (digits >= kMaxDigits) return false;
    // After a lone 0 another digit is refused, so "05" cannot arise; decimals and minutes pass
    // leadingZeroAllowed, as 0.05 needs it.
    if (!leadingZeroAllowed && field == "0") return false;
    field += static_cast<char>('0' + digit);
    ++digits;
    return true;
  }

  bool Accept(B button, const Format& format) {
    if (button == B::Negate) {
      // An empty operand has nothing to negate, so the sign comes after the first digit, not
      // before it.
      if (!format.signedValues || IsEmpty()) return false;
      negative = !negative;
      return true;
    }
    if (preset) return false;
    const int digit = DigitOf(button);
    switch (format.kind) {
      case Kind::Decimal:
        // Digits fill the integer part until the separator moves the phase on, then the decimals.
        if (digit >= 0) return AppendDigit(phase == Phase::First ? first : second, digit, phase == Phase::Decimals);
        if (button == B::DecimalSeparator && phase == Phase::First && !first.empty()) {
          phase = Phase::Decimals;
          return true;
        }
        return false;
      case Kind::Count:
        return digit >= 0 && AppendDigit(first, digit);
      case Kind::Ratio:
        if (digit >= 0 && phase == Phase::First) return AppendDigit(first, digit);
        // The second number may not begin with 0, which keeps the division in Value from dividing
        // by zero.
        if (digit >= 0) return !(second.empty() && digit == 0) && AppendDigit(second, digit);
        if (button == B::Colon && phase == Phase::First && !first.empty()) {
          phase = Phase::Second;
          return true;
        }
        return false;
      case Kind::Hex: {
        const auto typed = HexDigitsOf(button);
        // A two-digit button needs two free places: after five digits Hex00 is refused while a
        // single digit still fits.
        if (typed.empty() || first.size() + typed.size() > kHexDigits) return false;
        first += typed;
        digits += static_cast<int>(typed.size());
        return true;
      }
      case Kind::Fractional:
      case Kind::Architectural:
        return AcceptImperial(button, digit, format.kind == Kind::Architectural);
      case Kind::DegreesMinutes:
        return AcceptDegrees(button, digit);
    }
    return false;
  }

  bool AcceptImperial(B button, int digit, bool architectural) {
    switch (phase) {
      case Phase::First:
        if (digit >= 0) {
          // Below a foot once the feet are given.
          if (hasFeet && ParseInteger(first + static_cast<char>('0' + digit)) > 11) return false;
          return AppendDigit(first, digit);
        }
        if (first.empty()) return false;
        // The number typed so far becomes the feet and `first` starts again for the inches, so 5,
        // Feet, 3 reads as 5' 3".
        if (button == B::Feet && architectural && !hasFeet) {
          feet = std::exchange(first, {});
          hasFeet = true;
          return true;
        }
        // Fraction keeps the whole number and starts a numerator: 3, Fraction, 1, Slash, 2 is 3
        // 1/2, whereas 3, Slash, 4 is 3/4.
        if (button == B::Fraction) {
          phase = Phase::Numerator;
          return true;
        }
        if (button == B::Slash) {
          // The whole number typed so far was the numerator.
          const auto numerator = ParseInteger(first);
          if (numerator < 1 || numerator > kMaxNumerator) return false;
          second = std::exchange(first, {});
          phase = Phase::Denominator;
          return true;
        }
        return false;
      case Phase::Numerator:
        if (digit >= 0) {
          // The numerator is tested with the new digit added: after 51 a 1 gives 511 and passes, a
          // 2 gives 512 and does not.
          if ((second.empty() && digit == 0) || ParseInteger(second + static_cast<char>('0' + digit)) > kMaxNumerator)
            return false;
          return AppendDigit(second, digit);
        }
        if (button == B::Slash && !second.empty()) {
          phase = Phase::Denominator;
          return true;
        }
        return false;
      case Phase::Denominator:
        // Only proper fractions pass: after 3/ a 4 is taken and a 2 is not. Buttons that are no
        // denominator give 0 and fail too, as the numerator is at least 1.
        if (const int value = DenominatorOf(button); value > ParseInteger(second)) {
          denominator = value;
          phase = Phase::FractionDone;
          return true;
        }
        return false;
      default:
        return false;
    }
  }

  bool AcceptDegrees(B button, int digit) {
    switch (phase) {
      case Phase::First:
        if (digit >= 0) return AppendDigit(first, digit);
        if (first.empty()) return false;
        if (button == B::Degrees) {
          phase = Phase::Minutes;
          return true;
        }
        // Minutes without degrees: the number already typed moves to `second`. The limit of 59
        // does not apply to it, so 90' is valid and means 1.5 degrees.
        if (button == B::Minutes) {
          second = std::exchange(first, {});
          phase = Phase::MinutesOnly;
          return true;
        }
        return false;
      case Phase::Minutes:
        // At most two digits and no more than 59: 5 then 9 passes, 6 then 0 does not, and 05 is
        // allowed.
        if (digit < 0 || second.size() >= 2 || ParseInteger(second + static_cast<char>('0' + digit)) > 59) return false;
        return AppendDigit(second, digit, true);
      default:
        return false;
    }
  }

  // Tells whether the operand can be evaluated or followed by an operator. "12." and "3/" are not
  // complete, while 5' without inches is.
  bool IsComplete(const Format& format) const {
    if (preset) return true;
    switch (format.kind) {
      case Kind::Decimal: return !first.empty() && (phase == Phase::First || !second.empty());
      case Kind::Count: return !first.empty();
      case Kind::Ratio: return phase == Phase::Second && !second.empty();
      case Kind::Hex: return first.size() == kHexDigits;
      case Kind::Fractional:
      case Kind::Architectural:
        return (phase == Phase::First && (!first.empty() || hasFeet)) || phase == Phase::FractionDone;
      // The minutes phases are entered only after a digit, so 30° without minutes is complete.
      case Kind::DegreesMinutes: return phase != Phase::First || !first.empty();
    }
    return false;
  }

  // Meant for complete operands: a ratio without its second number would divide by zero here.
  double Value(const Format& format) const {
    double value = 0;
    if (preset) {
      value = *preset;
    } else {
      switch (format.kind) {
        case Kind::Decimal: value = ParseNumber(first, second); break;
        case Kind::Count: value = ParseNumber(first, {}); break;
        case Kind::Ratio: value = ParseNumber(first, {}) / ParseNumber(second, {}); break;
        case Kind::Hex: value = static_cast<double>(ParseInteger(first, 16)); break;
        case Kind::Fractional:
        case Kind::Architectural: {
          // 5' 3 1/2" gives 12 × 5 + 3 + 0.5 = 63.5 inches; for a unit of feet the factor 1/12
          // turns that into about 5.29.
          double inches = 12.0 * ParseNumber(feet, {}) + ParseNumber(first, {});
          if (denominator > 0) inches += ParseNumber(second, {}) / denominator;
          value = inches * format.inchesToUnit;
          break;
        }
        case Kind::DegreesMinutes: value = ParseNumber(first, {}) + ParseNumber(second, {}) / 60.0; break;
      }
    }
    return negative ? -value : value;
  }

  // The order matters: Report takes the first entry as the primary separator, the next as
  // secondary, then tertiary. The entries have to match what Accept takes in the same phase, or a
  // separator would be offered with its button disabled.
  std::vector<NumpadSeparator> Separators(const Format& format) const {
    using S = NumpadSeparator;
    if (preset) return {};
    switch (format.kind) {
      case Kind::Decimal:
        if (phase == Phase::First && !first.empty()) return {S::Decimal};
        return {};
      case Kind::Ratio:
        if (phase == Phase::First && !first.empty()) return {S::Ratio};
        return {};
      case Kind::Fractional:
      case Kind::Architectural:
        if (phase == Phase::First && !first.empty()) {
          if (format.kind == Kind::Architectural && !hasFeet) return {S::Feet, S::Fraction, S::Slash};
          return {S::Fraction, S::Slash};
        }
        if (phase == Phase::Numerator && !second.empty()) return {S::Slash};
        return {};
      case Kind::DegreesMinutes:
        if (phase == Phase::First && !first.empty()) return {S::Degrees, S::Minutes};
        return {};
      default:
        return {};
    }
  }

  NumpadLayout Layout(const Format& format) const {
    // Only the denominator phase swaps the layout; once a denominator is chosen the normal one
    // returns.
    return phase == Phase::Denominator ? NumpadLayout::Denominator : format.layout;
  }

  std::string Text(const Format& format, const std::string& separator, bool withCursor) const {
    if (preset) return PresetText(Value(format), format, separator);
    const std::string cursor = withCursor ? "_" : "";
    const std::string sign = negative ? kMinusSign : "";
    switch (format.kind) {
      case Kind::Decimal:
        return sign + first + (phase == Phase::Decimals ? separator + second : "") + cursor + format.suffix;
      case Kind::Count:
      case Kind::Hex:
        // No sign for these kinds or for ratios: their layouts make Initialize turn signedValues
        // off, so Negate is refused.
        return first + cursor;
      case Kind::Ratio:
        return first + (phase == Phase::Second ? ":" + second : "") + cursor;
      case Kind::Fractional:
      case Kind::Architectural: {
        // Built from the left: 5' 3 1/2" joins the feet "5' ", the whole inches "3 " and "1/2",
        // then the cursor and the inch mark.
        std::string text = sign + (hasFeet ? feet + "' " : "");
        const std::string whole = first.empty() ? "" : first + " ";
        switch (phase) {
          case Phase::Numerator: text += whole + second; break;
          case Phase::Denominator: text += whole + second + "/"; break;
          case Phase::FractionDone: text += whole + second + "/" + std::to_string(denominator); break;
          default: text += first; break;
        }
        return text + cursor + "\"";
      }
      case Kind::DegreesMinutes:
        if (phase == Phase::Minutes) return sign + first + "\u00B0 " + second + cursor + "'";
        if (phase == Phase::MinutesOnly) return sign + second + cursor + "'";
        return sign + first + cursor + "\u00B0";
    }
    return {};
  }

  static std::string PresetText(double value, const Format& format, const std::string& separator) {
    // A negated zero keeps its sign, so that Negate shows.
    const std::string sign = std::signbit(value) ? kMinusSign : "";
    const double magnitude = std::abs(value);
    switch (format.kind) {
      case Kind::Decimal: return sign + FormatDecimal(magnitude, 4, separator) + format.suffix;
      case Kind::Count: return sign + FormatDecimal(magnitude, 4, separator);
      case Kind::Ratio:
        // Ratios of 1 or more read as n:1 and smaller ones as 1:n, so 2.5 shows 2.5:1 and 0.25
        // shows 1:4. Zero takes the first form, which avoids dividing by it.
        if (magnitude == 0 || magnitude >= 1) return FormatDecimal(magnitude, 3, separator) + ":1";
        return "1:" + FormatDecimal(1.0 / magnitude, 3, separator);
      case Kind::Hex: {
        // The clamp to FFFFFF keeps the text at six digits, which the buffer has room for.
        const auto colour = static_cast<long long>(std::llround(std::clamp(value, 0.0, 16777215.0)));
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%06llX", colour);
        return buffer;
      }
      case Kind::Fractional:
      case Kind::Architectural:
        // The stored value is in the field's unit, so the factor is divided out to get inches
        // again: 2 feet become 24.
        return sign + Units::ImperialText(magnitude / format.inchesToUnit, format.kind == Kind::Architectural);
      case Kind::DegreesMinutes: {
        double degrees = std::floor(magnitude);
        double minutes = std::round((magnitude - degrees) * 60.0 * 100.0) / 100.0;
        // Rounding can reach a full degree: 1.99999 has 59.9994 minutes, which round to 60.00, so
        // 2° is shown instead of 1° 60'.
        if (minutes >= 60.0) degrees += 1.0, minutes = 0.0;
        std::string text = sign + FormatDecimal(degrees, 0, separator) + "\u00B0";
        if (minutes > 0) text += " " + FormatDecimal(minutes, 2, separator) + "'";
        return text;
      }
    }
    return {};
  }
};

struct Expression {
  std::vector<Operand> operands;
  std::vector<NumpadOperation> operations;  // operations[i] stands between operands i and i + 1
};

std::optional<Expression> Parse(const std::optional<double>& preset, const std::vector<B>& tokens,
                                const Format& format) {
  // The first operand always exists, even for empty input, so callers may use back() and
  // operands[0] on any parsed result.
  Expression expression;
  expression.operands.emplace_back().preset = preset;
  for (const auto token : tokens) {
    if (const auto operation = BinaryOperationOf(token)) {
      // Minus is always an operator here and never a sign, so it needs a complete operand before
      // it. The last operand may stay unfinished.
      if (!format.operators || !expression.operands.back().IsComplete(format)) return std::nullopt;
      expression.operations.push_back(*operation);
      expression.operands.emplace_back();
    } else if (!expression.operands.back().Accept(token, format)) {
      return std::nullopt;
    }
  }
  return expression;
}

// Whether a value may be committed for this kind and sign.
bool IsAcceptable(double value, const Format& format) {
  // Catches results that overflowed to infinity, which Equal then reports as an error.
  if (!std::isfinite(value)) return false;
  if (format.unsignedValues && value < 0) return false;
  // Arithmetic can leave the whole numbers or their range, so both are tested on the value, not on
  // the digits typed.
  if (format.type == NumpadValueType::Count) return value == std::round(value) && std::abs(value) <= kMaxCount;
  if (format.type == NumpadValueType::Hex) return value == std::round(value) && value >= 0 && value <= 16777215.0;
  return true;
}

// × and ÷ before + and −; none on a division by zero.
std::optional<double> Evaluate(const Expression& expression, const Format& format) {
  // Each term collects its products and quotients before anything is added. 2 + 3 × 4 − 6 ÷ 2
  // leaves the terms 2, 12 and 3 with the operations + and −, which gives 11.
  std::vector<double> terms{expression.operands[0].Value(format)};
  std::vector<NumpadOperation> additions;
  for (std::size_t i = 0; i < expression.operations.size(); ++i) {
    const double value = expression.operands[i + 1].Value(format);
    switch (expression.operations[i]) {
      case NumpadOperation::Multiply: terms.back() *= value; break;
      case NumpadOperation::Divide:
        if (value == 0) return std::nullopt;
        terms.back() /= value;
        break;
      default:
        additions.push_back(expression.operations[i]);
        terms.push_back(value);
        break;
    }
  }
  double result = terms[0];
  for (std::size_t i = 0; i < additions.size(); ++i)
    result = additions[i] == NumpadOperation::Add ? result + terms[i + 1] : result - terms[i + 1];
  if (result == 0) result = 0;  // no negative zero
  return result;
}

// Whether `button` keeps the expression valid; the same answer as parsing it with the button
// appended, from the last operand alone.
bool CanPress(const Expression& expression, bool hasTokens, B button, const Format& format) {
  const Operand& last = expression.operands.back();
  const bool single = expression.operations.empty();
  switch (button) {
    // Done depends on whether the value can be committed, so Report decides it.
    case B::Done: return false;
    case B::Backspace: return hasTokens || last.preset.has_value();
    // Equal needs at least one operator; a single value is already its own result.
    case B::Equal: return format.operators && !single && last.IsComplete(format);
    default: break;
  }
  if (BinaryOperationOf(button)) return format.operators && last.IsComplete(format);
  // A copy, because Accept changes the operand and this is only a trial.
  Operand next = last;
  // A digit on the initial value (or a result) starts a new one.
  if (single && last.preset && IsDigitButton(button)) next = Operand{};
  return next.Accept(button, format);
}

}  // namespace

void MTCalculatorNumpad::Initialize(Unit unit, ImperialFormatType imperialFormat, DegreeFormatType degreeFormat,
                                    NumpadValueType type, DimensionAnnotationSign sign, double initialValue) {
  auto format = std::make_shared<Format>();
  format->type = type;
  format->unsignedValues = sign == DimensionAnnotationSign::Unsigned;
  switch (type) {
    case NumpadValueType::Angle:
      if (degreeFormat == DegreeFormatType::Fractional) format->kind = Kind::DegreesMinutes;
      format->suffix = "\u00B0";
      break;
    case NumpadValueType::Scalar:
    case NumpadValueType::Curvature: format->suffix = ""; break;
    case NumpadValueType::Percentage: format->suffix = "%"; break;
    case NumpadValueType::Scale:
      format->kind = Kind::Ratio;
      format->layout = NumpadLayout::SimplifiedDigit;
      break;
    case NumpadValueType::Count:
      format->kind = Kind::Count;
      format->layout = NumpadLayout::SimplifiedDigit;
      break;
    case NumpadValueType::Hex:
      format->kind = Kind::Hex;
      format->layout = NumpadLayout::Hex;
      break;
    default:
      format->suffix = UnitSuffix(unit);
      if (Units::IsImperialUnit(unit) && imperialFormat != ImperialFormatType::Decimal) {
        format->kind = imperialFormat == ImperialFormatType::Architectural ? Kind::Architectural : Kind::Fractional;
        // The value is in `unit` but typed in inches: 1 inch is 1/12 of a foot.
        format->inchesToUnit = unit == Unit::Foot ? 1.0 / 12.0 : 1.0;
      }
      break;
  }
  // Scale, count and hex have layouts of their own, and these allow neither operators nor Negate.
  if (format->layout != NumpadLayout::Digit) format->operators = false;
  format->signedValues = !format->unsignedValues && format->layout == NumpadLayout::Digit;
  _format = std::move(format);
  _decimalSeparator = NumberFormatter::GetDecimalSeparator().substr(0, 1);
  // Only a single ASCII character is used. Of a longer UTF-8 separator the first byte alone would
  // be broken text, so the point takes its place.
  if (_decimalSeparator.empty() || static_cast<unsigned char>(_decimalSeparator[0]) >= 0x80) _decimalSeparator = ".";
  _input = {};
  // An initial value that is not finite leaves the field empty.
  if (std::isfinite(initialValue)) _input.preset = initialValue;
  _equalFailed = false;
  Report();
}

std::optional<MTCalculatorNumpad::Input> MTCalculatorNumpad::AfterPress(NumpadButtonID button) const {
  if (!_format) return std::nullopt;
  Input next = _input;
  if (button == B::Backspace) {
    // Tokens go one at a time, then the preset as a whole; after Equal there are no tokens, so one
    // Backspace clears the result.
    if (!next.tokens.empty()) next.tokens.pop_back();
    else if (next.preset) next.preset.reset();
    else return std::nullopt;
    return next;
  }
  // A digit on the initial value (or a result) starts a new one.
  const bool presetOnly =
      next.preset && std::all_of(next.tokens.begin(), next.tokens.end(), [](B token) { return token == B::Negate; });
  // Negations of the old value go with it: on −5 a 3 gives 3. The condition has to agree with the
  // one in CanPress, or an enabled digit would be refused here.
  if (presetOnly && IsDigitButton(button)) next = {};
  next.tokens.push_back(button);
  if (!Parse(next.preset, next.tokens, *_format)) return std::nullopt;
  return next;
}

bool MTCalculatorNumpad::IsEnabledNow(NumpadButtonID button) const {
  const auto index = static_cast<std::size_t>(button);
  // Answers from the last Report; a button value outside the table counts as disabled.
  return index < _enabled.size() && _enabled[index];
}

// The caller's flags can only switch off buttons the input itself allows, never switch one on.
bool MTCalculatorNumpad::IsButtonEnabled(NumpadButtonID button, NumpadDisabledButtonFlags disabledButtons) const {
  using F = NumpadDisabledButtonFlags;
  const auto off = [&](F flag) { return HasFlag(disabledButtons, flag); };
  if (button == B::Number0 && off(F::Zero)) return false;
  if (button != B::Number0 && IsDigitButton(button) && off(F::Numbers)) return false;
  // The denominators from 16 up are tested by their own range, which relies on their being
  // consecutive in the enum.
  if (button >= B::Number16 && button <= B::Number512 && off(F::Numbers)) return false;
  if ((BinaryOperationOf(button) || button == B::Equal) && off(F::Operators)) return false;
  if (button == B::Done && off(F::Done)) return false;
  // A separator without a button gives an empty optional, which equals no button.
  const auto is = [&](NumpadSeparator separator) { return MTNumpadButtonIDExtensions::FromSeparator(separator) == button; };
  if (is(_state.nextPrimarySeparator) && off(F::PrimarySeparator)) return false;
  if (is(_state.nextSecondarySeparator) && off(F::SecondarySeparator)) return false;
  if (is(_state.nextTertiarySeparator) && off(F::TertiarySeparator)) return false;
  return IsEnabledNow(button);
}

void MTCalculatorNumpad::HandleButtonPress(NumpadButtonID button) {
  // Done and disabled buttons leave the input as it is; the state is still reported again.
  if (button != B::Done && IsEnabledNow(button)) {
    _equalFailed = false;
    if (button == B::Equal) {
      // Report enables Equal only for an expression that parsed and whose last operand is
      // complete, so the optional holds a value here.
      const auto expression = Parse(_input.preset, _input.tokens, *_format);
      const auto result = Evaluate(*expression, *_format);
      // The result replaces the expression as a new preset. On failure, as with 5 ÷ 0, the tokens
      // stay so that they can be corrected, and the error lasts until the next enabled press.
      if (result && IsAcceptable(*result, *_format)) _input = Input{*result, {}};
      else _equalFailed = true;
    } else if (auto next = AfterPress(button)) {
      _input = std::move(*next);
    }
  }
  Report();
}

std::optional<double> MTCalculatorNumpad::GetEvaluatedValue() const {
  // Committable means a single complete operand, so 2 + 3 gives nothing until Equal has made it 5.
  if (!_state.isValueCommitable) return std::nullopt;
  const auto expression = Parse(_input.preset, _input.tokens, *_format);
  if (!expression) return std::nullopt;
  return Evaluate(*expression, *_format);
}

void MTCalculatorNumpad::Report() {
  if (!_format) return;
  const auto& format = *_format;
  const auto expression = Parse(_input.preset, _input.tokens, format);
  MTCalculatorNumpadState state;
  if (expression) {
    const Operand& last = expression->operands.back();
    const bool single = expression->operations.empty();
    const bool lastComplete = last.IsComplete(format);
    // Judged only for a complete single value; an unfinished one is not yet an error. A negative
    // initial value in an unsigned field is caught here.
    const bool invalidValue = single && lastComplete && !IsAcceptable(last.Value(format), format);
    state.layout = last.Layout(format);
    const auto separators = last.Separators(format);
    if (separators.size() > 0) state.nextPrimarySeparator = separators[0];
    if (separators.size() > 1) state.nextSecondarySeparator = separators[1];
    if (separators.size() > 2) state.nextTertiarySeparator = separators[2];
    // Set only while the operator is the latest press; the first digit after it clears it.
    if (!_input.tokens.empty()) state.currentOperation = BinaryOperationOf(_input.tokens.back());
    state.isErrorActive = _equalFailed || invalidValue;
    state.isValueCommitable = single && lastComplete && !state.isErrorActive;
    state.placeholderHasFocus = !last.preset && !state.isErrorActive;
    std::string text;
    for (std::size_t i = 0; i < expression->operands.size(); ++i) {
      if (i > 0) text += std::string(" ") + SymbolOf(expression->operations[i - 1]) + " ";
      // Only the last operand shows the cursor, being the one that takes the next button.
      text += expression->operands[i].Text(format, _decimalSeparator, i + 1 == expression->operands.size());
    }
    state.shownValue = std::move(text);
  }
  // Stored before the flags are worked out, as the code below reads the separators and the commit
  // state from _state.
  _state = state;
  for (std::size_t i = 0; i < _enabled.size(); ++i) {
    const auto button = static_cast<NumpadButtonID>(i);
    _enabled[i] = button == B::Done ? state.isValueCommitable
                                    : expression && CanPress(*expression, !_input.tokens.empty(), button, format);
  }

  using F = NumpadDisabledButtonFlags;
  // A group gets its flag only when none of its buttons can be pressed; one that still works keeps
  // the flag off.
  const auto noneEnabled = [&](std::initializer_list<B> buttons) {
    return std::none_of(buttons.begin(), buttons.end(), [&](B button) { return IsEnabledNow(button); });
  };
  auto flags = F::None;
  if (!IsEnabledNow(B::Number0)) flags = flags | F::Zero;
  if (noneEnabled({B::Number1, B::Number2, B::Number3, B::Number4, B::Number5, B::Number6, B::Number7, B::Number8,
                   B::Number9, B::HexA, B::HexB, B::HexC, B::HexD, B::HexE, B::HexF, B::Hex00, B::HexFF, B::Number16,
                   B::Number32, B::Number64, B::Number128, B::Number256, B::Number512}))
    flags = flags | F::Numbers;
  if (noneEnabled({B::Plus, B::Minus, B::Multiply, B::Divide, B::Equal})) flags = flags | F::Operators;
  if (!_state.isValueCommitable) flags = flags | F::Done;
  const auto separatorOff = [&](NumpadSeparator separator) {
    const auto button = MTNumpadButtonIDExtensions::FromSeparator(separator);
    // A separator that does not exist at this point counts as disabled too.
    return !button || !IsEnabledNow(*button);
  };
  if (separatorOff(_state.nextPrimarySeparator)) flags = flags | F::PrimarySeparator;
  if (separatorOff(_state.nextSecondarySeparator)) flags = flags | F::SecondarySeparator;
  if (separatorOff(_state.nextTertiarySeparator)) flags = flags | F::TertiarySeparator;
  _state.disabledButtons = flags;
  // Raised last, so a handler that asks for buttons or the value finds them in step with the state
  // it received.
  StateChanged.Raise(_state);
}

}  // namespace ModelCore
