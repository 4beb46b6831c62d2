#include "AppLogic/Overlay/NewSideMenu/SketchSideMenuContentViewModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/ToolControllers/DefaultToolController.h"
#include "AppLogic/ToolControllers/OffsetToolController.h"
#include "AppLogic/ToolControllers/TrimToolController.h"
#include "ModelCore/ConversionHelpers.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTCommandStore.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTModellingTools.h"
#include "ModelCore/MTSketchPenUI.h"
#include "tests/AppLogic/Overlay/NewSideMenu/ModelSpaceMenusTestSupport.h"
#include "tests/AppLogic/ToolControllers/ToolControllersTestSupport.h"

namespace Korvane::ToolControllers::Testing {
namespace {

using Foundation::UIAutomationTestId;
using ModelCore::CommandType;
using ModelCore::InputType;
using ModelCore::OffsetToolMode;
using ModelCore::SketchPen;
using Overlay::NewSideMenu::SideMenuItemDescriptor;
using Overlay::NewSideMenu::SketchSideMenuContentViewModel;
using C = CommandType;

// The default tool's begin, as the stand-in's tools controller answers BeginDefaultTool.
class DefaultToolRecordingTools : public Korvane::Testing::FakeToolsController {
public:
  void BeginDefaultTool(std::optional<SketchPen>) override { Calls.push_back("BeginDefaultTool"); }
};

// The content over the stand-in's command store with its shipped table, and a tool handler whose
// main tool the test installs.
class SketchSideMenuContentTest : public ToolHandlerTest {
protected:
  void SetUp() override {
    setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
    ModelCore::Localization::Reset();
    ModelCore::MTKorvaAppConfig::ResetForTesting();
    Input::KeyboardAndPointerInputDetector::ResetForTesting();
    editor->Tools = tools;
    ToolHandlerTest::SetUp();
    Preferences::UserPreferences::SetLocalSettings(settings);
    store = std::make_shared<ModelCore::MTCommandStore>();
    // Performed tools are written down only.
    store->SetToolStarter([](CommandType, const ModelCore::MTCommandAction&, const ModelCore::MTCommandContext&) {});
    Make();
  }
  void TearDown() override {
    if (content) content->Dispose();
    content.reset();
    handler->SetMainToolForTesting(nullptr);
    Input::KeyboardAndPointerInputDetector::ResetForTesting();
    Preferences::UserPreferences::SetLocalSettings(nullptr);
    ModelCore::MTKorvaAppConfig::ResetForTesting();
    ModelCore::Localization::Reset();
    unsetenv("KORVANE_ASSETS");
  }
  void Make() {
    if (content) content->Dispose();
    content = SketchSideMenuContentViewModel::Create(store, handler, editor->ModelEditor);
  }
  static void Use(InputType input) { Input::KeyboardAndPointerInputDetector::Instance().OnUIInputReceived(input); }
  static std::string L(const char* key) { return ModelCore::Localization::LocalizedString(key); }
  static std::optional<CommandType> Command(const SideMenuItemDescriptor& item) {
    return item.Tag() ? item.Tag()->As<CommandType>() : std::nullopt;
  }
  std::vector<std::optional<CommandType>> SketchingCommands() const {
    std::vector<std::optional<CommandType>> commands;
    for (const auto& item : *content->SketchingSection()->Items()) commands.push_back(Command(*item));
    return commands;
  }
  // The commands of the item's toggled children.
  static std::vector<std::optional<CommandType>> Toggled(const SideMenuItemDescriptor& item) {
    std::vector<std::optional<CommandType>> toggled;
    for (const auto& child : *item.Children())
      if (child->IsToggled()) toggled.push_back(Command(*child));
    return toggled;
  }
  std::optional<Foundation::ThemedImageConfiguration> IconOf(CommandType command) const {
    auto icon = store->GetIconOfCommandType(command);
    return icon ? std::optional(Foundation::IconHelper::ToImageConfiguration(*icon)) : std::nullopt;
  }
  std::optional<CommandType> LastPerformed() const {
    const auto performed = store->PerformedCommands();
    return performed.empty() ? std::nullopt : std::optional(performed.back().Command);
  }
  // The default tool as the component begins it, with a pen or none.
  std::shared_ptr<DefaultToolController> BeginDefault(std::optional<SketchPen> pen) {
    auto tool = std::make_shared<DefaultToolController>(nativeDefault, editor, std::weak_ptr<Layout::INonModalManager>(),
                                                        dialogs, commandStore, overlay, handler, ModelCore::SketchState::On);
    handler->SetMainToolForTesting(tool);
    nativeDefault->DefaultToolStateChanged.Raise(ModelCore::MTDefaultToolState{pen});
    return tool;
  }
  template <class Native>
  static std::shared_ptr<Native> StartNative(ModelCore::MTToolKind kind) {
    return std::dynamic_pointer_cast<Native>(ModelCore::StartTool({kind}, std::weak_ptr<ModelCore::IMTToolHost>()).Run);
  }

  std::shared_ptr<DefaultToolRecordingTools> tools = std::make_shared<DefaultToolRecordingTools>();
  std::shared_ptr<Preferences::MockLocalApplicationSettings> settings = std::make_shared<Preferences::MockLocalApplicationSettings>();
  std::vector<std::string> nativeCalls;
  std::shared_ptr<FakeDefaultTool> nativeDefault = std::make_shared<FakeDefaultTool>(nativeCalls);
  std::shared_ptr<ModelCore::MTCommandStore> store;
  std::shared_ptr<SketchSideMenuContentViewModel> content;
};

// Search, exit, the tools (the one section that may overflow), trim and delete; the last pens
// of the families show on their items before any is used.
TEST_F(SketchSideMenuContentTest, TheSectionsAndTheRecentPensOfTheFamilies) {
  ASSERT_EQ(content->Sections().Count(), 5u);
  const std::vector<std::optional<CommandType>> firsts = {C::CommandType_ShowCommandSearch, C::CommandType_ExitSketching,
                                                          std::nullopt, C::CommandType_ToolTrim, C::CommandType_Delete};
  for (std::uint32_t i = 0; i < firsts.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& section = content->Sections().GetAt(i);
    EXPECT_EQ(section->AllowsMoreMenu(), i == 2);
    if (firsts[i]) {
      EXPECT_EQ(Command(*section->Items()->GetAt(0)), firsts[i]);
    }
  }
  EXPECT_EQ(content->Sections().GetAt(0)->Items()->GetAt(0)->Label(), L("Overlay.MenuContent.Search"));
  EXPECT_EQ(content->DeleteItem()->AutomationID(), UIAutomationTestId::SketchMenu_DeleteButton);
  EXPECT_EQ(content->ExitSketchingItem()->AutomationID(), UIAutomationTestId::SketchMenu_CloseButton);

  const auto recent = ModelCore::MTKorvaAppConfig::GetInstance()->GetSketchPenHandler()->GetRecentMultiOptionPen(
      ModelCore::MultiOptionSketchPenType::Rectangle);
  EXPECT_EQ(content->RectangleItem()->ImageConfiguration(),
            IconOf(ModelCore::ConversionHelpers::SketchPenToCommandType(recent)));
  EXPECT_EQ(content->RectangleItem()->SecondaryText(), ModelCore::MTSketchPenUI::GetLocalizedSketchPenMultiOptionName(recent));
  EXPECT_EQ(content->RectangleItem()->Label(), L("Overlay.SketchingSubMenu.rectangle"));
  // A pen of no family is labelled with its name, one of a family with its name in the family.
  EXPECT_EQ(content->CircleItem()->Label(), SketchSideMenuContentViewModel::GetSecondaryTextFor(SketchPen::CirclePen));
  EXPECT_EQ(content->RectangleThreePointItem()->Label(),
            ModelCore::MTSketchPenUI::GetLocalizedSketchPenMultiOptionName(SketchPen::RectangleThreePointsDirectPen));
  EXPECT_EQ(content->SelectedItem(), nullptr);
}

// The mouse gets line and arc items of their own and the direct three-point shapes; a pencil
// gets the curve item and the fitted ones. Labels stay.
TEST_F(SketchSideMenuContentTest, ThePointerKindReordersTheLineItemsAndRepointsTheThreePointShapes) {
  struct Row {
    InputType input;
    std::vector<std::optional<CommandType>> leading;
    CommandType rectangleThreePoints, ellipse;
    UIAutomationTestId ellipseId;
  };
  const std::vector<Row> rows = {
      {InputType::Mouse, {C::CommandType_SketchPenCurveLine, C::CommandType_SketchPenArcAuto, C::CommandType_SketchPenSplineAuto},
       C::CommandType_SketchPenRectangleThreePointsDirect, C::CommandType_SketchPenEllipseThreePoints,
       UIAutomationTestId::SketchMenu_EllipseThreePointsButton},
      {InputType::Pencil, {C::CommandType_SketchPenCurveAutomatic, C::CommandType_SketchPenSplineAuto, C::CommandType_SketchPenRectangleAuto},
       C::CommandType_SketchPenRectangleThreePointsFitting, C::CommandType_SketchPenEllipse,
       UIAutomationTestId::SketchMenu_EllipseButton},
      {InputType::Mouse, {C::CommandType_SketchPenCurveLine, C::CommandType_SketchPenArcAuto, C::CommandType_SketchPenSplineAuto},
       C::CommandType_SketchPenRectangleThreePointsDirect, C::CommandType_SketchPenEllipseThreePoints,
       UIAutomationTestId::SketchMenu_EllipseThreePointsButton},
  };
  const auto label = content->EllipseItem()->Label();
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.input));
    Use(row.input);
    const auto commands = SketchingCommands();
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(std::vector(commands.begin(), commands.begin() + 3), row.leading);
    EXPECT_EQ(commands.size(), row.input == InputType::Mouse ? 11u : 10u) << "the design history is off: no project";
    EXPECT_EQ(commands.back(), C::CommandType_ToolText);
    EXPECT_EQ(Command(*content->EllipseItem()), row.ellipse);
    EXPECT_EQ(content->EllipseItem()->AutomationID(), row.ellipseId);
    EXPECT_EQ(content->EllipseItem()->Label(), label);
    // The sub-menu's item performs the command it holds now.
    content->RectangleThreePointItem()->OnClick();
    EXPECT_EQ(LastPerformed(), row.rectangleThreePoints);
  }
  // A content made while a pencil was used last starts with the pencil's items.
  Use(InputType::Pencil);
  Make();
  EXPECT_EQ(SketchingCommands().front(), C::CommandType_SketchPenCurveAutomatic);
}

// A pen chosen in the default tool selects its family's item, which shows the pen's icon and
// name in the family and toggles that pen alone; putting the pen down selects nothing.
TEST_F(SketchSideMenuContentTest, AChosenPenSelectsItsFamilyItem) {
  Use(InputType::Mouse);
  auto tool = BeginDefault(SketchPen::RectangleCenterPen);
  const auto& rectangle = content->RectangleItem();
  EXPECT_EQ(content->SelectedItem(), rectangle);
  EXPECT_EQ(rectangle->ImageConfiguration(), IconOf(C::CommandType_SketchPenRectangleCenter));
  EXPECT_EQ(rectangle->SecondaryText(), ModelCore::MTSketchPenUI::GetLocalizedSketchPenMultiOptionName(SketchPen::RectangleCenterPen));
  EXPECT_EQ(Toggled(*rectangle), (std::vector<std::optional<CommandType>>{C::CommandType_SketchPenRectangleCenter}));

  // Tapped while selected the item opens its pens; tapped again it puts the pen down.
  rectangle->OnClick();
  EXPECT_EQ(content->OpenedItem(), rectangle);
  rectangle->OnClick();
  EXPECT_EQ(LastPerformed(), C::CommandType_StopSketching);
  EXPECT_EQ(content->OpenedItem(), nullptr);
  // Each pen of the family starts with its own command.
  rectangle->Children()->GetAt(1)->OnClick();
  EXPECT_EQ(LastPerformed(), C::CommandType_SketchPenRectangleDiagonal);

  nativeDefault->DefaultToolStateChanged.Raise(ModelCore::MTDefaultToolState{std::nullopt});
  EXPECT_EQ(content->SelectedItem(), nullptr);
  EXPECT_EQ(content->OpenedItem(), nullptr);
  // A pencil's line pen: the curve item, its line alone toggled.
  Use(InputType::Pencil);
  nativeDefault->DefaultToolStateChanged.Raise(ModelCore::MTDefaultToolState{SketchPen::CurveLinePen});
  EXPECT_EQ(content->SelectedItem(), content->PencilCurveItem());
  EXPECT_EQ(content->PencilCurveItem()->SecondaryText(),
            ModelCore::MTSketchPenUI::GetLocalizedSketchPenMultiOptionName(SketchPen::CurveLinePen));
  EXPECT_EQ(Toggled(*content->PencilCurveItem()), (std::vector<std::optional<CommandType>>{C::CommandType_SketchPenCurveLine}));
}

// Tapping the selected item of a pen alone in its kind puts the pen down and stays in the
// sketch; that of another tool begins the default tool.
TEST_F(SketchSideMenuContentTest, TappingTheSelectedToolDropsThePenOrDismissesTheTool) {
  BeginDefault(SketchPen::CirclePen);
  ASSERT_EQ(content->SelectedItem(), content->CircleItem());
  content->CircleItem()->OnClick();
  const auto performed = store->PerformedCommands();
  ASSERT_FALSE(performed.empty());
  EXPECT_EQ(performed.back().Command, C::CommandType_StopSketching);
  ASSERT_TRUE(performed.back().Context);
  EXPECT_EQ(performed.back().Context->OpenFrom, ModelCore::CommandOpenFrom::SideMenu);
  EXPECT_EQ(std::count(tools->Calls.begin(), tools->Calls.end(), "BeginDefaultTool"), 0);

  auto trim = StartNative<ModelCore::IMTTrimToolController>(ModelCore::MTToolKind::Trim);
  ASSERT_TRUE(trim);
  handler->SetMainToolForTesting(std::make_shared<TrimToolController>(trim, commandStore, handler));
  EXPECT_EQ(content->SelectedItem(), content->TrimItem());
  const auto before = store->PerformedCommands().size();
  content->TrimItem()->OnClick();
  EXPECT_EQ(std::count(tools->Calls.begin(), tools->Calls.end(), "BeginDefaultTool"), 1);
  EXPECT_EQ(store->PerformedCommands().size(), before);

  // Unselected, the item starts its tool.
  content->CircleItem()->OnClick();
  EXPECT_EQ(LastPerformed(), C::CommandType_SketchPenCircle);
}

// The running offset tool's mode shows on the offset item; a mode tapped switches the running
// tool in place, and starts the mode's tool while another runs.
TEST_F(SketchSideMenuContentTest, TheOffsetItemFollowsTheRunningToolsModeAndSwitchesIt) {
  auto native = StartNative<ModelCore::IMTOffsetToolController>(ModelCore::MTToolKind::Offset);
  ASSERT_TRUE(native);
  auto offset = std::make_shared<OffsetToolController>(native, commandStore, handler, ModelCore::ToolModality::Modal,
                                                       ModelCore::OffsetToolControllerKind::Sketch, OffsetToolMode::Loop);
  handler->SetMainToolForTesting(offset);
  const auto& item = content->OffsetItem();
  EXPECT_EQ(content->SelectedItem(), item);
  EXPECT_EQ(item->SecondaryText(), L("Overlay.SketchingSubMenu.OffsetType.loop"));
  EXPECT_EQ(Toggled(*item), (std::vector<std::optional<CommandType>>{C::CommandType_ToolOffsetSketchEdgeLoop}));
  EXPECT_EQ(item->ImageConfiguration(), IconOf(C::CommandType_ToolOffsetSketchEdgeLoop));

  const auto before = store->PerformedCommands().size();
  item->OnClick();
  ASSERT_EQ(content->OpenedItem(), item);
  item->Children()->GetAt(0)->OnClick();
  EXPECT_EQ(offset->OffsetToolMode(), OffsetToolMode::Single);
  EXPECT_EQ(store->PerformedCommands().size(), before) << "no new tool";
  EXPECT_EQ(content->OpenedItem(), nullptr);
  EXPECT_EQ(item->SecondaryText(), L("Overlay.SketchingSubMenu.OffsetType.single"));
  EXPECT_EQ(Toggled(*item), (std::vector<std::optional<CommandType>>{C::CommandType_ToolOffsetSketchEdgeSingle}));

  BeginDefault(std::nullopt);
  EXPECT_EQ(item->SecondaryText(), L("Overlay.SketchingSubMenu.OffsetType.single")) << "the mode used last";
  item->Children()->GetAt(1)->OnClick();
  EXPECT_EQ(LastPerformed(), C::CommandType_ToolOffsetSketchEdgeLoop);
}

// Delete deletes constraints while the selection offers that, and is enabled with a selection;
// the exit item names the plane sketched on.
TEST_F(SketchSideMenuContentTest, DeleteFollowsTheSelectionAndExitNamesThePlane) {
  const auto& del = content->DeleteItem();
  struct Row {
    bool constraints;
    CommandType command;
    const char* label;
  };
  for (const Row& row : {Row{true, C::CommandType_DeleteConstraints, "Overlay.SketchingSubMenu.deleteConstraints"},
                         Row{true, C::CommandType_DeleteConstraints, "Overlay.SketchingSubMenu.deleteConstraints"},
                         Row{false, C::CommandType_Delete, "General.delete"}}) {
    content->SetIsDeleteConstraintsEnabled(row.constraints);
    EXPECT_EQ(content->IsDeleteConstraintsEnabled(), row.constraints);
    EXPECT_EQ(Command(*del), row.command);
    EXPECT_EQ(del->Label(), L(row.label));
  }
  content->SetIsDeleteConstraintsEnabled(true);
  del->OnClick();
  EXPECT_EQ(store->PerformedCommands().back().Command, C::CommandType_DeleteConstraints);

  auto& selection = editor->ModelEditor->HasSelectionChanged;
  selection.Raise(true, true, false);
  EXPECT_TRUE(del->IsEnabled());
  selection.Raise(false, true, false);
  EXPECT_FALSE(del->IsEnabled());

  EXPECT_EQ(content->ExitSketchingItem()->SecondaryText(), std::nullopt) << "the stand-in's model editor names no plane";
  editor->ModelEditor->GetSketchStateHandler()->ActiveSketchPlaneNameChanged.Raise("Sketch 3");
  EXPECT_EQ(content->ExitSketchingItem()->SecondaryText(), "Sketch 3");
  content->Dispose();
  editor->ModelEditor->GetSketchStateHandler()->ActiveSketchPlaneNameChanged.Raise("Sketch 4");
  selection.Raise(true, true, false);
  EXPECT_EQ(content->ExitSketchingItem()->SecondaryText(), "Sketch 3") << "disposed";
  EXPECT_FALSE(del->IsEnabled());
}

// With the design history on, the tools end with project.
TEST_F(SketchSideMenuContentTest, ProjectNeedsTheDesignHistory) {
  settings->SetItem("adminSettings.enableDesignHistory", Preferences::PropertyValue(true));
  Make();
  EXPECT_EQ(SketchingCommands().back(), C::CommandType_ToolProjectSketchMode);
}

// A tool handler that runs the sketch tools the test names, a pattern in the mode it holds.
class SketchToolsHandler : public Korvane::Testing::FakeMainToolHandler {
public:
  void Run(Overlay::SketchMenuTool tool) {
    sketchTool = tool;
    ToolChanged.Raise();
  }
  Overlay::SketchMenuTool MainSketchMenuTool() const override { return sketchTool; }
  std::optional<ModelCore::PatternMode> MainToolPatternMode() const override {
    return sketchTool == Overlay::SketchMenuTool::Pattern ? std::optional(pattern) : std::nullopt;
  }
  bool SetMainToolPatternMode(ModelCore::PatternMode mode) override {
    if (sketchTool != Overlay::SketchMenuTool::Pattern) return false;
    pattern = mode;
    return true;
  }

  Overlay::SketchMenuTool sketchTool = Overlay::SketchMenuTool::None;
  ModelCore::PatternMode pattern = ModelCore::PatternMode::Circular;
};

// Each sketch tool the handler runs selects its item; another tool leaves the selection as it
// was. A running pattern shows its mode, and a mode tapped switches it in place.
TEST_F(SketchSideMenuContentTest, TheSketchToolsTheHandlerRunsSelectTheirItems) {
  using Overlay::SketchMenuTool;
  settings->SetItem("adminSettings.enableDesignHistory", Preferences::PropertyValue(true));
  auto fake = std::make_shared<SketchToolsHandler>();
  content->Dispose();
  content = SketchSideMenuContentViewModel::Create(store, fake, editor->ModelEditor);
  struct Row {
    SketchMenuTool tool;
    std::optional<CommandType> selected;
  };
  for (const Row& row : {Row{SketchMenuTool::Trim, C::CommandType_ToolTrim},
                         Row{SketchMenuTool::Transform, C::CommandType_ToolMoveRotateSketch},
                         Row{SketchMenuTool::Project, C::CommandType_ToolProjectSketchMode},
                         Row{SketchMenuTool::Other, C::CommandType_ToolProjectSketchMode},
                         Row{SketchMenuTool::Pattern, C::CommandType_ToolSketchPatternLinear}}) {
    SCOPED_TRACE(static_cast<int>(row.tool));
    fake->Run(row.tool);
    ASSERT_TRUE(content->SelectedItem());
    EXPECT_EQ(Command(*content->SelectedItem()), row.selected);
  }
  const auto& item = content->PatternItem();
  EXPECT_EQ(content->SelectedItem(), item) << "the pattern item holds the recent mode's command";
  EXPECT_EQ(item->SecondaryText(), L("Overlay.TransformSubMenu.PatternMode.circular"));
  EXPECT_EQ(Toggled(*item), (std::vector<std::optional<CommandType>>{C::CommandType_ToolSketchPatternCircular}));

  const auto before = store->PerformedCommands().size();
  item->Children()->GetAt(0)->OnClick();
  EXPECT_EQ(fake->pattern, ModelCore::PatternMode::Linear);
  EXPECT_EQ(store->PerformedCommands().size(), before) << "no new tool";
  EXPECT_EQ(Toggled(*item), (std::vector<std::optional<CommandType>>{C::CommandType_ToolSketchPatternLinear}));
}

}  // namespace
}  // namespace Korvane::ToolControllers::Testing
