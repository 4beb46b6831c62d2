/*
 * Checks the side menu that offers tools for the current selection. The tests hand UpdateSbiMenu a
 * report of offered tools and one of active tools, then read sections, selection and toggles, or
 * click items. A click may end in the overlay tool handler, which starts a tool or switches the
 * mode of a running one, in the sketch handler, or in the command store, and the tests check which
 * of them was reached. Localization, app config, input detector and breadcrumb collector are
 * process-wide, so the fixture resets them around each test.
 */
#include "AppLogic/Overlay/NewSideMenu/SbiSideMenuViewModel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTCommandStore.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::Testing {
namespace {

using ModelCore::ActiveTools;
using ModelCore::CommandType;
using ModelCore::SelectionBasedTools;
using Overlay::NewSideMenu::SbiSideMenuViewModel;
using Overlay::NewSideMenu::SideMenuItemDescriptor;
using T = ModelCore::SelectionBasedToolType;

// Clicks are kept in order; other breadcrumbs go to the null collector's own methods.
class RecordingCollector : public Diagnostics::NullBreadCrumbCollector {
public:
  void AddClickBreadCrumb(const std::string& name) override { clicks.push_back(name); }
  std::vector<std::string> clicks;
};

// Records the tools the menu starts; answers whether a fillet or offset side tool runs.
class RecordingToolHandler : public Overlay::IOverlayToolHandler {
  using Group = std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel>;

public:
  // The members from here to MainToolKind only satisfy the interface with null, nullopt or the
  // default kind; a test that came to depend on one would have to give it a real value.
  std::optional<bool> AllowsOrientationCube() const override { return std::nullopt; }
  std::shared_ptr<Layout::ISidebarViewModel> PropertiesSidebarViewModel() const override { return nullptr; }
  std::shared_ptr<Overlay::SideMenus::SideMenuViewModel> PrimarySideMenuViewModel() const override { return nullptr; }
  std::shared_ptr<Overlay::SideMenus::SideMenuViewModel> SecondarySideMenuViewModel() const override { return nullptr; }
  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return std::nullopt; }
  std::shared_ptr<Overlay::InfoBubble::InstructionBubbleData> InstructionBubble() const override { return nullptr; }
  Group PrimaryNewSideMenuContent() const override { return nullptr; }
  Group PrimaryNewSideMenuFooter() const override { return nullptr; }
  Group SecondaryNewSideMenuHeader() const override { return nullptr; }
  Group SecondaryNewSideMenuContent() const override { return nullptr; }
  Group SecondaryNewSideMenuFooter() const override { return nullptr; }
  Overlay::MainToolKind MainToolKind() const override { return Overlay::MainToolKind::Default; }
  // Follows sideTool, so a test starts or ends a side tool by setting that one field.
  bool HasSideTool() const override { return sideTool.has_value(); }
  // Reports success for any command. Each start adds to both lists, so the last context belongs to
  // the last command; it stays optional, so a start without a context can be told from one with
  // it.
  bool ChangeToToolWithCommand(CommandType command, std::optional<ModelCore::MTCommandContext> context) override {
    started.push_back(command);
    contexts.push_back(context);
    return true;
  }
  std::shared_ptr<ModelCore::IMTGroupsToolController> MakeGroupsTool() override { return nullptr; }
  Overlay::Items::ItemsOperations EnabledItemsOperations() const override { return {}; }
  std::shared_ptr<ModelCore::IMTToolController> MainNativeToolController() const override { return nullptr; }
  void FinishCurrentTool(ModelCore::ToolModality) override {}
  void ChangeToDrawingExportTool(std::optional<ModelCore::CommandOpenFrom>) override {}
  // Accepts the subtype only while FilletChamfer is the side tool. An empty sideTool compares
  // unequal as well, so the answer is then false and nothing is recorded.
  bool SetSideToolFilletChamferSubtype(ModelCore::FilletChamferToolSubtype subtype) override {
    if (sideTool != T::FilletChamfer) return false;
    switched.emplace_back(subtype);
    return true;
  }
  // The same rule for the offset tool. The menu depends on the false: with no EdgeOffset running,
  // a tapped mode has to be performed as a command.
  bool SetSideToolOffsetMode(ModelCore::OffsetToolMode mode) override {
    if (sideTool != T::EdgeOffset) return false;
    switched.emplace_back(mode);
    return true;
  }

  // Set by the tests only: starting a tool through ChangeToToolWithCommand leaves it unchanged.
  std::optional<T> sideTool;
  std::vector<CommandType> started;
  std::vector<std::optional<ModelCore::MTCommandContext>> contexts;
  // Boxed so that fillet subtypes and offset modes fit in one list, in the order of the switches.
  std::vector<Foundation::BoxedEnum> switched;
};

// Reports no sketch in progress and counts presses, so a test can tell that the Sketch item came
// here and not to the tool handler.
class CountingSketchStateHandler : public ModelCore::IMTSketchStateHandler {
public:
  bool IsSketching() const override { return false; }
  void OnSketchButtonPressed() override { ++pressed; }
  int pressed = 0;
};

// The menu over the stand-in's command store with its shipped table.
class SbiSideMenuTest : public ::testing::Test {
protected:
  // The resets come before the store and the menu, so both are built against fresh config and
  // localization. The menu is last, as it takes the store.
  void SetUp() override {
    setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
    ModelCore::MTAsyncQueue::Reset();
    ModelCore::Localization::Reset();
    ModelCore::MTKorvaAppConfig::ResetForTesting();
    Input::KeyboardAndPointerInputDetector::ResetForTesting();
    Diagnostics::BreadCrumbCollector::SetInstance(crumbs);
    store = std::make_shared<ModelCore::MTCommandStore>();
    menu = SbiSideMenuViewModel::Create(store, tools, sketches);
  }
  // The menu is released before the globals it was built with are reset. A test may have released
  // it already; the reset then does nothing.
  void TearDown() override {
    menu.reset();
    Diagnostics::BreadCrumbCollector::SetInstance(nullptr);
    Input::KeyboardAndPointerInputDetector::ResetForTesting();
    ModelCore::MTKorvaAppConfig::ResetForTesting();
    ModelCore::Localization::Reset();
    unsetenv("KORVANE_ASSETS");
  }

  static std::string L(const char* key) { return ModelCore::Localization::LocalizedString(key); }
  // Fetched anew on each call, so it belongs to the config instance in use after the reset.
  ModelCore::IMTRecentToolModeHandler& Recent() const {
    return *ModelCore::MTKorvaAppConfig::GetInstance()->GetRecentToolModeHandler();
  }
  // The shown sections, by the command of their first item ("tools" for the tool section).
  std::vector<std::string> SectionNames() const {
    // The tool section is named by AllowsMoreMenu before its first item is read, because it may be
    // empty, as it is before the first report. Other sections must hold at least one item with a
    // tag.
    std::vector<std::string> names;
    for (const auto& section : menu->Sections()) {
      if (section->AllowsMoreMenu()) {
        names.emplace_back("tools");
        continue;
      }
      const auto& first = section->Items()->GetAt(0);
      names.emplace_back(first->Tag()->Name());
    }
    return names;
  }
  // Copies the items out, so the list stays as it was when the menu is updated. A missing tool
  // section gives an empty list too; SectionNames tells the two cases apart.
  std::vector<std::shared_ptr<SideMenuItemDescriptor>> ToolItems() const {
    for (const auto& section : menu->Sections())
      if (section->AllowsMoreMenu()) return {section->Items()->begin(), section->Items()->end()};
    return {};
  }
  // Turns flags into the menu's own items in the order given; comparing with ToolItems then checks
  // identity and order at once.
  std::vector<std::shared_ptr<SideMenuItemDescriptor>> Expected(std::vector<T> flags) const {
    std::vector<std::shared_ptr<SideMenuItemDescriptor>> items;
    for (T flag : flags) items.push_back(menu->ItemOf(flag));
    return items;
  }

  TemporaryHome home{"korvane-sbi-menu"};
  std::shared_ptr<RecordingCollector> crumbs = std::make_shared<RecordingCollector>();
  std::shared_ptr<RecordingToolHandler> tools = std::make_shared<RecordingToolHandler>();
  std::shared_ptr<CountingSketchStateHandler> sketches = std::make_shared<CountingSketchStateHandler>();
  std::shared_ptr<ModelCore::MTCommandStore> store;
  std::shared_ptr<SbiSideMenuViewModel> menu;
};

// Search, Deselect all, the offered tools in display order (secondary ones forced into More)
// and Delete only for a deletable selection; an equal report changes nothing at all.
TEST_F(SbiSideMenuTest, OffersTheToolsInDisplayOrderAndDeleteOnlyWhenItDeletes) {
  // Before any report the menu already has all four sections, Delete included.
  EXPECT_EQ(SectionNames(),
            (std::vector<std::string>{"CommandType_ShowCommandSearch", "CommandType_DeselectAll", "tools",
                                      "CommandType_Delete"}));
  EXPECT_TRUE(ToolItems().empty());
  EXPECT_EQ(menu->Sections().GetAt(0)->Items()->GetAt(0)->Label(), L("Overlay.MenuContent.Search"));
  EXPECT_EQ(menu->Sections().GetAt(3)->Items()->GetAt(0)->Label(), L("General.delete"));

  // Scale is named after Extrude here yet expected before it, so the sequence doesn't come from
  // the report. Union is offered as a secondary tool, which forces it into More while Scale stays
  // out.
  SelectionBasedTools offered;
  offered.PrimaryMainTools = T::Extrude | T::Scale;
  offered.SecondaryMainTools = T::Union;
  offered.DeleteBehavior = ModelCore::DeleteSelectionBehavior::Delete;
  menu->UpdateSbiMenu(offered, {});
  EXPECT_EQ(ToolItems(), Expected({T::Scale, T::Extrude, T::Union}));
  EXPECT_FALSE(menu->ItemOf(T::Scale)->ForceToMoreMenu());
  EXPECT_TRUE(menu->ItemOf(T::Union)->ForceToMoreMenu());
  EXPECT_EQ(menu->ItemOf(T::Scale)->Label(), L("Overlay.TransformSubMenu.scale"));
  EXPECT_EQ(SectionNames().back(), "CommandType_Delete");

  // One counter listens to the section list, the first tool item (Scale) and the menu itself, so a
  // needless rebuild, item update or selection notice is caught in one check.
  int changes = 0;
  auto sections = menu->Sections().VectorChanged.Subscribe([&](auto&, const auto&) { ++changes; });
  auto items = ToolItems().front()->PropertyChanged.Subscribe([&](const std::string&) { ++changes; });
  auto selection = menu->PropertyChanged.Subscribe([&](const std::string&) { ++changes; });
  menu->UpdateSbiMenu(offered, {});
  EXPECT_EQ(changes, 0) << "an equal report";

  struct Row {
    ModelCore::DeleteSelectionBehavior behavior;
    bool deleteShown;
  };
  // The last report had Delete, so the first row takes the section away, the second brings it back
  // and the third removes it again.
  for (const Row& row : {Row{ModelCore::DeleteSelectionBehavior::DeleteConstraints, false},
                         Row{ModelCore::DeleteSelectionBehavior::Delete, true},
                         Row{ModelCore::DeleteSelectionBehavior::Disabled, false}}) {
    SCOPED_TRACE(static_cast<int>(row.behavior));
    offered.DeleteBehavior = row.behavior;
    menu->UpdateSbiMenu(offered, {});
    EXPECT_EQ(SectionNames().size(), row.deleteShown ? 4u : 3u);
    // The tool section stays at index 2 either way, as Delete comes after it.
    EXPECT_EQ(SectionNames()[2], "tools");
  }
}

// The active side tool's item is selected (shown even when not offered) and toggled, or its
// child for the mode it runs in; a change of the active side tool alone moves the selection.
TEST_F(SbiSideMenuTest, TheActiveSideToolIsShownSelectedAndToggled) {
  // The active report below names just the tool, so the chamfer mode expected of its item is the
  // one stored here.
  Recent().SetRecentFilletChamferSubtype(ModelCore::FilletChamferToolSubtype::TwoDistanceChamfer);
  SelectionBasedTools offered;
  offered.PrimaryMainTools = T::Extrude;
  menu->UpdateSbiMenu(offered, {});
  EXPECT_EQ(menu->SelectedItem(), nullptr);

  ActiveTools active;
  active.ActiveSideTool = T::FilletChamfer;
  menu->UpdateSbiMenu(offered, active);
  auto fillet = menu->ItemOf(T::FilletChamfer);
  // FilletChamfer lands before Extrude, so a tool shown only for being active takes its place in
  // display order and is not appended.
  EXPECT_EQ(ToolItems(), Expected({T::FilletChamfer, T::Extrude})) << "not offered, still shown";
  EXPECT_EQ(menu->SelectedItem(), fillet);
  EXPECT_EQ(menu->OpenedItem(), nullptr) << "a top-level item opens no sub-menu";
  ASSERT_EQ(fillet->Children()->Count(), 2u);
  // With two-distance chamfer as the recent mode the second child is on and the first off. The
  // parent stays off because the toggle goes to the child; it shows the mode by secondary text and
  // icon instead.
  EXPECT_FALSE(fillet->Children()->GetAt(0)->IsToggled());
  EXPECT_TRUE(fillet->Children()->GetAt(1)->IsToggled());
  EXPECT_FALSE(fillet->IsToggled());
  EXPECT_EQ(fillet->SecondaryText(), L("Overlay.SBIMenu.chamfer.twoDistanceChamfer"));
  const auto icon = store->GetIconOfCommandType(CommandType::CommandType_ToolFilletChamferTwoDistanceChamfer);
  ASSERT_TRUE(icon);
  EXPECT_EQ(fillet->ImageConfiguration(), Foundation::IconHelper::ToImageConfiguration(*icon));

  // A locked side tool is no new tool: the section stays as it is.
  int sectionChanges = 0;
  // Subscribed only now, so the earlier insertion of the fillet item is not counted.
  auto sections = menu->Sections().VectorChanged.Subscribe([&](auto&, const auto&) { ++sectionChanges; });
  active.IsActiveSideToolLocked = true;
  menu->UpdateSbiMenu(offered, active);
  EXPECT_EQ(sectionChanges, 0);

  // The fillet item was shown just for being active, so it leaves the section. The lock flag stays
  // set for the rest of the test.
  active.ActiveSideTool = T::Extrude;
  menu->UpdateSbiMenu(offered, active);
  EXPECT_EQ(ToolItems(), Expected({T::Extrude}));
  EXPECT_EQ(menu->SelectedItem(), menu->ItemOf(T::Extrude));
  EXPECT_FALSE(menu->ItemOf(T::Extrude)->IsToggled()) << "an item without children is never toggled";

  // Without an active side tool the selection is cleared, although Extrude is still offered.
  active.ActiveSideTool.reset();
  menu->UpdateSbiMenu(offered, active);
  EXPECT_EQ(menu->SelectedItem(), nullptr);
}

// Construction geometry: the item stands for the variant the selection calls for, with its short
// name; without one, the default variant and no secondary text.
TEST_F(SbiSideMenuTest, ConstructionGeometryItemsStandForTheOfferedVariant) {
  // Only the plane gets a variant, so one report covers both cases: the plane takes the midplane
  // command and its text, the axis falls back to its edge command without any.
  SelectionBasedTools offered;
  offered.PrimaryMainTools = T::CGPlane | T::CGAxis;
  offered.NonModalCGPlaneToolType = ModelCore::ConstructionGeometryToolType::PlaneWithMidPlane;
  menu->UpdateSbiMenu(offered, {});
  auto plane = menu->ItemOf(T::CGPlane), axis = menu->ItemOf(T::CGAxis);
  EXPECT_EQ(plane->Tag(), Foundation::BoxedEnum(CommandType::CommandType_ToolConGeomAddPlaneMidplane));
  EXPECT_EQ(plane->SecondaryText(), L("Tools.ConstructionPlane.midplane"));
  EXPECT_EQ(plane->Label(), L("Overlay.SBIMenu.plane"));
  EXPECT_EQ(axis->Tag(), Foundation::BoxedEnum(CommandType::CommandType_ToolConGeomAddAxisEdge));
  EXPECT_EQ(axis->SecondaryText(), std::nullopt);
  EXPECT_EQ(axis->Label(), L("Overlay.SBIMenu.axis"));

  // The click must start the offered variant, the same command the tag showed above.
  plane->OnClick();
  EXPECT_EQ(tools->started, std::vector{CommandType::CommandType_ToolConGeomAddPlaneMidplane});
}

// A tool item starts its tool from the side menu with a breadcrumb; Sketch asks the sketch
// state; a mode child switches a running tool of its kind in place, else performs its command;
// an item kept after its menu is gone does nothing.
TEST_F(SbiSideMenuTest, TapsStartToolsAndSwitchModes) {
  SelectionBasedTools offered;
  offered.PrimaryMainTools = T::Sketch | T::Extrude | T::EdgeOffset;
  menu->UpdateSbiMenu(offered, {});
  EXPECT_EQ(ToolItems(), Expected({T::Sketch, T::Extrude, T::EdgeOffset}));

  menu->ItemOf(T::Extrude)->OnClick();
  ASSERT_EQ(tools->started, std::vector{CommandType::CommandType_ToolExtrude});
  // The context is optional, so the ASSERT guards the dereference.
  ASSERT_TRUE(tools->contexts.back());
  EXPECT_EQ(tools->contexts.back()->OpenFrom, ModelCore::CommandOpenFrom::SideMenu);
  EXPECT_EQ(crumbs->clicks, std::vector<std::string>{"ModelCore.CommandType.CommandType_ToolExtrude"});
  // Sketch goes to the sketch handler, so started keeps its one entry, which the last checks count
  // on.
  menu->ItemOf(T::Sketch)->OnClick();
  EXPECT_EQ(sketches->pressed, 1);

  // Child 1 of the offset item is its loop mode. With sideTool empty the handler refuses the
  // switch, so the store has to receive the loop command.
  auto loop = menu->ItemOf(T::EdgeOffset)->Children()->GetAt(1);
  loop->OnClick();  // no offset tool runs
  ASSERT_FALSE(store->PerformedCommands().empty());
  EXPECT_EQ(store->PerformedCommands().back().Command, CommandType::CommandType_ToolOffset3DEdgeLoop);
  EXPECT_TRUE(tools->switched.empty());

  // With an offset tool running, the same tap is taken as a mode switch. The count saved next
  // shows that the command is not performed on top of it.
  tools->sideTool = T::EdgeOffset;
  const auto performed = store->PerformedCommands().size();
  loop->OnClick();
  EXPECT_EQ(tools->switched, std::vector<Foundation::BoxedEnum>{ModelCore::OffsetToolMode::Loop});
  EXPECT_EQ(store->PerformedCommands().size(), performed);

  // The test's own pointers keep both items alive, so the taps after the reset reach items whose
  // menu is gone.
  auto extrude = menu->ItemOf(T::Extrude);
  menu.reset();
  extrude->OnClick();
  loop->OnClick();
  // One start and one switch are what the earlier taps left. sideTool is still EdgeOffset, so a
  // late loop tap that got through would raise the second count.
  EXPECT_EQ(tools->started.size(), 1u);
  EXPECT_EQ(tools->switched.size(), 1u);
}

}  // namespace
}  // namespace Korvane::Testing
