// Union, intersection, subtraction, mirror, split and replace face over the stand-in's real tools:
// their switches and strategies, stored and passed to the tool, and their results.

#include <gtest/gtest.h>

#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/ToolControllers/BooleanIntersectionToolController.h"
#include "AppLogic/ToolControllers/BooleanSubtractToolController.h"
#include "AppLogic/ToolControllers/BooleanUnionToolController.h"
#include "AppLogic/ToolControllers/MirrorToolController.h"
#include "AppLogic/ToolControllers/ReplaceFaceToolController.h"
#include "AppLogic/ToolControllers/SplitToolController.h"
#include "tests/AppLogic/ToolControllers/ModellingToolsTestSupport.h"

namespace Korvane::ToolControllers::Testing {
namespace {

using Korvane::Testing::BodyAt;
using Korvane::Testing::kBolt1;
using Korvane::Testing::kPlateB;
using ModelCore::MTToolKind;
using ModelCore::SubtractKeepOriginalsStrategy;
using Prefs = Preferences::UserPreferences;
using F = ModelCore::ModalToolActionFlags;

class BooleanToolControllersTest : public ModellingToolsTest {
protected:
  ModelCore::MTSelectedPart BodyNear(gp_Pnt centre) const { return Body(state.ids.at(BodyAt(state, centre))); }
  bool NativeKeepsOriginals() { return Tools()->MainTool()->Options().KeepOriginals; }
};

struct SwitchRow {
  MTToolKind kind;
  ToolType type;
  bool firstRun;  // the switch's state before anyone touched it
  const char* on;
  const char* label;
  std::function<bool()> stored;
  std::function<bool(const ModelCore::MTToolOptions&)> native;
};

// First run ever: union, intersection and split keep nothing, mirror keeps its originals, replace
// face takes the other side; a toggle in either menu is stored and reaches the tool, and the next
// run shows it in both menus and tells the tool.
TEST_F(BooleanToolControllersTest, EachSwitchIsStoredPassedToTheToolAndShownNextTime) {
  auto keep = [](const ModelCore::MTToolOptions& o) { return o.KeepOriginals; };
  const std::vector<SwitchRow> rows = {
      {MTToolKind::BooleanUnion, ToolType::BooleanUnion, false, "Tools.KeepOriginals.on", "Tools.KeepOriginals.label",
       [] { return Prefs::UnionKeepOriginals(); }, keep},
      {MTToolKind::BooleanIntersection, ToolType::BooleanIntersection, false, "Tools.KeepOriginals.on",
       "Tools.KeepOriginals.label", [] { return Prefs::IntersectKeepOriginals(); }, keep},
      {MTToolKind::Split, ToolType::Split, false, "Tools.KeepOriginals.on", "Tools.KeepOriginals.label",
       [] { return Prefs::SplitKeepOriginals(); }, keep},
      {MTToolKind::Mirror, ToolType::Mirror, true, "Tools.KeepOriginals.on", "Tools.KeepOriginals.label",
       [] { return Prefs::MirrorKeepOriginals(); }, keep},
      {MTToolKind::ReplaceFace, ToolType::ReplaceFace, true, "Tools.ReplaceFace.otherSide.on",
       "Tools.ReplaceFace.otherSide.label.Win", [] { return Prefs::ReplaceFaceShouldReverse(); },
       [](const ModelCore::MTToolOptions& o) { return o.ReverseOrientation; }},
  };
  Open(Fixture::SinglePart);
  for (const SwitchRow& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.type));
    for (bool fromNewMenu : {true, false}) {
      Selection()->Clear();
      Settle();
      Begin({row.kind});
      auto tool = handler->MainToolController();
      ASSERT_TRUE(tool);
      ASSERT_EQ(tool->ToolType(), row.type);
      const bool shown = fromNewMenu ? row.firstRun : !row.firstRun;  // the second run shows the first's toggle
      EXPECT_EQ(Classic(*tool)->SwitchState(), shown);
      EXPECT_EQ(New(*tool)->SwitchState(), shown);
      EXPECT_EQ(Classic(*tool)->SwitchText().TextOn, row.on);
      EXPECT_EQ(New(*tool)->SwitchText().TextOn, row.on);
      EXPECT_EQ(row.native(Tools()->MainTool()->Options()), shown) << "the tool does what the menus show";

      if (fromNewMenu)
        New(*tool)->SwitchToggled.Raise(!shown);
      else
        Classic(*tool)->SetSwitchState(!shown);
      EXPECT_EQ(row.stored(), !shown);
      EXPECT_EQ(row.native(Tools()->MainTool()->Options()), !shown);
      Classic(*tool)->PerformAction(F::Cancel);
      Settle();
      EXPECT_EQ(handler->MainToolController()->ToolType(), ToolType::Default);
    }
  }
}

// The subtraction's strategy: the stored one is shown, a choice in the flyout reaches the tool, the
// preference, the new menu's sub-label and the classic menu's mode; each keeps what it says.
TEST_F(BooleanToolControllersTest, TheSubtractionsStrategyDecidesWhichOriginalsStay) {
  struct Row {
    SubtractKeepOriginalsStrategy strategy;
    const char* subLabel;
    int solids;  // of the assembly's four: plate B less bolt 1
  };
  const std::vector<Row> rows = {
      {SubtractKeepOriginalsStrategy::KeepNone, "Tools.Subtract.KeepOriginals.none", 3},
      {SubtractKeepOriginalsStrategy::KeepRemoved, "Tools.Subtract.KeepOriginals.removedBodies", 4},
      {SubtractKeepOriginalsStrategy::KeepModified, "Tools.Subtract.KeepOriginals.modifiedBodies", 4},
      {SubtractKeepOriginalsStrategy::KeepAll, "Tools.Subtract.KeepOriginals.all", 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.subLabel);
    Open(Fixture::Assembly);
    Selection()->Clear();
    Settle();
    const DesignState before = state;
    const auto stored = Prefs::SubtractOriginalsStrategy();
    Begin({MTToolKind::BooleanSubtract});
    auto tool = Main<BooleanSubtractToolController>();
    ASSERT_TRUE(tool);
    EXPECT_EQ(New(*tool)->OptionsLabel(), "Tools.Subtract.keepOriginals");
    EXPECT_EQ(New(*tool)->OptionsSubLabel(), BooleanSubtractToolController::ToString(stored));
    EXPECT_EQ(Classic(*tool)->ToolMode(), Overlay::SideMenus::ToolModeValue(stored));
    EXPECT_EQ(Hint(*tool), "Overlay.ToolsSubMenu.booleanSubtract: Tools.Subtract.selectBodiesOrGroupsToRemoveFrom\n"
                           "Tools.Subtract.selectBodiesOrGroupsToRemove");

    auto flyout = std::dynamic_pointer_cast<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>(
        New(*tool)->CreateOptionsFlyout()());
    ASSERT_TRUE(flyout);
    Pick(*flyout, row.strategy);
    EXPECT_EQ(Tools()->MainTool()->Options().SubtractStrategy, row.strategy);
    EXPECT_EQ(Prefs::SubtractOriginalsStrategy(), row.strategy);
    EXPECT_EQ(New(*tool)->OptionsSubLabel(), row.subLabel);
    EXPECT_EQ(Classic(*tool)->ToolMode(), Overlay::SideMenus::ToolModeValue(row.strategy));

    Select({BodyNear(kPlateB)});
    Tools()->MainTool()->Advance();
    Settle();
    Select({BodyNear(kPlateB), BodyNear(kBolt1)});
    EXPECT_EQ(Classic(*tool)->AvailableActions() & F::Done, F::Done);
    Classic(*tool)->PerformAction(F::Done);
    Settle();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(handler->MainToolController()->ToolType(), ToolType::Default) << "ended by the tool's own finish";
    EXPECT_EQ(state.solids, row.solids);
    EXPECT_TRUE(state.valid);
    EXPECT_EQ(undoRedo, std::vector<std::string>{"undo/-"});
    controller->Undo();
    Settle();
    EXPECT_TRUE(Korvane::Testing::SameBodies(state, before));
  }
  // The first run ever shows the removed bodies kept.
  Prefs::SetLocalSettings(std::make_shared<Preferences::MockLocalApplicationSettings>());
  Begin({MTToolKind::BooleanSubtract});
  EXPECT_EQ(New(*handler->MainToolController())->OptionsSubLabel(), "Tools.Subtract.KeepOriginals.removedBodies");
}

// Union ends when the tool reports the bodies united; mirror's Done advances the tool, which ends
// itself once the mirrored copy is stored beside the kept original.
TEST_F(BooleanToolControllersTest, UnionAndMirrorEndWhenTheToolSaysTheyHaveFinished) {
  Open(Fixture::Assembly);
  Selection()->Clear();
  Settle();
  Begin({MTToolKind::BooleanUnion});
  auto unite = Main<BooleanUnionToolController>();
  ASSERT_TRUE(unite);
  EXPECT_EQ(Hint(*unite), "Overlay.ToolsSubMenu.booleanUnion: Tools.Union.selectBodiesOrGroupsToUnite");
  Select({BodyNear(kPlateB), BodyNear(kBolt1)});
  New(*unite)->OnItemTapped(F::Done);
  Settle();
  EXPECT_EQ(handler->MainToolController()->ToolType(), ToolType::Default);
  EXPECT_EQ(state.solids, 3);
  EXPECT_EQ(undoRedo, std::vector<std::string>{"undo/-"});

  Open(Fixture::SinglePart);
  Selection()->Clear();
  Settle();
  Begin({MTToolKind::Mirror});
  auto mirror = Main<MirrorToolController>();
  ASSERT_TRUE(mirror);
  EXPECT_EQ(Hint(*mirror),
            "Overlay.TransformSubMenu.mirror: Tools.Mirror.selectShapesToMirror\nTools.Mirror.selectMirrorPlane");
  Select({Body(state.ids.at(0))});
  Tools()->MainTool()->Advance();
  Settle();
  Select({Part(PickAt(state, 0, TopAbs_FACE, gp_Pnt(0, 5, 5)))});
  Classic(*mirror)->PerformAction(F::Done);
  Settle();
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(handler->MainToolController()->ToolType(), ToolType::Default);
  EXPECT_EQ(state.solids, 2) << "the original kept";
  EXPECT_NEAR(state.volume, 2000, 1e-6);
  EXPECT_EQ(undoRedo, std::vector<std::string>{"undo/-"});
}

TEST_F(BooleanToolControllersTest, AStrategyOutsideTheFourHasNoCaption) {
  EXPECT_THROW(BooleanSubtractToolController::ToString(static_cast<SubtractKeepOriginalsStrategy>(9)), std::out_of_range);
}

}  // namespace
}  // namespace Korvane::ToolControllers::Testing
