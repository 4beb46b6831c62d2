/*
 * Checks which image addresses a configuration gives for its key, how the new side menu mapping
 * replaces key and type, when two configurations are equal, and how icon styles become image
 * types. The mapping table and its switch are static, so the fixture empties both after each of
 * its tests. A configuration consults them while it is built, which makes the order of switching
 * and constructing matter.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "AppLogic/App/ThemedImageConfiguration.h"
#include "AppLogic/Foundation/AssetsHelper.h"
#include "AppLogic/Overlay/NewSideMenu/NewMenuThemedImageMapping.h"

namespace Korvane::App {
namespace {

using Overlay::NewSideMenu::NewMenuThemedImageMapping;

class ThemedImageConfigurationTest : public ::testing::Test {
protected:
  void TearDown() override {
    // One test installs a function that refers to a local variable, so it must be gone before a
    // later test builds a configuration and calls it.
    NewMenuThemedImageMapping::SetIsNewSideMenuEnabled({});
    NewMenuThemedImageMapping::Mapping().clear();
  }
};

TEST_F(ThemedImageConfigurationTest, AddressesOfEveryVariant) {
  EXPECT_EQ(Foundation::AssetsHelper::ToUri("K"), "ms-appx:///Assets/Images/K.png");
  EXPECT_EQ(Foundation::AssetsHelper::ToUri("K", "dark"), "ms-appx:///Assets/Images/K_dark.png");

  // Each address is the key plus a suffix, whatever the image type: AccentBase still answers for
  // light and dark.
  ThemedImageConfiguration config("K", Foundation::EnumImageType::AccentBase);
  EXPECT_EQ(config.ImageType(), Foundation::EnumImageType::AccentBase);
  EXPECT_EQ(config.BaseUri(), "ms-appx:///Assets/Images/K_base.png");
  EXPECT_EQ(config.AccentUri(), "ms-appx:///Assets/Images/K_accent.png");
  EXPECT_EQ(config.LightUri(), "ms-appx:///Assets/Images/K_light.png");
  EXPECT_EQ(config.DarkUri(), "ms-appx:///Assets/Images/K_dark.png");
  EXPECT_EQ(config.Uri(), "ms-appx:///Assets/Images/K.png");

  // Two strings are taken as finished light and dark addresses. There is then no key, and the type
  // is DarkLight.
  ThemedImageConfiguration paths("file:///a_light.png", "file:///a_dark.png");
  EXPECT_EQ(paths.ImageType(), Foundation::EnumImageType::DarkLight);
  EXPECT_EQ(paths.LightUri(), "file:///a_light.png");
  EXPECT_EQ(paths.DarkUri(), "file:///a_dark.png");
  EXPECT_FALSE(paths.ImageKey());
}

TEST_F(ThemedImageConfigurationTest, NewSideMenuMappingAppliesOnlyWhileSwitchedOn) {
  NewMenuThemedImageMapping::Mapping()["old"] = {"new", Foundation::EnumImageType::DarkLight};
  bool enabled = false;
  // The switch is asked through a reference to the local flag, so setting the flag later is enough
  // to turn the mapping on.
  NewMenuThemedImageMapping::SetIsNewSideMenuEnabled([&] { return enabled; });

  ThemedImageConfiguration off("old", Foundation::EnumImageType::BaseOnly);
  EXPECT_EQ(*off.ImageKey(), "old");
  EXPECT_EQ(off.ImageType(), Foundation::EnumImageType::BaseOnly);

  enabled = true;
  ThemedImageConfiguration on("old", Foundation::EnumImageType::BaseOnly);
  // The type from the mapping replaces the one passed in: BaseOnly was asked for, DarkLight
  // results.
  EXPECT_EQ(on.ImageType(), Foundation::EnumImageType::DarkLight);
  EXPECT_EQ(on.LightUri(), "ms-appx:///Assets/Images/new_light.png");
  EXPECT_EQ(on.BaseUri(), "ms-appx:///Assets/Images/new_base.png");
  ThemedImageConfiguration unmapped("other", Foundation::EnumImageType::BaseOnly);
  EXPECT_EQ(*unmapped.ImageKey(), "other");

  // Re-typing a configuration maps its key again.
  ThemedImageConfiguration retyped(off, Foundation::EnumImageType::NoTheming);
  // The source was built while the switch was off and still holds "old". Building from it now
  // looks that key up and gets "new".
  EXPECT_EQ(*retyped.ImageKey(), "new");
}

TEST_F(ThemedImageConfigurationTest, EqualityByKeyAndTypeOnly) {
  ThemedImageConfiguration a("K", Foundation::EnumImageType::BaseOnly);
  ThemedImageConfiguration b("K", Foundation::EnumImageType::BaseOnly);
  ThemedImageConfiguration c("K", Foundation::EnumImageType::DarkLight);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  EXPECT_FALSE(a == c);
  EXPECT_FALSE(a.Equals(nullptr));
  // Neither side has a key and both are DarkLight, so they are equal although all their addresses
  // differ.
  EXPECT_TRUE(ThemedImageConfiguration("x", "y") == ThemedImageConfiguration("p", "q"));
}

// This test does not use the fixture and relies on the mapping having been left empty, since
// "extrude" has to keep its key.
TEST(IconHelperTest, StylesToImageTypes) {
  using ModelCore::IconStyle;
  EXPECT_EQ(IconHelper::ToEnumImageType(std::nullopt), Foundation::EnumImageType::NoTheming);
  EXPECT_EQ(IconHelper::ToEnumImageType(IconStyle::None), Foundation::EnumImageType::NoTheming);
  EXPECT_EQ(IconHelper::ToEnumImageType(IconStyle::BaseOnly), Foundation::EnumImageType::BaseOnly);
  EXPECT_EQ(IconHelper::ToEnumImageType(IconStyle::BaseAndAccent), Foundation::EnumImageType::AccentBase);
  EXPECT_EQ(IconHelper::ToEnumImageType(IconStyle::Custom), Foundation::EnumImageType::DarkLight);
  // A missing style counts as no theming, but a number outside the known styles throws.
  EXPECT_THROW(IconHelper::ToEnumImageType(static_cast<IconStyle>(9)), std::out_of_range);

  auto config = IconHelper::ToImageConfiguration({"extrude", IconStyle::BaseAndAccent, IconStyle::BaseOnly, "x"});
  EXPECT_EQ(*config.ImageKey(), "extrude");
  // The first of the two styles decides the type; the second has no influence here.
  EXPECT_EQ(config.ImageType(), Foundation::EnumImageType::AccentBase);
}

}  // namespace
}  // namespace Korvane::App
