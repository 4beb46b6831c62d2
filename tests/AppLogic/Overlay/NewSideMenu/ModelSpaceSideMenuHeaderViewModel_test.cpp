/*
 * Checks the header of the model-space side menu: a switcher named after the main tool's space and
 * a toggle that mirrors the page's items sidebar. The header asks the command store whether the
 * switcher may be used, and the store here holds the questions until the test answers them, so the
 * time in between can be examined. The page fake supplies the sidebar and the blocking state of
 * the floating panels, the tool fake drives label and icon. The header subscribes to objects that
 * outlive it, so the last test watches their handler counts across Dispose.
 */
#include "AppLogic/Overlay/NewSideMenu/ModelSpaceSideMenuHeaderViewModel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ModelCore/Localization.h"
#include "tests/AppLogic/Overlay/NewSideMenu/ModelSpaceMenusTestSupport.h"

namespace Korvane::Testing {
namespace {

using Foundation::EnumImageType;
using Foundation::ThemedImageConfiguration;
using ModelCore::CommandType;
using Overlay::MainToolKind;
using Overlay::NewSideMenu::ModelSpaceSideMenuHeaderViewModel;

// Keeps each CanPerform question until the test answers it.
class DeferredCommandStore : public ModelCore::IMTCommandStore {
public:
  // Records the question and keeps the callback without calling it, so the asker has to go on
  // without an answer for a while.
  void CanPerform(CommandType command, ModelCore::CommandStoreCanPerformDelegate callback) override {
    asked.push_back(command);
    pending.push_back(std::move(callback));
  }
  // Empties pending before calling anything: a callback that asks again adds to the fresh list,
  // which leaves the vector being looped over intact, and its question waits for the next
  // AnswerAll.
  void AnswerAll(bool canPerform) {
    auto answering = std::exchange(pending, {});
    for (auto& answer : answering) answer(canPerform);
  }
  void SetShouldSingleKeysTriggerHotkeys(bool) override {}
  bool GetShouldSingleKeysTriggerHotkeys() const override { return false; }

  // Not touched by AnswerAll, unlike pending, so a test can check the whole history or clear it
  // itself.
  std::vector<CommandType> asked;
  std::vector<ModelCore::CommandStoreCanPerformDelegate> pending;
};

class ModelSpaceSideMenuHeaderTest : public ::testing::Test {
protected:
  // The sidebar goes straight into the page's field, not through SetItemsSidebar, as no header
  // exists yet that could be told of a change.
  void SetUp() override {
    setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
    ModelCore::Localization::Reset();
    page->itemsSidebar = firstSidebar;
  }
  // A test that keeps its headers elsewhere leaves this one null, hence the check.
  void TearDown() override {
    if (header) header->Dispose();
    ModelCore::Localization::Reset();
    unsetenv("KORVANE_ASSETS");
  }
  // The page fake fills two parameters of Create, so one object plays both roles. The caller owns
  // the result and has to dispose it; TearDown does so only for the one stored in header.
  std::shared_ptr<ModelSpaceSideMenuHeaderViewModel> Make() {
    return ModelSpaceSideMenuHeaderViewModel::Create(store, page, page, tools);
  }
  static std::string L(const char* key) { return ModelCore::Localization::LocalizedString(key); }

  std::shared_ptr<DeferredCommandStore> store = std::make_shared<DeferredCommandStore>();
  std::shared_ptr<FakeEditorPage> page = std::make_shared<FakeEditorPage>();
  std::shared_ptr<FakeMainToolHandler> tools = std::make_shared<FakeMainToolHandler>();
  std::shared_ptr<Layout::SimpleSidebarViewModel> firstSidebar = std::make_shared<Layout::SimpleSidebarViewModel>();
  std::shared_ptr<ModelSpaceSideMenuHeaderViewModel> header;
};

// One section of the switcher and the model-tree toggle; the switcher names the space of the main
// tool.
TEST_F(ModelSpaceSideMenuHeaderTest, TheSwitcherNamesTheSpaceOfTheMainTool) {
  header = Make();
  ASSERT_EQ(header->Sections().Count(), 1u);
  const auto& section = *header->Sections().GetAt(0);
  EXPECT_FALSE(section.AllowsMoreMenu());
  ASSERT_EQ(section.Items()->Count(), 2u);
  const auto& switcher = header->ToggleProjectSidebarMenuItem();
  EXPECT_EQ(section.Items()->GetAt(0), switcher);
  EXPECT_EQ(section.Items()->GetAt(1), header->ToggleItemsSidebarMenuItem());
  EXPECT_EQ(switcher->Tag(), Foundation::BoxedEnum(CommandType::CommandType_ToggleProjectSidebar));
  EXPECT_EQ(header->ToggleItemsSidebarMenuItem()->Tag(), Foundation::BoxedEnum(CommandType::CommandType_ToggleItemsMenu));
  EXPECT_EQ(switcher->AutomationID(), Foundation::UIAutomationTestId::MainMenu_Header_ToggleProjectSidebarButton);

  struct Row {
    MainToolKind tool;
    const char* label;
    const char* icon;
  };
  // Other must read as Modeling. It comes after Visualization, so the last row also shows label
  // and icon changing back, not just keeping their first values.
  for (const Row& row : {Row{MainToolKind::Default, "Overlay.MenuHeader.SpaceSwitcher.Modeling", "new_mainMenu_modeling"},
                         Row{MainToolKind::Visualization, "Overlay.MenuHeader.SpaceSwitcher.Visualization",
                             "SideMenus/NewSideMenu/new_mainMenu_visualization"},
                         Row{MainToolKind::Other, "Overlay.MenuHeader.SpaceSwitcher.Modeling", "new_mainMenu_modeling"}}) {
    SCOPED_TRACE(row.label);
    tools->SetMainTool(row.tool);
    EXPECT_EQ(switcher->Label(), L(row.label));
    EXPECT_EQ(switcher->ImageConfiguration(), ThemedImageConfiguration(row.icon, EnumImageType::DarkLight));
  }
}

// The switcher is enabled by the store's later answer, unless a floating panel blocks command
// search when it arrives; until then it keeps its state. It asks at construction, at each tool
// change and at each change of the floating panels.
TEST_F(ModelSpaceSideMenuHeaderTest, TheSwitcherIsEnabledByTheLaterAnswerAndNoBlockingPanel) {
  header = Make();
  const auto& switcher = *header->ToggleProjectSidebarMenuItem();
  EXPECT_FALSE(store->pending.empty());
  EXPECT_TRUE(switcher.IsEnabled()) << "enabled before any answer";
  // The first answer is no, which turns the switcher off, so the yes in the first row below makes
  // a visible change.
  store->AnswerAll(false);
  EXPECT_FALSE(switcher.IsEnabled()) << "the store says no";
  struct Row {
    const char* name;
    std::function<void()> ask;
    bool answer;
    bool enabled;
  };
  // In the second row the store says yes and the switcher still goes off, so a blocking panel
  // outweighs the answer. Hiding it brings a new question, whose yes turns the switcher on again.
  const std::vector<Row> rows = {
      {"ToolChangedStoreSaysYes", [&] { tools->SetMainTool(MainToolKind::Other); }, true, true},
      {"BlockingPanelShown", [&] { page->SetBlocksCommandSearch(true); }, true, false},
      {"BlockingPanelHidden", [&] { page->SetBlocksCommandSearch(false); }, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Read anew in each row because the starting states differ: off, on, off.
    const bool before = switcher.IsEnabled();
    row.ask();
    ASSERT_FALSE(store->pending.empty()) << "asked again";
    EXPECT_EQ(switcher.IsEnabled(), before) << "unchanged until the answer";
    store->AnswerAll(row.answer);
    EXPECT_EQ(switcher.IsEnabled(), row.enabled);
  }
  // The whole history holds one command, so the header never asked about the model-tree toggle.
  for (CommandType asked : store->asked) EXPECT_EQ(asked, CommandType::CommandType_ToggleProjectSidebar);
}

// The model-tree toggle follows the page's items sidebar, and the one that replaces it; the one
// replaced is heard no more.
TEST_F(ModelSpaceSideMenuHeaderTest, TheModelTreeToggleFollowsTheItemsSidebarAndItsReplacement) {
  // Opened before the header is made, so the first check passes only if the header reads the
  // sidebar's state at construction.
  firstSidebar->SetIsOpen(true);
  header = Make();
  const auto& toggle = *header->ToggleItemsSidebarMenuItem();
  EXPECT_TRUE(toggle.IsToggled());
  firstSidebar->SetIsOpen(false);
  EXPECT_FALSE(toggle.IsToggled());

  auto second = std::make_shared<Layout::SimpleSidebarViewModel>();
  second->SetIsOpen(true);
  page->SetItemsSidebar(second);
  EXPECT_TRUE(toggle.IsToggled());
  // Opening alone would prove nothing, as the toggle is already on; it is the closing that would
  // turn it off if the old sidebar were still heard.
  firstSidebar->SetIsOpen(true);
  firstSidebar->SetIsOpen(false);
  EXPECT_TRUE(toggle.IsToggled()) << "the replaced sidebar";
  EXPECT_EQ(firstSidebar->PropertyChanged.HandlerCount(), 0u);
  second->SetIsOpen(false);
  EXPECT_FALSE(toggle.IsToggled());

  // The toggle is already off from closing the second sidebar, so a null sidebar must neither
  // upset the header nor turn the item on.
  page->SetItemsSidebar(nullptr);
  EXPECT_FALSE(toggle.IsToggled()) << "none followed: unchanged";
}

// Each opened design makes a header and disposes it; a disposed header hears nothing, so twenty
// opened designs leave every event as it was, even while their headers are still held.
TEST_F(ModelSpaceSideMenuHeaderTest, DisposedHeadersLeaveNoHandlers) {
  auto counts = [&] {
    return std::vector<std::size_t>{page->propertyChanged.HandlerCount(), page->changed.HandlerCount(),
                                    tools->ToolChanged.HandlerCount(), firstSidebar->PropertyChanged.HandlerCount()};
  };
  const auto before = counts();
  std::vector<std::shared_ptr<ModelSpaceSideMenuHeaderViewModel>> held;
  for (int cycle = 0; cycle < 20; ++cycle) {
    // The headers stay in held, so their destructors can't be what removes the handlers; Dispose
    // has to do it. One handler left behind in any cycle would show in the counts after the loop.
    held.push_back(Make());
    EXPECT_NE(counts(), before);
    held.back()->Dispose();
  }
  EXPECT_EQ(counts(), before);
  // The questions asked at construction are still open, so this calls back into headers already
  // disposed, which must bear it. Clearing asked afterwards leaves only what the two changes below
  // might add.
  store->AnswerAll(true);
  store->asked.clear();
  page->SetBlocksCommandSearch(true);
  tools->SetMainTool(MainToolKind::Other);
  EXPECT_TRUE(store->asked.empty()) << "a disposed header asks the store nothing";
}

}  // namespace
}  // namespace Korvane::Testing
