/*
 * Covers the rules for a numeric text field: turning a double into text, filtering what is typed
 * or pasted, deciding what a key does, parsing the text back and clamping the value. The text
 * functions take a culture that supplies the decimal separator, and the filter and key rules also
 * take limits on sign, decimals and integer digits. The cases show the filter judging the form of
 * a text, while Clamp deals with the range.
 */
#include "AppLogic/UI.Controls/NumberTextRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Korvane::UI::Controls {
namespace {

using Platform::AppModel::VirtualKey;

const NumberCulture kPoint{"."};
const NumberCulture kComma{","};
constexpr double kInf = std::numeric_limits<double>::infinity();

struct FormatCase {
  double value;
  int decimals;
  const char* point;
  const char* comma;
};

TEST(NumberTextRulesTest, FormatNumberUnderPointAndCommaCultures) {
  // The results follow a count of significant digits, integer digits plus decimals: 123.456 gets 3
  // + 2 = 5 and gives 123.46, while 0.000123 gets 1 + 2 = 3 and stays whole. Rounding 9.996 to 3
  // digits gives 10.0, whose trailing zero is dropped.
  const FormatCase cases[] = {
      {123.456, 2, "123.46", "123,46"},
      {0.000123, 2, "0.000123", "0,000123"},
      {9.996, 2, "10", "10"},
      {0.1, 17, "0.1", "0,1"},  // shortest round trip at the default precision
      {1.0 / 3.0, 17, "0.3333333333333333", "0,3333333333333333"},
      {3e9, 2, "3000000000", "3000000000"},  // 2^31 and above count 10 integer digits
      {1.2345678901e15, 2, "1.2345678901E+15", "1,2345678901E+15"},
      {1234567.0, 17, "1234567", "1234567"},  // no group separators
      {10, 17, "10", "10"},
      {0.0001, 17, "0.0001", "0,0001"},
      {1e20, 17, "1E+20", "1E+20"},
      {-1.5e-7, 17, "-1.5E-07", "-1,5E-07"},
      {kInf, 2, "\u221E", "\u221E"},
      {-kInf, 2, "-\u221E", "-\u221E"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(NumberTextRules::FormatNumber(c.value, c.decimals, kPoint, "many"), c.point);
    EXPECT_EQ(NumberTextRules::FormatNumber(c.value, c.decimals, kComma, "many"), c.comma);
  }
  // NaN takes the text passed in, while the infinities above ignore it and give the sign.
  EXPECT_EQ(NumberTextRules::FormatNumber(std::nan(""), 2, kPoint, "many"), "many");
}

TEST(NumberTextRulesTest, IntegerDigitsOfValueSaturate) {
  // An integer part of 0 counts as one digit, and a minus sign is not counted.
  EXPECT_EQ(NumberTextRules::NumberOfIntegerDigits(0.5), 1);
  EXPECT_EQ(NumberTextRules::NumberOfIntegerDigits(-123.9), 3);
  EXPECT_EQ(NumberTextRules::NumberOfIntegerDigits(2147483647.0), 10);
  EXPECT_EQ(NumberTextRules::NumberOfIntegerDigits(2147483648.0), 10);
  // 1e300 has 301 integer digits, yet the result stays at 10, the width of the largest 32-bit
  // integer.
  EXPECT_EQ(NumberTextRules::NumberOfIntegerDigits(1e300), 10);
  EXPECT_EQ(NumberTextRules::NumberOfIntegerDigits(kInf), 10);
  EXPECT_EQ(NumberTextRules::NumberOfIntegerDigits(std::nan("")), 10);
}

struct TextCase {
  const char* text;
  double minimum;
  int decimals;
  int integers;
  bool accepted;
};

TEST(NumberTextRulesTest, TypingFilterAndPaste) {
  const double lowest = std::numeric_limits<double>::lowest();
  // Unfinished input such as an empty text, a lone minus or a trailing separator must pass, or a
  // number could not be typed step by step. A minus depends on the minimum being below 0, but the
  // value is not compared with it: -123 passes with a minimum of -1.
  const TextCase cases[] = {
      {"", 0, 2, 17, true},
      {"-", -1, 2, 17, true},
      {"-", 0, 2, 17, false},
      {"-5", 0, 2, 17, false},
      {"-5", lowest, 2, 17, true},
      {"1.5", 0, 0, 17, false},
      {"15", 0, 0, 17, true},
      {"1.25", 0, 2, 17, true},
      {"1.256", 0, 2, 17, false},
      {"-1.256", -10, 2, 17, false},
      {"123.4", 0, 2, 3, true},
      {"1234", 0, 2, 3, false},
      {"-123", -1, 2, 3, true},
      {".5", 0, 2, 17, true},
      {"5.", 0, 2, 17, true},
      {".", 0, 2, 17, false},
      {"1.2.3", 0, 5, 17, false},
      {"nan", lowest, 2, 17, false},
      {"inf", lowest, 2, 17, false},
      {"1e5", 0, 2, 17, false},
      {" 5", 0, 2, 17, false},
      {"5 ", 0, 2, 17, false},
      {"1,000", 0, 2, 17, false},
      {"+5", 0, 2, 17, false},
      {"5-", -1, 2, 17, false},
      {"5 mm", 0, 2, 17, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    NumberLimits limits{c.minimum, 100, c.decimals, c.integers};
    EXPECT_EQ(NumberTextRules::AcceptsText(c.text, limits, kPoint), c.accepted);
  }
  // A comma culture takes its own separator and refuses the point.
  NumberLimits limits;
  EXPECT_TRUE(NumberTextRules::AcceptsText("1,5", limits, kComma));
  EXPECT_FALSE(NumberTextRules::AcceptsText("1.5", limits, kComma));
}

struct KeyCase {
  const char* name;
  VirtualKey key;
  bool control;
  const char* text;
  int start;
  int length;
  double minimum;
  int decimals;
  int integers;
  NumberKeyAction action;
};

TEST(NumberTextRulesTest, KeyTable) {
  using enum NumberKeyAction;
  // On Windows the virtual-key codes of the top digit row equal the ASCII digits. The keypad has
  // codes of its own, hence its separate case.
  const auto digit = static_cast<VirtualKey>('7');
  // Selected characters count as already gone: in 12 with both digits selected, a typed digit fits
  // a limit of 2, while the caret inside 123.4 finds no room at a limit of 3.
  const KeyCase cases[] = {
      {"backspace", VirtualKey::Back, false, "12", 2, 0, 0, 2, 17, Pass},
      {"ctrl+x", VirtualKey::X, true, "12", 0, 2, 0, 2, 17, Pass},
      {"x alone", VirtualKey::X, false, "12", 0, 2, 0, 2, 17, Block},
      {"ctrl+v", VirtualKey::V, true, "12", 0, 0, 0, 2, 17, Pass},
      {"home", VirtualKey::Home, false, "12", 2, 0, 0, 2, 17, Pass},
      {"digit in full integer part", digit, false, "123.4", 2, 0, 0, 2, 3, Block},
      {"digit replacing a selection", digit, false, "12", 0, 2, 0, 2, 2, Pass},
      {"digit in fraction with room", digit, false, "1.2", 3, 0, 0, 2, 17, Pass},
      {"third decimal", digit, false, "1.25", 4, 0, 0, 2, 17, Block},
      {"third decimal, negative", digit, false, "-1.25", 5, 0, -5, 2, 17, Block},
      {"keypad digit", VirtualKey::NumberPad9, false, "1", 1, 0, 0, 2, 17, Pass},
      {"minus at 0", VirtualKey::Subtract, false, "5", 0, 0, -1, 2, 17, Pass},
      {"minus at 1", VirtualKey::OemMinus, false, "5", 1, 0, -1, 2, 17, Block},
      {"minus over selected sign", VirtualKey::OemMinus, false, "-5", 0, 2, -1, 2, 17, Pass},
      {"second minus", VirtualKey::OemMinus, false, "-5", 0, 0, -1, 2, 17, Block},
      {"minus when minimum is 0", VirtualKey::OemMinus, false, "5", 0, 0, 0, 2, 17, Block},
      {"separator", VirtualKey::OemPeriod, false, "12", 2, 0, 0, 2, 17, Pass},
      {"second separator", VirtualKey::Decimal, false, "1.2", 3, 0, 0, 2, 17, Block},
      {"separator without decimals", VirtualKey::OemPeriod, false, "12", 2, 0, 0, 0, 17, Block},
      {"separator over selected one", VirtualKey::OemPeriod, false, "1.2", 1, 1, 0, 2, 17, Pass},
      {"separator over selection at first digit", VirtualKey::OemPeriod, false, "1.2", 0, 2, 0, 2, 17, Block},
      {"enter", VirtualKey::Enter, false, "1", 1, 0, 0, 2, 17, Accept},
      {"escape", VirtualKey::Escape, false, "1", 1, 0, 0, 2, 17, Leave},
      {"tab", VirtualKey::Tab, false, "1", 1, 0, 0, 2, 17, Block},
      {"letter", VirtualKey::A, false, "1", 1, 0, 0, 2, 17, Block},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NumberLimits limits{c.minimum, 100, c.decimals, c.integers};
    EXPECT_EQ(NumberTextRules::ActionForKey(c.key, c.control, c.text, c.start, c.length, limits, kPoint), c.action);
  }
}

TEST(NumberTextRulesTest, ParseTakesOnlyFiniteNumericText) {
  EXPECT_EQ(NumberTextRules::Parse("-1.25", kPoint), -1.25);
  EXPECT_EQ(NumberTextRules::Parse("1,25", kComma), 1.25);
  EXPECT_EQ(NumberTextRules::Parse(".5", kPoint), 0.5);
  // An empty text and a lone minus can be accepted while typing but have no value, so Parse is
  // stricter than the filter.
  for (const char* text : {"", "-", ".", "nan", "inf", "1e5", " 5", "1,000", "5 mm", "1.5"}) {
    SCOPED_TRACE(text);
    // 1.5 is refused for its point, so it needs the comma culture; the others are tried with the
    // point.
    const NumberCulture& culture = std::string(text) == "1.5" ? kComma : kPoint;
    EXPECT_FALSE(NumberTextRules::Parse(text, culture).has_value());
  }
  // 400 digits exceed the largest double, about 1.8e308.
  EXPECT_FALSE(NumberTextRules::Parse(std::string(400, '9'), kPoint).has_value());  // would be infinite
}

TEST(NumberTextRulesTest, ClampLetsMaximumWinOverALargerMinimum) {
  EXPECT_EQ(NumberTextRules::Clamp(5, 0, 10), 5);
  EXPECT_EQ(NumberTextRules::Clamp(50, 0, 10), 10);
  EXPECT_EQ(NumberTextRules::Clamp(-5, 0, 10), 0);
  // The value is raised to 10 and then cut to 0. std::clamp requires the low bound not to exceed
  // the high one, so it cannot replace this.
  EXPECT_EQ(NumberTextRules::Clamp(5, 10, 0), 0);
}

}  // namespace
}  // namespace Korvane::UI::Controls
