#include "AppLogic/Overlay/NewSideMenu/MenuBarFlyoutViewModels.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Preferences/KernelPreferences.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "ModelCore/KorvaAppInterface.h"
#include "ModelCore/MTCommandStore.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTModelEditor.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace Korvane::Testing {
namespace {

using ModelCore::CommandType;
using ModelCore::Preference;
using Overlay::NewSideMenu::SnappingSideMenuFlyoutViewModel;
using Preferences::KernelPreferences;

// The flyout over the stand-in's model editor and command store, with the application's copy of
// the kernel preferences following the editor as it does once an editor opens.
class SnappingFlyoutTest : public ModelCoreTest {
protected:
  void SetUp() override {
    ModelCoreTest::SetUp();
    ModelCore::MTAsyncQueue::InitUIDispatcher();
    KernelPreferences::ResetForTesting(std::make_shared<Preferences::MockLocalApplicationSettings>());
    auto app = ModelCore::MTKorvaAppEntryPoint::GetKorvaAppInterface();
    modelEditor = app->GetEditorController()->GetModelEditor();
    store = std::dynamic_pointer_cast<ModelCore::MTCommandStore>(ModelCore::MTKorvaAppConfig::GetInstance()->GetCommandStore());
    KernelPreferences::Init(modelEditor);
    KernelPreferences::Apply();
    flyout = std::make_shared<SnappingSideMenuFlyoutViewModel>(modelEditor, store);
    heardSubscription = flyout->PropertyChanged.Subscribe([this](const std::string& name) { heard.push_back(name); });
  }
  void TearDown() override {
    heardSubscription.Reset();
    flyout.reset();
    KernelPreferences::ResetForTesting(std::make_shared<Preferences::MockLocalApplicationSettings>());
    modelEditor.reset();
    ASSERT_TRUE(ModelCore::MTKorvaAppEntryPoint::Shutdown(std::chrono::seconds(60)));
    ModelCoreTest::TearDown();
  }

  // The commands performed since the last call.
  std::vector<CommandType> Sent() {
    std::vector<CommandType> sent;
    const auto performed = store->PerformedCommands();
    for (auto i = seen; i < performed.size(); ++i) sent.push_back(performed[i].Command);
    seen = performed.size();
    return sent;
  }
  // Sets the preference through the component, as a change made elsewhere would.
  void Make(Preference preference, bool value) {
    if (KernelPreferences::IsPreferenceEnabled(preference) == value) return;
    auto editor = std::dynamic_pointer_cast<ModelCore::MTModelEditor>(modelEditor);
    editor->ToggleKernelPreference(preference);
  }

  std::shared_ptr<ModelCore::IMTModelEditor> modelEditor;
  std::shared_ptr<ModelCore::MTCommandStore> store;
  std::shared_ptr<SnappingSideMenuFlyoutViewModel> flyout;
  std::vector<std::string> heard;
  Subscription heardSubscription;
  std::size_t seen = 0;
};

// Each setter sends its switch's toggle once on a real difference and nothing on the value it
// reads; the component turns the switch over and the flyout reads the new value back.
TEST_F(SnappingFlyoutTest, ASwitchSendsItsToggleOnlyOnARealChange) {
  Make(Preference::SnappingSnapToSketchGuidepoints, true);  // so that ShowGuidepoints can be set
  struct Row {
    const char* name;
    Preference preference;
    std::function<bool()> get;
    std::function<void(bool)> set;
    CommandType command;
  };
  auto& f = *flyout;
  const std::vector<Row> rows = {
      {"SnapToGrid", Preference::SnappingSnapToGrid, [&] { return f.SnapToGrid(); }, [&](bool v) { f.SetSnapToGrid(v); },
       CommandType::CommandType_ToggleSnappingSnapToGrid},
      {"SnapToSketchGuidelines", Preference::SnappingSnapToSketchGuidelines, [&] { return f.SnapToSketchGuidelines(); },
       [&](bool v) { f.SetSnapToSketchGuidelines(v); }, CommandType::CommandType_ToggleSnappingSnapToSketchGuidelines},
      {"SnapTo3dGuidepoints", Preference::SnappingSnapTo3dGuidepoints, [&] { return f.SnapTo3dGuidepoints(); },
       [&](bool v) { f.SetSnapTo3dGuidepoints(v); }, CommandType::CommandType_ToggleSnappingSnapTo3dGuidepoints},
      {"ShowGuidepoints", Preference::SnappingShowGuidepoints, [&] { return f.ShowGuidepoints(); },
       [&](bool v) { f.SetShowGuidepoints(v); }, CommandType::CommandType_ToggleSnappingShowGuidepoints},
      {"ShowSnappingHints", Preference::SnappingShowSnappingHints, [&] { return f.ShowSnappingHints(); },
       [&](bool v) { f.SetShowSnappingHints(v); }, CommandType::CommandType_ToggleSnappingShowSnappingHints},
      {"SnapToSketchGuidepoints", Preference::SnappingSnapToSketchGuidepoints, [&] { return f.SnapToSketchGuidepoints(); },
       [&](bool v) { f.SetSnapToSketchGuidepoints(v); }, CommandType::CommandType_ToggleSnappingSnapToSketchGuidepoints},
  };
  Sent();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const bool before = row.get();
    row.set(before);
    EXPECT_TRUE(Sent().empty()) << "the value it reads";
    row.set(!before);
    EXPECT_EQ(Sent(), std::vector{row.command});
    EXPECT_EQ(row.get(), !before);
    EXPECT_EQ(KernelPreferences::IsPreferenceEnabled(row.preference), !before) << "the copy follows the component";
    row.set(before);
    EXPECT_EQ(Sent(), std::vector{row.command});
    EXPECT_EQ(row.get(), before);
  }
}

// With both guidepoint snappings off the show switch reads off and is disabled, and setting it off
// sends nothing; the stored show setting is kept and shows again with either snapping on. Only
// the four snap-to settings count as snapping.
TEST_F(SnappingFlyoutTest, ShowGuidepointsFollowsTheGuidepointSnappings) {
  for (Preference p : {Preference::SnappingSnapToGrid, Preference::SnappingSnapToSketchGuidelines,
                       Preference::SnappingSnapToSketchGuidepoints, Preference::SnappingSnapTo3dGuidepoints})
    Make(p, false);
  Make(Preference::SnappingShowGuidepoints, true);
  Make(Preference::SnappingShowSnappingHints, true);
  Sent();
  EXPECT_FALSE(flyout->ShowGuidepoints());
  EXPECT_FALSE(flyout->ShowGuidepointsEnabled());
  EXPECT_FALSE(flyout->IsAnySnappingEnabled()) << "the show settings do not count";
  flyout->SetShowGuidepoints(false);
  EXPECT_TRUE(Sent().empty());

  Make(Preference::SnappingSnapTo3dGuidepoints, true);
  EXPECT_TRUE(flyout->ShowGuidepointsEnabled());
  EXPECT_TRUE(flyout->ShowGuidepoints()) << "the stored setting, unchanged";
  EXPECT_TRUE(flyout->IsAnySnappingEnabled());
}

// Each preference change raises its own names then "IsAnySnappingEnabled", also for a switch
// outside snapping; subscriptions nest, so the owner's lasting one survives a view's unload.
TEST_F(SnappingFlyoutTest, NotificationsPerPreferenceWhileSubscribed) {
  auto editor = std::dynamic_pointer_cast<ModelCore::MTModelEditor>(modelEditor);
  Make(Preference::SnappingSnapToGrid, !KernelPreferences::IsPreferenceEnabled(Preference::SnappingSnapToGrid));
  EXPECT_TRUE(heard.empty()) << "not subscribed";

  flyout->SubscribeToEvents();  // the owner, for its life
  flyout->SubscribeToEvents();  // a view loads
  flyout->UnsubscribeFromEvents();  // and unloads
  using Names = std::vector<std::string>;
  const std::map<Preference, Names> expected = {
      {Preference::SnappingSnapToGrid, {"SnapToGrid", "IsAnySnappingEnabled"}},
      {Preference::SnappingSnapToSketchGuidelines, {"SnapToSketchGuidelines", "IsAnySnappingEnabled"}},
      {Preference::SnappingSnapToSketchGuidepoints,
       {"SnapToSketchGuidepoints", "ShowGuidepoints", "ShowGuidepointsEnabled", "IsAnySnappingEnabled"}},
      {Preference::SnappingSnapTo3dGuidepoints,
       {"SnapTo3dGuidepoints", "ShowGuidepoints", "ShowGuidepointsEnabled", "IsAnySnappingEnabled"}},
      {Preference::SnappingShowGuidepoints, {"ShowGuidepoints", "IsAnySnappingEnabled"}},
      {Preference::SnappingShowSnappingHints, {"ShowSnappingHints", "IsAnySnappingEnabled"}},
      {Preference::AutoConstraints, {"IsAnySnappingEnabled"}},
  };
  for (const auto& [preference, names] : expected) {
    SCOPED_TRACE(static_cast<int>(preference));
    heard.clear();
    editor->ToggleKernelPreference(preference);
    EXPECT_EQ(heard, names);
  }

  flyout->UnsubscribeFromEvents();
  flyout->UnsubscribeFromEvents();  // one too many does not go below none
  flyout->SubscribeToEvents();
  flyout->UnsubscribeFromEvents();
  heard.clear();
  editor->ToggleKernelPreference(Preference::SnappingSnapToGrid);
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace Korvane::Testing
