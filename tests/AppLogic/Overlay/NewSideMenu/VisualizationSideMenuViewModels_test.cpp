#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Overlay/NewSideMenu/VisualizationSideMenuContentViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/VisualizationSideMenuFooterViewModel.h"
#include "ModelCore/MTCommandStore.h"
#include "ModelCore/MTModelEditor.h"
#include "tests/AppLogic/Overlay/NewSideMenu/ModelSpaceMenusTestSupport.h"

namespace Korvane::Testing {
namespace {

using ModelCore::CommandType;
using Overlay::NewSideMenu::ISectionGroupViewModel;
using Overlay::NewSideMenu::VisualizationSideMenuContentViewModel;
using Overlay::NewSideMenu::VisualizationSideMenuFooterViewModel;

// Each section's items as the commands they perform, "|" between sections.
std::string Commands(const ISectionGroupViewModel& group) {
  std::string shown;
  for (const auto& section : const_cast<ISectionGroupViewModel&>(group).Sections()) {
    if (!shown.empty()) shown += " | ";
    std::string line;
    for (const auto& item : *section->Items()) {
      if (!line.empty()) line += ", ";
      const auto command = item->Tag() ? item->Tag()->As<CommandType>() : std::nullopt;
      line += command ? std::to_string(static_cast<int>(*command)) : "?";
    }
    shown += line;
  }
  return shown;
}

class VisualizationSideMenuTest : public TwoBodyModelEditorTest {
protected:
  void TearDown() override {
    if (footer) footer->Dispose();
    footer.reset();
    TwoBodyModelEditorTest::TearDown();
  }

  std::shared_ptr<ModelCore::MTCommandStore> store = std::make_shared<ModelCore::MTCommandStore>();
  std::shared_ptr<VisualizationSideMenuFooterViewModel> footer;
};

// The footer holds one section only while it has an item: Isolate (62) while something is picked,
// the toggled exit item (54) while isolating, nothing otherwise; the state already there when it
// is made arrives with the component's answers.
TEST_F(VisualizationSideMenuTest, FooterFollowsSelectionAndIsolation) {
  Pick();
  footer = VisualizationSideMenuFooterViewModel::Create(store, editor);
  EXPECT_EQ(Commands(*footer), "");
  _dispatcher->RunUntilIdle();
  EXPECT_EQ(Commands(*footer), "62");

  struct Row {
    const char* name;
    std::function<void()> act;
    const char* shown;
  };
  const std::vector<Row> rows = {
      {"Isolating", [&] { editor->IsolateSelection(); }, "54"},
      {"DeselectedWhileIsolating", [&] { editor->GetSelection()->Clear(); }, "54"},
      {"IsolationLeftWithNothingPicked", [&] { editor->ExitIsolation(); }, ""},
      {"PickedAgain", [&] { Pick("right"); }, "62"},
      {"Deselected", [&] { editor->GetSelection()->Clear(); }, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.act();
    _dispatcher->RunUntilIdle();
    EXPECT_EQ(Commands(*footer), row.shown);
    EXPECT_LE(footer->Sections().Count(), 1u);
  }
  EXPECT_EQ(footer->EnterIsolationItem()->Label(), L("Overlay.MenuFooter.Isolate"));
  EXPECT_EQ(footer->EnterIsolationItem()->SecondaryText(), L("Tools.Switch.off"));
  EXPECT_FALSE(footer->EnterIsolationItem()->IsToggled());
  EXPECT_EQ(footer->ExitIsolationItem()->SecondaryText(), L("Tools.Switch.on"));
  EXPECT_TRUE(footer->ExitIsolationItem()->IsToggled());

  // Disposed with the tool: the design's changes no longer reach it.
  footer->Dispose();
  Pick();
  _dispatcher->RunUntilIdle();
  EXPECT_EQ(Commands(*footer), "");
}

// Search (84) always comes first; Deselect all (17) follows while the tool has a selection, and
// setting the shown value again changes nothing.
TEST_F(VisualizationSideMenuTest, ContentShowsDeselectAllOnlyWithASelection) {
  VisualizationSideMenuContentViewModel content(store);
  int changes = 0;
  const auto changed = content.PropertyChanged.Subscribe([&](const std::string& name) {
    if (name == "IsDeselectAllVisible") ++changes;
  });
  EXPECT_EQ(Commands(content), "84");
  EXPECT_EQ(content.Sections()[0]->Items()->GetAt(0)->Label(), L("Overlay.MenuContent.Search"));
  struct Row {
    bool visible;
    const char* shown;
    int changes;
  };
  for (const Row& row : {Row{true, "84 | 17", 1}, Row{true, "84 | 17", 1}, Row{false, "84", 2}, Row{false, "84", 2}}) {
    content.SetIsDeselectAllVisible(row.visible);
    EXPECT_EQ(Commands(content), row.shown) << row.visible;
    EXPECT_EQ(changes, row.changes);
  }
}

}  // namespace
}  // namespace Korvane::Testing
