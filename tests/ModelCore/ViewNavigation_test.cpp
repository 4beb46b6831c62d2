/*
 * Checks that view navigation settings outlive the object that set them, and that unit names and
 * imperial lengths come out as expected text. The navigation tests each work under a temporary
 * home and mostly write through one MTViewNavigation and read through another, so a value can only
 * pass by way of the shared preferences.
 */
#include "ModelCore/ViewNavigation.h"

#include <gtest/gtest.h>

#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/Units.h"
#include "ModelCore/UserDefaults.h"
#include "TestSupport/TemporaryHome.h"

namespace ModelCore {
namespace {

TEST(MTViewNavigation, KeepsThePresetAcrossInstances) {
  Korvane::Testing::TemporaryHome home("korvane-viewnav");
  // Drops any configuration left by an earlier test, so that GetInstance makes its own under the
  // temporary home.
  MTKorvaAppConfig::ResetForTesting();
  auto navigation = MTKorvaAppConfig::GetInstance()->GetViewNavigation();
  EXPECT_EQ(navigation->GetCurrentPreset(), ViewNavigationPreset::KorvaDefault);
  navigation->SetCurrentPreset(ViewNavigationPreset::Cinema4D, true);
  EXPECT_EQ(MTViewNavigation().GetCurrentPreset(), ViewNavigationPreset::Cinema4D);
  MTViewNavigation().SetCurrentPreset(ViewNavigationPreset::Rhino_MagicMouse, false);
  // The older instance sees what another one wrote, so a preset must not be cached in the object.
  EXPECT_EQ(navigation->GetCurrentPreset(), ViewNavigationPreset::Rhino_MagicMouse);
  MTKorvaAppConfig::ResetForTesting();
}

TEST(MTViewNavigation, KeepsTheReverseZoomSwitchAcrossInstances) {
  Korvane::Testing::TemporaryHome home("korvane-viewnav");
  EXPECT_FALSE(MTViewNavigation().GetReverseZoomScrollDirection());
  MTViewNavigation().SetReverseZoomScrollDirection(true);
  EXPECT_TRUE(MTViewNavigation().GetReverseZoomScrollDirection());
  MTViewNavigation().SetReverseZoomScrollDirection(false);
  EXPECT_FALSE(MTViewNavigation().GetReverseZoomScrollDirection());
}

// The 3D mouse's settings, by the names the application's preferences read.
TEST(MTViewNavigation, KeepsTheSpaceMouseSettingsAcrossInstances) {
  Korvane::Testing::TemporaryHome home("korvane-viewnav");
  EXPECT_EQ(MTViewNavigation().GetSpaceMouseNavigationMode(), SpaceMouseNavigationMode::Object);
  EXPECT_FALSE(MTViewNavigation().GetSpaceMouseKeepHorizonLevel());
  MTViewNavigation().SetSpaceMouseNavigationMode(SpaceMouseNavigationMode::Camera);
  MTViewNavigation().SetSpaceMouseKeepHorizonLevel(true);
  EXPECT_EQ(MTViewNavigation().GetSpaceMouseNavigationMode(), SpaceMouseNavigationMode::Camera);
  EXPECT_TRUE(MTViewNavigation().GetSpaceMouseKeepHorizonLevel());
  // The mode is stored as its name, not its number; changing the key or the name would lose
  // settings already saved.
  EXPECT_EQ(UserDefaults::GetString("viewNavigation.spaceMouseNavigationMode"), "Camera");
  EXPECT_EQ(UserDefaults::GetBool("viewNavigation.keepHorizonLevel"), true);
}

TEST(Units, LocalizedNamesOfTheFiveUnitsOnly) {
  EXPECT_FALSE(Units::GetLocalizedStringForUnit(Unit::Millimeter).empty());
  EXPECT_NE(Units::GetLocalizedStringForUnit(Unit::Inch), Units::GetLocalizedStringForUnit(Unit::Foot));
  // A value outside the known units gives an empty text.
  EXPECT_EQ(Units::GetLocalizedStringForUnit(static_cast<Unit>(5)), "");
}

// To the nearest 64th, feet only when asked; a length past counting in 64ths stays a figure.
TEST(Units, ImperialTexts) {
  EXPECT_EQ(Units::ImperialText(16.5, false), "16 1/2\"");
  // 16.5 inches are one foot and 4.5 inches.
  EXPECT_EQ(Units::ImperialText(16.5, true), "1' 4 1/2\"");
  // 0.2 · 64 = 12.8 rounds to 13; zero feet and zero whole inches are left out.
  EXPECT_EQ(Units::ImperialText(0.2, true), "13/64\"");
  // With feet shown, zero inches are still written.
  EXPECT_EQ(Units::ImperialText(24.0, true), "2' 0\"");
  // 1e300 · 64 fits no integer type, so the figure stays in inches even with feet asked for.
  EXPECT_EQ(Units::ImperialText(1e300, true), "1e+300\"");
}

}  // namespace
}  // namespace ModelCore
