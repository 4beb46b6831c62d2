/*
 * Checks how the kernel switches get their values, which of them are stored, and how they reach
 * the model editor. A value is looked up in the settings first, then among the values of this run,
 * then in the component's defaults. Init hands over the editor, and Apply pushes the resulting
 * values to it. The snapshot configuration has its own cache, which is filled from the editor.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AppLogic/Preferences/KernelPreferences.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/SettingsValues.h"
#include "ModelCore/MTModelEditor.h"
#include "ModelCore/Preferences.h"
#include "TestSupport/MockModelEditor.h"

using namespace Korvane::Preferences;
using ModelCore::Preference;
using ::testing::_;
using ::testing::InSequence;

namespace {

using Korvane::Testing::MockModelEditor;

// KernelPreferences holds static state, so each test starts on its own store, and TearDown swaps
// in a fresh one so that values set here do not reach later tests.
class KernelPreferencesTest : public ::testing::Test {
protected:
  void SetUp() override { KernelPreferences::ResetForTesting(_store); }
  void TearDown() override { KernelPreferences::ResetForTesting(std::make_shared<MockLocalApplicationSettings>()); }
  std::shared_ptr<MockLocalApplicationSettings> _store = std::make_shared<MockLocalApplicationSettings>();
};

TEST_F(KernelPreferencesTest, RulesInOrderStoredThenPerRunThenComponentDefault) {
  EXPECT_TRUE(KernelPreferences::IsPreferenceEnabled(Preference::MultiThreadedTessellation));
  EXPECT_EQ(KernelPreferences::IsPreferenceEnabled(Preference::AutoConstraints),
            ModelCore::Preferences::DefaultValue(Preference::AutoConstraints));

  // The stored key can differ from the enumerator's name, here by a "V2" suffix, so renaming an
  // enumerator must not change its key or saved choices would be lost.
  KernelPreferences::SetPreference(Preference::SnappingSnapToGrid, false);
  EXPECT_EQ(GetValue<bool>(*_store, "kernelPreference.SnappingSnapToGridV2"), false);
  EXPECT_TRUE(KernelPreferences::HasBeenSerialized(Preference::SnappingSnapToGrid));

  // A value of another kind counts as not stored.
  _store->SetItem("kernelPreference.ShowRadiusOnly", PropertyValue(std::string("true")));
  EXPECT_FALSE(KernelPreferences::HasBeenSerialized(Preference::ShowRadiusOnly));

  // The opposite of the default is set so that the check cannot pass by falling through to the
  // default. This switch is not a stored one, so its value lasts for the run and HasBeenSerialized
  // stays false.
  KernelPreferences::SetPreference(Preference::SnappingSnapToWorldAxis, !ModelCore::Preferences::DefaultValue(Preference::SnappingSnapToWorldAxis));
  EXPECT_NE(KernelPreferences::IsPreferenceEnabled(Preference::SnappingSnapToWorldAxis),
            ModelCore::Preferences::DefaultValue(Preference::SnappingSnapToWorldAxis));
  EXPECT_FALSE(KernelPreferences::HasBeenSerialized(Preference::SnappingSnapToWorldAxis));
}

TEST_F(KernelPreferencesTest, KeysForSerialization) {
  EXPECT_EQ(PreferenceExtensions::KeyForSerialization(Preference::ShowAllConstraints), "kernelPreference.ShowConstraintBadges");
  EXPECT_EQ(PreferenceExtensions::KeyForSerialization(Preference::SnappingShowSnappingHints),
            "kernelPreference.SnappingShowSnappingHint");
  EXPECT_FALSE(PreferenceExtensions::KeyForSerialization(Preference::Count).has_value());
  int stored = 0;
  // Each true adds one, so of the 15 switches 9 are stored and the other 6 have no saved value.
  // Count is the end marker and has no key.
  for (Preference preference : PreferenceExtensions::AllValues()) stored += PreferenceExtensions::IsSerialized(preference);
  EXPECT_EQ(PreferenceExtensions::AllValues().size(), 15u);
  EXPECT_EQ(stored, 9);
}

TEST_F(KernelPreferencesTest, ApplyPushesEverySwitchInOrder) {
  KernelPreferences::Apply();  // no editor yet: nothing happens
  auto editor = std::make_shared<MockModelEditor>();
  KernelPreferences::Init(editor);
  {
    // Expectations made while this object lives must be met in the order they were made, so Apply
    // has to follow AllValues. The order still binds after the block closes, and the block ends
    // before Apply because the expectations must be in place first.
    InSequence order;
    for (Preference preference : PreferenceExtensions::AllValues())
      EXPECT_CALL(*editor, SetKernelPreference(preference, KernelPreferences::IsPreferenceEnabled(preference)));
  }
  KernelPreferences::Apply();
}

TEST_F(KernelPreferencesTest, ResetDropsStoredAndPerRunValues) {
  auto editor = std::make_shared<ModelCore::MTModelEditor>();
  KernelPreferences::Init(editor);
  KernelPreferences::SetPreference(Preference::ShowRadiusOnly, true);
  KernelPreferences::Apply();
  EXPECT_TRUE(editor->IsKernelPreferenceEnabled(Preference::ShowRadiusOnly));
  // Reset also pushes to the editor: the switch reads its default there without another call to
  // Apply.
  KernelPreferences::Reset();
  EXPECT_FALSE(KernelPreferences::HasBeenSerialized(Preference::ShowRadiusOnly));
  EXPECT_EQ(KernelPreferences::IsPreferenceEnabled(Preference::MultiThreadedTessellation),
            ModelCore::Preferences::DefaultValue(Preference::MultiThreadedTessellation));
  EXPECT_EQ(editor->IsKernelPreferenceEnabled(Preference::ShowRadiusOnly), ModelCore::Preferences::DefaultValue(Preference::ShowRadiusOnly));
}

TEST_F(KernelPreferencesTest, SnapshotConfigIsCachedOnceAnEditorIsKnown) {
  EXPECT_FALSE(KernelPreferences::GetSnapshotConfig().has_value());
  auto editor = std::make_shared<ModelCore::MTModelEditor>();
  KernelPreferences::Init(editor);
  auto first = KernelPreferences::GetSnapshotConfig();
  ASSERT_TRUE(first.has_value());
  auto changed = *first;
  // The count is raised by one so that the editor's default differs from the cached copy.
  // GetSnapshotConfig keeps returning the first one, while GetDefaultSnapshotConfig shows the
  // change at once.
  changed.maxResetCount += 1;
  editor->SetDefaultSnapshotConfig(changed);
  EXPECT_EQ(KernelPreferences::GetSnapshotConfig(), first);
  EXPECT_EQ(KernelPreferences::GetDefaultSnapshotConfig(), changed);
  // Dropping the cached copy makes the next read take the editor's present default.
  KernelPreferences::ResetProjectSnapshotConfig();
  EXPECT_EQ(KernelPreferences::GetSnapshotConfig(), changed);
}

}  // namespace
