/*
 * Checks the menu content that ModelSpaceSideMenuContentViewModel::Create builds from a
 * navigation, a command store and a model editor. The tests read sections and items, click them,
 * and look where the effect landed: in the store's performed commands, the recorded navigation,
 * the breadcrumbs or the sketch handler's counter. Localization, app config, settings, input
 * detector and breadcrumb collector are process-wide, so the fixture resets or replaces them
 * before building the content and again after dropping it. Expected labels go through the same
 * localization by key, so a wrong key fails a test but a reworded text does not.
 */
#include "AppLogic/Overlay/NewSideMenu/ModelSpaceSideMenuContentViewModel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTCommandStore.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "TestSupport/MockModelEditor.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::Testing {
namespace {

using Foundation::UIAutomationTestId;
using ModelCore::CommandType;
using Overlay::Space;
using Overlay::NewSideMenu::ModelSpaceSideMenuContentViewModel;
using Overlay::NewSideMenu::SideMenuItemDescriptor;
using C = CommandType;

// Keeps the click breadcrumbs in call order; whatever else is reported falls to the null collector
// it derives from.
class RecordingCollector : public Diagnostics::NullBreadCrumbCollector {
public:
  void AddClickBreadCrumb(const std::string& name) override { clicks.push_back(name); }
  std::vector<std::string> clicks;
};

// The base gets two null pointers, and NavigateTo is overridden without calling it, so a
// navigation is only recorded. One call appends to both lists, so spaces[i] and contexts[i] belong
// together.
class RecordingNavigation : public Overlay::SpaceNavigation {
public:
  RecordingNavigation() : SpaceNavigation(nullptr, nullptr) {}
  void NavigateTo(Space space, const ModelCore::MTCommandContext& context) override {
    spaces.push_back(space);
    contexts.push_back(context);
  }
  std::vector<Space> spaces;
  std::vector<ModelCore::MTCommandContext> contexts;
};

class CountingSketchStateHandler : public ModelCore::IMTSketchStateHandler {
public:
  bool IsSketching() const override { return false; }
  void OnSketchButtonPressed() override { ++pressed; }
  int pressed = 0;
};

// NiceMock keeps gmock quiet about calls without an expectation. The sketch handler is overridden
// by hand, so each call returns the same counting object that the test reads through sketches.
class SketchingModelEditor : public ::testing::NiceMock<MockModelEditor> {
public:
  std::shared_ptr<ModelCore::IMTSketchStateHandler> GetSketchStateHandler() override { return sketches; }
  std::shared_ptr<CountingSketchStateHandler> sketches = std::make_shared<CountingSketchStateHandler>();
};

// The content over the stand-in's command store with its shipped table.
class ModelSpaceSideMenuContentTest : public ::testing::Test {
protected:
  // The assets variable is set first, so that what is loaded after the resets finds the source
  // tree's files; the last argument 1 lets it replace a value already in the environment. The
  // content comes last because it is built from the store, with collector and settings already in
  // place.
  void SetUp() override {
    setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
    ModelCore::MTAsyncQueue::Reset();
    ModelCore::Localization::Reset();
    ModelCore::MTKorvaAppConfig::ResetForTesting();
    Preferences::UserPreferences::SetLocalSettings(std::make_shared<Preferences::MockLocalApplicationSettings>());
    Input::KeyboardAndPointerInputDetector::ResetForTesting();
    Diagnostics::BreadCrumbCollector::SetInstance(crumbs);
    store = std::make_shared<ModelCore::MTCommandStore>();
    content = ModelSpaceSideMenuContentViewModel::Create(navigation, store, editor);
  }
  // The content goes first, while the collector and settings it was built with are still
  // installed; the globals then follow in the reverse order of SetUp. The async queue is not reset
  // here, so SetUp has to do it for the next test.
  void TearDown() override {
    content.reset();
    Diagnostics::BreadCrumbCollector::SetInstance(nullptr);
    Input::KeyboardAndPointerInputDetector::ResetForTesting();
    Preferences::UserPreferences::SetLocalSettings(nullptr);
    ModelCore::MTKorvaAppConfig::ResetForTesting();
    ModelCore::Localization::Reset();
    unsetenv("KORVANE_ASSETS");
  }
  static std::string L(const char* key) { return ModelCore::Localization::LocalizedString(key); }
  // Reads the commands off the children's tags in order. An untagged child still adds an entry,
  // nullopt, so an unexpected plain item shows as a mismatch instead of being skipped. Children()
  // must not be null, even for an item without a sub-menu.
  static std::vector<std::optional<CommandType>> Commands(const SideMenuItemDescriptor& item) {
    std::vector<std::optional<CommandType>> commands;
    for (const auto& child : *item.Children())
      commands.push_back(child->Tag() ? child->Tag()->As<CommandType>() : std::nullopt);
    return commands;
  }

  // Declared first, so the temporary home exists before the other members are built and outlives
  // them, since members are destroyed in reverse order.
  TemporaryHome home{"korvane-model-space-content"};
  std::shared_ptr<RecordingCollector> crumbs = std::make_shared<RecordingCollector>();
  std::shared_ptr<RecordingNavigation> navigation = std::make_shared<RecordingNavigation>();
  std::shared_ptr<SketchingModelEditor> editor = std::make_shared<SketchingModelEditor>();
  std::shared_ptr<ModelCore::MTCommandStore> store;
  std::shared_ptr<ModelSpaceSideMenuContentViewModel> content;
};

// Search, then Sketch, Add, Transform and Tools (the only section that may overflow), each
// sub-menu with its commands in order; the plain items carry no command.
TEST_F(ModelSpaceSideMenuContentTest, TheSectionsAndTheirSubMenus) {
  ASSERT_EQ(content->Sections().Count(), 2u);
  const auto& search = content->Sections().GetAt(0);
  EXPECT_FALSE(search->AllowsMoreMenu());
  EXPECT_EQ(search->Items()->GetAt(0)->Tag(), Foundation::BoxedEnum(C::CommandType_ShowCommandSearch));
  EXPECT_EQ(search->Items()->GetAt(0)->Label(), L("Overlay.MenuContent.Search"));
  const auto& menus = *content->Sections().GetAt(1);
  EXPECT_TRUE(menus.AllowsMoreMenu());

  // One expected top-level item. An empty children list is an expectation too: Sketch must have no
  // sub-menu.
  struct Row {
    std::shared_ptr<SideMenuItemDescriptor> item;
    const char* label;
    UIAutomationTestId id;
    std::vector<std::optional<CommandType>> children;
  };
  const std::vector<Row> rows = {
      {content->SketchItem(), "Overlay.MainMenu.sketch", UIAutomationTestId::MainMenu_SketchButton, {}},
      {content->AddItem(), "Overlay.MainMenu.add", UIAutomationTestId::MainMenu_AddButton,
       {C::CommandType_ToolConGeomAddAxisEdge, C::CommandType_ToolConGeomAddPlaneOffset, C::CommandType_ImportImage,
        C::CommandType_ImportFile}},
      {content->TransformItem(), "Overlay.MainMenu.transform", UIAutomationTestId::MainMenu_TransformButton,
       {C::CommandType_ToolMoveRotateAuto, C::CommandType_ToolScaleAuto, C::CommandType_ToolTranslate,
        C::CommandType_ToolPatternLinear, C::CommandType_ToolRotate, C::CommandType_ToolAlign, C::CommandType_ToolMirror}},
      {content->ToolsItem(), "Overlay.MainMenu.tools", UIAutomationTestId::MainMenu_ToolsButton,
       {C::CommandType_ToolOffsetFace, C::CommandType_ToolFilletChamferCycleMode, C::CommandType_ToolExtrude,
        C::CommandType_ToolShell, C::CommandType_ToolLoft, C::CommandType_ToolUnion, C::CommandType_ToolSubtract,
        C::CommandType_ToolIntersect, C::CommandType_ToolSplit, C::CommandType_ToolRevolve, C::CommandType_ToolSweep,
        C::CommandType_ToolReplaceFace, C::CommandType_ToolOffsetEdgeAuto, C::CommandType_ToolProjectCycleMode,
        C::CommandType_ToolVisualization}},
  };
  // The row index doubles as the item index, so the counts must agree first; a failed ASSERT ends
  // the test here instead of reading past the end.
  ASSERT_EQ(menus.Items()->Count(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.label);
    // Compared as pointers: the section and an accessor such as AddItem() must hand out the same
    // object, not two equal ones.
    EXPECT_EQ(menus.Items()->GetAt(static_cast<std::uint32_t>(i)), row.item);
    EXPECT_EQ(row.item->Label(), L(row.label));
    EXPECT_EQ(row.item->AutomationID(), row.id);
    EXPECT_FALSE(row.item->Tag());
    EXPECT_EQ(Commands(*row.item), row.children);
    for (const auto& child : *row.item->Children()) EXPECT_EQ(child->Parent(), row.item);
  }
  EXPECT_EQ(content->PatternItem()->Label(), L("Overlay.TransformSubMenu.pattern"));
  // Index 14 is the fifteenth and last child in the Tools row, ToolVisualization.
  EXPECT_EQ(content->ToolsItem()->Children()->GetAt(14)->AutomationID(), UIAutomationTestId::MainMenu_VisualizationButton);
  EXPECT_EQ(content->SelectedItem(), nullptr);
}

// A tap opens a sub-menu; activating the content again closes it and points the pattern item at
// the pattern mode last used, with that command's icon and its own label.
TEST_F(ModelSpaceSideMenuContentTest, ActivationFollowsTheRecentPatternModeAndClosesSubMenus) {
  content->TransformItem()->OnClick();
  EXPECT_EQ(content->OpenedItem(), content->TransformItem());

  // With fresh config the first test finds ToolPatternLinear in this place, so Circular makes the
  // change visible.
  ModelCore::MTKorvaAppConfig::GetInstance()->GetRecentToolModeHandler()->SetRecentPatternMode(ModelCore::PatternMode::Circular);
  content->Activated();
  EXPECT_EQ(content->OpenedItem(), nullptr);
  const auto& pattern = content->PatternItem();
  EXPECT_EQ(pattern->Tag(), Foundation::BoxedEnum(C::CommandType_ToolPatternCircular));
  const auto icon = store->GetIconOfCommandType(C::CommandType_ToolPatternCircular);
  // The icon is optional; the ASSERT stops the test before the dereference below.
  ASSERT_TRUE(icon);
  EXPECT_EQ(pattern->ImageConfiguration(), Foundation::IconHelper::ToImageConfiguration(*icon));
  EXPECT_EQ(pattern->Label(), L("Overlay.TransformSubMenu.pattern"));

  // The mode is still Circular, so a second activation has nothing new to apply and must raise no
  // PropertyChanged, whatever the property name.
  int changes = 0;
  auto heard = pattern->PropertyChanged.Subscribe([&](const std::string&) { ++changes; });
  content->Activated();
  EXPECT_EQ(changes, 0) << "the same icon again";

  // The click shows that the command changed along with the picture: the last one performed is the
  // circular pattern.
  pattern->OnClick();
  ASSERT_FALSE(store->PerformedCommands().empty());
  EXPECT_EQ(store->PerformedCommands().back().Command, C::CommandType_ToolPatternCircular);
}

// Visualization goes to the visualization space from the side menu, after its breadcrumb, and
// performs nothing; Sketch asks the model editor's sketch state.
TEST_F(ModelSpaceSideMenuContentTest, VisualizationNavigatesAndSketchAsksTheSketchState) {
  // Counted before the click, so the later check holds even if building the content had performed
  // something.
  const auto before = store->PerformedCommands().size();
  content->ToolsItem()->Children()->GetAt(14)->OnClick();
  EXPECT_EQ(navigation->spaces, std::vector{Space::Visualization});
  EXPECT_EQ(navigation->contexts.back().OpenFrom, ModelCore::CommandOpenFrom::SideMenu);
  EXPECT_EQ(crumbs->clicks, std::vector<std::string>{"ModelCore.CommandType.CommandType_ToolVisualization"});
  EXPECT_EQ(store->PerformedCommands().size(), before);

  content->SketchItem()->OnClick();
  EXPECT_EQ(editor->sketches->pressed, 1);
}

}  // namespace
}  // namespace Korvane::Testing
