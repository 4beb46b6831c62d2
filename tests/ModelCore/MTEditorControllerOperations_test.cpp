/*
 * Runs modelling operations through the editor controller on small fixture designs and checks the
 * result as a whole: solids, faces, volume, centre, messages, undo steps and what the saved file
 * holds. A test opens a fixture, builds an input from the state it finds, confirms it and compares
 * the state that follows. Bodies and parts are named by identifiers or places that a result may
 * change, so inputs are built only after opening and bodies are looked up again afterwards.
 * Further tests cover refusal, cancelling, the limit of the history, a killed process and the
 * selection.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <BRepAdaptor_Surface.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include "ModelCore/KorvaAppInterface.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTProjectVersion.h"
#include "ModelCore/MTSelectionHistory.h"
#include "ModelCore/MTShapeOperations.h"
#include "TestSupport/CadFixtures.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"
#include "tests/ModelCore/ToolResultsTest.h"

// POSIX leaves this declaration to the program. It is passed to posix_spawn so that the child gets
// the same environment.
extern char** environ;

namespace {

using namespace Korvane::Testing;

struct ResultRow {
  const char* name;
  Fixture fixture;
  // A function and not a value, because body identifiers and picked edges or faces exist only once
  // the row's design is open.
  std::function<MTOperationInput(const DesignState&)> input;
  // Both count the whole design, not just the changed body: deleting one of two boxes leaves 1
  // solid and 6 faces.
  int solids, faces;
  // Also for the whole design. The shell row, open at the top with walls 1 thick, loses a hollow
  // of 8 by 8 by 9 and keeps 1000 - 576 = 424.
  double volume;
  // The common centre of all bodies, left out where a row does not check it. In the copy row the
  // boxes have their centres at x 5, 25 and 5, which makes 35/3, and at y 5, 5 and 25, which makes
  // 35/3 again.
  std::optional<gp_Pnt> centre;
};

// Every operation over the fixtures' designs: its result, one undo step that gives the design's
// shapes back, and a redo and a reopen that give the result again.
TEST_F(ToolResultsTest, EachOperationIsOneStepUndoneRedoneAndKept) {
  using S = const DesignState&;
  // Volumes are worked out by hand, so the geometry kernel is not checked against itself. A fillet
  // of radius 2 takes the corner square less a quarter circle along an edge of 10: 4 * (1 - pi/4)
  // * 10, about 8.58, leaving 991.42. The chamfer takes a triangle, 2 * 2 / 2 * 10 = 20, leaving
  // 980. Both add one face to the box's six.
  const std::vector<ResultRow> rows = {
      {"fillet", Fixture::SinglePart, [](S s) { return MTFilletInput{{BoxEdge(s)}, 2.0}; }, 1, 7,
       1000 - 4 * (1 - kPi / 4) * 10, std::nullopt},
      {"chamfer", Fixture::SinglePart, [](S s) { return MTChamferInput{{BoxEdge(s)}, 2.0}; }, 1, 7, 980, std::nullopt},
      {"fillet of a shared bolt", Fixture::Assembly,
       [](S s) { return MTFilletInput{{PickAt(s, BodyAt(s, kBolt1), TopAbs_EDGE, gp_Pnt(5, 5, 10))}, 1.0}; }, 4, 19,
       kAssemblyVolume - RimFilletVolume(2, 1), std::nullopt},
      {"union", Fixture::Assembly,
       [](S s) { return MTBooleanInput{MTBooleanKind::Union, {Id(s, kPlateB)}, {Id(s, kBolt1)}}; }, 3, 19,
       kAssemblyVolume - 8 * kPi, std::nullopt},
      {"subtract keeping the tool", Fixture::Assembly,
       [](S s) { return MTBooleanInput{MTBooleanKind::Subtract, {Id(s, kPlateB)}, {Id(s, kBolt1)}}; }, 4, 19,
       kAssemblyVolume - 8 * kPi, std::nullopt},
      {"subtract keeping none", Fixture::Assembly,
       [](S s) {
         // The hole in the plate costs 8 pi, as when the tool is kept, and the bolt itself another
         // 40 pi, together 48 pi. The bolt's three faces go with it, 19 to 16.
         return MTBooleanInput{MTBooleanKind::Subtract, {Id(s, kPlateB)}, {Id(s, kBolt1)}, false,
                               SubtractKeepOriginalsStrategy::KeepNone};
       },
       3, 16, kAssemblyVolume - 48 * kPi, std::nullopt},
      {"subtract keeping all", Fixture::Assembly,
       [](S s) {
         // The uncut plate stays beside the cut one, which adds its volume of 400, one solid and
         // six faces to the row that keeps only the tool.
         return MTBooleanInput{MTBooleanKind::Subtract, {Id(s, kPlateB)}, {Id(s, kBolt1)}, false,
                               SubtractKeepOriginalsStrategy::KeepAll};
       },
       5, 25, kAssemblyVolume + 400 - 8 * kPi, std::nullopt},
      {"intersect", Fixture::Assembly,
       [](S s) { return MTBooleanInput{MTBooleanKind::Intersect, {Id(s, kBolt1)}, {Id(s, kPlateB)}}; }, 3, 12,
       400 + 48 * kPi, std::nullopt},
      {"translate", Fixture::SinglePart, [](S s) { return MTTranslateInput{{s.ids[0]}, gp_Vec(5, 0, 0)}; }, 1, 6, 1000,
       gp_Pnt(10, 5, 5)},
      {"rotate", Fixture::SinglePart,
       [](S s) { return MTRotateInput{{s.ids[0]}, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 90}; }, 1, 6, 1000,
       gp_Pnt(-5, 5, 5)},
      {"mirror", Fixture::SinglePart,
       [](S s) { return MTMirrorInput{{s.ids[0]}, gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0))}; }, 1, 6, 1000,
       gp_Pnt(-5, 5, 5)},
      {"scale", Fixture::SinglePart, [](S s) { return MTScaleInput{{s.ids[0]}, gp_Pnt(0, 0, 0), 2, 2, 2}; }, 1, 6, 8000,
       gp_Pnt(10, 10, 10)},
      {"scale along x", Fixture::SinglePart, [](S s) { return MTScaleInput{{s.ids[0]}, gp_Pnt(0, 0, 0), 2, 1, 1}; }, 1,
       6, 2000, gp_Pnt(10, 5, 5)},
      {"align", Fixture::TwoRoots,
       [](S s) {
         // The first box moves by 10 along x until the picked faces meet. Its centre goes from 5
         // to 15, the other stays at 25, and the common centre becomes 20.
         return MTAlignInput{{s.ids[0]}, PickAt(s, 0, TopAbs_FACE, gp_Pnt(10, 5, 5)), PickAt(s, 1, TopAbs_FACE, gp_Pnt(20, 5, 5))};
       },
       2, 12, 2000, gp_Pnt(20, 5, 5)},
      {"copy", Fixture::TwoRoots, [](S s) { return MTTranslateInput{{s.ids[0]}, gp_Vec(0, 20, 0), true}; }, 3, 18, 3000,
       gp_Pnt(35.0 / 3, 35.0 / 3, 5)},
      {"linear pattern", Fixture::SinglePart,
       [](S s) { return MTLinearPatternInput{{s.ids[0]}, gp_Vec(1, 0, 0), 20, LinearPatternMeasureType::CentralNeighbourDistance, 3}; },
       3, 18, 3000, gp_Pnt(25, 5, 5)},
      {"circular pattern", Fixture::SinglePart,
       [](S s) {
         // Four places share the full turn in steps of 90 degrees, so the last does not fall on
         // the first. The boxes fill the four quadrants around the axis, which puts the common
         // centre on it.
         return MTCircularPatternInput{{s.ids[0]}, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 360,
                                       CircularPatternMeasureType::TotalAngle, CircularPatternOrientation::Rotated, 4};
       },
       4, 24, 4000, gp_Pnt(0, 0, 5)},
      {"shell", Fixture::SinglePart, [](S s) { return MTShellInput{s.ids[0], {BoxTop(s)}, 1.0}; }, 1, 11, 1000 - 8 * 8 * 9,
       std::nullopt},
      {"offset out", Fixture::SinglePart, [](S s) { return MTFaceMoveInput{MTFaceMoveKind::Offset, {BoxTop(s)}, 5}; }, 1, 6,
       1500, gp_Pnt(5, 5, 7.5)},
      {"offset in", Fixture::SinglePart, [](S s) { return MTFaceMoveInput{MTFaceMoveKind::Offset, {BoxTop(s)}, -3}; }, 1, 6,
       700, gp_Pnt(5, 5, 3.5)},
      {"extrude as a body", Fixture::SinglePart,
       [](S s) { return MTFaceMoveInput{MTFaceMoveKind::Extrude, {BoxTop(s)}, 5, AnnotationBooleanOption::NewBody}; }, 2, 12, 1500, gp_Pnt(5, 5, 7.5)},
      {"extrude inward keeping the swept part", Fixture::SinglePart,
       [](S s) { return MTFaceMoveInput{MTFaceMoveKind::Extrude, {BoxTop(s)}, 3, AnnotationBooleanOption::Intersect}; }, 1, 6,
       300, gp_Pnt(5, 5, 8.5)},
      {"edge offset", Fixture::SinglePart,
       [](S s) {
         // The four edges around the top, offset together, divide that face in two: six faces
         // become seven, while volume and centre stay those of the plain box.
         return MTEdgeOffsetInput{{PickAt(s, 0, TopAbs_EDGE, gp_Pnt(5, 0, 10)), PickAt(s, 0, TopAbs_EDGE, gp_Pnt(10, 5, 10)),
                                   PickAt(s, 0, TopAbs_EDGE, gp_Pnt(5, 10, 10)), PickAt(s, 0, TopAbs_EDGE, gp_Pnt(0, 5, 10))},
                                  BoxTop(s), 2.0};
       },
       1, 7, 1000, kBoxCentre},
      {"split by a plane", Fixture::SinglePart,
       [](S s) { return MTSplitInput{{s.ids[0]}, gp_Pln(gp_Pnt(0, 0, 4), gp_Dir(0, 0, 1)), {}}; }, 2, 12, 1000, kBoxCentre},
      {"delete", Fixture::TwoRoots, [](S s) { return MTDeleteInput{{s.ids[1]}, {}}; }, 1, 6, 1000, kBoxCentre},
  };
  for (const ResultRow& row : rows) {
    SCOPED_TRACE(row.name);
    Open(row.fixture);
    // A copy, since the state follows each result and the undo has to be compared with the design
    // as opened.
    const DesignState before = state;
    ASSERT_FALSE(before.bodies.empty());
    const MTOperationOutcome outcome = Confirm(row.input(before));
    ASSERT_EQ(outcome.status, MTOperationStatus::Done) << outcome.errorKey;
    ExpectResult(state, row.solids, row.faces, row.volume, row.centre, "done");
    EXPECT_TRUE(errors.empty());
    // One entry means one step: undo is possible, redo is not.
    EXPECT_EQ(undoRedo, std::vector<std::string>{"undo/-"});

    controller->Undo();
    Settle();
    EXPECT_TRUE(SameBodies(state, before)) << "undo gives the design's shapes back";
    controller->Undo();  // nothing more to undo: the history starts at the opening
    Settle();
    EXPECT_TRUE(SameBodies(state, before));
    controller->Redo();
    Settle();
    ExpectResult(state, row.solids, row.faces, row.volume, row.centre, "redone");
    // Three entries for the confirm, the undo and the redo. The second undo, which had nothing to
    // take back, must not have added one.
    EXPECT_EQ(undoRedo, (std::vector<std::string>{"undo/-", "-/redo", "undo/-"}));

    Reopen();
    ExpectResult(state, row.solids, row.faces, row.volume, row.centre, "reopened");
    // The check for errors is made in each row, so nothing may be carried into the next.
    errors.clear();
  }
}

// The bolt is placed twice: filleting one placement gives it a part of its own, and the other
// keeps the part as it was, name and all.
TEST_F(ToolResultsTest, AChangedPlacementOfASharedPartSplitsOff) {
  Open(Fixture::Assembly);
  const std::size_t other = BodyAt(state, kBolt2);
  const TopoDS_Shape untouched = state.bodies[other];
  ASSERT_TRUE(Confirm(MTFilletInput{{PickAt(state, BodyAt(state, kBolt1), TopAbs_EDGE, gp_Pnt(5, 5, 10))}, 1.0}).Done());
  // Looked up by position again, because the split may have changed the order of the bodies.
  const std::size_t stayed = BodyAt(state, kBolt2);
  // IsSame asks for the same underlying shape at the same location, so an equal but rebuilt bolt
  // would fail.
  EXPECT_TRUE(state.bodies[stayed].IsSame(untouched));
  GProp_GProps props;
  BRepGProp::VolumeProperties(state.bodies[BodyAt(state, kPlateA)], props);
  // The plate has to keep its volume of 400, which shows that the fillet did not reach beyond the
  // bolt.
  EXPECT_NEAR(props.Mass(), 400, 1e-9);
}

struct FailureRow {
  const char* name;
  Fixture fixture;
  std::function<MTOperationInput(const DesignState&)> input;
  MTOperationStatus status;
};

// A result that fails, is empty or invalid, and a value refused: the file and the design as they
// were, no step, and one error with its text.
TEST_F(ToolResultsTest, FailuresChangeNothingAndSayOnce) {
  using S = const DesignState&;
  // The rows cover three ways to fail: the kernel cannot build it, such as a radius of 20 on a box
  // of 10; the result holds nothing, such as the common part of two separate boxes; or the input
  // is refused, such as a pattern of one or an unknown body.
  const std::vector<FailureRow> rows = {
      {"radius 20 on the box", Fixture::SinglePart, [](S s) { return MTFilletInput{{BoxEdge(s)}, 20.0}; },
       MTOperationStatus::Failed},
      {"disjoint intersect", Fixture::TwoRoots,
       [](S s) { return MTBooleanInput{MTBooleanKind::Intersect, {s.ids[0]}, {s.ids[1]}}; }, MTOperationStatus::Empty},
      {"curved face offset", Fixture::Assembly,
       [](S s) { return MTFaceMoveInput{MTFaceMoveKind::Offset, {PickAt(s, BodyAt(s, kBolt1), TopAbs_FACE, kBolt1)}, 1}; },
       MTOperationStatus::Refused},
      {"count 1", Fixture::SinglePart,
       [](S s) { return MTLinearPatternInput{{s.ids[0]}, gp_Vec(1, 0, 0), 20, LinearPatternMeasureType::CentralNeighbourDistance, 1}; },
       MTOperationStatus::Refused},
      {"radius 0", Fixture::SinglePart, [](S s) { return MTFilletInput{{BoxEdge(s)}, 0.0}; }, MTOperationStatus::Refused},
      {"scale 0", Fixture::SinglePart, [](S s) { return MTScaleInput{{s.ids[0]}, gp_Pnt(), 0, 0, 0}; },
       MTOperationStatus::Refused},
      {"a body not in the design", Fixture::SinglePart, [](S) { return MTTranslateInput{{"0:1:1:9/0"}, gp_Vec(1, 0, 0)}; },
       MTOperationStatus::Refused},
  };
  for (const FailureRow& row : rows) {
    SCOPED_TRACE(row.name);
    Open(row.fixture);
    const DesignState before = state;
    const std::string bytes = FileBytes();
    // Cleared after opening, so that the single error counted below belongs to the operation.
    errors.clear();
    const MTOperationOutcome outcome = Confirm(row.input(before));
    EXPECT_EQ(outcome.status, row.status);
    EXPECT_TRUE(outcome.change.Empty());
    EXPECT_EQ(FileBytes(), bytes);
    EXPECT_TRUE(SameBodies(state, before));
    // Has to hold before the next line takes the first error.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], Localization::LocalizedString(outcome.errorKey));
    EXPECT_NE(errors[0], outcome.errorKey) << "a text of the table";
    EXPECT_TRUE(undoRedo.empty()) << "no step";
  }
}

// The application interface passes the editor controller's errors on.
TEST_F(ToolResultsTest, TheApplicationInterfaceSaysTheErrors) {
  DropController();
  auto app = std::make_shared<KorvaAppInterface>();
  // Takes the place of the fixture's own controller, so that Settle waits for the one the
  // application made.
  controller = std::dynamic_pointer_cast<MTEditorController>(app->GetEditorController());
  ASSERT_TRUE(controller);
  std::vector<std::string> said;
  auto subscription = app->ErrorOccurred.Subscribe([&](const std::string& text) { said.push_back(text); });
  // No design is open, and that is the error expected, although the input names no edge either.
  controller->ConfirmOperation(MTFilletInput{{}, 2.0}, nullptr, nullptr);
  Settle();
  EXPECT_EQ(said, std::vector<std::string>{Localization::LocalizedString("ErrorMessages.Operation.noDesign")});
  // The test lets go of its reference before the application shuts the controller down, which may
  // take up to 60 seconds.
  controller.reset();
  EXPECT_TRUE(app->ShutdownEditorController(std::chrono::seconds(60)));
}

// A cancelled token stops a boolean by the progress user break: nothing changes and no error is said.
TEST_F(ToolResultsTest, ACancelledBooleanChangesNothing) {
  Open(Fixture::Assembly);
  const DesignState before = state;
  auto cancel = std::make_shared<MTCancellationToken>();
  // Cancelled before the operation is confirmed, so the result does not depend on how fast the
  // boolean runs.
  cancel->Cancel();
  // Stays empty if no answer comes, which the comparison below would report as well.
  std::optional<MTOperationStatus> status;
  controller->ConfirmOperation(MTBooleanInput{MTBooleanKind::Subtract, {Id(state, kPlateB)}, {Id(state, kBolt1)}}, cancel,
                               [&](const MTOperationOutcome& outcome) { status = outcome.status; });
  Settle();
  EXPECT_EQ(status, MTOperationStatus::Cancelled);
  EXPECT_TRUE(SameBodies(state, before));
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(undoRedo.empty());
}

// The history keeps the last hundred steps.
TEST_F(ToolResultsTest, TheHistoryKeepsAHundredSteps) {
  Open(Fixture::SinglePart);
  // One step more than the history holds. Each moves the box by 1, taking its centre from x 5 to
  // 106.
  for (int i = 0; i < 101; ++i)
    ASSERT_TRUE(Confirm(MTTranslateInput{{state.ids[0]}, gp_Vec(1, 0, 0)}).Done());
  EXPECT_LT(state.centre.Distance(gp_Pnt(106, 5, 5)), 1e-6);
  // Only 100 of these find a step, so the centre returns to 106 - 100 = 6 and not to 5.
  for (int i = 0; i < 101; ++i) controller->Undo();
  Settle();
  EXPECT_LT(state.centre.Distance(gp_Pnt(6, 5, 5)), 1e-6) << "the first step is gone";
  Reopen();
  EXPECT_LT(state.centre.Distance(gp_Pnt(6, 5, 5)), 1e-6) << "each step back was saved";
}

// A design process killed right after a fillet's commit: the design reopens filleted.
TEST_F(ToolResultsTest, AKilledProcessKeepsTheCommittedFillet) {
  Open(Fixture::SinglePart);
  // This process lets go of the design before the child opens the same folder.
  DropController();
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the write end of the pipe, and the read end is closed in
  // the child.
  posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe[0]);
  const std::string child = TOOL_RESULT_CHILD_PATH, folder = Folder().string();
  char* argv[] = {const_cast<char*>(child.c_str()), const_cast<char*>(folder.c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, child.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  // Read byte by byte up to the end of the line, which is the child's sign that the commit is
  // done. This process has closed its own write end; otherwise a child that died silently would
  // leave the read waiting for ever.
  std::string said;
  char c = 0;
  while (said.find('\n') == std::string::npos && ::read(pipe[0], &c, 1) == 1) said += c;
  ::close(pipe[0]);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_EQ(said, "committed\n");
  // The child must have ended by the signal. Had it already exited by itself, the test would show
  // an orderly end and not a kill, which gives a process no chance to finish anything.
  EXPECT_TRUE(WIFSIGNALED(status));

  MakeController();
  Reopen();
  // The same numbers as the fillet row above: seven faces and about 991.42.
  ExpectResult(state, 1, 7, 1000 - 4 * (1 - kPi / 4) * 10, std::nullopt, "reopened after the kill");
}

// Parts are named by their place in a body, which a result renumbers: the picked edge becomes the
// face its fillet made, the other box stays, and the undo, which has no history of parts, keeps
// only the box it left alone. Without this the selection named whatever part came to hold the number.
TEST_F(ToolResultsTest, TheSelectionFollowsAResultAndAStepKeepsOnlyTheBodiesItLeftAlone) {
  Open(Fixture::TwoRoots);
  const MTShapePick edge = BoxEdge(state);
  const MTSelectedPart other{state.ids.at(1), MTBodyPartKind::Body, 0};
  const auto selection = controller->GetModelEditor()->GetSelection();
  // The edge goes first and the other box second; the checks below rely on that order being kept.
  selection->Select({{edge.body, MTBodyPartKind::Edge, edge.index}, other});

  ASSERT_TRUE(Confirm(MTFilletInput{{edge}, 2.0}).Done());
  ASSERT_EQ(selection->Parts().size(), 2u);
  const MTSelectedPart followed = selection->Parts()[0];
  EXPECT_EQ(followed.BodyId, edge.body);
  ASSERT_EQ(followed.Kind, MTBodyPartKind::Face);
  // Resolves the followed part in the new body, so a stale number would give another shape or
  // none.
  const TopoDS_Shape face = ShapeOfPart(state.bodies.at(0), followed);
  ASSERT_FALSE(face.IsNull());
  // A fillet along a straight edge is a cylinder, while the faces of the box are flat, so this
  // tells the new face from the old ones.
  EXPECT_EQ(BRepAdaptor_Surface(TopoDS::Face(face)).GetType(), GeomAbs_Cylinder);
  EXPECT_EQ(selection->Parts()[1], other);

  controller->Undo();
  Settle();
  // Two boxes of six faces each, so the fillet is really gone before the selection is judged.
  EXPECT_EQ(state.faces, 12);
  EXPECT_EQ(selection->Parts(), std::vector<MTSelectedPart>{other});
}

}  // namespace
