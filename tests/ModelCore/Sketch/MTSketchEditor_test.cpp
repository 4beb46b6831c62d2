#include <gtest/gtest.h>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <Bnd_Box2d.hxx>

#include <cmath>
#include <string>
#include <vector>

#include "ModelCore/MTModelEditor.h"
#include "ModelCore/MTToolsController.h"
#include "ModelCore/Sketch/MTSketchEditor.h"
#include "ModelCore/Sketch/MTTextOutlines.h"
#include "tests/ModelCore/ToolResultsTest.h"

namespace Korvane::Testing {
namespace {

using CKind = MTSketchConstraintKind;

class MTSketchEditorTest : public ToolResultsTest {
protected:
  void SetUp() override {
    ToolResultsTest::SetUp();
    Open(Fixture::SinglePart);
    sketches = controller->SketchEditor();
    _states = sketches->SketchStateChanged.Subscribe([this](SketchState s) { states.push_back(s); });
  }

  // Sketches on the box's top face (10 x 10 at z 10), as a pick of it while a plane is awaited.
  void SketchOnTop() {
    sketches->BeginSketching();
    const auto selection = controller->GetModelEditor()->GetSelection();
    selection->Select({{state.ids.at(0), MTBodyPartKind::Face, PickAt(state, 0, TopAbs_FACE, gp_Pnt(5, 5, 10)).index}});
    Settle();
    ASSERT_EQ(sketches->State(), SketchState::On);
    EXPECT_TRUE(selection->IsEmpty());
  }
  // A click at (x, y) of the top face's plane, whose middle is its origin.
  void Click(double x, double y) {
    sketches->Click(gp_Pnt(5 + x, 5 + y, 10));
    Settle();
  }
  const MTSketch& Sketch() { return *sketches->Sketch(); }
  std::vector<gp_Pnt2d> Corners() {
    std::vector<gp_Pnt2d> corners;
    for (int line = 0; line < 4; ++line) corners.push_back(Sketch().Points()[Sketch().Entities()[line].Points[0]]);
    return corners;
  }
  void Undo() {
    controller->Undo();
    Settle();
  }

  std::shared_ptr<MTSketchEditor> sketches;
  std::vector<SketchState> states;

private:
  Korvane::Subscription _states;
};

TEST_F(MTSketchEditorTest, ARectangleOnTheTopFaceTakesItsSizesAndExtrudesToABlock) {
  sketches->SetPen(SketchPen::RectangleDiagonalPen);
  SketchOnTop();
  EXPECT_EQ(states, (std::vector<SketchState>{SketchState::WaitingForPlane, SketchState::On}));
  ASSERT_TRUE(sketches->Sketch());
  // The plane faces up, through the face's middle.
  EXPECT_TRUE(Sketch().Plane().Direction().IsEqual(gp_Dir(0, 0, 1), 1e-12));
  EXPECT_TRUE(Sketch().Plane().Location().IsEqual(gp_Pnt(5, 5, 10), 1e-9));

  Click(0, 0);
  EXPECT_TRUE(Sketch().Entities().empty());
  Click(27.4, 18.2);
  ASSERT_EQ(Sketch().Entities().size(), 4u);
  sketches->AddConstraint({CKind::Distance, {-1, -1}, {0, -1}, 30});
  Settle();
  sketches->AddConstraint({CKind::Distance, {-1, -1}, {1, -1}, 20});
  Settle();
  EXPECT_TRUE(errors.empty());
  const std::vector<gp_Pnt2d> corners = Corners();
  EXPECT_NEAR(corners[1].Distance(corners[0]), 30, 1e-9);
  EXPECT_NEAR(corners[2].Distance(corners[1]), 20, 1e-9);
  EXPECT_NEAR(corners[0].Y(), corners[1].Y(), 1e-9);
  EXPECT_NEAR(corners[1].X(), corners[2].X(), 1e-9);

  // A third length the rectangle cannot have: reported, and nothing moves.
  sketches->AddConstraint({CKind::Distance, {-1, -1}, {2, -1}, 25});
  Settle();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind(Localization::LocalizedString(MTSketchEditor::kUnsolvableKey), 0), 0u) << errors[0];
  EXPECT_EQ(Sketch().Constraints().size(), 10u);
  EXPECT_TRUE(Corners()[2].IsEqual(corners[2], 1e-12));

  // The region is picked as a face of the sketch and extrudes 10 mm.
  const MTOperationOutcome outcome =
      Confirm(MTFaceMoveInput{MTFaceMoveKind::Extrude, {{MTDesignSketches::IdOf(0), TopAbs_FACE, 1}}, 10.0});
  ASSERT_TRUE(outcome.Done()) << outcome.errorKey;
  EXPECT_EQ(state.solids, 2);
  EXPECT_NEAR(state.volume, 1000 + 6000, 1e-6);
}

TEST_F(MTSketchEditorTest, EachChangeIsOneStepThatUndoesAndTheSketchIsKept) {
  sketches->SetPen(SketchPen::CurveLinePen);
  SketchOnTop();
  Click(0, 0);
  Click(10, 0.1);  // squared by its auto horizontal
  Click(10, 8);    // the chain goes on from the end: joined and vertical
  ASSERT_EQ(Sketch().Entities().size(), 2u);
  EXPECT_EQ(Sketch().Constraints().size(), 3u);
  const auto& first = Sketch().Entities()[0];
  EXPECT_NEAR(Sketch().Points()[first.Points[0]].Y(), Sketch().Points()[first.Points[1]].Y(), 1e-9);
  const MTSketch drawn = Sketch();

  sketches->SetConstruction({0}, true);
  Settle();
  EXPECT_TRUE(Sketch().Entities()[0].Construction);
  sketches->DeleteEntities({1});
  Settle();
  EXPECT_EQ(Sketch().Entities().size(), 1u);

  Undo();  // the delete
  EXPECT_EQ(Sketch().Entities().size(), 2u);
  Undo();  // the construction flag
  EXPECT_TRUE(Sketch() == drawn);
  // Read back from the file as the design reopens.
  Reopen();
  const auto stored = [&] {
    std::optional<MTSketch> read;
    controller->SetDesignFeed([&](const Handle(TDocStd_Document)& document) -> std::function<void()> {
      read = MTDesignSketches::Read(document, 0);
      return [] {};
    });
    Settle();
    return read;
  }();
  ASSERT_TRUE(stored);
  EXPECT_TRUE(*stored == drawn);
}

// The plane's name follows the active sketch: numbered by the design's sketches, none while a
// plane is awaited.
TEST_F(MTSketchEditorTest, UndoingTheSketchItselfWaitsForAPlaneAgain) {
  std::vector<std::string> names;
  auto named = sketches->ActiveSketchPlaneNameChanged.Subscribe([&](const std::string& name) { names.push_back(name); });
  auto asked = [&] {
    std::string answer = "unanswered";
    sketches->GetActiveSketchPlaneName([&](const std::string& name) { answer = name; });
    return answer;
  };
  EXPECT_EQ(asked(), "");
  SketchOnTop();
  const std::string first = Localization::LocalizedString(MTSketchEditor::kPlaneNameKey);
  ASSERT_NE(first.find("{0}"), std::string::npos);
  const std::string sketch1 = std::string(first).replace(first.find("{0}"), 3, "1");
  EXPECT_EQ(asked(), sketch1);
  Undo();
  EXPECT_FALSE(sketches->ActiveSketch());
  EXPECT_EQ(sketches->State(), SketchState::WaitingForPlane);
  EXPECT_EQ(asked(), "");
  sketches->StopSketching();
  EXPECT_EQ(states.back(), SketchState::Off);
  EXPECT_FALSE(sketches->IsSketching());
  EXPECT_EQ(names, (std::vector<std::string>{sketch1, ""}));
}

TEST_F(MTSketchEditorTest, TheViewTurnsToANewSketchAndIsOfferedItsNormalOnceTurnedAway) {
  std::vector<gp_Dir> turns;
  std::vector<bool> offers;
  auto turned = sketches->ViewToPlaneRequested.Subscribe([&](const gp_Ax3& plane) { turns.push_back(plane.Direction()); });
  auto offered = sketches->NormalToSketchVisibilityChanged.Subscribe([&](bool shown) { offers.push_back(shown); });
  // Not sketching: wherever the view looks, nothing is offered.
  sketches->OnViewDirectionChanged(gp_Dir(1, 0, 0));
  SketchOnTop();
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_TRUE(turns[0].IsEqual(gp_Dir(0, 0, 1), 1e-12));

  struct Row {
    gp_Dir looking;
    bool off;
  };
  const double halfDegree = 0.5 * M_PI / 180, twoDegrees = 2 * M_PI / 180;
  const Row rows[] = {
      {gp_Dir(0, 0, -1), false},                                          // straight down at the top face
      {gp_Dir(std::sin(halfDegree), 0, -std::cos(halfDegree)), false},    // within a degree
      {gp_Dir(std::sin(twoDegrees), 0, -std::cos(twoDegrees)), true},     // two degrees off
      {gp_Dir(std::sin(twoDegrees), 0, -std::cos(twoDegrees)), true},     // the same again: told once
      {gp_Dir(0, 0, 1), true},                                            // from below, through the body
      {gp_Dir(0, 0, -1), false},
  };
  for (const Row& row : rows) {
    sketches->OnViewDirectionChanged(row.looking);
    EXPECT_EQ(sketches->IsOffNormal(), row.off);
  }
  EXPECT_EQ(offers, (std::vector<bool>{true, false}));

  // The offer taken turns the view again; ending the sketch takes the offer away.
  sketches->OnViewDirectionChanged(gp_Dir(1, 0, 0));
  controller->GetModelEditor()->NormalToSketch();
  EXPECT_EQ(turns.size(), 2u);
  sketches->StopSketching();
  EXPECT_EQ(offers, (std::vector<bool>{true, false, true, false}));
  controller->GetModelEditor()->NormalToSketch();
  EXPECT_EQ(turns.size(), 2u);
}

// A spline takes clicks until one lands on its last point again, or Return; either draws it, as
// one step.
TEST_F(MTSketchEditorTest, ASplineEndsWithAClickOnItsLastPointAgain) {
  sketches->SetPen(SketchPen::SplineFitPen);
  SketchOnTop();
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {3.0, 4.0}, {6.0, 0.0}}) Click(x, y);
  EXPECT_TRUE(Sketch().Entities().empty());
  EXPECT_EQ(sketches->PendingClicks().size(), 3u);
  Click(6.1, 0.1);  // within the snap of the last
  ASSERT_EQ(Sketch().Entities().size(), 1u);
  EXPECT_EQ(Sketch().Entities()[0].Kind, MTSketchEntityKind::FitSpline);
  EXPECT_EQ(Sketch().Entities()[0].Poles.size(), 3u);
  EXPECT_TRUE(sketches->PendingClicks().empty());
  // A double click on the first point alone draws nothing.
  Click(9, 9);
  Click(9, 9);
  EXPECT_EQ(Sketch().Entities().size(), 1u);
  Undo();
  EXPECT_TRUE(Sketch().Entities().empty()) << "the spline was one step";
  // Return ends one too, where the tools would otherwise hear it.
  sketches->SetPen(SketchPen::SplineControlPen);
  Click(0, 0);
  Click(2, 5);
  std::dynamic_pointer_cast<MTToolsController>(controller->ToolsController())->ReturnPressed();
  Settle();
  ASSERT_EQ(Sketch().Entities().size(), 1u);
  EXPECT_EQ(Sketch().Entities()[0].Kind, MTSketchEntityKind::ControlSpline);
  EXPECT_FALSE(sketches->FinishDrawing()) << "nothing pending";
}

// While a line is drawn from its first click, the default tool's tooltip follows the pointer; a
// pen put away takes it down.
TEST_F(MTSketchEditorTest, TheTooltipStandsAtTheTipOfTheLineBeingDrawn) {
  const auto tools = std::dynamic_pointer_cast<MTToolsController>(controller->ToolsController());
  const auto tool = std::dynamic_pointer_cast<IMTDefaultToolController>(tools->MainTool());
  ASSERT_TRUE(tool);
  using Korvane::Platform::AppModel::Point;
  std::vector<std::optional<Point>> tips;
  auto moved = tool->TooltipLocationChanged.Subscribe([&](std::optional<Point> at) { tips.push_back(at); });
  tool->SwitchPenTo(SketchPen::CurveLinePen);
  SketchOnTop();
  sketches->PointerMoved({10, 10});
  EXPECT_TRUE(tips.empty()) << "no line yet";
  Click(0, 0);
  sketches->PointerMoved({50, 60});
  Click(8, 0);
  sketches->PointerMoved({70, 60});  // the chain goes on from the line's end
  tool->SwitchPenTo(std::nullopt);
  sketches->PointerMoved({80, 60});
  ASSERT_EQ(tips.size(), 3u);
  EXPECT_EQ(tips[0], (Point{50, 60}));
  EXPECT_EQ(tips[1], (Point{70, 60}));
  EXPECT_EQ(tips[2], std::nullopt);
}

TEST_F(MTSketchEditorTest, ACurvedOrMissingFaceIsNoPlane) {
  sketches->BeginSketching();
  sketches->SketchOnFace({state.ids.at(0), MTBodyPartKind::Face, 99});
  Settle();
  EXPECT_EQ(sketches->State(), SketchState::WaitingForPlane);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], Localization::LocalizedString(MTSketchEditor::kNotPlanarKey));
  // Nothing was added to the design.
  EXPECT_EQ(undoRedo, std::vector<std::string>{});
}

TEST_F(MTSketchEditorTest, TheDefaultToolOffersTheSelectionsConstraintsAndItsCommandsAddThem) {
  const auto tools = std::dynamic_pointer_cast<MTToolsController>(controller->ToolsController());
  const auto tool = std::dynamic_pointer_cast<IMTDefaultToolController>(tools->MainTool());
  ASSERT_TRUE(tool);
  std::vector<MTDefaultToolState> seen;
  const auto subscription = tool->DefaultToolStateChanged.Subscribe([&](const MTDefaultToolState& s) { seen.push_back(s); });
  tool->SwitchPenTo(SketchPen::CurveLinePen);
  EXPECT_EQ(sketches->State(), SketchState::WaitingForPlane);
  SketchOnTop();
  Click(0, 0);
  Click(10, 4);
  Click(12, 9);
  sketches->SetPen(std::nullopt);
  ASSERT_EQ(Sketch().Entities().size(), 2u);
  const auto selection = controller->GetModelEditor()->GetSelection();
  const std::string id = MTDesignSketches::IdOf(0);

  struct Row {
    const char* name;
    std::vector<MTSelectedPart> parts;
    ConstraintTypeFlags constraints;
  };
  const std::vector<Row> rows = {
      // Each selection here can be mirrored in a line picked next.
      {"one line", {{id, MTBodyPartKind::Edge, 1}}, ConstraintTypeFlags::HorizontalVertical | ConstraintTypeFlags::Symmetry},
      {"two lines", {{id, MTBodyPartKind::Edge, 1}, {id, MTBodyPartKind::Edge, 2}},
       ConstraintTypeFlags::Parallel | ConstraintTypeFlags::Perpendicular | ConstraintTypeFlags::Equal |
           ConstraintTypeFlags::Symmetry},
      {"two points", {{id, MTBodyPartKind::Vertex, 1}, {id, MTBodyPartKind::Vertex, 4}},
       ConstraintTypeFlags::Coincident | ConstraintTypeFlags::Symmetry},
      {"a line and a point off it", {{id, MTBodyPartKind::Edge, 1}, {id, MTBodyPartKind::Vertex, 4}},
       ConstraintTypeFlags::Midpoint},
      {"a line and its own end", {{id, MTBodyPartKind::Edge, 1}, {id, MTBodyPartKind::Vertex, 1}}, ConstraintTypeFlags::None},
      {"a body's edge", {{state.ids.at(0), MTBodyPartKind::Edge, 1}}, ConstraintTypeFlags::None},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    selection->Select(row.parts);
    Settle();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().ApplicableConstraints, row.constraints);
    EXPECT_EQ(tool->CurrentConstraints(), row.constraints);
  }

  // Two lines made perpendicular through the command.
  selection->Select(rows[1].parts);
  Settle();
  EXPECT_TRUE(sketches->AddConstraintOfKind(ConstraintTypeFlags::Perpendicular, selection->Parts()));
  Settle();
  const auto& a = Sketch().Entities()[0].Points;
  const auto& b = Sketch().Entities()[1].Points;
  EXPECT_NEAR(gp_Vec2d(Sketch().Points()[a[0]], Sketch().Points()[a[1]]).Dot(gp_Vec2d(Sketch().Points()[b[0]], Sketch().Points()[b[1]])),
              0, 1e-6);
  // A kind the selection cannot take adds nothing.
  EXPECT_FALSE(sketches->AddConstraintOfKind(ConstraintTypeFlags::Coincident, selection->Parts()));
  // The selected lines are deleted by the default tool.
  tool->DeleteSelectedEntities();
  Settle();
  EXPECT_TRUE(Sketch().Entities().empty());
  EXPECT_TRUE(Sketch().Constraints().empty());
}

TEST_F(MTSketchEditorTest, TheTrimToolCutsThePickedLineWhereItWasClicked) {
  sketches->SetPen(SketchPen::CurveLinePen);
  SketchOnTop();
  Click(0, 0);
  Click(30, 0);
  sketches->CancelDrawing();
  Click(10, -5);
  Click(10, 5);
  sketches->SetPen(std::nullopt);
  ASSERT_EQ(Sketch().Entities().size(), 2u);
  const auto tools = std::dynamic_pointer_cast<MTToolsController>(controller->ToolsController());
  tools->BeginTool({MTToolKind::Trim}, std::nullopt);
  Settle();
  // The click that picks the line's piece beyond the crossing.
  sketches->NoteClick(gp_Pnt(5 + 25, 5, 10));
  controller->GetModelEditor()->GetSelection()->Select({{MTDesignSketches::IdOf(0), MTBodyPartKind::Edge, 1}});
  Settle();
  tools->FinishToolBasedOnModality(ToolModality::Modal);
  Settle();
  EXPECT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(Sketch().Entities().size(), 2u);
  const auto& piece = Sketch().Entities()[1];
  EXPECT_NEAR(Sketch().Points()[piece.Points[0]].X(), 0, 1e-9);
  EXPECT_NEAR(Sketch().Points()[piece.Points[1]].X(), 10, 1e-9);
  // One step.
  Undo();
  EXPECT_EQ(Sketch().Entities().size(), 2u);
  EXPECT_NEAR(Sketch().Points()[Sketch().Entities()[0].Points[1]].X(), 30, 1e-9);
}

MTAttributedText Text(std::vector<std::string> lines, double heightMm = 10) {
  return {std::move(lines), "Arial", heightMm / 1000.0, FontStyleFlags::Normal, FontWeightFlags::Regular,
          TextAlignment::Left};
}

Bnd_Box2d BoundsOf(const std::vector<MTTextOutline>& outlines) {
  Bnd_Box2d box;
  for (const auto& outline : outlines)
    for (const gp_Pnt2d& corner : outline) box.Add(corner);
  return box;
}

TEST(MTTextOutlinesTest, GlyphsBecomeClosedOutlinesOfTheTextsHeightAndNothingIsNoText) {
  // An O is an outer and an inner outline; a line's height is the text's.
  const auto o = TextOutlines(Text({"O"}));
  ASSERT_TRUE(o);
  EXPECT_EQ(o->size(), 2u);
  double xMin, yMin, xMax, yMax;
  BoundsOf(*o).Get(xMin, yMin, xMax, yMax);
  EXPECT_GT(yMax - yMin, 5.0);
  EXPECT_LT(yMax - yMin, 12.0);
  const auto big = TextOutlines(Text({"O"}, 100));
  ASSERT_TRUE(big);
  double bxMin, byMin, bxMax, byMax;
  BoundsOf(*big).Get(bxMin, byMin, bxMax, byMax);
  EXPECT_NEAR((byMax - byMin) / (yMax - yMin), 10.0, 0.2);
  // Two lines stand one above the other.
  const auto two = TextOutlines(Text({"O", "O"}));
  ASSERT_TRUE(two);
  EXPECT_EQ(two->size(), 4u);
  double tyMin, tyMax, txMin, txMax;
  BoundsOf(*two).Get(txMin, tyMin, txMax, tyMax);
  EXPECT_GT(tyMax - tyMin, 1.8 * (yMax - yMin));
  EXPECT_NEAR(txMax - txMin, xMax - xMin, 1e-6);
  // A font the system has not is stood in for; blanks and no text draw nothing.
  MTAttributedText unknown = Text({"A"});
  unknown.fontName = "No Such Font At All";
  EXPECT_TRUE(TextOutlines(unknown));
  EXPECT_FALSE(TextOutlines(Text({"   "})));
  EXPECT_FALSE(TextOutlines(Text({})));
  EXPECT_FALSE(TextOutlines(Text({"A"}, 0)));
}

// The text tool's side of the tools delegate: the tool and each state it raises.
class TextToolRecorder : public IToolsHandlerDelegate {
public:
  void DidBeginTextTool(std::shared_ptr<IMTTextToolController> toolController) override {
    tool = toolController;
    _states = tool->StateChanged.Subscribe([this](MTTextToolState s, ModalToolActionFlags flags) {
      states.push_back(s);
      canFinish.push_back((static_cast<std::int32_t>(flags) & static_cast<std::int32_t>(ModalToolActionFlags::Done)) != 0);
    });
  }
  void DidBeginDrawingImportTool(std::shared_ptr<IMTDrawingImportToolController>) override {}
  void DidBeginImageTool(std::shared_ptr<IMTImageToolController>) override {}
  void DidBeginSTLImportTool(std::shared_ptr<IMTSTLImportToolController>) override {}
  void DidEndMainTool() override {}
  void DidEndSideTool() override {}

  std::shared_ptr<IMTTextToolController> tool;
  std::vector<MTTextToolState> states;
  std::vector<bool> canFinish;

private:
  Korvane::Subscription _states;
};

TEST_F(MTSketchEditorTest, TypedTextIsPlacedInTheSketchAsRegionsThatExtrudeInOneStep) {
  SketchOnTop();
  const auto recorder = std::make_shared<TextToolRecorder>();
  const auto tools = std::dynamic_pointer_cast<MTToolsController>(controller->ToolsController());
  tools->SetToolsHandlerDelegate(recorder);
  tools->BeginTool({MTToolKind::Text}, std::nullopt);
  Settle();
  ASSERT_TRUE(recorder->tool);
  recorder->tool->BeginSettingAttributedText();
  recorder->tool->SetAttributedText(Text({"I"}));
  Settle();
  // What is typed shows where it would go: the letter's outline on the sketch's plane.
  const MTToolPreviewShapes* preview = tools->ShownPreviewShapes();
  ASSERT_TRUE(preview);
  ASSERT_EQ(preview->Shapes.size(), 1u);
  Bnd_Box shown;
  BRepBndLib::Add(preview->Shapes.front(), shown);
  ASSERT_FALSE(shown.IsVoid());
  EXPECT_NEAR(shown.CornerMin().Z(), 10, 1e-6);
  EXPECT_NEAR(shown.CornerMax().Z(), 10, 1e-6);
  // Nothing is placed, and Done is not offered, before the text is ended with.
  tools->FinishToolBasedOnModality(ToolModality::Modal);
  Settle();
  EXPECT_TRUE(Sketch().Entities().empty());
  ASSERT_FALSE(recorder->states.empty());
  EXPECT_EQ(recorder->states.back().phase, TextToolPhase::GlyphGeneration);
  EXPECT_FALSE(recorder->canFinish.back());

  // Blanks draw nothing: the failure is told with its way back, which keeps the tool.
  recorder->tool->EndSettingAttributedText(Text({" "}));
  Settle();
  EXPECT_EQ(recorder->states.back().phase, TextToolPhase::GlyphGenerationFailed);
  EXPECT_FALSE(recorder->states.back().errorMessage.empty());
  EXPECT_FALSE(recorder->states.back().defaultActionOnError.empty());
  recorder->tool->ResetAfterFailure();
  Settle();
  EXPECT_EQ(recorder->states.back().phase, TextToolPhase::GlyphGeneration);

  recorder->tool->EndSettingAttributedText(Text({"I"}));
  Settle();
  EXPECT_EQ(recorder->states.back().phase, TextToolPhase::TextAdjustment);
  EXPECT_TRUE(recorder->canFinish.back());
  tools->FinishToolBasedOnModality(ToolModality::Modal);
  Settle();
  EXPECT_TRUE(errors.empty()) << errors.front();
  ASSERT_GE(Sketch().Entities().size(), 4u);
  EXPECT_TRUE(Sketch().Constraints().empty());

  // The letter is a region of the sketch and extrudes to a body of its own.
  const MTOperationOutcome outcome =
      Confirm(MTFaceMoveInput{MTFaceMoveKind::Extrude, {{MTDesignSketches::IdOf(0), TopAbs_FACE, 1}}, 5.0});
  ASSERT_TRUE(outcome.Done()) << outcome.errorKey;
  EXPECT_EQ(state.solids, 2);
  EXPECT_GT(state.volume, 1000 + 1.0);

  // The text went in as one step.
  Undo();
  Undo();
  EXPECT_TRUE(Sketch().Entities().empty());
}

}  // namespace
}  // namespace Korvane::Testing
