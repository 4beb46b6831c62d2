/*
 * Checks the footer of the model-space side menu against the base fixture's editor and a fake main
 * tool handler. The tests change selection, isolation, section view, measurement state or main
 * tool, usually let the dispatcher run until idle, and compare the shown items and their toggles.
 * Running the dispatcher matters after construction, because the footer learns the editor's
 * present state from answers that arrive later. The last test compares handler counts around
 * Dispose.
 */
#include "AppLogic/Overlay/NewSideMenu/ModelSpaceSideMenuFooterViewModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ModelCore/MTCommandStore.h"
#include "ModelCore/MTModelEditor.h"
#include "tests/AppLogic/Overlay/NewSideMenu/ModelSpaceMenusTestSupport.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace Korvane::Testing {
namespace {

using Overlay::MainToolKind;
using Overlay::NewSideMenu::ModelSpaceSideMenuFooterViewModel;
using ModelCore::MeasurementState;

class ModelSpaceSideMenuFooterTest : public TwoBodyModelEditorTest {
protected:
  // The footer is disposed and dropped before the base fixture's own TearDown, so it no longer
  // listens to the editor when that begins. A test that made no footer skips the Dispose.
  void TearDown() override {
    if (footer) footer->Dispose();
    footer.reset();
    TwoBodyModelEditorTest::TearDown();
  }
  // Kept out of SetUp because the tests choose the moment: one picks and isolates before the
  // footer exists, another counts handlers before it.
  void MakeFooter() { footer = ModelSpaceSideMenuFooterViewModel::Create(store, editor, tools); }

  // The footer's items by name, in order.
  std::string Shown() const {
    // Items are told apart by pointer, not by label. One that is none of the four gives "?", so an
    // unexpected entry fails the comparison and is not silently dropped.
    std::string shown;
    for (const auto& item : *footer->Sections().GetAt(0)->Items()) {
      if (!shown.empty()) shown += ", ";
      shown += item == footer->EnterIsolationItem()  ? "isolate"
               : item == footer->ExitIsolationItem() ? "exit isolation"
               : item == footer->SectionViewItem()   ? "section view"
               : item == footer->MeasureItem()       ? "measure"
                                                     : "?";
    }
    return shown;
  }
  std::shared_ptr<ModelCore::MTCommandStore> store = std::make_shared<ModelCore::MTCommandStore>();
  std::shared_ptr<FakeMainToolHandler> tools = std::make_shared<FakeMainToolHandler>();
  std::shared_ptr<ModelSpaceSideMenuFooterViewModel> footer;
};

// Isolate stands atop the footer while something is picked, the exit item while isolating, and
// neither while a tool other than the default one is the main tool.
TEST_F(ModelSpaceSideMenuFooterTest, IsolationItemsFollowSelectionIsolationAndTool) {
  MakeFooter();
  _dispatcher->RunUntilIdle();
  ASSERT_EQ(footer->Sections().Count(), 1u);
  EXPECT_FALSE(footer->Sections().GetAt(0)->AllowsMoreMenu());
  struct Row {
    const char* name;
    std::function<void()> act;
    const char* shown;
  };
  // The rows are steps of one story and can't be reordered. The isolation from the third row
  // survives the other tool in the fourth, so the exit item is back in the fifth; the selection
  // from the second survives leaving the isolation, so isolate is back in the sixth.
  const std::vector<Row> rows = {
      {"NothingPicked", [] {}, "section view, measure"},
      {"Picked", [&] { Pick(); }, "isolate, section view, measure"},
      {"Isolating", [&] { editor->IsolateSelection(); }, "exit isolation, section view, measure"},
      {"ToolStarted", [&] { tools->SetMainTool(MainToolKind::Other); }, "section view, measure"},
      {"DefaultToolAgain", [&] { tools->SetMainTool(MainToolKind::Default); }, "exit isolation, section view, measure"},
      {"IsolationLeft", [&] { editor->ExitIsolation(); }, "isolate, section view, measure"},
      {"ToolWithSelection", [&] { tools->SetMainTool(MainToolKind::Visualization); }, "section view, measure"},
      {"BackAndDeselected", [&] { tools->SetMainTool(MainToolKind::Default); editor->GetSelection()->Clear(); },
       "section view, measure"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.act();
    _dispatcher->RunUntilIdle();
    EXPECT_EQ(Shown(), row.shown);
  }
  // Neither isolation item is shown by now and nothing is isolated, yet the exit item still reads
  // on and the enter item off: these looks belong to the items, not to the current isolation.
  EXPECT_TRUE(footer->ExitIsolationItem()->IsToggled());
  EXPECT_EQ(footer->ExitIsolationItem()->SecondaryText(), L("Tools.Switch.on"));
  EXPECT_EQ(footer->ExitIsolationItem()->Label(), L("Overlay.MenuFooter.Isolate"));
  EXPECT_EQ(footer->EnterIsolationItem()->SecondaryText(), L("Tools.Switch.off"));
}

// A footer made while the design is isolated and picked shows nothing of it, and the measure item
// off, until the component's answers arrive; then the exit item and the panel's state.
TEST_F(ModelSpaceSideMenuFooterTest, StateArrivesWithTheComponentsAnswers) {
  Pick();
  editor->IsolateSelection();
  // Selection, isolation and measurement are all set before the footer exists, so no change event
  // can tell it of them.
  editor->SetMeasurementState(MeasurementState::Panel);
  MakeFooter();
  EXPECT_EQ(Shown(), "section view, measure");
  EXPECT_FALSE(footer->MeasureItem()->IsToggled());
  _dispatcher->RunUntilIdle();
  EXPECT_EQ(Shown(), "exit isolation, section view, measure");
  EXPECT_TRUE(footer->MeasureItem()->IsToggled());

  struct Row {
    MeasurementState state;
    bool toggled;
  };
  // The dispatcher is not run between change and check, so the measure item must follow at once.
  // Only Panel counts as on, and it stands between two states that are off, so the toggle is seen
  // going both ways.
  for (const Row& row : {Row{MeasurementState::InfoBar, false}, Row{MeasurementState::Panel, true},
                         Row{MeasurementState::Disabled, false}}) {
    editor->SetMeasurementState(row.state);
    EXPECT_EQ(footer->MeasureItem()->IsToggled(), row.toggled) << static_cast<int>(row.state);
  }

  // Here the dispatcher runs before each check, so the item may follow later than the change.
  // Toggle and secondary text must move together.
  editor->SetSectionViewEnabled(true);
  _dispatcher->RunUntilIdle();
  EXPECT_TRUE(footer->SectionViewItem()->IsToggled());
  EXPECT_EQ(footer->SectionViewItem()->SecondaryText(), L("Tools.Switch.on"));
  editor->SetSectionViewEnabled(false);
  _dispatcher->RunUntilIdle();
  EXPECT_FALSE(footer->SectionViewItem()->IsToggled());
  EXPECT_EQ(footer->SectionViewItem()->SecondaryText(), L("Tools.Switch.off"));
}

// Dispose leaves the component's events and the tool handler's as they were before the footer.
TEST_F(ModelSpaceSideMenuFooterTest, DisposeDropsEverySubscription) {
  // Four editor events and the tool event in a fixed order, so two snapshots compare as whole
  // vectors.
  auto counts = [&] {
    return std::vector<std::size_t>{editor->IsolationChanged.HandlerCount(), editor->HasSelectionChanged.HandlerCount(),
                                    editor->IsSectionViewEnabledChanged.HandlerCount(),
                                    editor->MeasurementPanelStateChanged.HandlerCount(), tools->ToolChanged.HandlerCount()};
  };
  const auto before = counts();
  MakeFooter();
  // Gives the last check its meaning: had the footer subscribed to nothing, equal counts after
  // Dispose would prove nothing.
  EXPECT_NE(counts(), before);
  footer->Dispose();
  EXPECT_EQ(counts(), before);
}

}  // namespace
}  // namespace Korvane::Testing
