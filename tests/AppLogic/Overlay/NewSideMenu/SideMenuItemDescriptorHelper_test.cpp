/*
 * Checks how side-menu items are built from commands, how taps on them behave, and how tool
 * sub-modes map to commands. In the fixture tests an item is made from a command store: its label,
 * icon and shortcut come from the store, and a tap sends the command in its tag back to the store
 * and leaves a click breadcrumb. The tap-behaviour test needs no store: its items share a section
 * group whose selected and opened items decide what a tap does. The fixture touches process-wide
 * state, so setup must run before the store is made and teardown must undo it.
 */
#include "AppLogic/Overlay/NewSideMenu/SideMenuItemDescriptorHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "AppLogic/Overlay/NewSideMenu/CommandTypeHelper.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTCommandStore.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::Testing {
namespace {

using ModelCore::CommandType;
using Overlay::NewSideMenu::CommandTypeHelper;
using Overlay::NewSideMenu::SideMenuItemDescriptor;
using Overlay::NewSideMenu::SideMenuSectionGroupViewModel;
using Helper = Overlay::NewSideMenu::SideMenuItemDescriptorHelper;
using Platform::AppModel::KeyModifiers;
using Platform::AppModel::VirtualKey;

// Keeps the clicked names in the order they arrive, so a test can compare the whole sequence and
// not just the last one.
class RecordingCollector : public Diagnostics::NullBreadCrumbCollector {
public:
  void AddClickBreadCrumb(const std::string& name) override { clicks.push_back(name); }
  std::vector<std::string> clicks;
};

// The stand-in's command store over the shipped table; its events come at once (no UI queue).
class CommandItemTest : public ::testing::Test {
protected:
  // The store is made last, so that it is constructed with the assets variable set and with the
  // queue, the localization and the input detector already reset.
  void SetUp() override {
    setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
    ModelCore::MTAsyncQueue::Reset();
    ModelCore::Localization::Reset();
    Input::KeyboardAndPointerInputDetector::ResetForTesting();
    Diagnostics::BreadCrumbCollector::SetInstance(crumbs);
    store = std::make_shared<ModelCore::MTCommandStore>();
  }
  // The collector, detector, localization and environment variable outlive the fixture, so they
  // are put back here. The store is a member and is still alive while this runs.
  void TearDown() override {
    Diagnostics::BreadCrumbCollector::SetInstance(nullptr);
    Input::KeyboardAndPointerInputDetector::ResetForTesting();
    ModelCore::Localization::Reset();
    unsetenv("KORVANE_ASSETS");
  }

  // Declared first, so it exists before SetUp makes the store and, members being destroyed in
  // reverse order, goes after it.
  TemporaryHome home{"korvane-command-items"};
  std::shared_ptr<RecordingCollector> crumbs = std::make_shared<RecordingCollector>();
  std::shared_ptr<ModelCore::MTCommandStore> store;
};

TEST_F(CommandItemTest, AnItemShowsTheStoresNameIconAndShortcut) {
  struct Row {
    const char* name;
    CommandType command;
    // A command whose shortcut is shown instead of the item's own; nullopt means the item shows
    // its own.
    std::optional<CommandType> shortcutOf;
    bool hideShortcut;
    std::optional<std::string> icon;
    // Hidden and absent differ: a hidden shortcut is nullopt, while a command that has none gives
    // an empty string.
    std::optional<std::string> shortcut;
  };
  for (const auto& row : {
           Row{"extrude", CommandType::CommandType_ToolExtrude, std::nullopt, false, "command_ToolExtrude", "E"},
           Row{"sketch offset with the offset's shortcut", CommandType::CommandType_ToolOffsetSketchEdgeAuto,
               CommandType::CommandType_ToolOffsetEdgeAuto, false, "command_ToolOffsetSketchEdgeAuto", "Shift+O"},
           Row{"shortcut hidden", CommandType::CommandType_ToolExtrude, std::nullopt, true, "command_ToolExtrude",
               std::nullopt},
           Row{"no icon", CommandType::CommandType_ToggleAutoConstraints, std::nullopt, false, std::nullopt, ""},
       }) {
    auto item = row.hideShortcut ? Helper::CreateSideMenuItemDescriptorWithoutShortcut(store, row.command)
                                 : Helper::CreateSideMenuItemDescriptor(store, row.command, row.shortcutOf);
    EXPECT_EQ(item->Label(), store->GetNameOfCommandType(row.command)) << row.name;
    // The label is compared with what the store returns, so two empty names would match; this
    // rules that out.
    EXPECT_FALSE(item->Label()->empty()) << row.name;
    // An item without an image configuration counts as having no icon, so the missing
    // configuration is never dereferenced.
    EXPECT_EQ(item->ImageConfiguration() ? item->ImageConfiguration()->ImageKey() : std::nullopt, row.icon) << row.name;
    if (row.icon) {
      EXPECT_EQ(item->ImageConfiguration()->ImageType(), Foundation::EnumImageType::AccentBase);
    }
    EXPECT_EQ(item->Shortcut(), row.shortcut) << row.name;
    EXPECT_EQ(item->Tag(), Foundation::BoxedEnum(row.command)) << row.name;
  }
}

// The command is read from the tag at the moment of the tap, not fixed at creation: the same item
// performs Extrude, then Shell once its tag has been replaced.
TEST_F(CommandItemTest, ATapPerformsTheCommandInTheTagFromTheSideMenu) {
  // Reported before the tap, because the context checked below carries the last input type seen by
  // the detector.
  Input::KeyboardAndPointerInputDetector::Instance().OnUIInputReceived(ModelCore::InputType::Mouse);
  auto item = Helper::CreateSideMenuItemDescriptor(store, CommandType::CommandType_ToolExtrude);
  item->OnClick();
  item->SetTag(CommandType::CommandType_ToolShell);
  item->OnClick();
  auto performed = store->PerformedCommands();
  // Must stop the test on a mismatch, since the lines below index both entries.
  ASSERT_EQ(performed.size(), 2u);
  EXPECT_EQ(performed[0].Command, CommandType::CommandType_ToolExtrude);
  EXPECT_EQ(performed[1].Command, CommandType::CommandType_ToolShell);
  ASSERT_TRUE(performed[0].Context);
  EXPECT_EQ(performed[0].Context->OpenFrom, ModelCore::CommandOpenFrom::SideMenu);
  EXPECT_EQ(performed[0].Context->LastUsedInputType, ModelCore::InputType::Mouse);
  EXPECT_EQ(performed[0].Context->ClickPos, std::nullopt);
  EXPECT_EQ(crumbs->clicks, (std::vector<std::string>{"ModelCore.CommandType.CommandType_ToolExtrude",
                                                      "ModelCore.CommandType.CommandType_ToolShell"}));
}

// The default tool makes its constraints menu before the editor has its command store: such items
// show nothing and a tap does nothing, rather than reaching through a null store.
TEST_F(CommandItemTest, AnItemWithoutAStoreShowsNothingAndATapDoesNothing) {
  auto item = Helper::CreateSideMenuItemDescriptor(nullptr, CommandType::CommandType_ToolExtrude);
  EXPECT_FALSE(item->Label().has_value());
  item->OnClick();
  // The tag is set even without a store, so the item still tells which command it stands for.
  EXPECT_EQ(item->Tag()->As<CommandType>(), CommandType::CommandType_ToolExtrude);
}

TEST_F(CommandItemTest, AShortcutChangeReachesEveryLiveItemAndNoneThatIsGone) {
  // Counted before any item exists, so handlers that were there already do not matter to the sums
  // below.
  const auto baseline = store->ShortcutsChanged.HandlerCount();
  auto extrude = Helper::CreateSideMenuItemDescriptor(store, CommandType::CommandType_ToolExtrude);
  auto sketchOffset = Helper::CreateSideMenuItemDescriptor(store, CommandType::CommandType_ToolOffsetSketchEdgeAuto,
                                                           CommandType::CommandType_ToolOffsetEdgeAuto);
  auto hidden = Helper::CreateSideMenuItemDescriptorWithoutShortcut(store, CommandType::CommandType_ToolExtrude);
  auto gone = Helper::CreateSideMenuItemDescriptor(store, CommandType::CommandType_ToolExtrude);
  // Four items but three handlers: the one without a shortcut has nothing to refresh and does not
  // subscribe.
  EXPECT_EQ(store->ShortcutsChanged.HandlerCount(), baseline + 3);
  // This is the last reference, so the count falling by one shows both that the handler does not
  // keep the item alive and that it leaves with it.
  gone.reset();
  EXPECT_EQ(store->ShortcutsChanged.HandlerCount(), baseline + 2);

  ASSERT_TRUE(store->SetShortcutForCommand(CommandType::CommandType_ToolExtrude,
                                           ModelCore::MTShortcut{VirtualKey::X, KeyModifiers::Control}));
  // Changes the offset command, not the sketch offset command of the item's tag: the item has to
  // follow the command whose shortcut it borrows.
  ASSERT_TRUE(store->SetShortcutForCommand(CommandType::CommandType_ToolOffsetEdgeAuto,
                                           ModelCore::MTShortcut{VirtualKey::J, KeyModifiers::None}));
  EXPECT_EQ(extrude->Shortcut(), "Ctrl+X");
  EXPECT_EQ(sketchOffset->Shortcut(), "J");
  // Its command now has Ctrl+X as well, yet nothing appears.
  EXPECT_EQ(hidden->Shortcut(), std::nullopt);

  extrude.reset();
  sketchOffset.reset();
  hidden.reset();
  EXPECT_EQ(store->ShortcutsChanged.HandlerCount(), baseline);
}

TEST(SideMenuTapBehavioursTest, SubMenusToolsAndSubtypesOpenAndCloseAsTheGroupStands) {
  auto group = std::make_shared<SideMenuSectionGroupViewModel>();
  std::vector<std::string> log;
  auto tool = std::make_shared<SideMenuItemDescriptor>(true);
  auto subtype = std::make_shared<SideMenuItemDescriptor>(true);
  auto other = std::make_shared<SideMenuItemDescriptor>(true);
  tool->Children()->Append(subtype);
  // The plain click is set first and the behaviour is attached after it; from then on the group's
  // state decides whether that click runs.
  Helper::WithClick(tool, [&](SideMenuItemDescriptor&) { log.push_back("start tool"); });
  Helper::AsToolWithSubtypes(tool, group, [&] { log.push_back("secondary"); });
  Helper::WithClick(subtype, [&](SideMenuItemDescriptor&) {
    log.push_back(std::string("subtype with ") + (group->OpenedItem() ? "open" : "closed"));
  });
  Helper::AsToolSubtype(subtype, group);

  group->SetSelectedItem(other);
  tool->OnClick();  // another tool active: start this one, no sub-menu
  EXPECT_EQ(group->OpenedItem(), nullptr);
  group->SetSelectedItem(tool);
  tool->OnClick();  // its own tool: show the subtypes
  EXPECT_EQ(group->OpenedItem(), tool);
  subtype->OnClick();  // closes the subtypes before its own click runs
  // The subtype's tap has closed the sub-menu, so it is opened by hand to reach the state for the
  // third tap.
  group->SetOpenedItem(tool);
  tool->OnClick();  // open already: secondary, then closed
  EXPECT_EQ(group->OpenedItem(), nullptr);
  // The second tap on the tool adds no entry: opening the sub-menu replaces the start click.
  EXPECT_EQ(log, (std::vector<std::string>{"start tool", "subtype with closed", "secondary"}));

  auto menu = std::make_shared<SideMenuItemDescriptor>(true);
  // A plain sub-menu ignores the selection and just toggles: the tool is still the selected item
  // here, and the menu opens and closes all the same.
  Helper::AsSubMenu(menu, group);
  menu->OnClick();
  EXPECT_EQ(group->OpenedItem(), menu);
  menu->OnClick();
  EXPECT_EQ(group->OpenedItem(), nullptr);

  log.clear();
  auto plain = std::make_shared<SideMenuItemDescriptor>(true);
  Helper::WithClick(plain, [&](SideMenuItemDescriptor&) { log.push_back("start"); });
  // With no subtypes there is nothing to open, so a tap on the selected tool goes straight to the
  // secondary action.
  Helper::AsToolWithoutSubtypes(plain, group, [&] { log.push_back("secondary"); });
  plain->OnClick();
  group->SetSelectedItem(plain);
  plain->OnClick();
  EXPECT_EQ(log, (std::vector<std::string>{"start", "secondary"}));

  // The behaviours hold the group weakly: gone, a tap does nothing.
  group.reset();
  plain->OnClick();
  EXPECT_EQ(log.size(), 2u);
}

TEST(CommandTypeHelperTest, SubModesToTheirCommandsAndOthersFail) {
  using C = CommandType;
  EXPECT_EQ(CommandTypeHelper::ToCommand(ModelCore::FilletChamferToolSubtype::Auto), C::CommandType_ToolFilletChamferAuto);
  // The numbers pin the command values themselves, so renumbering the enum fails here even if the
  // names still match.
  EXPECT_EQ(static_cast<int>(CommandTypeHelper::ToCommand(ModelCore::FilletChamferToolSubtype::TwoDistanceChamfer)), 149);
  EXPECT_EQ(static_cast<int>(CommandTypeHelper::ToSketchCommand(ModelCore::PatternMode::Circular)), 180);
  EXPECT_EQ(static_cast<int>(CommandTypeHelper::ToCommand(ModelCore::PatternMode::Linear)), 165);
  EXPECT_EQ(static_cast<int>(CommandTypeHelper::ToCommand(ModelCore::ProjectToolResultType::Sketches)), 170);
  // The same sub-mode leads to different commands in and out of a sketch: Single is 164 here and
  // 160 through ToCommand.
  EXPECT_EQ(static_cast<int>(CommandTypeHelper::ToSketchCommand(ModelCore::OffsetToolMode::Single)), 164);
  EXPECT_EQ(static_cast<int>(CommandTypeHelper::ToSketchCommand(ModelCore::OffsetToolMode::Loop)), 163);
  EXPECT_EQ(static_cast<int>(CommandTypeHelper::ToCommand(ModelCore::OffsetToolMode::Single)), 160);
  EXPECT_EQ(static_cast<int>(CommandTypeHelper::ToCommand(ModelCore::ScaleToolMode::NonUniform)), 177);
  // Caught by hand because the message matters too: it must name the argument and give the
  // rejected number. Without the explicit failure, a call that returned normally would pass.
  try {
    CommandTypeHelper::ToCommand(static_cast<ModelCore::ScaleToolMode>(5));
    ADD_FAILURE() << "no error";
  } catch (const std::out_of_range& error) {
    EXPECT_EQ(std::string(error.what()), "scaleMode: 5");
  }
  EXPECT_THROW(CommandTypeHelper::ToSketchCommand(static_cast<ModelCore::PatternMode>(-1)), std::out_of_range);
}

}  // namespace
}  // namespace Korvane::Testing
