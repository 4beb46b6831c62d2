/*
 * Decides which keys and texts a number input takes, and converts between doubles and text written
 * with a culture's decimal separator. ActionForKey judges a single key against the present text
 * and selection, while AcceptsText judges a whole text. IsNumeric and Parse share one grammar,
 * Split, which also rewrites the separator to the point that std::from_chars expects; FormatNumber
 * does the reverse. Limits on digits are checked by counting characters in the text, and the range
 * of the value is left to Clamp.
 */
#include "AppLogic/UI.Controls/NumberTextRules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "AppLogic/UI.Controls/KeyboardHelper.h"

namespace Korvane::UI::Controls {

using Platform::AppModel::VirtualKey;

namespace {

// Only ASCII digits count, whatever the locale.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Text of the "G" form with a fixed number of significant digits, '.' as the point.
std::string General(double value, int precision) {
  // FormatNumber asks for at most 16 significant digits, so sign, point and exponent fit in the
  // buffer too. to_chars ignores the locale, so the point is a '.' here.
  std::array<char, 64> buffer{};
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general,
                              precision);
  std::string text(buffer.data(), result.ptr);
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  return text;
}

// The shortest text that reads back as the same number: fixed for exponents from -5 to 14,
// scientific beyond, as the general format without a precision shows doubles.
std::string Shortest(double value) {
  std::array<char, 64> buffer{};
  char* end = buffer.data() + buffer.size();
  auto scientific = std::to_chars(buffer.data(), end, value, std::chars_format::scientific);
  std::string_view text(buffer.data(), scientific.ptr);
  // The part after 'e' looks like "+05" or "-07". It is copied into a string because atoi needs a
  // terminating null, which the view lacks.
  int exponent = std::atoi(std::string(text.substr(text.find('e') + 1)).c_str());
  if (exponent >= -5 && exponent < 15) {
    // This overwrites the characters that `text` views, so `text` must not be read after it.
    auto fixed = std::to_chars(buffer.data(), end, value, std::chars_format::fixed);
    return std::string(buffer.data(), fixed.ptr);
  }
  std::string result(text);
  result[result.find('e')] = 'E';
  return result;
}

// Splits numeric text into sign, integer digits and fraction digits; false when it is not of the
// form [-]digits[separator digits] with at least one digit.
bool Split(std::string_view text, const NumberCulture& culture, bool allowSign, bool allowSeparator,
           std::string& normalized) {
  // With "," as separator, "-1,5" becomes "-1.5". Digits may be absent on one side, so "5," and
  // ",5" pass too, but spaces, a plus sign and a second separator fail. After a failure the output
  // holds only the part read so far.
  normalized.clear();
  std::size_t i = 0;
  if (allowSign && i < text.size() && text[i] == '-') {
    normalized += '-';
    ++i;
  }
  bool anyDigit = false;
  bool sawSeparator = false;
  while (i < text.size()) {
    if (IsDigit(text[i])) {
      normalized += text[i];
      anyDigit = true;
      ++i;
    } else if (allowSeparator && !sawSeparator && !culture.decimalSeparator.empty() &&
               text.substr(i).starts_with(culture.decimalSeparator)) {
      normalized += '.';
      sawSeparator = true;
      // The separator may be longer than one byte, so the whole of it is skipped.
      i += culture.decimalSeparator.size();
    } else {
      return false;
    }
  }
  return anyDigit;
}

}  // namespace

int NumberTextRules::NumberOfIntegerDigits(double value) {
  // 1234.9 has 4 digits and 0.5 has 1, as its zero counts. NaN fails the comparison below and
  // takes the early return, so it never reaches the integer cast.
  double whole = std::trunc(std::fabs(value));
  // The 32-bit conversion saturates: every magnitude from 2^31 on counts as 2147483647.
  if (!(whole < 2147483648.0)) return 10;
  return static_cast<int>(std::to_string(static_cast<std::int32_t>(whole)).size());
}

std::string NumberTextRules::FormatNumber(double value, int maximumDecimalDigits, const NumberCulture& culture,
                                          const std::string& multipleText) {
  if (std::isnan(value)) return multipleText;
  if (std::isinf(value)) return value > 0 ? "\u221E" : "-\u221E";
  // Significant digits are the decimals plus the integer digits: 1234.567 with 2 decimals gets 6
  // and becomes "1234.57". Trailing zeros are dropped, so 2.5 with 3 decimals stays "2.5".
  int precision = std::max(1, std::max(0, maximumDecimalDigits) + NumberOfIntegerDigits(value));
  std::string text;
  if (precision >= 17) {
    // At 17 digits the binary rounding would show, as in 0.10000000000000001 for 0.1; the shortest
    // form gives "0.1".
    text = Shortest(value);
  } else {
    text = General(value, precision);
  }
  std::string result;
  for (char c : text) {
    if (c == '.') {
      result += culture.decimalSeparator;
    } else {
      result += c;
    }
  }
  return result;
}

// Counts everything after the first separator without checking that it is a digit: "12,345" gives
// 3 with ",".
int NumberTextRules::NumberOfDecimalDigits(std::string_view text, const NumberCulture& culture) {
  auto s = culture.decimalSeparator.empty() ? std::string_view::npos : text.find(culture.decimalSeparator);
  if (s == std::string_view::npos) return 0;
  return static_cast<int>(text.size() - s - culture.decimalSeparator.size());
}

int NumberTextRules::NumberOfIntegerDigits(std::string_view text, const NumberCulture& culture) {
  auto s = culture.decimalSeparator.empty() ? std::string_view::npos : text.find(culture.decimalSeparator);
  int count = static_cast<int>(s == std::string_view::npos ? text.size() : s);
  return count - FirstDigitIndex(text);
}

bool NumberTextRules::IsNumeric(std::string_view text, const NumberLimits& limits, const NumberCulture& culture) {
  bool allowSign = limits.minimum < 0;
  // A lone minus must pass as the start of a negative number, although Parse refuses it for want
  // of a digit.
  if (allowSign && text == "-") return true;
  std::string normalized;
  return Split(text, culture, allowSign, limits.maximumDecimalDigits > 0, normalized);
}

// Empty text is accepted so that the input can be cleared; Parse gives no value for it. IsNumeric
// comes first because the two counts take any character for a digit.
bool NumberTextRules::AcceptsText(std::string_view text, const NumberLimits& limits, const NumberCulture& culture) {
  if (text.empty()) return true;
  return IsNumeric(text, limits, culture) && NumberOfDecimalDigits(text, culture) <= limits.maximumDecimalDigits &&
         NumberOfIntegerDigits(text, culture) <= limits.maximumIntegerDigits;
}

// The rules run from top to bottom and the first match decides; a key that matches none is
// blocked. A sign or separator key that the limits rule out therefore falls through to that block.
NumberKeyAction NumberTextRules::ActionForKey(VirtualKey key, bool controlDown, std::string_view text,
                                              int selectionStart,
                                              int selectionLength, const NumberLimits& limits,
                                              const NumberCulture& culture) {
  auto block = [](bool condition) { return condition ? NumberKeyAction::Block : NumberKeyAction::Pass; };
  bool editingShortcut = controlDown && (key == VirtualKey::X || key == VirtualKey::C || key == VirtualKey::V);
  if (key == VirtualKey::Delete || key == VirtualKey::Back || KeyboardHelper::IsCursorKey(key) || editingShortcut) {
    return NumberKeyAction::Pass;
  }
  // substr throws when the start lies beyond the text, hence the clamp. A length that runs past
  // the end is cut by substr itself.
  auto start = static_cast<std::size_t>(std::clamp(selectionStart, 0, static_cast<int>(text.size())));
  auto length = static_cast<std::size_t>(std::max(0, selectionLength));
  std::string_view selected = text.substr(start, length);
  const std::string& separator = culture.decimalSeparator;
  if (KeyboardHelper::IsNumericKey(key)) {
    if (selectionLength > 0) return NumberKeyAction::Pass;
    auto s = separator.empty() ? std::string_view::npos : text.find(separator);
    // The caret's side of the separator picks the limit. In "12.34", a caret at 3 is checked
    // against the decimal limit and a caret at 2 against the integer limit.
    if (s != std::string_view::npos && s > 0 && start > s) {
      return block(NumberOfDecimalDigits(text, culture) >= limits.maximumDecimalDigits);
    }
    return block(NumberOfIntegerDigits(text, culture) >= limits.maximumIntegerDigits);
  }
  if (limits.minimum < 0 && KeyboardHelper::IsSignKey(key)) {
    // A selected minus is about to be replaced, so another may be typed. Otherwise a minus passes
    // only at position 0 of a text that has none there.
    if (selected.find('-') != std::string_view::npos) return NumberKeyAction::Pass;
    if (text.starts_with('-')) return NumberKeyAction::Block;
    return block(selectionStart > 0);
  }
  if (limits.maximumDecimalDigits > 0 && KeyboardHelper::IsDecimalSeparatorKey(key)) {
    // A separator inside the selection gives way to the new one, so it doesn't count as a second.
    if (!separator.empty() && selected.find(separator) != std::string_view::npos) {
      return block(selectionStart == FirstDigitIndex(text));
    }
    return block(!separator.empty() && text.find(separator) != std::string_view::npos);
  }
  if (key == VirtualKey::Enter) return NumberKeyAction::Accept;
  if (key == VirtualKey::Escape) return NumberKeyAction::Leave;
  return NumberKeyAction::Block;
}

std::optional<double> NumberTextRules::Parse(std::string_view text, const NumberCulture& culture) {
  std::string normalized;
  // Sign and separator are allowed here whatever the limits of the input are.
  if (!Split(text, culture, true, true, normalized)) return std::nullopt;
  double value = 0;
  auto result = std::from_chars(normalized.data(), normalized.data() + normalized.size(), value);
  // Split has already checked each character, so what can still fail is the magnitude, such as a 1
  // followed by 400 zeros.
  if (result.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

double NumberTextRules::Clamp(double value, double minimum, double maximum) {
  // std::clamp is undefined when the bounds are reversed, so the maximum wins: a minimum of 10
  // with a maximum of 3 gives 3.
  if (minimum > maximum) return maximum;
  return std::clamp(value, minimum, maximum);
}

}  // namespace Korvane::UI::Controls
