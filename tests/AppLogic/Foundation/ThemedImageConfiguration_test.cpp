/*
 * Checks how an image key and a theming type become the addresses of picture files, and how the
 * new side menu's table swaps key and type while its switch is on. The switch is a static callback
 * shared by the tests, which the fixture clears after each one. Constructing a configuration
 * applies the table, so the state of the switch at that moment counts. The last test goes through
 * the table and the command file and looks for each icon's pictures on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "AppLogic/Foundation/AssetsHelper.h"
#include "AppLogic/Foundation/NewMenuThemedImageMapping.h"

namespace Korvane::Foundation {
namespace {


class ThemedImageConfigurationTest : public ::testing::Test {
protected:
  void TearDown() override {
    // The tests install callbacks that hold references to their own local variables. Clearing the
    // callback here keeps a later lookup from calling one whose variables are gone.
    NewMenuThemedImageMapping::SetIsNewSideMenuEnabled({});
  }
};

TEST_F(ThemedImageConfigurationTest, AddressesOfEveryVariant) {
  EXPECT_EQ(Foundation::AssetsHelper::ToUri("K"), "ms-appx:///Assets/Images/K.png");
  EXPECT_EQ(Foundation::AssetsHelper::ToUri("K", "dark"), "ms-appx:///Assets/Images/K_dark.png");

  ThemedImageConfiguration config("K", Foundation::EnumImageType::AccentBase);
  EXPECT_EQ(config.ImageType(), Foundation::EnumImageType::AccentBase);
  // The address of each variant can be asked for whatever the type is: this configuration is
  // AccentBase and still answers for light and dark. The type tells a caller which of them to use.
  EXPECT_EQ(config.BaseUri(), "ms-appx:///Assets/Images/K_base.png");
  EXPECT_EQ(config.AccentUri(), "ms-appx:///Assets/Images/K_accent.png");
  EXPECT_EQ(config.LightUri(), "ms-appx:///Assets/Images/K_light.png");
  EXPECT_EQ(config.DarkUri(), "ms-appx:///Assets/Images/K_dark.png");
  EXPECT_EQ(config.Uri(), "ms-appx:///Assets/Images/K.png");

  ThemedImageConfiguration paths("file:///a_light.png", "file:///a_dark.png");
  EXPECT_EQ(paths.ImageType(), Foundation::EnumImageType::DarkLight);
  EXPECT_EQ(paths.LightUri(), "file:///a_light.png");
  EXPECT_EQ(paths.DarkUri(), "file:///a_dark.png");
  // A configuration built from two paths has no key, so callers must check before dereferencing
  // it.
  EXPECT_FALSE(paths.ImageKey());
}

TEST_F(ThemedImageConfigurationTest, NewSideMenuMappingAppliesOnlyWhileSwitchedOn) {
  bool enabled = false;
  NewMenuThemedImageMapping::SetIsNewSideMenuEnabled([&] { return enabled; });

  ThemedImageConfiguration off("viewMenu_gridXY", Foundation::EnumImageType::BaseOnly);
  EXPECT_EQ(*off.ImageKey(), "viewMenu_gridXY");
  EXPECT_EQ(off.ImageType(), Foundation::EnumImageType::BaseOnly);

  // The callback reads this variable on each call, so flipping it is enough; nothing is registered
  // again.
  enabled = true;
  ThemedImageConfiguration on("viewMenu_gridXY", Foundation::EnumImageType::BaseOnly);
  // The table overrides the type as well: BaseOnly was passed in, DarkLight comes out.
  EXPECT_EQ(on.ImageType(), Foundation::EnumImageType::DarkLight);
  EXPECT_EQ(on.LightUri(), "ms-appx:///Assets/Images/new_viewMenu_gridXY_light.png");
  EXPECT_EQ(on.BaseUri(), "ms-appx:///Assets/Images/new_viewMenu_gridXY_base.png");
  ThemedImageConfiguration unmapped("other", Foundation::EnumImageType::BaseOnly);
  EXPECT_EQ(*unmapped.ImageKey(), "other");

  // Re-typing a configuration maps its key again.
  ThemedImageConfiguration retyped(off, Foundation::EnumImageType::NoTheming);
  EXPECT_EQ(*retyped.ImageKey(), "new_viewMenu_gridXY");
}

TEST_F(ThemedImageConfigurationTest, TheNewMenuTableReplacesKeyAndTypeOfItsEntriesOnly) {
  using T = EnumImageType;
  struct Row {
    const char* key;
    T given;
    NewMenuThemedImageMapping::Mapped on, off;
  };
  bool enabled = true;
  NewMenuThemedImageMapping::SetIsNewSideMenuEnabled([&] { return enabled; });
  // Each row is looked up with the switch on and off. Two old keys may share one new picture, as
  // both settings buttons do. A mapped key may contain folders and its own "_base" ending, and
  // then goes with NoTheming so that nothing is appended. Keys are case-sensitive:
  // "ToolsMenu_extrude" is not in the table and comes back unchanged with its given type.
  for (const auto& row : {
           Row{"toolsMenu_extrude", T::BaseOnly, {"new_toolsMenu_extrude", T::AccentBase}, {"toolsMenu_extrude", T::BaseOnly}},
           Row{"confirmMenu_options", T::NoTheming, {"new_sideMenu_settings", T::BaseOnly}, {"confirmMenu_options", T::NoTheming}},
           Row{"constraintsMenu_settings", T::DarkLight, {"new_sideMenu_settings", T::BaseOnly}, {"constraintsMenu_settings", T::DarkLight}},
           Row{"toolsMenu_visualization", T::DarkLight, {"SideMenus/NewSideMenu/new_toolsMenu_visualize_base", T::NoTheming},
               {"toolsMenu_visualization", T::DarkLight}},
           Row{"confirmMenu_doneButton", T::NoTheming, {"new_confirmMenu_doneButton", T::DarkLight}, {"confirmMenu_doneButton", T::NoTheming}},
           Row{"ToolsMenu_extrude", T::BaseOnly, {"ToolsMenu_extrude", T::BaseOnly}, {"ToolsMenu_extrude", T::BaseOnly}},
           Row{"notInTheTable", T::DarkLight, {"notInTheTable", T::DarkLight}, {"notInTheTable", T::DarkLight}},
       }) {
    enabled = true;
    EXPECT_EQ(NewMenuThemedImageMapping::MapImages(row.key, row.given), row.on) << row.key;
    enabled = false;
    EXPECT_EQ(NewMenuThemedImageMapping::MapImages(row.key, row.given), row.off) << row.key;
  }

  // The census: 176 keys, 124 of them "new_" + key; 25 BaseOnly, 23 DarkLight, 2 NoTheming.
  const auto& table = NewMenuThemedImageMapping::Mapping();
  // A comparison adds 1 when it holds. The three type counts make 50 of the 176 entries; the other
  // 126 have a type that is not counted here. Adding an entry to the table means adjusting these
  // numbers.
  int prefixed = 0, baseOnly = 0, darkLight = 0, noTheming = 0;
  for (const auto& [key, mapped] : table) {
    prefixed += mapped.first == "new_" + key;
    baseOnly += mapped.second == T::BaseOnly;
    darkLight += mapped.second == T::DarkLight;
    noTheming += mapped.second == T::NoTheming;
  }
  EXPECT_EQ(table.size(), 176u);
  EXPECT_EQ(prefixed, 124);
  EXPECT_EQ(baseOnly, 25);
  EXPECT_EQ(darkLight, 23);
  EXPECT_EQ(noTheming, 2);
}

TEST_F(ThemedImageConfigurationTest, EqualityByKeyAndTypeOnly) {
  ThemedImageConfiguration a("K", Foundation::EnumImageType::BaseOnly);
  ThemedImageConfiguration b("K", Foundation::EnumImageType::BaseOnly);
  ThemedImageConfiguration c("K", Foundation::EnumImageType::DarkLight);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  EXPECT_FALSE(a == c);
  EXPECT_FALSE(a.Equals(nullptr));
  // Paths take no part in equality. Both objects have no key and the type DarkLight, so they are
  // equal although they show different pictures; code that skips an update for an equal value must
  // allow for that.
  EXPECT_TRUE(ThemedImageConfiguration("x", "y") == ThemedImageConfiguration("p", "q"));
}

TEST(IconHelperTest, StylesToImageTypes) {
  using ModelCore::IconStyle;
  EXPECT_EQ(IconHelper::ToEnumImageType(std::nullopt), Foundation::EnumImageType::NoTheming);
  EXPECT_EQ(IconHelper::ToEnumImageType(IconStyle::None), Foundation::EnumImageType::NoTheming);
  EXPECT_EQ(IconHelper::ToEnumImageType(IconStyle::BaseOnly), Foundation::EnumImageType::BaseOnly);
  EXPECT_EQ(IconHelper::ToEnumImageType(IconStyle::BaseAndAccent), Foundation::EnumImageType::AccentBase);
  EXPECT_EQ(IconHelper::ToEnumImageType(IconStyle::Custom), Foundation::EnumImageType::DarkLight);
  // A style outside the enumeration throws and does not fall back to NoTheming, as a missing style
  // does.
  EXPECT_THROW(IconHelper::ToEnumImageType(static_cast<IconStyle>(9)), std::out_of_range);

  // Of the two styles given, the first decides the type: AccentBase comes from BaseAndAccent, and
  // the BaseOnly after it has no effect here.
  auto config = IconHelper::ToImageConfiguration({"extrude", IconStyle::BaseAndAccent, IconStyle::BaseOnly, "x"});
  EXPECT_EQ(*config.ImageKey(), "extrude");
  EXPECT_EQ(config.ImageType(), Foundation::EnumImageType::AccentBase);
}

// Every icon the new side menu's table and the command table name has its pictures in the
// packaged assets (a drawing stands in for a missing PNG); without them a menu shows letters.
// The drawing workspace's icons come with that workspace.
TEST_F(ThemedImageConfigurationTest, EveryMenuAndCommandIconHasItsPictures) {
  const std::filesystem::path images = std::filesystem::path(KORVANE_SOURCE_ASSETS_DIR) / "Images";
  const std::string prefix = "ms-appx:///Assets/Images/";
  // Turns an address into a path by cutting off the common prefix, so "K_base.png" is looked up in
  // the Images folder. The PNG is tested first, since replace_extension changes the local path to
  // "K_base.svg" for the second test.
  const auto present = [&](const std::string& uri) {
    std::filesystem::path file = images / uri.substr(prefix.size());
    return std::filesystem::is_regular_file(file) || std::filesystem::is_regular_file(file.replace_extension(".svg"));
  };
  // Asks only for the variants that the type uses, so a DarkLight icon needs its light and dark
  // files but no base. The result names the absent files, which puts them straight into the
  // failure message.
  const auto missing = [&](const ThemedImageConfiguration& icon) {
    std::vector<std::string> uris;
    switch (icon.ImageType()) {
      case EnumImageType::AccentBase: uris = {icon.BaseUri(), icon.AccentUri()}; break;
      case EnumImageType::BaseOnly: uris = {icon.BaseUri()}; break;
      case EnumImageType::DarkLight: uris = {icon.LightUri(), icon.DarkUri()}; break;
      default: uris = {icon.Uri()}; break;
    }
    std::string absent;
    for (const auto& uri : uris)
      if (!present(uri)) absent += " " + uri.substr(prefix.size());
    return absent;
  };
  std::vector<ThemedImageConfiguration> icons;
  // Has to be on before the icons are built, because the constructor does the mapping: the loop
  // passes the old keys and relies on getting the new ones.
  NewMenuThemedImageMapping::SetIsNewSideMenuEnabled([] { return true; });
  for (const auto& [key, mapped] : NewMenuThemedImageMapping::Mapping())
    if (mapped.first.rfind("new_drawings", 0) != 0) icons.emplace_back(key, mapped.second);
  std::ifstream table(std::filesystem::path(KORVANE_SOURCE_ASSETS_DIR) / "commands" / "commands.json");
  const auto commands = nlohmann::json::parse(table);
  ASSERT_TRUE(commands.contains("commands"));
  for (const auto& command : commands["commands"]) {
    if (!command.contains("icon")) continue;
    const auto& icon = command["icon"];
    // An icon without a style, or with an unknown one, ends up as NoTheming and needs only the
    // plain file.
    const std::string style = icon.value("style", "None");
    const EnumImageType type = style == "BaseAndAccent" ? EnumImageType::AccentBase
                               : style == "BaseOnly"    ? EnumImageType::BaseOnly
                               : style == "Custom"      ? EnumImageType::DarkLight
                                                        : EnumImageType::NoTheming;
    icons.emplace_back(icon.value("base", ""), type);
  }
  // Guards against passing on too little data. The table gives at most 176 icons, so more than 200
  // proves that the command file contributed as well.
  ASSERT_GT(icons.size(), 200u);
  for (const auto& icon : icons) EXPECT_EQ(missing(icon), "") << *icon.ImageKey();
}

}  // namespace
}  // namespace Korvane::App
