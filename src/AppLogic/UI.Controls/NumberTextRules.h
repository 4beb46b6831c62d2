#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/AppModel/VirtualKey.h"

namespace Korvane::UI::Controls {

// The number conventions of the user's culture that the number box reads; the view fills it from
// the platform's locale on every use.
struct NumberCulture {
  std::string decimalSeparator = ".";
};

// Limits of a number box, as its properties hold them.
struct NumberLimits {
  double minimum = -1.7976931348623157E+308;
  double maximum = 1.7976931348623157E+308;
  int maximumDecimalDigits = 17;
  int maximumIntegerDigits = 17;
};

// What the number box does with a key before the text box sees it.
enum class NumberKeyAction {
  Pass,    // leave it to the text box
  Block,   // mark it handled: no effect
  Accept,  // commit, then block (Enter)
  Leave,   // take focus away, which commits, then block (Escape)
};

// The formatting, filtering and commit rules of the numeric text box, without a widget. Numeric text
// is an optional leading minus, digits and at most one decimal separator: no blanks, group
// separators, exponents, "nan" or "inf", so nothing but a finite number is ever committed.
class NumberTextRules {
public:
  // Digits of |value| before the point, counted on its 32-bit integer part: below 1 counts 1,
  // 2^31 and above count 10 (saturated, as is NaN).
  static int NumberOfIntegerDigits(double value);
  // "G" formatting with precision maximumDecimalDigits + integer digits; 17 or more gives the
  // shortest text that reads back as the same double. No group separators.
  static std::string FormatNumber(double value, int maximumDecimalDigits, const NumberCulture& culture,
                                  const std::string& multipleText);

  static int NumberOfDecimalDigits(std::string_view text, const NumberCulture& culture);
  static int NumberOfIntegerDigits(std::string_view text, const NumberCulture& culture);
  static int FirstDigitIndex(std::string_view text) { return !text.empty() && text.front() == '-' ? 1 : 0; }
  static bool IsNumeric(std::string_view text, const NumberLimits& limits, const NumberCulture& culture);
  // The typing filter for a focused box: may the text become this?
  static bool AcceptsText(std::string_view text, const NumberLimits& limits, const NumberCulture& culture);

  // Keys tested in the box's order; positions are offsets into the text. Ctrl+X, Ctrl+C and Ctrl+V
  // count as deleting and clipboard keys with controlDown.
  static NumberKeyAction ActionForKey(Platform::AppModel::VirtualKey key, bool controlDown, std::string_view text,
                                      int selectionStart,
                                      int selectionLength, const NumberLimits& limits, const NumberCulture& culture);

  // The finite number a committed text stands for; nothing for "", "-" or anything not numeric.
  static std::optional<double> Parse(std::string_view text, const NumberCulture& culture);
  // Clamp where a Minimum above Maximum lets Maximum win.
  static double Clamp(double value, double minimum, double maximum);
};

}  // namespace Korvane::UI::Controls
