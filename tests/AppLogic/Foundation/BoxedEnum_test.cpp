/*
 * Checks an enum value held without its static type: equality, unboxing, names and the list of
 * sibling values. Both the enum type and the number take part in comparison and unboxing, so an
 * equal number from another enum does not match.
 */
#include "AppLogic/Foundation/BoxedEnum.h"

#include <gtest/gtest.h>

#include "ModelCore/IMTToolControllers.h"

namespace Korvane::Testing {
namespace {

using Foundation::BoxedEnum;
using ModelCore::MeasureMode;
using ModelCore::OffsetToolMode;

TEST(BoxedEnumTest, EqualByTypeAndNumberAndUnboxedOnlyAsItsOwnType) {
  BoxedEnum loop = OffsetToolMode::Loop;
  EXPECT_EQ(loop, BoxedEnum(OffsetToolMode::Loop));
  EXPECT_FALSE(loop == BoxedEnum(OffsetToolMode::Single));
  EXPECT_FALSE(loop == BoxedEnum(MeasureMode::ThreePointAngle)) << "same number, other type";
  EXPECT_EQ(loop.As<OffsetToolMode>(), OffsetToolMode::Loop);
  EXPECT_EQ(loop.As<MeasureMode>(), std::nullopt);
  EXPECT_EQ(loop.Name(), "Loop");
  EXPECT_EQ(loop.GetFullName(), "ModelCore.OffsetToolMode.Loop");
  EXPECT_EQ(loop.AllValues(), (std::vector<BoxedEnum>{OffsetToolMode::Single, OffsetToolMode::Loop}));

  // A number without a member can still be boxed; its full name then ends in the number, 9, in
  // place of a member name.
  BoxedEnum unknown = static_cast<OffsetToolMode>(9);
  EXPECT_FALSE(unknown.IsDefined());
  EXPECT_TRUE(loop.IsDefined());
  EXPECT_EQ(unknown.GetFullName(), "ModelCore.OffsetToolMode.9");
}

}  // namespace
}  // namespace Korvane::Testing
