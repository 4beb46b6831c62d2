/*
 * Checks how a numpad text is cut into runs of value, cursor and notation characters. The decimal
 * separator decides whether a point or a comma belongs to the number. The value characters are
 * kept between calls, so each change of separator needs a reset before it takes effect.
 */
#include "AppLogic/Overlay/Numpad/NumpadValuePart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelCore/NumberFormatter.h"

namespace Korvane::Overlay::Numpad {
namespace {

TEST(NumpadValuePart, ExplodesTheTextIntoRunsWithEitherSeparator) {
  using T = NumpadValuePart::ValuePartType;
  using Parts = std::vector<NumpadValuePart>;
  struct Row {
    const char* separator;
    const char* text;
    Parts parts;
  };
  // With a comma as separator, the point in "12.5 mm" is notation and splits the number into "12",
  // "." and "5".
  const std::vector<Row> rows{
      {".", "12.5 mm", {{"12.5", T::Value}, {" mm", T::Notation}}},
      {",", "12.5 mm", {{"12", T::Value}, {".", T::Notation}, {"5", T::Value}, {" mm", T::Notation}}},
      {",", "12,5_ mm", {{"12,5", T::Value}, {"_", T::Cursor}, {" mm", T::Notation}}},
      {".", "3/8_\"", {{"3/8", T::Value}, {"_", T::Cursor}, {"\"", T::Notation}}},
      {".", "FF8800", {{"FF8800", T::Value}}},
      {".", "12\u00B0 30_'", {{"12", T::Value}, {"\u00B0 ", T::Notation}, {"30", T::Value}, {"_", T::Cursor},
                              {"'", T::Notation}}},
      {".", "", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.separator) + " " + row.text);
    ModelCore::NumberFormatter::SetDecimalSeparatorForTesting(row.separator);
    // Without this, a row would still be judged by the separator of an earlier one.
    NumpadValuePart::ResetValueCharactersForTesting();
    EXPECT_EQ(NumpadValuePart::ExplodeValueToParts(row.text), row.parts);
  }
  // Read once: a later change of the separator is not picked up.
  ModelCore::NumberFormatter::SetDecimalSeparatorForTesting(".");
  NumpadValuePart::ResetValueCharactersForTesting();
  // This first lookup after the reset fixes the point as a value character.
  EXPECT_EQ(NumpadValuePart::GetPartTypeOfCharacter('.'), T::Value);
  ModelCore::NumberFormatter::SetDecimalSeparatorForTesting(",");
  EXPECT_EQ(NumpadValuePart::GetPartTypeOfCharacter('.'), T::Value);
  ModelCore::NumberFormatter::SetDecimalSeparatorForTesting(std::nullopt);
  // Leaves no characters cached from this test's separators for later tests.
  NumpadValuePart::ResetValueCharactersForTesting();
}

}  // namespace
}  // namespace Korvane::Overlay::Numpad
