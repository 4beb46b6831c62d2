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
  MTKorvaAppConfig::ResetForTesting();
  auto navigation = MTKorvaAppConfig::GetInstance()->GetViewNavigation();
  EXPECT_EQ(navigation->GetCurrentPreset(), ViewNavigationPreset::KorvaDefault);
  navigation->SetCurrentPreset(ViewNavigationPreset::Cinema4D, true);
  EXPECT_EQ(MTViewNavigation().GetCurrentPreset(), ViewNavigationPreset::Cinema4D);
  MTViewNavigation().SetCurrentPreset(ViewNavigationPreset::Rhino_MagicMouse, false);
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
  EXPECT_EQ(UserDefaults::GetString("viewNavigation.spaceMouseNavigationMode"), "Camera");
  EXPECT_EQ(UserDefaults::GetBool("viewNavigation.keepHorizonLevel"), true);
}

TEST(Units, LocalizedNamesOfTheFiveUnitsOnly) {
  EXPECT_FALSE(Units::GetLocalizedStringForUnit(Unit::Millimeter).empty());
  EXPECT_NE(Units::GetLocalizedStringForUnit(Unit::Inch), Units::GetLocalizedStringForUnit(Unit::Foot));
  EXPECT_EQ(Units::GetLocalizedStringForUnit(static_cast<Unit>(5)), "");
}

}  // namespace
}  // namespace ModelCore
