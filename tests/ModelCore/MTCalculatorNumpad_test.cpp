/*
 * Drives MTCalculatorNumpad with button presses and checks the state it reports after them. A
 * table test writes presses as words and compares the shown text, layout, flags and value; a
 * random test presses enabled buttons and checks rules that must hold after whatever came before.
 * Initialize has to come before the presses, since it sets the unit, formats, value type and sign
 * handling. The decimal separator is global to NumberFormatter, so it is set for a test and
 * cleared again for those that run later. The last tests cover the separator of the UI language
 * and the mapping of characters to buttons.
 */
#include "ModelCore/MTCalculatorNumpad.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ModelCore/Localization.h"
#include "ModelCore/MTLocalizationOption.h"
#include "ModelCore/MTNumpadButtonIDExtensions.h"
#include "ModelCore/NumberFormatter.h"

namespace ModelCore {
namespace {

using B = NumpadButtonID;

// Presses written as words: digits, A–F, 00, FF, + - * / = neg bs . ft in frac slash deg min :,
// and d2 … d512 for the denominators.
std::vector<B> Presses(const std::string& words) {
  // The denominators need words of their own, because a bare 2 already means the digit. An unknown
  // word makes at() throw, so a misspelt press fails the test instead of being skipped.
  static const std::map<std::string, B> kNamed{
      {"A", B::HexA},        {"B", B::HexB},         {"C", B::HexC},          {"D", B::HexD},
      {"E", B::HexE},        {"F", B::HexF},         {"00", B::Hex00},        {"FF", B::HexFF},
      {"+", B::Plus},        {"-", B::Minus},        {"*", B::Multiply},      {"/", B::Divide},
      {"=", B::Equal},       {"neg", B::Negate},     {"bs", B::Backspace},    {".", B::DecimalSeparator},
      {"ft", B::Feet},       {"in", B::Inches},      {"frac", B::Fraction},   {"slash", B::Slash},
      {"deg", B::Degrees},   {"min", B::Minutes},    {":", B::Colon},         {"d2", B::Number2},
      {"d4", B::Number4},    {"d8", B::Number8},     {"d16", B::Number16},    {"d32", B::Number32},
      {"d64", B::Number64},  {"d128", B::Number128}, {"d256", B::Number256},  {"d512", B::Number512},
  };
  std::vector<B> presses;
  std::istringstream in(words);
  // Splits at white space, so an empty string gives no presses and leaves the initial value on
  // show.
  for (std::string word; in >> word;) {
    // Only a single digit goes this way; 00 has two characters and is looked up by name. The cast
    // relies on the ids 0 to 9 being the digit buttons.
    if (word.size() == 1 && word[0] >= '0' && word[0] <= '9') presses.push_back(static_cast<B>(word[0] - '0'));
    else presses.push_back(kNamed.at(word));
  }
  return presses;
}

// The defaults describe a signed decimal length in millimetres, and a setup names only what
// differs. Designated initialisers must follow the order of the fields, so moving a field can
// break the setups that name two of them.
struct NumpadSetup {
  NumpadValueType type = NumpadValueType::Normal;
  DimensionAnnotationSign sign = DimensionAnnotationSign::Signed;
  Unit unit = Unit::Millimeter;
  ImperialFormatType imperial = ImperialFormatType::Decimal;
  DegreeFormatType degrees = DegreeFormatType::Decimal;
};

class CalculatorNumpadTest : public ::testing::Test {
protected:
  // Fixes the separator so that the expected texts do not depend on the language in use. TearDown
  // clears it, as the setting outlives a single test.
  void SetUp() override { NumberFormatter::SetDecimalSeparatorForTesting("."); }
  void TearDown() override { NumberFormatter::SetDecimalSeparatorForTesting(std::nullopt); }
};

TEST_F(CalculatorNumpadTest, PressesGiveTextLayoutValueAndErrors) {
  const NumpadSetup mm{};
  const NumpadSetup inch{.unit = Unit::Inch};
  const NumpadSetup inchFractional{.unit = Unit::Inch, .imperial = ImperialFormatType::Fractional};
  const NumpadSetup inchArchitectural{.unit = Unit::Inch, .imperial = ImperialFormatType::Architectural};
  const NumpadSetup footArchitectural{.unit = Unit::Foot, .imperial = ImperialFormatType::Architectural};
  const NumpadSetup angle{.type = NumpadValueType::Angle};
  const NumpadSetup angleFractional{.type = NumpadValueType::Angle, .degrees = DegreeFormatType::Fractional};
  const NumpadSetup unsignedMm{.sign = DimensionAnnotationSign::Unsigned};
  const NumpadSetup scalar{.type = NumpadValueType::Scalar};
  const NumpadSetup percentage{.type = NumpadValueType::Percentage};
  const NumpadSetup scale{.type = NumpadValueType::Scale};
  const NumpadSetup count{.type = NumpadValueType::Count};
  const NumpadSetup hex{.type = NumpadValueType::Hex};
  using L = NumpadLayout;

  struct Row {
    const char* name;
    NumpadSetup setup;
    // Shown until the first press. A digit replaces it, so 7.25 becomes 3, while an operator goes
    // on from it, so 7 followed by + 3 = gives 10. Negate turns its sign, and backspace clears it
    // whole.
    double initial;
    const char* presses;
    // The underscore marks where the next press goes. It is absent while the initial value or a
    // result is shown, as in 18.5 mm after the equals button.
    const char* text;
    // Changes to Denominator once the slash is pressed and back to Digit when a denominator is
    // taken. 3/2 is refused as no proper fraction, so that row stays in Denominator.
    L layout;
    // False for unfinished input as well as for errors: a trailing separator, an open fraction or
    // a sum still waiting for the equals button cannot be committed.
    bool commitable;
    // Set where the input is complete but its value is not allowed: a division by zero, a negative
    // result in an unsigned field, or a count that is not whole or is over 2147483647. Unfinished
    // input is no error.
    bool error;
    // Given in the unit of the setup, and empty when the row is not commitable. One foot 4 1/2
    // inches is 16.5 in inches but 16.5 / 12 = 1.375 in feet, 12 degrees 30 minutes is 12 + 30 /
    // 60 = 12.5, and FF8800 is 255 * 65536 + 136 * 256 = 16746496.
    std::optional<double> value;
  };
  // Neighbouring rows often differ by one press, which shows the effect of that press alone.
  // Presses that the input does not allow are dropped without an error: 0 0 7 stays 0, and 1 deg 6
  // 0 stays at 6 minutes because 60 is too many, so its value is 1 + 6 / 60 = 1.1. On a scale the
  // plus is dropped, so 1 : 4 + 2 reads 1:42. Multiplication goes before addition: 12.5 + 3 * 2 is
  // 18.5 and not 31.
  const std::vector<Row> rows{
      {"initial value shows", mm, 7.25, "", "7.25 mm", L::Digit, true, false, 7.25},
      {"a digit replaces it", mm, 7.25, "3", "3_ mm", L::Digit, true, false, 3},
      {"metric decimal", mm, 0, "1 2 . 5", "12.5_ mm", L::Digit, true, false, 12.5},
      {"trailing separator is incomplete", mm, 0, "1 2 .", "12._ mm", L::Digit, false, false, {}},
      {"no second leading zero", mm, 0, "0 0 7", "0_ mm", L::Digit, true, false, 0},
      {"times before plus, pending", mm, 0, "1 2 . 5 + 3 * 2", "12.5 mm + 3 mm \u00D7 2_ mm", L::Digit, false, false, {}},
      {"times before plus", mm, 0, "1 2 . 5 + 3 * 2 =", "18.5 mm", L::Digit, true, false, 18.5},
      {"an operator goes on from the initial value", mm, 7, "+ 3 =", "10 mm", L::Digit, true, false, 10},
      {"operator after operator is off", mm, 7, "+ - 3 =", "10 mm", L::Digit, true, false, 10},
      {"division by zero", mm, 0, "5 / 0 =", "5 mm \u00F7 0_ mm", L::Digit, false, true, {}},
      {"the next edit clears the error", mm, 0, "5 / 0 = bs", "5 mm \u00F7 _ mm", L::Digit, false, false, {}},
      {"signed negative result", mm, 0, "2 - 3 =", "\u22121 mm", L::Digit, true, false, -1},
      {"unsigned negative result", unsignedMm, 0, "2 - 3 =", "2 mm \u2212 3_ mm", L::Digit, false, true, {}},
      {"negate", mm, 0, "1 2 neg", "\u221212_ mm", L::Digit, true, false, -12},
      {"negate twice", mm, 0, "1 2 neg neg", "12_ mm", L::Digit, true, false, 12},
      {"negate the initial value", mm, 4, "neg", "\u22124 mm", L::Digit, true, false, -4},
      {"no negate when unsigned", unsignedMm, 0, "1 2 neg", "12_ mm", L::Digit, true, false, 12},
      {"backspace takes the last press", mm, 0, "1 2 . 5 bs bs", "12_ mm", L::Digit, true, false, 12},
      {"backspace on the initial value", mm, 9, "bs", "_ mm", L::Digit, false, false, {}},
      {"15 digits at most", mm, 0, "1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7", "123456789123456_ mm", L::Digit, true, false,
       123456789123456.0},
      {"imperial decimal", inch, 0, "1 6 . 5", "16.5_\"", L::Digit, true, false, 16.5},
      {"initial fractional", inchFractional, 16.5, "", "16 1/2\"", L::Digit, true, false, 16.5},
      {"fraction numerator", inchFractional, 0, "1 6 frac 1", "16 1_\"", L::Digit, false, false, {}},
      {"denominator layout", inchFractional, 0, "1 6 frac 1 slash", "16 1/_\"", L::Denominator, false, false, {}},
      {"fractional", inchFractional, 0, "1 6 frac 1 slash d2", "16 1/2_\"", L::Digit, true, false, 16.5},
      {"a fraction alone", inchFractional, 0, "3 slash d8", "3/8_\"", L::Digit, true, false, 0.375},
      {"a proper fraction only", inchFractional, 0, "3 slash d2", "3/_\"", L::Denominator, false, false, {}},
      {"architectural", inchArchitectural, 0, "1 ft 4 frac 1 slash d2", "1' 4 1/2_\"", L::Digit, true, false, 16.5},
      {"architectural in feet", footArchitectural, 0, "1 ft 4 frac 1 slash d2", "1' 4 1/2_\"", L::Digit, true, false,
       1.375},
      {"initial architectural", inchArchitectural, 16.5, "", "1' 4 1/2\"", L::Digit, true, false, 16.5},
      {"initial architectural under an inch past the feet", inchArchitectural, 12.5, "", "1' 0 1/2\"", L::Digit, true,
       false, 12.5},
      {"feet alone", inchArchitectural, 0, "2 ft", "2' _\"", L::Digit, true, false, 24},
      {"inches below a foot after feet", inchArchitectural, 0, "2 ft 1 5", "2' 1_\"", L::Digit, true, false, 25},
      {"angle decimal", angle, 0, "1 2 . 5", "12.5_\u00B0", L::Digit, true, false, 12.5},
      {"degrees and minutes", angleFractional, 0, "1 2 deg 3 0", "12\u00B0 30_'", L::Digit, true, false, 12.5},
      {"initial degrees and minutes", angleFractional, 12.5, "", "12\u00B0 30'", L::Digit, true, false, 12.5},
      {"minutes below 60", angleFractional, 0, "1 deg 6 0", "1\u00B0 6_'", L::Digit, true, false, 1.1},
      {"minutes alone", angleFractional, 0, "3 0 min", "30_'", L::Digit, true, false, 0.5},
      {"scalar", scalar, 0, "2 . 5", "2.5_", L::Digit, true, false, 2.5},
      {"percentage", percentage, 0, "3 5", "35_%", L::Digit, true, false, 35},
      {"scale", scale, 0, "1 : 4", "1:4_", L::SimplifiedDigit, true, false, 0.25},
      {"scale needs its second number", scale, 0, "1 :", "1:_", L::SimplifiedDigit, false, false, {}},
      {"scale second number not zero", scale, 0, "1 : 0", "1:_", L::SimplifiedDigit, false, false, {}},
      {"initial scale", scale, 0.25, "", "1:4", L::SimplifiedDigit, true, false, 0.25},
      {"no operators on a scale", scale, 0, "1 : 4 + 2", "1:42_", L::SimplifiedDigit, true, false, 1.0 / 42},
      {"count", count, 0, "1 2", "12_", L::SimplifiedDigit, true, false, 12},
      {"count over 2^31-1", count, 0, "2 1 4 7 4 8 3 6 4 8", "2147483648_", L::SimplifiedDigit, false, true, {}},
      {"count at 2^31-1", count, 0, "2 1 4 7 4 8 3 6 4 7", "2147483647_", L::SimplifiedDigit, true, false,
       2147483647.0},
      {"count not whole", count, 2.5, "", "2.5", L::SimplifiedDigit, false, true, {}},
      {"count edit after error", count, 2.5, "4", "4_", L::SimplifiedDigit, true, false, 4},
      {"hex", hex, 0, "F F 8 8 0 0", "FF8800_", L::Hex, true, false, 16746496},
      {"hex pairs", hex, 0, "FF 8 8 00", "FF8800_", L::Hex, true, false, 16746496},
      {"hex six digits at most", hex, 0, "FF 8 8 00 1", "FF8800_", L::Hex, true, false, 16746496},
      {"hex incomplete", hex, 0, "FF 8", "FF8_", L::Hex, false, false, {}},
      {"initial hex", hex, 16746496, "", "FF8800", L::Hex, true, false, 16746496},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    MTCalculatorNumpad numpad;
    int reports = 0;
    // Subscribed before Initialize, so that its report is counted too.
    numpad.StateChanged.Add([&](const MTCalculatorNumpadState&) { ++reports; });
    const auto& s = row.setup;
    numpad.Initialize(s.unit, s.imperial, s.degrees, s.type, s.sign, row.initial);
    const auto presses = Presses(row.presses);
    for (const auto press : presses) numpad.HandleButtonPress(press);
    const auto& state = numpad.State();
    // Expects one report for Initialize and one for each press, dropped presses included; 0 0 7
    // makes four.
    EXPECT_EQ(reports, 1 + static_cast<int>(presses.size()));
    EXPECT_EQ(state.shownValue, row.text);
    EXPECT_EQ(state.layout, row.layout);
    EXPECT_EQ(state.isValueCommitable, row.commitable);
    EXPECT_EQ(state.isErrorActive, row.error);
    // Done must be enabled exactly when the value can be committed, even though it is asked for
    // through the button flags.
    EXPECT_EQ(numpad.IsButtonEnabled(B::Done, state.disabledButtons), row.commitable);
    const auto value = numpad.GetEvaluatedValue();
    ASSERT_EQ(value.has_value(), row.value.has_value());
    if (value) {
      // Compares with a tolerance, since values such as 1.1 or 1/42 have no exact double.
      EXPECT_NEAR(*value, *row.value, 1e-9);
    }
  }
}

TEST_F(CalculatorNumpadTest, SeparatorsOperationAndEnabledButtonsFollowTheInput) {
  MTCalculatorNumpad numpad;
  numpad.Initialize(Unit::Inch, ImperialFormatType::Architectural, DegreeFormatType::Decimal, NumpadValueType::Normal,
                    DimensionAnnotationSign::Signed, 0);
  // Backspace empties the initial 0 first, so the 1 is the only input.
  for (const auto press : Presses("bs 1")) numpad.HandleButtonPress(press);
  // A copy of the state, so it has to be taken again after each press.
  auto state = numpad.State();
  // After a bare 1 in architectural format the number may still become feet, whole inches before a
  // fraction, or a numerator, and each of the three separator slots offers one of these.
  EXPECT_EQ(state.nextPrimarySeparator, NumpadSeparator::Feet);
  EXPECT_EQ(state.nextSecondarySeparator, NumpadSeparator::Fraction);
  EXPECT_EQ(state.nextTertiarySeparator, NumpadSeparator::Slash);
  EXPECT_FALSE(numpad.IsButtonEnabled(B::Inches, state.disabledButtons));
  // There is nothing to work out yet: Equal needs an operator and a second number.
  EXPECT_FALSE(numpad.IsButtonEnabled(B::Equal, state.disabledButtons));
  EXPECT_TRUE(numpad.IsButtonEnabled(B::Plus, state.disabledButtons));

  numpad.HandleButtonPress(B::Plus);
  state = numpad.State();
  // The operation is reported while the second number is still empty; the 2 pressed further down
  // makes it empty again.
  EXPECT_EQ(state.currentOperation, NumpadOperation::Add);
  EXPECT_EQ(state.nextPrimarySeparator, NumpadSeparator::None);
  // A second operator, a commit or a separator makes no sense before the second number has begun,
  // so these groups are off, while the digits stay on as the way forward.
  EXPECT_TRUE(HasFlag(state.disabledButtons, NumpadDisabledButtonFlags::Operators));
  EXPECT_TRUE(HasFlag(state.disabledButtons, NumpadDisabledButtonFlags::Done));
  EXPECT_TRUE(HasFlag(state.disabledButtons, NumpadDisabledButtonFlags::PrimarySeparator));
  EXPECT_FALSE(HasFlag(state.disabledButtons, NumpadDisabledButtonFlags::Numbers));
  // There is no number yet whose sign could be turned.
  EXPECT_FALSE(numpad.IsButtonEnabled(B::Negate, state.disabledButtons));
  EXPECT_TRUE(state.placeholderHasFocus);

  numpad.HandleButtonPress(B::Number2);
  EXPECT_EQ(numpad.State().currentOperation, std::nullopt);
  EXPECT_TRUE(numpad.IsButtonEnabled(B::Equal, numpad.State().disabledButtons));
  // The group flags switch a button off whatever the input allows.
  EXPECT_FALSE(numpad.IsButtonEnabled(B::Number3, NumpadDisabledButtonFlags::Numbers));
  EXPECT_TRUE(numpad.IsButtonEnabled(B::Number3, NumpadDisabledButtonFlags::None));
}

TEST_F(CalculatorNumpadTest, RandomEnabledPressesKeepTheStateConsistent) {
  // Ten setups with 25 runs of 40 steps each; between them they cover the length formats, the
  // unsigned case and the value types with rules of their own.
  const std::vector<NumpadSetup> setups{
      {},
      {.sign = DimensionAnnotationSign::Unsigned},
      {.unit = Unit::Inch},
      {.unit = Unit::Inch, .imperial = ImperialFormatType::Fractional},
      {.unit = Unit::Foot, .imperial = ImperialFormatType::Architectural},
      {.type = NumpadValueType::Angle, .degrees = DegreeFormatType::Fractional},
      {.type = NumpadValueType::Percentage, .sign = DimensionAnnotationSign::Unsigned},
      {.type = NumpadValueType::Scale},
      {.type = NumpadValueType::Count},
      {.type = NumpadValueType::Hex},
  };
  // The seed is fixed, and the standard lays down the sequence of std::mt19937, so a failing run
  // can be repeated.
  std::mt19937 random(20261220);
  for (std::size_t s = 0; s < setups.size(); ++s) {
    SCOPED_TRACE("setup " + std::to_string(s));
    for (int run = 0; run < 25; ++run) {
      MTCalculatorNumpad numpad;
      const auto& setup = setups[s];
      // Runs 0, 3, 6 and so on start from 5 and the others from 0.
      numpad.Initialize(setup.unit, setup.imperial, setup.degrees, setup.type, setup.sign, run % 3 == 0 ? 5 : 0);
      for (int press = 0; press < 40; ++press) {
        // Has to be a copy, because the checks after the press compare the new state with it.
        const auto state = numpad.State();
        std::vector<B> enabled;
        // Takes Next as the last id; a button added behind it would not be tried.
        for (int id = 0; id <= static_cast<int>(B::Next); ++id) {
          const auto button = static_cast<B>(id);
          // With no flags given, the answer depends on the input alone.
          const bool exact = numpad.IsButtonEnabled(button, NumpadDisabledButtonFlags::None);
          // The reported flags never switch off a button the input allows.
          ASSERT_EQ(numpad.IsButtonEnabled(button, state.disabledButtons), exact) << id;
          // Done is checked below but left out of the presses.
          if (exact && button != B::Done) enabled.push_back(button);
        }
        // The flag, the value and the Done button must agree at each step, not only at the end of
        // an input.
        ASSERT_EQ(state.isValueCommitable, numpad.GetEvaluatedValue().has_value());
        ASSERT_EQ(numpad.IsButtonEnabled(B::Done, state.disabledButtons), state.isValueCommitable);
        if (state.isErrorActive) {
          ASSERT_FALSE(state.isValueCommitable);
        }
        ASSERT_TRUE(state.shownValue.has_value());
        // About one step in eight picks from all buttons. If the pick is enabled, or is Done, the
        // step goes on to the normal press below.
        if (random() % 8 == 0) {
          // A disabled button changes nothing.
          const auto button = static_cast<B>(random() % (static_cast<int>(B::Next) + 1));
          if (button != B::Done && !numpad.IsButtonEnabled(button, state.disabledButtons)) {
            numpad.HandleButtonPress(button);
            ASSERT_EQ(numpad.State(), state) << static_cast<int>(button);
            continue;
          }
        }
        // No input may lead to a dead end where Done is the only button left.
        ASSERT_FALSE(enabled.empty());
        const auto button = enabled[random() % enabled.size()];
        numpad.HandleButtonPress(button);
        // An enabled button is taken (Equal may give the same error again).
        if (button != B::Equal) {
          ASSERT_NE(numpad.State(), state) << static_cast<int>(button);
        }
      }
    }
  }
}

TEST_F(CalculatorNumpadTest, TheDecimalSeparatorOfTheLanguageIsTypedAndShown) {
  // Undoes the fixed separator from SetUp, which would otherwise stand in the way of the one from
  // the language.
  NumberFormatter::SetDecimalSeparatorForTesting(std::nullopt);
  Localization::SetUILanguage(MTLocalizationOption::ToLanguageCode(LanguageID::German));
  EXPECT_EQ(NumberFormatter::GetDecimalSeparator(), ",");
  EXPECT_EQ(MTNumpadButtonIDExtensions::FromCharacter(U','), B::DecimalSeparator);
  // With the comma as separator, the point maps to no button at all.
  EXPECT_EQ(MTNumpadButtonIDExtensions::FromCharacter(U'.'), std::nullopt);
  MTCalculatorNumpad numpad;
  numpad.Initialize(Unit::Millimeter, ImperialFormatType::Decimal, DegreeFormatType::Decimal, NumpadValueType::Normal,
                    DimensionAnnotationSign::Signed, 2.75);
  EXPECT_EQ(numpad.State().shownValue, "2,75 mm");
  // The word for the point stands for the separator button and not for a character, so the same
  // presses show a comma here.
  for (const auto press : Presses("1 2 . 5")) numpad.HandleButtonPress(press);
  EXPECT_EQ(numpad.State().shownValue, "12,5_ mm");
  // The value does not depend on the language, and 12.5 is exact in binary, so no tolerance is
  // needed.
  EXPECT_EQ(numpad.GetEvaluatedValue(), 12.5);

  Localization::SetUILanguage(MTLocalizationOption::ToLanguageCode(LanguageID::English));
  EXPECT_EQ(NumberFormatter::GetDecimalSeparator(), ".");
  // The UI language is global as well, so it is reset for the tests that follow.
  Localization::Reset();
}

TEST(MTNumpadButtonIDExtensions, MapsCharactersSeparatorsAndOperations) {
  // Set here because this test does not use the fixture. The comma below maps to nothing only
  // while the point is the separator.
  NumberFormatter::SetDecimalSeparatorForTesting(".");
  // Hex letters are tried in upper and lower case, and both the hyphen and U+2212, the minus sign
  // of the shown texts, must give Minus. G lies just past the last hex digit.
  const std::vector<std::pair<char32_t, std::optional<B>>> characters{
      {U'0', B::Number0}, {U'9', B::Number9},      {U'A', B::HexA},     {U'f', B::HexF},
      {U'+', B::Plus},    {U'-', B::Minus},        {U'\u2212', B::Minus}, {U'*', B::Multiply},
      {U'/', B::Divide},  {U'=', B::Equal},        {U'.', B::DecimalSeparator}, {U'\'', B::Feet},
      {U'"', B::Inches},  {U'\u00B0', B::Degrees}, {U':', B::Colon},    {U'G', std::nullopt},
      {U' ', std::nullopt}, {U',', std::nullopt},
  };
  for (const auto& [character, button] : characters)
    EXPECT_EQ(MTNumpadButtonIDExtensions::FromCharacter(character), button) << static_cast<int>(character);
  NumberFormatter::SetDecimalSeparatorForTesting(std::nullopt);

  // None has no button and a digit is no operation, so both mappings answer with an empty optional
  // instead of a stand-by value.
  EXPECT_EQ(MTNumpadButtonIDExtensions::FromSeparator(NumpadSeparator::None), std::nullopt);
  EXPECT_EQ(MTNumpadButtonIDExtensions::FromSeparator(NumpadSeparator::Ratio), B::Colon);
  EXPECT_EQ(MTNumpadButtonIDExtensions::FromSeparator(NumpadSeparator::Decimal), B::DecimalSeparator);
  EXPECT_EQ(MTNumpadButtonIDExtensions::FromSeparator(NumpadSeparator::Fraction), B::Fraction);
  EXPECT_EQ(MTNumpadButtonIDExtensions::GetAsOperation(B::Plus), NumpadOperation::Add);
  EXPECT_EQ(MTNumpadButtonIDExtensions::GetAsOperation(B::Divide), NumpadOperation::Divide);
  EXPECT_EQ(MTNumpadButtonIDExtensions::GetAsOperation(B::Number1), std::nullopt);
}

}  // namespace
}  // namespace ModelCore
