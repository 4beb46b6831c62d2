/*
 * Checks colour conversion between hex text, packed integers and the four-channel record, whose
 * order is alpha, red, green, blue.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "AppLogic/Foundation/ColorHelper.h"

namespace Korvane::Foundation {
namespace {

using ModelCore::Color;

TEST(ColorHelperTest, FromHexStringByLength) {
  struct Case {
    const char* text;
    Color expected;
  };
  // Length and the leading '#' are judged together: nine characters are accepted only with the
  // '#'. Six digits get alpha 0xFF, and an unsupported length gives an all-zero colour.
  const Case cases[] = {
      {"#80FF0010", {0x80, 0xFF, 0x00, 0x10}},
      {"#ff0010", {0xFF, 0xFF, 0x00, 0x10}},
      {"Ab12cD", {0xFF, 0xAB, 0x12, 0xCD}},
      {"80FF00101", {0, 0, 0, 0}},  // nine characters without '#'
      {"1ff0010", {0, 0, 0, 0}},    // seven characters without '#'
      {"", {0, 0, 0, 0}},
      {"#fff", {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ColorHelper::FromHexString(c.text), c.expected);
  }
  // A supported length with bad digits throws instead.
  EXPECT_THROW(ColorHelper::FromHexString("#GG0000"), std::invalid_argument);
}

TEST(ColorHelperTest, IntegerAndTextForms) {
  Color color{0x12, 0xAB, 0xCD, 0xEF};
  EXPECT_EQ(ColorHelper::ToRGBInt(color), 0xABCDEFu);
  // The top byte 0x7F is ignored and alpha becomes 0xFF.
  EXPECT_EQ(ColorHelper::FromRGBInt(0x7FABCDEF), (Color{0xFF, 0xAB, 0xCD, 0xEF}));
  EXPECT_EQ(ColorHelper::ToRGBHexString({0, 0x0A, 0xB0, 0x01}), "0AB001");
}

}  // namespace
}  // namespace Korvane::Foundation
