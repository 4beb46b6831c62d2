/*
 * Presses the buttons of the overlay's side menus and feeds in selection and sketch changes, then
 * checks which menu is shown and which command the store performed. The fixture creates the
 * overlay, takes the menu system from it and makes the tool handler last. One test walks the main
 * chain as a single path, where a step starts from the menu the step before it left. The other
 * follows the selection and sketch menus, which take the primary place from the main chain while
 * they apply.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AppLogic/Overlay/ModelspaceMenuSystem.h"
#include "AppLogic/Overlay/OverlayViewModel.h"
#include "AppLogic/Overlay/SideMenus/AddMenuViewModel.h"
#include "AppLogic/Overlay/SideMenus/ToolsMenuViewModel.h"
#include "AppLogic/Overlay/SideMenus/TransformMenuViewModel.h"
#include "AppLogic/ToolControllers/ToolHandler.h"
#include "ModelCore/KorvaAppInterface.h"
#include "ModelCore/MTCommandStore.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace Korvane::Overlay {
namespace {

using ModelCore::CommandType;
using namespace SideMenus;

struct DefaultTool : ToolControllers::ToolControllerBase {
  // The type Default is what matters here: the selection's menus depend on it. The handler comes
  // in as a weak pointer, so that a tool held by the handler does not in turn keep the handler
  // alive.
  explicit DefaultTool(std::weak_ptr<ToolControllers::ToolHandler> handler)
      : ToolControllerBase(nullptr, std::move(handler), ToolControllers::ToolType::Default, nullptr,
                           ModelCore::ToolModality::Modal) {}
};

// The menu system of an overlay over the stand-in's editor controller and command store.
class ModelspaceMenuSystemTest : public ModelCoreTest {
protected:
  void SetUp() override {
    ModelCoreTest::SetUp();
    ModelCore::MTAsyncQueue::InitUIDispatcher();
    ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
    auto app = ModelCore::MTKorvaAppEntryPoint::GetKorvaAppInterface();
    controller = app->GetEditorController();
    // The cast reaches the concrete store, whose list of performed commands the tests read.
    store = std::dynamic_pointer_cast<ModelCore::MTCommandStore>(ModelCore::MTKorvaAppConfig::GetInstance()->GetCommandStore());
    overlay = OverlayViewModel::Create({}, app, {}, {}, {}, store, nullptr);
    menus = overlay->MenuSystem();
    // The editor makes the tool handler once it has made the overlay.
    handler = ToolControllers::ToolHandler::Create(controller, overlay, store);
  }
  void TearDown() override {
    // Releases what SetUp made before the shutdown, with the handler going before the overlay it
    // was created with.
    menus.reset();
    handler.reset();
    overlay.reset();
    ASSERT_TRUE(ModelCore::MTKorvaAppEntryPoint::Shutdown(std::chrono::seconds(60)));
    ModelCoreTest::TearDown();
  }

  // Serves as both lookup and type check: the result is null when the primary menu is of another
  // type. The button presses use it directly, so they rely on the right menu being shown.
  template <typename Menu>
  std::shared_ptr<Menu> Shown() const {
    return std::dynamic_pointer_cast<Menu>(menus->PrimarySideMenuViewModel());
  }
  // Empty when nothing has been performed, which lets the result be compared directly with a row's
  // optional command.
  std::optional<CommandType> LastCommand() const {
    const auto& performed = store->PerformedCommands();
    return performed.empty() ? std::nullopt : std::optional(performed.back().Command);
  }

  std::shared_ptr<ModelCore::IMTEditorController> controller;
  std::shared_ptr<ModelCore::MTCommandStore> store;
  std::shared_ptr<ToolControllers::ToolHandler> handler;
  std::shared_ptr<OverlayViewModel> overlay;
  std::shared_ptr<ModelspaceMenuSystem> menus;
};

// Each button of the main chain: the menu it shows next, or the command it performs (a tool's
// command starts the tool); Close goes back to a new main menu.
TEST_F(ModelspaceMenuSystemTest, TheMainChainsButtons) {
  overlay->Init();
  auto recent = ModelCore::MTKorvaAppConfig::GetInstance()->GetRecentToolModeHandler();
  struct Row {
    const char* name;
    std::function<void()> press;
    std::optional<CommandType> performed;
    const char* shownAfter;
  };
  // These helpers look up the menu when the button is pressed, not when the table is built: the
  // add, transform and tools menus are not shown yet then, and Close replaces the main menu with a
  // new one. The button is captured by value because the parameter is gone by the time the press
  // runs.
  auto main = [&](MainMenuButtonType b) { return [&, b] { Shown<MainMenuViewModel>()->OnButtonClicked(b); }; };
  auto add = [&](AddMenuButtonType b) { return [&, b] { Shown<AddMenuViewModel>()->OnButtonClicked(b); }; };
  auto transform = [&](TransformMenuButtonType b) { return [&, b] { Shown<TransformMenuViewModel>()->OnButtonClicked(b); }; };
  auto tools = [&](ToolsMenuButtonType b) { return [&, b] { Shown<ToolsMenuViewModel>()->OnButtonClicked(b); }; };
  // The order matters. AddFile needs the menu that Add opened, and Transform needs the main menu
  // that AddClose brought back, so a row cannot be moved or removed alone.
  const std::vector<Row> rows = {
      {"Measurements", main(MainMenuButtonType::Measurements), CommandType::CommandType_ToggleMeasurements, "main"},
      {"Add", main(MainMenuButtonType::Add), std::nullopt, "add"},
      {"AddFile", add(AddMenuButtonType::File), CommandType::CommandType_ImportFile, "add"},
      {"AddImage", add(AddMenuButtonType::Image), CommandType::CommandType_ImportImage, "add"},
      {"AddText", add(AddMenuButtonType::Text), CommandType::CommandType_ToolText, "add"},
      {"AddAxis", add(AddMenuButtonType::ConstructionAxis), CommandType::CommandType_ToolConGeomAddAxis2Points, "add"},
      {"AddClose", add(AddMenuButtonType::Close), std::nullopt, "main"},
      {"Transform", main(MainMenuButtonType::Transform), std::nullopt, "transform"},
      {"PatternLinear", transform(TransformMenuButtonType::Pattern), CommandType::CommandType_ToolPatternLinear, "transform"},
      {"PatternCircular", [&] {
         // The Pattern button follows the most recent mode. PatternLinear presses the same button
         // and expects the linear tool, so it has to stay ahead of this change.
         recent->SetRecentPatternMode(ModelCore::PatternMode::Circular);
         Shown<TransformMenuViewModel>()->OnButtonClicked(TransformMenuButtonType::Pattern);
       }, CommandType::CommandType_ToolPatternCircular, "transform"},
      {"Mirror", transform(TransformMenuButtonType::Mirror), CommandType::CommandType_ToolMirror, "transform"},
      {"TransformClose", transform(TransformMenuButtonType::Close), std::nullopt, "main"},
      {"Tools", main(MainMenuButtonType::Tools), std::nullopt, "tools"},
      {"Fillet", tools(ToolsMenuButtonType::FilletChamfer), CommandType::CommandType_ToolFilletChamferAuto, "tools"},
      {"Project", tools(ToolsMenuButtonType::Project), CommandType::CommandType_ToolProjectCycleMode, "tools"},
      {"Visualization", tools(ToolsMenuButtonType::Visualization), CommandType::CommandType_ToolVisualization, "tools"},
      {"ToolsClose", tools(ToolsMenuButtonType::Close), std::nullopt, "main"},
  };
  // Tries the known menu types in turn. Any other menu, or none, gives "other", which matches no
  // row and so fails the check.
  auto shownName = [&]() -> std::string {
    if (Shown<MainMenuViewModel>()) return "main";
    if (Shown<AddMenuViewModel>()) return "add";
    if (Shown<TransformMenuViewModel>()) return "transform";
    if (Shown<ToolsMenuViewModel>()) return "tools";
    return "other";
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Taken before the press, so that the command count and the menu object can be compared across
    // it.
    const auto before = store->PerformedCommands().size();
    const auto menuBefore = menus->PrimarySideMenuViewModel();
    row.press();
    if (row.performed) {
      // Exactly one more command must have been performed. Without this check a press that did
      // nothing could pass on the strength of an equal command from earlier.
      ASSERT_EQ(store->PerformedCommands().size(), before + 1);
      EXPECT_EQ(LastCommand(), row.performed);
      // The same object must remain, not just the same type: performing a command does not rebuild
      // the menu.
      EXPECT_EQ(menus->PrimarySideMenuViewModel(), menuBefore);
    } else {
      EXPECT_EQ(store->PerformedCommands().size(), before);
      // Compares objects, so Close has to bring a main menu that differs from the one just left.
      EXPECT_NE(menus->PrimarySideMenuViewModel(), menuBefore) << "a new menu";
    }
    EXPECT_EQ(shownName(), row.shownAfter);
  }
  // ToolsClose has left the main menu shown. A value that matches no button must throw instead of
  // being ignored.
  EXPECT_THROW(Shown<MainMenuViewModel>()->OnButtonClicked(static_cast<MainMenuButtonType>(9)), std::invalid_argument);
}

// Sketching shows the sketch menus and keeps the new menu's header and footer; leaving it brings
// back the selection's menu when there is one, else the main chain's. The selection's menus come
// only after Init and while the default tool is the main tool.
TEST_F(ModelspaceMenuSystemTest, SketchAndSelectionMenus) {
  // The same offer is made three times: before Init, after Init without a default tool, and with
  // both in place. The first two must leave no selection menu, so each condition is tested by
  // itself.
  ModelCore::SelectionBasedTools offered;
  offered.PrimaryMainTools = ModelCore::SelectionBasedToolType::Extrude;
  menus->UpdateSelectionBasedAndActiveTools(offered, {});
  EXPECT_EQ(menus->SbiMenuVM(), nullptr) << "before Init";

  overlay->Init();
  // Kept for comparison by address once the sketch menus are shown.
  const auto header = menus->PrimaryNewSideMenuHeader(), footer = menus->PrimaryNewSideMenuFooter();
  ASSERT_TRUE(header && footer);
  menus->UpdateSelectionBasedAndActiveTools(offered, {});
  EXPECT_EQ(menus->SbiMenuVM(), nullptr) << "no default tool";

  handler->SetMainToolForTesting(std::make_shared<DefaultTool>(handler));
  // The delete behavior must reach both sketch menus although no sketch is active, so that they
  // are already right when sketching starts.
  offered.DeleteBehavior = ModelCore::DeleteSelectionBehavior::DeleteConstraints;
  menus->UpdateSelectionBasedAndActiveTools(offered, {});
  ASSERT_NE(menus->SbiMenuVM(), nullptr);
  EXPECT_EQ(menus->PrimarySideMenuViewModel(), menus->SbiMenuVM());
  EXPECT_EQ(menus->PrimaryNewSideMenuContent(), menus->SbiSideMenuContent());
  // The menu carries the whole offer, including the delete behavior set above.
  EXPECT_EQ(menus->SbiMenuVM()->Tools(), offered);
  EXPECT_TRUE(menus->SketchMenuVM()->IsDeleteConstraintsEnabled());
  EXPECT_TRUE(menus->SketchSideMenuViewModel()->IsDeleteConstraintsEnabled());

  // Nothing updates the selection between On and Off, so the menu system has to keep the
  // selection's menu while the sketch menus cover it.
  menus->OnSketchStateChanged(ModelCore::SketchState::On);
  EXPECT_EQ(menus->PrimarySideMenuViewModel(), menus->SketchMenuVM());
  EXPECT_EQ(menus->PrimaryNewSideMenuContent(), menus->SketchSideMenuViewModel());
  EXPECT_EQ(menus->PrimaryNewSideMenuHeader(), header);
  EXPECT_EQ(menus->PrimaryNewSideMenuFooter(), footer);
  menus->OnSketchStateChanged(ModelCore::SketchState::Off);
  EXPECT_EQ(menus->PrimarySideMenuViewModel(), menus->SbiMenuVM());

  // An empty offer removes the selection's menu, and with sketching off the main menu takes the
  // primary place again.
  menus->UpdateSelectionBasedAndActiveTools({}, {});
  EXPECT_EQ(menus->SbiMenuVM(), nullptr);
  EXPECT_NE(Shown<MainMenuViewModel>(), nullptr);
}

}  // namespace
}  // namespace Korvane::Overlay
