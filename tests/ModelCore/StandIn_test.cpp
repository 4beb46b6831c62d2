/*
 * Exercises the application-facing side of the model core: remembered settings, events and
 * completion callbacks, context menus, editor defaults, remote values, service addresses and data
 * about the machine. The tests run on a shared fixture that supplies a home directory, a simulated
 * relaunch and a dispatcher run by hand. Once InitUIDispatcher has been called, the application
 * interface's callbacks wait for RunUntilIdle, so checks stand on both sides of that call. Static
 * handlers and environment variables are process-wide, so the order of steps inside a test
 * matters.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/utsname.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>

#include "ModelCore/KorvaAppInterface.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTModelEditor.h"
#include "ModelCore/MTProjectStorage.h"
#include "ModelCore/MTSpaceMouseHandler.h"
#include "ModelCore/MTSync.h"
#include "ModelCore/MTSystemInfo.h"
#include "ModelCore/MTUserManagement.h"
#include "ModelCore/Preferences.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

using namespace ModelCore;

namespace {

using StandInTest = ModelCoreTest;

TEST_F(StandInTest, RecentPensPersistAcrossLaunches) {
  MTKorvaAppConfig::Init();
  auto pens = MTKorvaAppConfig::GetInstance()->GetSketchPenHandler();
  EXPECT_EQ(pens->GetRecentMultiOptionPen(MultiOptionSketchPenType::Curve), SketchPen::CurveAutomaticPen);
  EXPECT_EQ(pens->GetRecentMultiOptionPen(MultiOptionSketchPenType::Polygon), SketchPen::PolygonPentagonPen);
  EXPECT_EQ(pens->GetRecentMultiOptionPen(MultiOptionSketchPenType::Rectangle), SketchPen::RectangleDiagonalPen);
  EXPECT_EQ(pens->GetRecentMultiOptionPen(MultiOptionSketchPenType::Spline), SketchPen::SplineFitPen);

  // Two of the four kinds are changed. Curve is left alone and read again after the relaunch, to
  // show that storing one kind does not disturb another.
  pens->SetRecentMultiOptionPen(MultiOptionSketchPenType::Polygon, SketchPen::PolygonOctagonPen);
  pens->SetRecentMultiOptionPen(MultiOptionSketchPenType::Spline, SketchPen::SplineControlPen);
  Relaunch();
  MTKorvaAppConfig::Init();
  // Fetched again, so that the values are not read through a pointer obtained before the relaunch.
  pens = MTKorvaAppConfig::GetInstance()->GetSketchPenHandler();
  EXPECT_EQ(pens->GetRecentMultiOptionPen(MultiOptionSketchPenType::Polygon), SketchPen::PolygonOctagonPen);
  EXPECT_EQ(pens->GetRecentMultiOptionPen(MultiOptionSketchPenType::Spline), SketchPen::SplineControlPen);
  EXPECT_EQ(pens->GetRecentMultiOptionPen(MultiOptionSketchPenType::Curve), SketchPen::CurveAutomaticPen);
}

TEST_F(StandInTest, RecentToolModesStartAtTheFirstModeAndPersistAcrossLaunches) {
  auto modes = MTKorvaAppConfig::GetInstance()->GetRecentToolModeHandler();
  EXPECT_EQ(modes->GetRecentFilletChamferSubtype(), FilletChamferToolSubtype::Auto);
  EXPECT_EQ(modes->GetRecentOffsetMode(), OffsetToolMode::Single);
  EXPECT_EQ(modes->GetRecentPatternMode(), PatternMode::Linear);
  EXPECT_EQ(modes->GetRecentScaleMode(), ScaleToolMode::Uniform);
  EXPECT_EQ(modes->GetRecentProjectResultType(), ProjectToolResultType::ImprintedEdges);
  EXPECT_EQ(modes->GetRecentMeasureMode(), MeasureMode::TwoPointDistance);

  // Each value differs from the default checked above, so a setting that fell back to its default
  // after the relaunch would show.
  modes->SetRecentFilletChamferSubtype(FilletChamferToolSubtype::TwoDistanceChamfer);
  modes->SetRecentOffsetMode(OffsetToolMode::Loop);
  modes->SetRecentPatternMode(PatternMode::Circular);
  modes->SetRecentScaleMode(ScaleToolMode::NonUniform);
  modes->SetRecentProjectResultType(ProjectToolResultType::Sketches);
  modes->SetRecentMeasureMode(MeasureMode::ThreePointAngle);
  Relaunch();
  modes = MTKorvaAppConfig::GetInstance()->GetRecentToolModeHandler();
  EXPECT_EQ(modes->GetRecentFilletChamferSubtype(), FilletChamferToolSubtype::TwoDistanceChamfer);
  EXPECT_EQ(modes->GetRecentOffsetMode(), OffsetToolMode::Loop);
  EXPECT_EQ(modes->GetRecentPatternMode(), PatternMode::Circular);
  EXPECT_EQ(modes->GetRecentScaleMode(), ScaleToolMode::NonUniform);
  EXPECT_EQ(modes->GetRecentProjectResultType(), ProjectToolResultType::Sketches);
  EXPECT_EQ(modes->GetRecentMeasureMode(), MeasureMode::ThreePointAngle);
}

TEST_F(StandInTest, EditorSettingsAndCommandStoreRemember) {
  auto config = MTKorvaAppConfig::GetInstance();
  // Whether a mode was ever set can be asked apart from the mode itself, which tells a default
  // from a choice.
  EXPECT_FALSE(config->GetEditorSettings()->SideMenuLabelVisibilityModeHasBeenSet());
  EXPECT_FALSE(config->GetCommandStore()->GetShouldSingleKeysTriggerHotkeys());
  config->GetEditorSettings()->SetSideMenuLabelVisibilityMode(SideMenuLabelVisibilityMode::Hovered);
  config->GetCommandStore()->SetShouldSingleKeysTriggerHotkeys(true);
  Relaunch();
  config = MTKorvaAppConfig::GetInstance();
  EXPECT_TRUE(config->GetEditorSettings()->SideMenuLabelVisibilityModeHasBeenSet());
  EXPECT_EQ(config->GetEditorSettings()->GetSideMenuLabelVisibilityMode(), SideMenuLabelVisibilityMode::Hovered);
  EXPECT_TRUE(config->GetCommandStore()->GetShouldSingleKeysTriggerHotkeys());
}

TEST_F(StandInTest, CompletionsAndEventsUseTheUIDispatcherOnceItIsKnown) {
  auto app = std::make_shared<KorvaAppInterface>();
  int done = 0;
  app->SetTheme(true, [&] { ++done; });
  EXPECT_EQ(done, 1);  // no UI dispatcher yet: at once

  // From here on the same calls only queue their callbacks, which is why done stays 1 and nothing
  // is raised until the queue runs.
  MTAsyncQueue::InitUIDispatcher();
  std::vector<InputType> raised;
  auto subscription = app->InputTypeChanged.Subscribe([&](InputType t) { raised.push_back(t); });
  app->SetTheme(false, [&] { ++done; });
  app->OnCanvasInput(InputType::Touch);
  // Recorded as the last input but not raised: afterwards LastInputType is Mouse while raised
  // holds just Touch.
  app->NewInputTypeDetected(InputType::Mouse);  // the application's own input is not echoed
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(raised.empty());

  _dispatcher->RunUntilIdle();
  EXPECT_EQ(done, 2);
  EXPECT_EQ(raised, std::vector<InputType>{InputType::Touch});
  EXPECT_EQ(app->IsDarkTheme(), false);
  EXPECT_EQ(app->LastInputType(), InputType::Mouse);
}

TEST_F(StandInTest, ACanvasRightClickAsksForAContextMenuOfBlocksAtThatPoint) {
  MTAsyncQueue::InitUIDispatcher();
  auto app = std::make_shared<KorvaAppInterface>();
  std::vector<MTContextMenuRequestedArgs> requests;
  auto subscription = app->ContextMenuRequested.Subscribe([&](const MTContextMenuRequestedArgs& a) { requests.push_back(a); });
  app->OnCanvasContextMenu(Korvane::Platform::AppModel::Point{12, 34});
  app->OnCanvasContextMenu(std::nullopt);  // the context-menu key
  EXPECT_TRUE(requests.empty());
  _dispatcher->RunUntilIdle();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].ClickPos, (Korvane::Platform::AppModel::Point{12, 34}));
  EXPECT_EQ(requests[1].ClickPos, std::nullopt);
  for (const auto& request : requests) {
    ASSERT_FALSE(request.Blocks.empty());
    EXPECT_EQ(request.Blocks.back().Items.back().commandType, CommandType::CommandType_ShowCommandSearch);
    EXPECT_EQ(request.PickedBodyPartID, std::nullopt);
  }
}

// The commands offered follow the part under the click; what cannot be performed now is left out.
TEST_F(StandInTest, TheContextMenuOffersTheCommandsOfThePickedPartAndTheViewsToggles) {
  // Set for the whole process, so it is removed again at the end of the test.
  setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
  MTCommandStore store;
  bool designOpen = true;
  // designOpen is captured by reference, so changing it later changes what this source reports on
  // its next call.
  store.SetConditionsSource([&] {
    return MTCommandConditions{.DesignOpen = designOpen, .HasSelection = designOpen, .CanUndo = true, .CanRedo = true};
  });
  store.SetToggleState("ShowHiddenEdges", true);
  // Turns a menu into lists of names, one list per block, so that the blocks, their order and
  // their items can be compared in one go. An item whose State is set gets a star.
  const auto commands = [&](std::optional<MTBodyPartKind> picked) {
    std::vector<std::vector<std::string>> out;
    for (const auto& block : store.ContextMenuBlocks(picked)) {
      out.emplace_back();
      for (const auto& item : block.Items) {
        EXPECT_FALSE(item.Name.empty());
        // Drops the 12 characters of the prefix CommandType_, so CommandType_Undo becomes Undo. A
        // name shorter than that would make substr throw.
        out.back().push_back(store.GetEnumNameOfCommandType(item.commandType).substr(12) + (item.State ? "*" : ""));
      }
    }
    return out;
  };
  using Menu = std::vector<std::vector<std::string>>;
  const std::vector<std::string> view = {"ToggleShowHiddenEdges*", "ToggleSectionView", "ToggleSnappingSnapToGrid"};
  const std::vector<std::string> tail = {"Undo", "Redo"};
  EXPECT_EQ(commands(MTBodyPartKind::Face),
            (Menu{{"ToolExtrude", "ToolOffsetFace", "ToolMeasure", "ToolTranslate", "IsolateSelection", "Delete"}, view, tail,
                  {"ShowCommandSearch"}}));
  EXPECT_EQ(commands(MTBodyPartKind::Edge)[0],
            (std::vector<std::string>{"ToolFilletChamferAuto", "ToolMeasure", "ToolTranslate", "IsolateSelection", "Delete"}));
  // With no part picked the first block is missing altogether, not present and empty.
  EXPECT_EQ(commands(std::nullopt), (Menu{view, tail, {"ShowCommandSearch"}}));
  // With the design closed and nothing selected, a rule is checked and not a fixed list: whatever
  // is still offered must be performable.
  designOpen = false;
  for (const auto& block : store.ContextMenuBlocks(MTBodyPartKind::Face))
    for (const auto& item : block.Items) EXPECT_TRUE(store.CanPerform(item.commandType));
  unsetenv("KORVANE_ASSETS");
}

TEST_F(StandInTest, RenderPanelFacingStateRaisesOnlyOnChange) {
  MTAsyncQueue::InitUIDispatcher();
  auto app = std::make_shared<KorvaAppInterface>();
  std::vector<bool> themes, interacting;
  std::vector<std::pair<double, double>> offsets;
  auto themed = app->ThemeChanged.Subscribe([&](bool dark) { themes.push_back(dark); });
  auto moved = app->OrientationCubeOffsetChanged.Subscribe([&](double x, double y) { offsets.emplace_back(x, y); });
  auto dragged = app->UserInteractivityChanged.Subscribe([&](bool on) { interacting.push_back(on); });
  // The repeated call carries the same value and must raise nothing. A null callback is accepted.
  app->SetTheme(true, nullptr);
  app->SetTheme(true, nullptr);
  app->SetOrientationCubeOffset(-52, 0);
  app->SetOrientationCubeOffset(-52, 0);
  app->OnUserInteractivityChanged(true);
  app->OnUserInteractivityChanged(false);
  EXPECT_TRUE(interacting.empty());  // posted to the UI thread
  _dispatcher->RunUntilIdle();
  EXPECT_EQ(themes, std::vector<bool>{true});
  EXPECT_EQ(offsets, (std::vector<std::pair<double, double>>{{-52, 0}}));
  EXPECT_EQ(interacting, (std::vector<bool>{true, false}));

  MTModelEditor editor;
  auto camera = editor.GetCameraController();
  ASSERT_NE(camera, nullptr);
  // Each call must return the same controller, or a subscriber and a later setter could be talking
  // to different objects.
  EXPECT_EQ(editor.GetCameraController(), camera);
  std::vector<std::pair<double, bool>> shifts;
  auto shifted = camera->HorizontalShiftChanged.Subscribe([&](double s, bool a) { shifts.emplace_back(s, a); });
  // Only the distance counts as a change: 120 with the other flag raises nothing, while the return
  // to 0 does. These events arrive without running the dispatcher.
  camera->SetHorizontalShift(120, true);
  camera->SetHorizontalShift(120, false);
  camera->SetHorizontalShift(0, false);
  EXPECT_EQ(shifts, (std::vector<std::pair<double, bool>>{{120, true}, {0, false}}));
  EXPECT_EQ(camera->GetHorizontalShift(), 0);
}

TEST_F(StandInTest, EventPostedForAnInterfaceThatIsGoneIsDropped) {
  MTAsyncQueue::InitUIDispatcher();
  auto app = std::make_shared<KorvaAppInterface>();
  app->OnCanvasInput(InputType::Pencil);
  // The event is already queued when its sender is destroyed, so running the queue has to cope
  // with an object that no longer exists.
  app.reset();
  EXPECT_NO_FATAL_FAILURE(_dispatcher->RunUntilIdle());
}

TEST_F(StandInTest, CommitHashIsTheBuildsCommit) {
  // Built from a checkout, the build carries the commit it was built from.
  std::string head;
  // HEAD is read when the test runs, so the build and the checkout have to be at the same commit.
  // The quotes keep a path with spaces in one argument, and git's error text is discarded, leaving
  // head empty on failure.
  if (FILE* git = popen("git -C '" KORVANE_SOURCE_DIR "' rev-parse HEAD 2>/dev/null", "r")) {
    char line[128] = {};
    if (fgets(line, sizeof line, git)) head = line;
    pclose(git);
  }
  while (!head.empty() && std::isspace(static_cast<unsigned char>(head.back()))) head.pop_back();
  EXPECT_EQ(KorvaAppInterface::GetGitCommitHash(), head.empty() ? "unknown" : head);
}
TEST_F(StandInTest, ModelEditorUsesWhatItIsGivenAndFallsBackToDefaults) {
  MTModelEditor editor;
  editor.SetKernelPreference(Preference::ShowRadiusOnly, true);
  // Set to the opposite of its default, so the reset below has something visible to undo.
  editor.SetKernelPreference(Preference::AutoConstraints, !Preferences::DefaultValue(Preference::AutoConstraints));
  EXPECT_TRUE(editor.IsKernelPreferenceEnabled(Preference::ShowRadiusOnly));
  editor.ResetKernelPreferences();
  for (const auto& member : Korvane::EnumInfo<Preference>::Members)
    EXPECT_EQ(editor.IsKernelPreferenceEnabled(member.value), Preferences::DefaultValue(member.value)) << member.name;

  // Dereferencing into auto makes a copy, so flipping the field leaves the default itself
  // unchanged for the comparison after the reset.
  auto config = *editor.GetDefaultSnapshotConfig();
  config.collectMetrics = !config.collectMetrics;
  editor.SetSnapshotConfig(config);
  EXPECT_EQ(editor.SnapshotConfig(), config);
  editor.ResetSnapshotConfig();
  EXPECT_EQ(editor.SnapshotConfig(), *editor.GetDefaultSnapshotConfig());

  auto palette = editor.GetColorPaletteManager();
  palette->SetColorAtIndex(Color{0xFF, 1, 2, 3}, 0);
  // Valid slots run from 0 to kSlotCount - 1. This write must leave slot 0 alone, and reading the
  // same index gives no value.
  palette->SetColorAtIndex(Color{0xFF, 4, 5, 6}, MTColorPaletteManager::kSlotCount);  // outside: ignored
  EXPECT_EQ(palette->GetColorAtIndex(0), (Color{0xFF, 1, 2, 3}));
  EXPECT_FALSE(palette->GetColorAtIndex(MTColorPaletteManager::kSlotCount).has_value());
}

TEST_F(StandInTest, RemoteConfigurationKeepsEarlyIdentitiesAndOverrides) {
  // Both identities arrive before initialization and must survive it. The state is static, so the
  // handler has to be uninitialized when this test starts.
  MTRemoteConfigurationHandler::UpdateTrackingID("TRACK");
  MTRemoteConfigurationHandler::UpdateUserID("user");
  EXPECT_FALSE(MTRemoteConfigurationHandler::IsInitialized());
  MTRemoteConfigurationHandler::InitWithFakeEndpoint("5.3.1.0", "");
  EXPECT_TRUE(MTRemoteConfigurationHandler::IsInitialized());
  EXPECT_TRUE(MTRemoteConfigurationHandler::UsesFakeEndpoint());
  EXPECT_EQ(MTRemoteConfigurationHandler::TrackingID(), "TRACK");
  EXPECT_EQ(MTRemoteConfigurationHandler::UserID(), "user");
  MTRemoteConfigurationHandler::ResetUserID();
  EXPECT_FALSE(MTRemoteConfigurationHandler::UserID().has_value());

  const auto id = RemoteConfigurationID::AppTest_ABC;
  MTRemoteConfigurationHandler::SetOverrideValue(id, 2);
  EXPECT_EQ(MTRemoteConfigurationHandler::GetValue(id), 2);
  // Only the overridden entry may report an override; for the others has_value() must be false.
  for (const auto& configuration : MTRemoteConfigurationHandler::GetAllRemoteConfigurations())
    EXPECT_EQ(configuration.OverrideValue.has_value(), configuration.ConfigID == id);
  MTRemoteConfigurationHandler::ResetOverrideValue(id);
  EXPECT_EQ(MTRemoteConfigurationHandler::GetValue(id), 0);
}

TEST_F(StandInTest, ServiceAddressesComeFromConfiguration) {
  // Nothing configured: no address at all, neither one built into the code nor one on this machine.
  setenv("KORVANE_ASSETS", _home->Path().c_str(), 1);
  // Home holds no configuration file yet, so even the local environment must come back as a
  // default-constructed config.
  EXPECT_EQ(MTUserManagement::Config(ServiceEnvironment::Prod), MTUserManagementConfig{});
  EXPECT_EQ(MTUserManagement::Config(ServiceEnvironment::Local), MTUserManagementConfig{});

  // Mixes usable and unusable values: Beta has a plain http address, and Local a number in place
  // of text. Each value is judged by itself, so one rejected entry does not cost its neighbour.
  WriteFile("config/service-environments.json",
            R"({"stage": {"umsApiUrl": "https://ums.stage.test", "accountPageUrl": "https://account.stage.test"},)"
            R"( "beta": {"umsApiUrl": "http://ums.beta.test", "accountPageUrl": "https://account.beta.test"},)"
            R"( "local": {"umsApiUrl": "http://127.0.0.1:8080", "accountPageUrl": 3000}})");
  auto stage = MTUserManagement::Config(ServiceEnvironment::Stage);
  EXPECT_EQ(stage.UmsApiUrl, "https://ums.stage.test");
  EXPECT_EQ(stage.AccountPageUrl, "https://account.stage.test");
  EXPECT_EQ(stage.CrashedWorkspaceApiUrl, "");
  // Plain http from the file only for the local environments.
  auto beta = MTUserManagement::Config(ServiceEnvironment::Beta);
  EXPECT_EQ(beta.UmsApiUrl, "");
  EXPECT_EQ(beta.AccountPageUrl, "https://account.beta.test");
  auto local = MTUserManagement::Config(ServiceEnvironment::Local);
  EXPECT_EQ(local.UmsApiUrl, "http://127.0.0.1:8080");
  EXPECT_EQ(local.AccountPageUrl, "");  // not a text

  // A variable is an explicit choice, plain http included, and wins over the file.
  setenv("KORVANE_STAGE_UMS_API_URL", "https://ums.override.test", 1);
  // The file's http address for Beta was refused above, yet the same scheme is taken from a
  // variable.
  setenv("KORVANE_BETA_UMS_API_URL", "http://127.0.0.1:9000", 1);
  EXPECT_EQ(MTUserManagement::Config(ServiceEnvironment::Stage).UmsApiUrl, "https://ums.override.test");
  EXPECT_EQ(MTUserManagement::Config(ServiceEnvironment::Beta).UmsApiUrl, "http://127.0.0.1:9000");
  setenv("KORVANE_LOCAL_SYNC_API_URL", "http://127.0.0.1:9000/sync/v1", 1);
  EXPECT_EQ(MTUserManagement::Config(ServiceEnvironment::Local).SyncApiUrl, "http://127.0.0.1:9000/sync/v1");
  // The variable's name carries both environment and service, so Beta has no sync address although
  // Local has one.
  EXPECT_EQ(MTUserManagement::Config(ServiceEnvironment::Beta).SyncApiUrl, "");
  // These have to go before the last check: a remaining Stage variable would win over the broken
  // file and hide its effect.
  unsetenv("KORVANE_STAGE_UMS_API_URL");
  unsetenv("KORVANE_BETA_UMS_API_URL");
  unsetenv("KORVANE_LOCAL_SYNC_API_URL");

  // Unparsable text yields no address and no exception. The Stage address read earlier is gone
  // too, so values from the previous file are not kept.
  WriteFile("config/service-environments.json", "[broken");
  EXPECT_EQ(MTUserManagement::Config(ServiceEnvironment::Stage).UmsApiUrl, "");
}

TEST_F(StandInTest, SystemInfoDescribesThisMachine) {
  utsname names{};
  ASSERT_EQ(uname(&names), 0);
  EXPECT_NE(MTSystemInfo::GetSystemVersion().find(names.release), std::string::npos) << MTSystemInfo::GetSystemVersion();
  // If the file cannot be opened, getline fails and productName stays empty.
  std::ifstream product("/sys/class/dmi/id/product_name");
  std::string productName;
  std::getline(product, productName);
  // Cuts trailing spaces: in "Model 5  " the last other character is at 6, so erasing starts at 7.
  // For an empty or all-space name the search gives npos, and npos + 1 wraps to 0, which clears
  // the string without an exception.
  productName.erase(productName.find_last_not_of(' ') + 1);
  // Machines without firmware tables (containers) have no product name.
  if (productName.empty())
    EXPECT_EQ(MTSystemInfo::GetDeviceModel(), "Unknown");
  else
    EXPECT_NE(MTSystemInfo::GetDeviceModel().find(productName), std::string::npos) << MTSystemInfo::GetDeviceModel();
}

TEST_F(StandInTest, TheComponentStartsOnceAndOffersNoSyncEngineBeforeItsStorage) {
  EXPECT_FALSE(MTKorvaAppEntryPoint::IsRunning());
  MTKorvaAppEntryPoint::Run();
  MTKorvaAppEntryPoint::Run();  // a second start changes nothing
  EXPECT_TRUE(MTKorvaAppEntryPoint::IsRunning());
  // One reset undoes both starts, so starts are not counted.
  MTKorvaAppEntryPoint::ResetForTesting();
  EXPECT_FALSE(MTKorvaAppEntryPoint::IsRunning());
  // Before the project storage is configured the component has no engine: the application then
  // brings its own inert one.
  EXPECT_EQ(MTSync::Instance(), nullptr);
}
TEST_F(StandInTest, SpaceMouseWithoutDaemonIsInert) {
  struct stat info {};
  // With a daemon present the handler could connect, and the checks below would depend on the
  // machine.
  if (stat("/var/run/spnav.sock", &info) == 0) GTEST_SKIP() << "a 3D-mouse daemon runs on this machine";
  // Clears a socket path given by the environment, so that it cannot lead to a daemon elsewhere.
  unsetenv("SPNAV_SOCKET");
  auto handler = std::make_shared<MTSpaceMouseHandler>();
  // Activity and connection are separate: activation succeeds with no daemon, while IsConnected
  // stays false.
  handler->OnActivated();
  EXPECT_TRUE(handler->IsActive());
  EXPECT_FALSE(handler->IsConnected());
  handler->OnSuspending();
  EXPECT_FALSE(handler->IsActive());
  // Resuming and then deactivating must also work without a connection and end inactive.
  handler->OnResuming();
  handler->OnDeactivated();
  EXPECT_FALSE(handler->IsActive());
}

}  // namespace
