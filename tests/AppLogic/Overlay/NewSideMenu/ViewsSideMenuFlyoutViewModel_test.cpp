#include "AppLogic/Overlay/NewSideMenu/ViewsSideMenuFlyoutViewModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Preferences/KernelPreferences.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/ConversionHelpers.h"
#include "ModelCore/KorvaAppInterface.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTCommandStore.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTModelEditor.h"
#include "ModelCore/UserDefaults.h"
#include "TestSupport/PropertyLog.h"
#include "TestSupport/RecordingAnalyticsTool.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace Korvane::Testing {
namespace {

using ModelCore::BasePlane;
using ModelCore::CommandType;
using ModelCore::Preference;
using ModelCore::SpaceMouseNavigationMode;
using ModelCore::ViewOrientation;
using Overlay::NewSideMenu::ViewsSideMenuFlyoutViewModel;
using Preferences::KernelPreferences;
using Preferences::UserPreferences;
using VM = ViewsSideMenuFlyoutViewModel;
using Names = std::vector<std::string>;

// The editor page as the flyout reads it: its zebra state.
class ZebraPage : public Overlay::IOverlayEditorPage {
public:
  ModelCore::EditorType ActiveEditor() const override { return ModelCore::EditorType::Model; }
  std::shared_ptr<Overlay::InfoBubble::InfoBubbleViewModel> InfoBubbleVM() const override { return nullptr; }
  std::shared_ptr<ModelCore::IMTEditorSettings> EditorSettings() const override { return nullptr; }
  std::shared_ptr<Overlay::SideMenus::SideMenuViewModel> OnboardingSideMenuVM() const override { return nullptr; }
  bool IsZebraTurnedOn() const override { return zebra; }
  bool IsZebraDirectionHorizontal() const override { return horizontal; }
  void SetUIAvailabilityForAreaSelection(bool) override {}
  void CloseCurrentPopover() override {}

  bool zebra = false;
  bool horizontal = false;
};

// The flyout over the stand-in's model editor, camera, command store and view navigation, with the
// application's preference stores on the test's local folder.
class ViewsFlyoutTest : public ModelCoreTest {
protected:
  void SetUp() override {
    ModelCoreTest::SetUp();
    ModelCore::MTAsyncQueue::InitUIDispatcher();
    UserPreferences::Initialize();
    KernelPreferences::ResetForTesting(std::make_shared<Preferences::MockLocalApplicationSettings>());
    Analytics::AnalyticsHelper::ResetForTesting();
    Analytics::AnalyticsHelper::SetAnalyticsDelegate(analytics);
    auto app = ModelCore::MTKorvaAppEntryPoint::GetKorvaAppInterface();
    modelEditor = std::dynamic_pointer_cast<ModelCore::MTModelEditor>(app->GetEditorController()->GetModelEditor());
    view = modelEditor->ViewState();
    store = std::dynamic_pointer_cast<ModelCore::MTCommandStore>(ModelCore::MTKorvaAppConfig::GetInstance()->GetCommandStore());
    KernelPreferences::Init(modelEditor);
    flyout = Make(false);
    log.Watch(*flyout);
  }
  void TearDown() override {
    log.subscriptions.clear();
    flyout.reset();
    Analytics::AnalyticsHelper::ResetForTesting();
    KernelPreferences::ResetForTesting(std::make_shared<Preferences::MockLocalApplicationSettings>());
    UserPreferences::ResetForTesting();
    view.reset();
    modelEditor.reset();
    ASSERT_TRUE(ModelCore::MTKorvaAppEntryPoint::Shutdown(std::chrono::seconds(60)));
    ModelCoreTest::TearDown();
  }

  std::shared_ptr<VM> Make(bool isInVisualization) {
    return std::make_shared<VM>(page, modelEditor, store, isInVisualization);
  }
  // The component's answers and reports, which come through the UI dispatcher.
  void Settle() { _dispatcher->RunUntilIdle(); }
  // The commands performed since the last call.
  std::vector<CommandType> Sent() {
    std::vector<CommandType> sent;
    const auto performed = store->PerformedCommands();
    for (auto i = seen; i < performed.size(); ++i) sent.push_back(performed[i].Command);
    seen = performed.size();
    return sent;
  }
  Names Heard() { return std::exchange(log.names, {}); }

  std::shared_ptr<ZebraPage> page = std::make_shared<ZebraPage>();
  std::shared_ptr<ModelCore::MTModelEditor> modelEditor;
  std::shared_ptr<ModelCore::MTViewState> view;
  std::shared_ptr<ModelCore::MTCommandStore> store;
  std::shared_ptr<Analytics::Testing::RecordingAnalyticsTool> analytics =
      std::make_shared<Analytics::Testing::RecordingAnalyticsTool>();
  std::shared_ptr<VM> flyout;
  PropertyLog log;
  std::size_t seen = 0;
};

// Modelling offers every section and the Appearance tab, visualization neither the grids nor the
// tab; both open on Views. The lists are the designed ones, Right before Left.
TEST_F(ViewsFlyoutTest, TheConfigurationFollowsTheSpaceAndTheListsAreFixed) {
  struct Row {
    const char* name;
    bool isInVisualization;
    bool appearance, defaultView, views, grids;
  };
  for (const Row& row : {Row{"modelling", false, true, true, true, true}, Row{"visualization", true, false, true, true, false}}) {
    SCOPED_TRACE(row.name);
    auto vm = Make(row.isInVisualization);
    EXPECT_EQ(vm->IsAppearanceMenuVisible(), row.appearance);
    EXPECT_EQ(vm->DefaultTab(), VM::Tab::Views);
    EXPECT_EQ(vm->IsViewsTabDefaultViewSectionVisible(), row.defaultView);
    EXPECT_EQ(vm->IsViewsTabViewsSectionVisible(), row.views);
    EXPECT_EQ(vm->IsViewsTabGridsSectionVisible(), row.grids);
    EXPECT_EQ(vm->ShouldLoadViewsTabSection(VM::Section::Grids), row.grids);
    EXPECT_EQ(vm->EditorPageViewModel(), page);
  }

  std::vector<int> orientations;
  for (const auto& option : flyout->ViewOrientationOptions()) orientations.push_back(static_cast<int>(option.Orientation()));
  EXPECT_EQ(orientations, (std::vector<int>{0, 1, 2, 3, 5, 4}));
  EXPECT_EQ(flyout->ViewOrientationOptions()[4].ToString(),
            ModelCore::Localization::LocalizedString("Overlay.OrientationCubeMenu.ViewsMenu.Views.right"));
  ASSERT_EQ(flyout->GridPositionOptions().size(), 3u);
  const auto& zx = flyout->GridPositionOptions()[2];
  EXPECT_EQ(zx.GridPlane(), BasePlane::ZX);
  EXPECT_EQ(zx.Name(), ModelCore::Localization::LocalizedString("Overlay.OrientationCubeMenu.ViewsMenu.PlaceGrid.zx"));
  EXPECT_EQ(zx.ImageConfiguration().ImageKey(), "viewMenu_gridZX");
  EXPECT_EQ(zx.ImageConfiguration().ImageType(), Foundation::EnumImageType::DarkLight);
  ASSERT_EQ(flyout->SpaceMouseCameraOptions().size(), 2u);
  EXPECT_EQ(flyout->SpaceMouseCameraOptions()[1].NavigationMode(), SpaceMouseNavigationMode::Camera);
  ASSERT_EQ(flyout->ZebraStripeDirectionOptions().size(), 2u);
  EXPECT_EQ(flyout->ZebraStripeDirectionOptions()[0].Direction(), VM::ZebraStripeDirection::Horizontal);
}

// A subscription catches up at once with the page's zebra state and the editor's hidden edges, and
// with the camera when it answers; then it follows the component until its matching unsubscribe.
// Subscriptions nest; an answer that comes after the flyout is gone finds nothing.
TEST_F(ViewsFlyoutTest, SubscribingCatchesUpAndFollowsUntilUnsubscribed) {
  store->PerformActionOfCommand(CommandType::CommandType_ToggleShowHiddenEdges);
  modelEditor->GetCameraController()->SetFOV(60);
  modelEditor->GetCameraController()->SetTwoFingerRotation(true);
  page->zebra = true;
  page->horizontal = true;
  Settle();
  EXPECT_TRUE(Heard().empty()) << "not subscribed";
  ASSERT_TRUE(view->HiddenEdgesVisibility());
  Sent();

  flyout->SubscribeToEvents();
  EXPECT_EQ(Heard(), (Names{"ShowZebra", "IsZebraDirectionHorizontal", "HiddenEdgesVisibility"}));
  EXPECT_TRUE(flyout->ShowZebra());
  EXPECT_TRUE(flyout->IsZebraDirectionHorizontal());
  EXPECT_TRUE(flyout->HiddenEdgesVisibility());
  EXPECT_EQ(flyout->Fov(), 0) << "the camera answers later";
  Settle();
  EXPECT_EQ(Heard(), (Names{"Fov", "IsTwoFingerRotationAllowed"}));
  EXPECT_EQ(flyout->Fov(), 60);
  EXPECT_TRUE(flyout->IsTwoFingerRotationAllowed());
  EXPECT_TRUE(Sent().empty()) << "catching up sends nothing";

  // The component's reports.
  modelEditor->GetCameraController()->SetFOV(75);
  view->SetHiddenEdgesVisibility(false);
  view->SetCurvatureVisualization(true, false);
  view->SetTwoFingerRotation(false);
  EXPECT_EQ(Heard(), (Names{"Fov", "HiddenEdgesVisibility", "ShowZebra", "IsZebraDirectionHorizontal",
                            "IsTwoFingerRotationAllowed"}))
      << "a curvature report moves no selected direction";
  EXPECT_EQ(flyout->Fov(), 75);
  EXPECT_FALSE(flyout->HiddenEdgesVisibility());
  EXPECT_TRUE(flyout->ShowZebra());
  EXPECT_FALSE(flyout->IsZebraDirectionHorizontal());
  EXPECT_FALSE(flyout->IsTwoFingerRotationAllowed());

  flyout->SubscribeToEvents();  // a second view
  Settle();
  Heard();
  flyout->UnsubscribeFromEvents();
  modelEditor->GetCameraController()->SetFOV(80);
  EXPECT_EQ(Heard(), Names{"Fov"}) << "the first view still follows";
  flyout->UnsubscribeFromEvents();
  flyout->UnsubscribeFromEvents();  // one too many does not go below none
  modelEditor->GetCameraController()->SetFOV(90);
  view->SetHiddenEdgesVisibility(true);
  view->SetCurvatureVisualization(true, true);
  view->SetTwoFingerRotation(true);
  Settle();
  EXPECT_TRUE(Heard().empty());
  EXPECT_EQ(flyout->Fov(), 80) << "the values of the last subscription stay";

  flyout->SubscribeToEvents();
  log.subscriptions.clear();
  flyout.reset();
  Settle();  // the camera's answers find the flyout gone
}

// The switches the component keeps as toggles are sent only on a real change, and the component's
// report of the new state sends nothing back; direction and two-finger rotation are set outright.
TEST_F(ViewsFlyoutTest, AToggleIsSentOnlyOnARealChange) {
  flyout->SubscribeToEvents();
  Settle();
  Sent();
  struct Row {
    const char* name;
    std::function<bool()> get;
    std::function<void(bool)> set;
    std::function<bool()> component;
    CommandType command;
  };
  auto& f = *flyout;
  const Row rows[] = {
      {"hidden edges", [&] { return f.HiddenEdgesVisibility(); }, [&](bool v) { f.SetHiddenEdgesVisibility(v); },
       [&] { return view->HiddenEdgesVisibility(); }, CommandType::CommandType_ToggleShowHiddenEdges},
      {"zebra", [&] { return f.ShowZebra(); }, [&](bool v) { f.SetShowZebra(v); },
       [&] { return view->IsCurvatureVisualizationEnabled(); }, CommandType::CommandType_ToggleShowZebra},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.set(false);
    EXPECT_TRUE(Sent().empty()) << "the value it holds";
    row.set(true);
    EXPECT_EQ(Sent(), std::vector{row.command});
    EXPECT_TRUE(row.get());
    Settle();
    EXPECT_TRUE(row.component());
    EXPECT_TRUE(Sent().empty()) << "the report sends nothing back";
    row.set(true);
    EXPECT_TRUE(Sent().empty());
    row.set(false);
    EXPECT_EQ(Sent(), std::vector{row.command});
    Settle();
    EXPECT_FALSE(row.component());
  }

  f.SetShowZebra(true);
  Settle();
  Heard();
  f.SetSelectedZebraStripeDirection(f.ZebraStripeDirectionOptions()[0]);
  Settle();
  EXPECT_TRUE(view->IsCurvatureVisualizationHorizontal());
  EXPECT_TRUE(view->IsCurvatureVisualizationEnabled()) << "the stripes stay on";
  EXPECT_EQ(f.SelectedZebraStripeDirection().Direction(), VM::ZebraStripeDirection::Horizontal);
  f.SetSelectedZebraStripeDirection(std::nullopt);
  f.SetSelectedZebraStripeDirection(f.ZebraStripeDirectionOptions()[0]);
  EXPECT_EQ(Heard(), (Names{"IsZebraDirectionHorizontal", "ShowZebra", "IsZebraDirectionHorizontal"}))
      << "its own change, then the component's report; no option and the same option change nothing";
  f.SetIsZebraDirectionHorizontal(false);
  Settle();
  EXPECT_FALSE(view->IsCurvatureVisualizationHorizontal());
  EXPECT_EQ(f.SelectedZebraStripeDirection().Direction(), VM::ZebraStripeDirection::Vertical);

  Sent();
  int twoFingerChanges = 0;
  auto counted = view->TwoFingerRotationChanged.Subscribe([&](bool) { ++twoFingerChanges; });
  f.SetIsTwoFingerRotationAllowed(true);
  EXPECT_TRUE(view->IsTwoFingerRotationAllowed());
  f.SetIsTwoFingerRotationAllowed(true);
  EXPECT_EQ(twoFingerChanges, 1);
  EXPECT_TRUE(Sent().empty()) << "no command for these";
}

// The slider's value is rounded to a whole number; the camera hears only a change of it, and a
// value that is no number is ignored.
TEST_F(ViewsFlyoutTest, FovRoundsAndTheCameraHearsOnlyAChange) {
  flyout->SubscribeToEvents();
  Settle();
  Heard();
  int cameraChanges = 0;
  auto counted = view->FieldOfViewChanged.Subscribe([&](int) { ++cameraChanges; });
  struct Row {
    double value;
    int stored;
    int changes;  // of the camera, so far
  };
  const Row rows[] = {{44.6, 45, 0}, {45.4, 45, 0}, {59.5, 60, 1}, {60.2, 60, 1}, {NAN, 60, 1}, {INFINITY, 60, 1}, {30.49, 30, 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    flyout->SetFov(row.value);
    EXPECT_EQ(flyout->Fov(), row.stored);
    EXPECT_EQ(view->FieldOfView(), row.stored);
    EXPECT_EQ(cameraChanges, row.changes);
  }
  // 45 was the camera's own value already; the two changes raised "Fov" once each, the camera's
  // report of them nothing more.
  EXPECT_EQ(log.Count("Fov"), 2);
}

// Writes and applies the kernel preference every time; the analytics event only for a change.
TEST_F(ViewsFlyoutTest, ShowRadiusAnnotationsOnlyAppliesAlwaysAndTracksOnlyAChange) {
  ASSERT_FALSE(flyout->ShowRadiusAnnotationsOnly());
  flyout->SetShowRadiusAnnotationsOnly(true);
  EXPECT_TRUE(flyout->ShowRadiusAnnotationsOnly());
  EXPECT_TRUE(modelEditor->IsKernelPreferenceEnabled(Preference::ShowRadiusOnly));
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].Name(), "circular_annotation_preference_changed");
  EXPECT_EQ(Analytics::Testing::TextOf(analytics->events[0], "changed_from"), "preferences");

  modelEditor->SetKernelPreference(Preference::ShowRadiusOnly, false);  // the editor's copy drifted
  flyout->SetShowRadiusAnnotationsOnly(true);
  EXPECT_TRUE(modelEditor->IsKernelPreferenceEnabled(Preference::ShowRadiusOnly)) << "applied again";
  EXPECT_EQ(analytics->events.size(), 1u) << "no change, no event";
  flyout->SetShowRadiusAnnotationsOnly(false);
  EXPECT_FALSE(modelEditor->IsKernelPreferenceEnabled(Preference::ShowRadiusOnly));
  EXPECT_EQ(analytics->events.size(), 2u);
  EXPECT_TRUE(Heard().empty()) << "no notification of its own";
}

// The 3D mouse's settings go to the component, which keeps them where the preferences read them;
// the same value again does nothing, and only switching the level on aligns the camera.
TEST_F(ViewsFlyoutTest, SpaceMouseSettingsGoToTheComponentOnAChange) {
  int aligned = 0;
  auto counted = view->AlignToGridPlaneRequested.Subscribe([&](bool animated) { aligned += animated ? 1 : 100; });
  flyout->SetSpaceMouseNavigationMode(SpaceMouseNavigationMode::Object);
  flyout->SetSpaceMouseKeepHorizonLevel(false);
  EXPECT_TRUE(Heard().empty());

  flyout->SetSpaceMouseNavigationMode(SpaceMouseNavigationMode::Camera);
  EXPECT_EQ(UserPreferences::SpaceMouseNavigationMode(), SpaceMouseNavigationMode::Camera);
  EXPECT_EQ(flyout->SpaceMouseNavigationMode(), SpaceMouseNavigationMode::Camera);
  flyout->SetSpaceMouseNavigationMode(SpaceMouseNavigationMode::Camera);
  EXPECT_EQ(Heard(), Names{"SpaceMouseNavigationMode"});

  flyout->SetSpaceMouseKeepHorizonLevel(true);
  EXPECT_TRUE(UserPreferences::SpaceMouseKeepHorizonLevel());
  EXPECT_EQ(aligned, 1);
  flyout->SetSpaceMouseKeepHorizonLevel(true);
  EXPECT_EQ(aligned, 1) << "already on";
  flyout->SetSpaceMouseKeepHorizonLevel(false);
  EXPECT_FALSE(flyout->KeepHorizonLevel());
  EXPECT_EQ(aligned, 1) << "switching off does not align";
  EXPECT_EQ(Heard(), (Names{"KeepHorizonLevel", "KeepHorizonLevel"}));
}

// The views page's buttons: the default view's command, the grid's plane, the view kept at the end
// of a slider drag; an orientation that has no command does nothing.
TEST_F(ViewsFlyoutTest, ViewsPageChoicesReachTheComponent) {
  Sent();
  flyout->ResetToDefaultView();
  EXPECT_EQ(Sent(), std::vector{CommandType::CommandType_DefaultView});
  flyout->SetGridPlane(BasePlane::YZ);
  Settle();
  EXPECT_EQ(view->GridPlane(), BasePlane::YZ);

  for (const auto& option : flyout->ViewOrientationOptions()) {
    SCOPED_TRACE(option.ToString());
    const auto command = ModelCore::ConversionHelpers::ViewOrientationToCommand(option.Orientation());
    flyout->SetView(option.Orientation());
    EXPECT_EQ(Sent(), command ? std::vector{*command} : std::vector<CommandType>{});
  }

  modelEditor->GetCameraController()->SetFOV(33);
  flyout->OnAppearanceSettingManipulationCompleted();
  EXPECT_EQ(ModelCore::UserDefaults::GetInt("viewState.fieldOfView"), 33);
}

}  // namespace
}  // namespace Korvane::Testing
