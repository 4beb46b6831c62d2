// The modelling tools whose controllers add nothing to the common shape but their hints, phase
// rules and finishing steps, run over the stand-in's real tools on the fixtures' designs.

#include <gtest/gtest.h>

#include <functional>

#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "AppLogic/ToolControllers/AlignToolController.h"
#include "AppLogic/ToolControllers/ExtrudeToolController.h"
#include "AppLogic/ToolControllers/FaceOffsetToolController.h"
#include "AppLogic/ToolControllers/LoftToolController.h"
#include "AppLogic/ToolControllers/RevolveToolController.h"
#include "AppLogic/ToolControllers/RotateToolController.h"
#include "AppLogic/ToolControllers/ShellToolController.h"
#include "AppLogic/ToolControllers/SweepToolController.h"
#include "AppLogic/ToolControllers/SymmetryToolController.h"
#include "AppLogic/ToolControllers/TrimToolController.h"
#include "tests/AppLogic/ToolControllers/ModellingToolsTestSupport.h"

namespace Korvane::ToolControllers::Testing {
namespace {

using ModelCore::InputType;
using ModelCore::MTToolKind;
using ModelCore::ToolModality;
using F = ModelCore::ModalToolActionFlags;
using Parts = std::function<std::vector<ModelCore::MTSelectedPart>(const DesignState&)>;

// Gives back a function and not the part itself, because a pick needs the opened design and the
// table of rows is built before any design is open. The point is captured by value for the same
// reason.
Parts Face(gp_Pnt at, std::size_t body = 0) {
  return [at, body](const DesignState& s) { return std::vector{Part(PickAt(s, body, TopAbs_FACE, at))}; };
}
// Both faces belong to the first body and go into one selection. The loft row names the top face
// again here after having picked it alone.
Parts Faces(gp_Pnt a, gp_Pnt b) {
  return [a, b](const DesignState& s) {
    return std::vector{Part(PickAt(s, 0, TopAbs_FACE, a)), Part(PickAt(s, 0, TopAbs_FACE, b))};
  };
}
Parts Edge(gp_Pnt at) {
  return [at](const DesignState& s) { return std::vector{Part(PickAt(s, 0, TopAbs_EDGE, at))}; };
}
Parts FirstBody() {
  return [](const DesignState& s) { return std::vector{Body(s.ids.at(0))}; };
}

// Centres of four faces of the first body, a cube with a side of 10 and one corner at the origin.
// PickAt uses them to find the face meant.
const gp_Pnt kTop(5, 5, 10), kBottom(5, 5, 0), kLeft(0, 5, 5), kRight(10, 5, 5);

// What the user does, and the bubble's lines after it (empty: not looked at). Advance is the
// tool's own move to its next phase (a drag of its arrow), Next the menus' button.
struct Step {
  enum { Select, Next, Advance, Value, Done, Cancel } what;
  Parts parts;
  // Used by Value steps alone; the other helpers leave it at zero.
  double value = 0;
  std::string hint;
};
// An empty hint leaves the bubble unchecked after this step, as in the align row, where the picks
// themselves have no line to compare.
Step Pick(Parts parts, std::string hint = "") { return {Step::Select, std::move(parts), 0, std::move(hint)}; }
Step Next(std::string hint = "") { return {Step::Next, {}, 0, std::move(hint)}; }
Step Advance(std::string hint = "") { return {Step::Advance, {}, 0, std::move(hint)}; }
Step Value(double value) { return {Step::Value, {}, value, ""}; }
Step Done() { return {Step::Done, {}, 0, ""}; }
Step Cancel() { return {Step::Cancel, {}, 0, ""}; }

struct Row {
  const char* name;
  Fixture design;
  ModelCore::MTToolRequest request;
  ToolType type;
  int uiConfiguration;
  std::string firstHint;
  std::vector<Step> steps;  // the last ends the tool
  // A negative count marks a cancelled row. Its volume is then not looked at, and the bodies are
  // compared with those from before the tool.
  int faces;                // -1: the design as it was
  double volume;
};

class ModellingToolControllersTest : public ModellingToolsTest {
protected:
  void SetUp() override {
    ModellingToolsTest::SetUp();
    // The detector is a single shared instance, so an earlier test may have left another input
    // type in it. Mouse is set each time because the face offset's expected line ends in .pointer.
    Input::KeyboardAndPointerInputDetector::Instance().OnUIInputReceived(InputType::Mouse);
  }
};

// Joins the two keys in the same form as the fixture's Hint, so that both can be compared as plain
// strings.
std::string H(const char* title, const char* line) { return std::string(title) + ": " + line; }

// Each tool begun modal: its hint follows the phase, its menus offer what the tool offers, Done
// ends it with the result in one undo step (or Cancel with the design as it was), and the default
// tool is the main tool again.
TEST_F(ModellingToolControllersTest, EachToolsHintFollowsItsPhaseAndItsEndLeavesOneUndoStep) {
  const char* extrude = "Overlay.ToolsSubMenu.extrude";
  const char* revolve = "Overlay.ToolsSubMenu.revolve";
  const char* sweep = "Overlay.ToolsSubMenu.sweep";
  const char* loft = "Overlay.ToolsSubMenu.loft";
  const char* shell = "Overlay.ToolsSubMenu.shell";
  const char* faceOffset = "Overlay.SBIMenu.faceOffset";
  const char* rotate = "Overlay.TransformSubMenu.rotate";
  const char* align = "Overlay.TransformSubMenu.align";
  // The numbers follow from the cube of 1000. Extruding or offsetting the top by 5 adds 10 * 10 *
  // 5, giving 1500 with 6 faces. A shell of thickness 1, open at the top, loses a hollow of 8 * 8
  // * 9 and keeps 424; its 11 faces are 5 outer, 5 inner and the rim. Rotating keeps 6 faces and
  // 1000, and align keeps both cubes, 12 faces and 2000.
  const std::vector<Row> rows = {
      {"extrude", Fixture::SinglePart, {MTToolKind::Extrude}, ToolType::Extrude, 10,
       H(extrude, "Tools.Extrude.selectFacesToExtrude"),
       {Pick(Face(kTop), H(extrude, "Tools.Extrude.selectFacesToExtrude")),
        Next(H(extrude, "Tools.Extrude.selectFacesToExtrude")), Advance(H(extrude, "Tools.Extrude.setExtrusionParams")),
        Value(5), Done()},
       6, 1500},
      {"shell", Fixture::SinglePart, {MTToolKind::Shell}, ToolType::Shell, 10, H(shell, "Tools.Shell.selectFacesToRemove"),
       {Pick(Face(kTop), H(shell, "Tools.Shell.setThickness")), Value(1), Done()}, 11, 1000 - 8 * 8 * 9},
      {"face offset", Fixture::SinglePart, {MTToolKind::FaceOffset}, ToolType::FaceOffset, 10,
       H(faceOffset, "Tools.FaceOffset.selectFacesToOffset"),
       {Pick(Face(kTop), H(faceOffset, "Tools.FaceOffset.dragArrowToFaceOffset.pointer")), Value(5), Done()}, 6,
       1500},
      {"rotate", Fixture::SinglePart, {MTToolKind::Rotate}, ToolType::Rotate, 10,
       H(rotate, "Tools.Rotate.selectShapesToRotate"),
       {Pick(FirstBody(), H(rotate, "Tools.Rotate.selectShapesToRotate")),
        Next(H(rotate, "Tools.Rotate.selectAxisOfRotation")),
        Pick(Edge(gp_Pnt(0, 0, 5)), H(rotate, "Tools.Rotate.setAngleOfRotation")), Value(90), Done()},
       6, 1000},
      {"align", Fixture::TwoRoots, {MTToolKind::Align}, ToolType::Align, 14, H(align, "Tools.Align.partSelection"),
       {Pick(FirstBody()), Next(H(align, "Tools.Align.departureSelection")), Pick(Face(kRight)),
        Next(H(align, "Tools.Align.arrivalSelection")), Pick(Face(gp_Pnt(20, 5, 5), 1)), Done()},
       12, 2000},
      {"revolve, cancelled", Fixture::SinglePart, {MTToolKind::Revolve}, ToolType::Revolve, 10,
       H(revolve, "Tools.Revolve.selectFacesAndAxis"),
       {Pick(Face(kTop), H(revolve, "Tools.Revolve.selectAxis")), Advance(H(revolve, "Tools.Revolve.selectAxis")),
        Pick(Edge(gp_Pnt(0, 0, 5)), H(revolve, "Tools.Revolve.adjustParameters")), Cancel()},
       -1, 0},
      {"sweep, cancelled", Fixture::SinglePart, {MTToolKind::Sweep}, ToolType::Sweep, 10,
       H(sweep, "Tools.Sweep.selectFaceToSweep"),
       {Pick(Face(kTop), H(sweep, "Tools.Sweep.selectFaceToSweep")), Next(H(sweep, "Tools.Sweep.selectSpine")),
        Cancel()},
       -1, 0},
      {"loft, cancelled", Fixture::SinglePart, {MTToolKind::Loft}, ToolType::Loft, 10,
       H(loft, "Tools.Loft.selectFacesToLoft"),
       {Pick(Face(kTop), H(loft, "Tools.Loft.selectFacesToLoft")),
        Pick(Faces(kTop, kBottom), H(loft, "Tools.Loft.moveControlPointsModal")), Cancel()},
       -1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Open(row.design);
    // The tool has to begin with nothing selected, or the first hint and the Cancel-only menus
    // expected below would not hold.
    Selection()->Clear();
    Settle();
    // Copied after Settle, so that it holds the opened design. It serves both for resolving the
    // picks and for judging a cancel or an undo.
    const DesignState before = state;
    // The counter runs on over all rows, so only the difference made by this row's Begin is
    // checked.
    const int changesBefore = toolChanges;
    Begin(row.request);
    // This pointer keeps the controller alive after its end, when its bubble is asked for once
    // more.
    auto tool = handler->MainToolController();
    ASSERT_TRUE(tool);
    ASSERT_EQ(tool->ToolType(), row.type);
    EXPECT_EQ(toolChanges, changesBefore + 1);
    EXPECT_EQ(static_cast<int>(*tool->UIConfiguration()), row.uiConfiguration);
    EXPECT_EQ(Hint(*tool), row.firstHint);
    EXPECT_EQ(Classic(*tool)->AvailableActions(), F::Cancel) << "nothing picked yet";
    EXPECT_EQ(New(*tool)->AvailableActions(), F::Cancel);
    for (const Step& step : row.steps) {
      switch (step.what) {
        // Parts are resolved in the design from before the tool, so a pick does not depend on what
        // the tool has done to the current state since.
        case Step::Select: Selection()->Select(step.parts(before)); break;
        case Step::Next: Classic(*tool)->PerformAction(F::Next); break;
        // Goes to the native tool directly, past both menus, so the hint must follow from the
        // state it reports.
        case Step::Advance: Tools()->MainTool()->Advance(); break;
        // A false return would mean that the value was not taken, and the volume check at the end
        // would then fail with less to go on.
        case Step::Value: EXPECT_TRUE(Tools()->UpdateSelectedAnnotation(step.value)); break;
        case Step::Done:
          // Masked, because the tool may offer other actions beside Done at this point. The next
          // line then holds the classic menu to exactly the same set.
          EXPECT_EQ(New(*tool)->AvailableActions() & F::Done, F::Done);
          EXPECT_EQ(Classic(*tool)->AvailableActions(), New(*tool)->AvailableActions());
          // Done goes through the new menu while Next and Cancel go through the classic one, so
          // the table exercises both.
          New(*tool)->OnItemTapped(F::Done);
          break;
        case Step::Cancel: Classic(*tool)->PerformAction(F::Cancel); break;
      }
      // Lets the step's state reach the controller before the hint is read; without it the bubble
      // could still belong to the phase before.
      Settle();
      if (!step.hint.empty()) {
        EXPECT_EQ(Hint(*tool), step.hint);
      }
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_TRUE(handler->MainToolController());
    EXPECT_EQ(handler->MainToolController()->ToolType(), ToolType::Default);
    EXPECT_EQ(tool->InstructionBubble(), nullptr);
    if (row.faces < 0) {
      // A cancel must leave neither a changed body nor an entry in the undo list, so nothing
      // remains to be undone and the rest of the loop is skipped.
      EXPECT_TRUE(Korvane::Testing::SameBodies(state, before));
      EXPECT_TRUE(undoRedo.empty());
      continue;
    }
    EXPECT_EQ(state.faces, row.faces);
    // The tolerance is relative, one part in a million: 0.0015 for a volume of 1500.
    EXPECT_NEAR(state.volume, row.volume, 1e-6 * row.volume);
    EXPECT_TRUE(state.valid);
    EXPECT_EQ(undoRedo, std::vector<std::string>{"undo/-"}) << "one step";
    // A single Undo has to restore the earlier bodies, which shows that the one entry covers the
    // tool's whole work.
    controller->Undo();
    Settle();
    EXPECT_TRUE(Korvane::Testing::SameBodies(state, before)) << "undo gives the design back";
  }
}

// Beside the default tool the tools that do not follow their state show one line at once and no
// menus; later states change nothing.
TEST_F(ModellingToolControllersTest, BesideTheDefaultToolAToolShowsItsAdjustingLineOnly) {
  struct SideRow {
    MTToolKind kind;
    std::string hint;
  };
  const std::vector<SideRow> rows = {
      {MTToolKind::Extrude, "Overlay.ToolsSubMenu.extrude: Tools.Extrude.setExtrusionParams"},
      {MTToolKind::Shell, "Overlay.ToolsSubMenu.shell: Tools.Shell.setThickness"},
      {MTToolKind::FaceOffset, "Overlay.SBIMenu.faceOffset: Tools.FaceOffset.dragArrowToFaceOffset.pointer"},
      {MTToolKind::Loft, "Overlay.ToolsSubMenu.loft: Tools.Loft.moveControlPointsNonModal"},
      {MTToolKind::Rotate, "Overlay.TransformSubMenu.rotate: Tools.Rotate.setAngleOfRotation"},
  };
  // One opened design serves all rows, since each tool is left by Escape with no Done before the
  // next begins.
  Open(Fixture::SinglePart);
  for (const SideRow& row : rows) {
    SCOPED_TRACE(row.hint);
    Selection()->Clear();
    Settle();
    Begin({row.kind, ToolModality::NonModal});
    // A non-modal tool sits in the side slot; the main slot stays with the default tool.
    auto tool = handler->SideToolController();
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->Modality(), ToolModality::NonModal);
    EXPECT_EQ(Hint(*tool), row.hint);
    EXPECT_EQ(tool->PrimarySideMenuViewModel(), nullptr);
    EXPECT_EQ(tool->PrimaryNewSideMenuContent(), nullptr);
    // A face is picked to provoke a new state, which in a modal tool could have changed the line.
    Select({Part(PickAt(state, 0, TopAbs_FACE, kTop))});
    EXPECT_EQ(Hint(*tool), row.hint) << "its states are not followed";
    // With no menu to cancel from, Escape is the way out. The side slot must be empty again before
    // the next row reads it.
    Tools()->EscapePressed();
    Settle();
    EXPECT_EQ(handler->SideToolController(), nullptr);
  }
}

// The face offset's wording follows the pointer with the next state.
TEST_F(ModellingToolControllersTest, TheFaceOffsetsWordingFollowsThePointerWithTheNextState) {
  Open(Fixture::SinglePart);
  Selection()->Clear();
  Settle();
  Begin({MTToolKind::FaceOffset});
  auto tool = Main<FaceOffsetToolController>();
  ASSERT_TRUE(tool);
  // The change of input alone is not checked. The wording is read only after the pick below has
  // brought a state.
  Input::KeyboardAndPointerInputDetector::Instance().OnUIInputReceived(InputType::Pencil);
  Select({Part(PickAt(state, 0, TopAbs_FACE, kTop))});
  EXPECT_EQ(Hint(*tool), "Overlay.SBIMenu.faceOffset: Tools.FaceOffset.dragArrowToFaceOffset");
  Input::KeyboardAndPointerInputDetector::Instance().OnUIInputReceived(InputType::Mouse);
  // The second face makes this selection differ from the last one, so the tool has something new
  // to report.
  Select({Part(PickAt(state, 0, TopAbs_FACE, kTop)), Part(PickAt(state, 0, TopAbs_FACE, kLeft))});
  EXPECT_EQ(Hint(*tool), "Overlay.SBIMenu.faceOffset: Tools.FaceOffset.dragArrowToFaceOffset.pointer");
}

// Rotate's Next advances without finishing, and the model tree hears each of its states.
TEST_F(ModellingToolControllersTest, RotatesNextAdvancesWithoutFinishingAndItsStatesReachTheHandler) {
  Open(Fixture::SinglePart);
  Selection()->Clear();
  Settle();
  int states = 0;
  // Subscribed before Begin, because the tool's first state is already counted. The subscription
  // is held in a local for as long as states are expected.
  auto counted = handler->ToolStateChanged.Subscribe([&] { ++states; });
  Begin({MTToolKind::Rotate});
  auto tool = Main<RotateToolController>();
  ASSERT_TRUE(tool);
  EXPECT_EQ(states, 1);
  Select({Body(state.ids.at(0))});
  EXPECT_EQ(states, 2);
  Classic(*tool)->PerformAction(F::Next);
  Settle();
  // The same controller is still the main tool, so Next moved the phase on and did not end it.
  EXPECT_EQ(handler->MainToolController(), tool);
  EXPECT_EQ(Tools()->MainTool()->Phase(), 1u);
  EXPECT_EQ(states, 3);
}

// Symmetry offers Cancel only, whatever happens; Trim has no menus and leaves all chrome visible.
TEST_F(ModellingToolControllersTest, SymmetryOffersCancelOnlyAndTrimNoMenus) {
  Open(Fixture::SinglePart);
  Selection()->Clear();
  Settle();
  Begin({MTToolKind::Symmetry});
  auto symmetry = Main<SymmetryToolController>();
  ASSERT_TRUE(symmetry);
  EXPECT_EQ(Hint(*symmetry), "Overlay.SketchingSubMenu.symmetry: Tools.Symmetry.selectAxisOfSymmetry");
  EXPECT_EQ(Classic(*symmetry)->AvailableActions(), F::Cancel);
  EXPECT_EQ(New(*symmetry)->AvailableActions(), F::Cancel);
  // Performed although the menu does not offer it, to show that the controller itself ignores
  // Done.
  Classic(*symmetry)->PerformAction(F::Done);
  Settle();
  EXPECT_EQ(handler->MainToolController(), symmetry) << "Done is not symmetry's";
  New(*symmetry)->OnItemTapped(F::Cancel);
  Settle();
  EXPECT_EQ(handler->MainToolController()->ToolType(), ToolType::Default);

  Begin({MTToolKind::Trim});
  auto trim = Main<TrimToolController>();
  ASSERT_TRUE(trim);
  EXPECT_EQ(Hint(*trim), "Overlay.SketchingSubMenu.trim: Tools.Trim.selectSketchSegmentsToTrim");
  // Compared by name here, unlike the table above, which compares the configuration as a number.
  EXPECT_EQ(trim->UIConfiguration(), Overlay::OverlayUIConfiguration::AllVisible);
  EXPECT_EQ(trim->PrimarySideMenuViewModel(), nullptr);
  EXPECT_EQ(trim->PrimaryNewSideMenuContent(), nullptr);
  // Trim has no menu to cancel from, so it is ended through the native tools.
  Tools()->EscapePressed();
  Settle();
  EXPECT_EQ(handler->MainToolController()->ToolType(), ToolType::Default);
  EXPECT_EQ(trim->InstructionBubble(), nullptr);
}

}  // namespace
}  // namespace Korvane::ToolControllers::Testing
