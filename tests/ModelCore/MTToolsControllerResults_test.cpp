/*
 * Runs modelling tools through the tools controller as the application does and checks the design,
 * the undo steps, the errors and the delegate calls that result. A test opens a design, starts a
 * tool, feeds it picks through the shared selection and values through the controller, then
 * finishes or dismisses it. Results arrive later, so Settle has to follow a step before its
 * outcome is read. The fixture's state, errors and undoRedo are updated as the work goes on; the
 * tests compare them with copies taken beforehand. Two tests drive this from tables of steps, the
 * others cover projections, previews, measuring and mesh import.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <BRep_Tool.hxx>
#include <TopoDS.hxx>
#include <gp.hxx>

#include "CadReading/XcafReaders.h"
#include "ModelCore/MTModelEditor.h"
#include "ModelCore/MTToolAnnotations.h"
#include "ModelCore/MTToolOperations.h"
#include "ModelCore/MTToolsController.h"
#include "tests/ModelCore/ToolResultsTest.h"

namespace {

using namespace Korvane::Testing;

// The application's side: what the tools controller tells it, in order.
class Recorder : public IToolsHandlerDelegate {
public:
  std::vector<std::string> Calls;
  // Kept because the test advances the import itself, through this controller.
  std::shared_ptr<IMTSTLImportToolController> Stl;
  std::vector<STLImportToolPhase> StlPhases;

  void DidBeginDefaultTool(std::shared_ptr<IMTDefaultToolController>, SketchState) override {
    Calls.push_back("begin Default");
  }
  void DidBeginDrawingImportTool(std::shared_ptr<IMTDrawingImportToolController>) override {}
  void DidBeginImageTool(std::shared_ptr<IMTImageToolController>) override {}
  void DidBeginSTLImportTool(std::shared_ptr<IMTSTLImportToolController> tool) override {
    Stl = tool;
    // The callback writes into this recorder, so its subscription is held as a member beside the
    // list it fills.
    _stl = tool->StateChanged.Subscribe([this](STLImportToolPhase phase) { StlPhases.push_back(phase); });
  }
  void DidEndMainTool() override { Calls.push_back("end main"); }
  void DidEndSideTool() override { Calls.push_back("end side"); }
  // Hands over the calls and empties the list, so the next check sees only what came after this
  // one.
  std::vector<std::string> Take() { return std::exchange(Calls, {}); }

private:
  Korvane::Subscription _stl;
};

class ToolConfirmTest : public ToolResultsTest {
protected:
  // Tools() goes through the base's controller, so the base is set up first. The recorder is a
  // member with an initializer and exists by then.
  void SetUp() override {
    ToolResultsTest::SetUp();
    Tools()->SetToolsHandlerDelegate(recorder);
  }

  std::shared_ptr<MTToolsController> Tools() {
    // The tests need members of the concrete class, such as PreviewShown, hence the cast from what
    // the model controller hands out.
    return std::dynamic_pointer_cast<MTToolsController>(controller->ToolsController());
  }
  std::shared_ptr<MTSelection> Selection() {
    return std::dynamic_pointer_cast<MTModelEditor>(controller->GetModelEditor())->GetSelection();
  }

  // The bracket as a user's import opens it.
  void OpenBracket() {
    // The counter gives each opening a folder of its own, "bracket/1" and then "bracket/2", so a
    // second import does not meet the first one's files.
    const fs::path folder = _home->Path() / "workspaces" / "bracket" / std::to_string(++_bracketOpened);
    controller->CreateProjectByImportingFile(folder, KORVANE_TESTS_SOURCE_DIR "/ModelCore.UI/fixtures/bracket.step",
                                             "bracket.step", ProjectMode::Stable);
    Settle();
    // Dropped so that a later comparison sees only the steps a tool makes, not what the import
    // reported.
    undoRedo.clear();
  }

  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

private:
  int _bracketOpened = 0;
};

// Turns a pick into the part the selection takes. Vertex, edge and face keep their kind and index;
// a pick of another shape type counts as its body.
MTSelectedPart Part(const MTShapePick& pick) {
  const MTBodyPartKind kind = pick.kind == TopAbs_VERTEX ? MTBodyPartKind::Vertex
                              : pick.kind == TopAbs_EDGE ? MTBodyPartKind::Edge
                              : pick.kind == TopAbs_FACE ? MTBodyPartKind::Face
                                                         : MTBodyPartKind::Body;
  return {pick.body, kind, pick.index};
}
// A whole body has no sub-shape to number, so its index is 0; the indices of corners, edges and
// faces come from maps that count from 1.
MTSelectedPart Body(const MTBodyId& id) { return {id, MTBodyPartKind::Body, 0}; }

using S = const DesignState&;
using Parts = std::function<std::vector<MTSelectedPart>(S)>;

// What the user does in the running tool: selects in the panel, presses Next, types the label's
// value, drags the manipulator.
struct Step {
  // Says which of the fields below counts: parts for Select, value for Value, by for Drag and
  // combine for Combine; Next uses none of them. The functions of the same names below build the
  // matching steps.
  enum { Select, Next, Value, Drag, Combine } what;
  Parts parts;
  double value = 0;
  gp_Vec by;
  AnnotationBooleanOption combine = AnnotationBooleanOption::Union;
};
Step Select(Parts parts) { return {Step::Select, std::move(parts), 0, {}}; }
Step Next() { return {Step::Next, {}, 0, {}}; }
Step Value(double value) { return {Step::Value, {}, value, {}}; }
Step Drag(gp_Vec by) { return {Step::Drag, {}, 0, by}; }
// The choice made in the chooser the extrusion's badge opens.
Step Combine(AnnotationBooleanOption combine) { return {Step::Combine, {}, 0, {}, combine}; }

// Names the fixtures the rows use, and the bracket beside them, which is imported from a file by
// OpenBracket instead of opened as a fixture.
enum class Design { SinglePart, TwoRoots, Assembly, Bracket };

// The corner at `at` of the design's first box (or of the one given).
MTSelectedPart VertexAt(S s, gp_Pnt at, std::size_t body = 0) {
  // The map holds each distinct corner once, although several edges of the box share it, and the
  // position in the map becomes the part's index.
  TopTools_IndexedMapOfShape vertices;
  TopExp::MapShapes(s.bodies.at(body), TopAbs_VERTEX, vertices);
  for (int i = 1; i <= vertices.Extent(); ++i)
    if (BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))).Distance(at) < 1e-6)
      return {s.ids.at(body), MTBodyPartKind::Vertex, i};
  // A fatal assertion cannot be used in a function that returns a value, so this records the
  // failure and returns an empty part.
  ADD_FAILURE() << "no corner at " << at.X() << " " << at.Y() << " " << at.Z();
  return {};
}

// The middle of the box's upright edge at the origin. The pick is a function of the design because
// body ids are known only once the design is open.
Parts BoxEdge() {
  return [](S s) { return std::vector{Part(PickAt(s, 0, TopAbs_EDGE, gp_Pnt(0, 0, 5)))}; };
}
// The point is captured by value, since the returned function runs long after this one has ended.
Parts BoxFace(gp_Pnt at) {
  return [at](S s) { return std::vector{Part(PickAt(s, 0, TopAbs_FACE, at))}; };
}
// Finds the body by its centre, for designs with several bodies, where the position in the list
// says little about which body it is.
Parts BodyNear(gp_Pnt centre) {
  return [centre](S s) { return std::vector{Body(Id(s, centre))}; };
}
Parts FirstBody() {
  return [](S s) { return std::vector{Body(s.ids.at(0))}; };
}

struct ToolRow {
  const char* name;
  Design design;
  MTToolRequest request;
  std::vector<Step> steps;  // then Done
  int solids, faces;  // -1: as before
  // Called with the design as it was before the tool, so a row can state its result relative to a
  // volume not known in advance.
  std::function<double(S)> volume;  // of the design before
  std::optional<gp_Pnt> centre;
};

// With the default density of 1 the mass of the volume properties is the volume.
double VolumeOf(const TopoDS_Shape& body) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(body, props);
  return props.Mass();
}

// A fixed expectation for the fixtures, whose sizes are known; the design passed in is ignored.
std::function<double(S)> Volume(double volume) {
  return [volume](S) { return volume; };
}

// Every kind whose result is computed, run as the user runs it through the tools controller over
// the fixtures' designs: the result, one undo step giving the design's shapes back, and a redo
// giving the result again.
TEST_F(ToolConfirmTest, AConfirmedToolChangesTheDesignInOneStep) {
  const int fillet = static_cast<int>(FilletChamferToolSubtype::Auto);
  // In this mode one typed value sets both distances: 2 cuts a prism of 2 * 2 / 2 * 10 = 20 from
  // the box, leaving 980.
  const int chamfer = static_cast<int>(FilletChamferToolSubtype::TwoDistanceChamfer);
  // The four edges around the top face. An offset of them inwards only divides that face in two:
  // the volume stays 1000 and the faces go from 6 to 7.
  const auto boxTopEdges = [](S s) {
    std::vector<MTSelectedPart> edges;
    for (gp_Pnt at : {gp_Pnt(5, 0, 10), gp_Pnt(10, 5, 10), gp_Pnt(5, 10, 10), gp_Pnt(0, 5, 10)})
      edges.push_back(Part(PickAt(s, 0, TopAbs_EDGE, at)));
    return edges;
  };
  // The box measures 10 each way. A fillet of radius 2 removes the 2 by 2 square less its quarter
  // circle along the edge, 4 * (1 - pi / 4) * 10 = 8.58. The shell opens the top and leaves walls
  // of 1, so 8 * 8 * 9 = 576 goes; its 11 faces are 5 outside, 5 inside and the rim. Scaling by 2
  // multiplies a volume by 8, so the bracket's first body adds 7 times its own volume to the
  // design's.
  const std::vector<ToolRow> rows = {
      {"fillet", Design::SinglePart, {MTToolKind::FilletChamfer, ToolModality::Modal, fillet},
       {Select(BoxEdge()), Value(2)}, 1, 7, Volume(1000 - 4 * (1 - kPi / 4) * 10), std::nullopt},
      {"chamfer", Design::SinglePart, {MTToolKind::FilletChamfer, ToolModality::Modal, chamfer},
       {Select(BoxEdge()), Value(2)}, 1, 7, Volume(980), std::nullopt},
      {"fillet of a shared bolt's rim", Design::Assembly, {MTToolKind::FilletChamfer},
       {Select([](S s) { return std::vector{Part(PickAt(s, BodyAt(s, kBolt1), TopAbs_EDGE, gp_Pnt(5, 5, 10)))}; }),
        Value(1)},
       4, 19, Volume(kAssemblyVolume - RimFilletVolume(2, 1)), std::nullopt},
      {"union", Design::Assembly, {MTToolKind::BooleanUnion},
       {Select([](S s) { return std::vector{Body(Id(s, kPlateB)), Body(Id(s, kBolt1))}; })}, 3, 19,
       Volume(kAssemblyVolume - 8 * kPi), std::nullopt},
      {"subtract, the target still selected beside the tool", Design::Assembly, {MTToolKind::BooleanSubtract},
       {Select(BodyNear(kPlateB)), Next(),
        Select([](S s) { return std::vector{Body(Id(s, kPlateB)), Body(Id(s, kBolt1))}; })},
       4, 19, Volume(kAssemblyVolume - 8 * kPi), std::nullopt},
      {"intersect", Design::Assembly, {MTToolKind::BooleanIntersection},
       {Select(BodyNear(kBolt1)), Next(), Select(BodyNear(kPlateB))}, 3, 12, Volume(400 + 48 * kPi), std::nullopt},
      {"translate by two points", Design::SinglePart, {MTToolKind::Translate},
       {Select(FirstBody()), Next(),
        Select([](S s) {
          // The order gives the direction: from the first corner to the second is 10 along x,
          // which takes the box's centre from x 5 to 15.
          return std::vector{VertexAt(s, gp_Pnt(0, 0, 0)), VertexAt(s, gp_Pnt(10, 0, 0))};
        })},
       1, 6, Volume(1000), gp_Pnt(15, 5, 5)},
      // A drag's direction is the move's; a distance typed after it keeps that direction.
      {"transform along a drag", Design::SinglePart, {MTToolKind::Transform},
       {Select(FirstBody()), Drag(gp_Vec(0, 3, 4))}, 1, 6, Volume(1000), gp_Pnt(5, 8, 9)},
      {"transform along a drag by a typed distance", Design::SinglePart, {MTToolKind::Transform},
       {Select(FirstBody()), Drag(gp_Vec(0, 0, -1)), Value(20)}, 1, 6, Volume(1000), gp_Pnt(5, 5, -15)},
      {"rotate about an edge", Design::SinglePart, {MTToolKind::Rotate},
       {Select(FirstBody()), Next(), Select(BoxEdge()), Value(90)}, 1, 6, Volume(1000), gp_Pnt(-5, 5, 5)},
      {"mirror in a face", Design::SinglePart, {MTToolKind::Mirror},
       {Select(FirstBody()), Next(), Select(BoxFace(gp_Pnt(0, 5, 5)))}, 1, 6, Volume(1000), gp_Pnt(-5, 5, 5)},
      {"scale about the middle", Design::SinglePart, {MTToolKind::Scale}, {Select(FirstBody()), Value(2)}, 1, 6,
       Volume(8000), kBoxCentre},
      {"align face to face", Design::TwoRoots, {MTToolKind::Align},
       {Select(FirstBody()), Next(), Select(BoxFace(gp_Pnt(10, 5, 5))), Next(),
        Select([](S s) { return std::vector{Part(PickAt(s, 1, TopAbs_FACE, gp_Pnt(20, 5, 5)))}; })},
       2, 12, Volume(2000), gp_Pnt(20, 5, 5)},
      {"linear pattern", Design::SinglePart, {MTToolKind::Pattern},
       {Select(FirstBody()), Next(), Value(3), Next(), Value(20)}, 3, 18, Volume(3000), gp_Pnt(25, 5, 5)},
      {"shell", Design::SinglePart, {MTToolKind::Shell}, {Select(BoxFace(gp_Pnt(5, 5, 10))), Value(1)}, 1, 11,
       Volume(1000 - 8 * 8 * 9), std::nullopt},
      {"extrude: a new body as chosen", Design::SinglePart, {MTToolKind::Extrude},
       {Select(BoxFace(gp_Pnt(5, 5, 10))), Combine(AnnotationBooleanOption::NewBody), Value(5)}, 2, 12, Volume(1500),
       gp_Pnt(5, 5, 7.5)},
      {"extrude: subtracted into the body as chosen", Design::SinglePart, {MTToolKind::Extrude},
       {Select(BoxFace(gp_Pnt(5, 5, 10))), Combine(AnnotationBooleanOption::Subtract), Value(3)}, 1, 6, Volume(700),
       gp_Pnt(5, 5, 3.5)},
      {"face offset", Design::SinglePart, {MTToolKind::FaceOffset}, {Select(BoxFace(gp_Pnt(5, 5, 10))), Value(5)}, 1, 6,
       Volume(1500), gp_Pnt(5, 5, 7.5)},
      {"edge offset on the face the edges bound", Design::SinglePart, {MTToolKind::Offset},
       {Select(boxTopEdges), Value(2)}, 1, 7, Volume(1000), kBoxCentre},
      {"the bracket's first body scaled", Design::Bracket, {MTToolKind::Scale}, {Select(FirstBody()), Value(2)}, -1, -1,
       [](S s) { return s.volume + 7 * VolumeOf(s.bodies.at(0)); }, std::nullopt},
  };
  // Each row opens its design again, so a row's result does not depend on the rows before it.
  for (const ToolRow& row : rows) {
    SCOPED_TRACE(row.name);
    switch (row.design) {
      case Design::SinglePart: Open(Fixture::SinglePart); break;
      case Design::TwoRoots: Open(Fixture::TwoRoots); break;
      case Design::Assembly: Open(Fixture::Assembly); break;
      case Design::Bracket: OpenBracket(); break;
    }
    // Picks already made when a tool starts would take part in it, so the tool begins with none.
    Selection()->Clear();
    // A copy, because state follows the design from here on. The steps find their picks in it, and
    // the undo is compared with it.
    const DesignState before = state;
    ASSERT_FALSE(before.bodies.empty());
    Tools()->BeginTool(row.request, std::nullopt);
    Settle();
    // Drops the calls made while the tool started; the check after Done is about its end alone.
    recorder->Take();
    // Held here because the controller's main tool is another one once this has ended.
    const std::shared_ptr<MTToolRun> tool = Tools()->MainTool();
    ASSERT_EQ(tool->Request().Kind, row.request.Kind);
    for (const Step& step : row.steps) {
      switch (step.what) {
        case Step::Select:
          // Compared before each pick, since the kinds that can be picked change with the tool's
          // phase.
          EXPECT_EQ(Selection()->SelectableKinds(), tool->PickKinds()) << "the panel picks what the phase picks";
          Selection()->Select(step.parts(before));
          break;
        case Step::Next: tool->Advance(); break;
        // True means the tool took the value; in this table a refusal is a failure.
        case Step::Value: EXPECT_TRUE(Tools()->UpdateSelectedAnnotation(step.value)); break;
        case Step::Drag: EXPECT_TRUE(Tools()->UpdateSelectedMove(step.by.X(), step.by.Y(), step.by.Z())); break;
        case Step::Combine: SetToolCombine(*tool, step.combine); break;
      }
      Settle();
    }
    // Done is masked out because other actions may be on offer beside it.
    EXPECT_TRUE((tool->Flags() & ModalToolActionFlags::Done) == ModalToolActionFlags::Done);
    Tools()->FinishToolBasedOnModality(ToolModality::Modal);
    Settle();
    // The order matters: the finished tool ends first, and only then does the default tool begin.
    EXPECT_EQ(recorder->Take(), (std::vector<std::string>{"end main", "begin Default"}));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    const int faces = row.faces < 0 ? before.faces : row.faces;
    const int solids = row.solids < 0 ? before.solids : row.solids;
    // The centre is that of the whole design. The new extruded body has volume 500 and its middle
    // at z 12.5, so with the box it gives (1000 * 5 + 500 * 12.5) / 1500 = 7.5. Aligned, the first
    // box lies at x 10 to 20 against the second at 20 to 30, so the centre is at x 20. The
    // pattern's three boxes have their middles at x 5, 25 and 45, hence 25.
    ExpectResult(state, solids, faces, row.volume(before), row.centre, "done");
    EXPECT_EQ(undoRedo, std::vector<std::string>{"undo/-"}) << "one step";
    // The tool narrowed what can be picked, and its end has to give the default kinds back.
    EXPECT_EQ(Selection()->SelectableKinds(), MTSelection::DefaultSelectableKinds());

    controller->Undo();
    Settle();
    EXPECT_TRUE(SameBodies(state, before)) << "undo gives the design's shapes back";
    controller->Redo();
    Settle();
    // Compared with the same expectation as after Done, so the redo has to rebuild the result in
    // full and not merely report a step.
    ExpectResult(state, solids, faces, row.volume(before), row.centre, "redone");
  }
}

// A result that fails changes nothing, says one error and leaves the tool in its phase, ready to
// be confirmed again; a value the operation cannot take is refused at the label.
TEST_F(ToolConfirmTest, AFailedToolChangesNothingSaysOnceAndStaysInItsPhase) {
  struct FailureRow {
    const char* name;
    Fixture fixture;
    MTToolRequest request;
    std::vector<Step> steps;
    // False where the typed value is itself refused: the one expected error then comes from the
    // label, and Done is not pressed.
    bool finish;
  };
  // Each row fails for its geometry or its value: a radius of 20 does not fit a box of 10, the two
  // boxes have no volume in common, and a pattern needs more than one instance. The source face of
  // the projection lies beside the target face, not over it, and a bolt's round face gives no
  // plane to mirror in.
  const std::vector<FailureRow> rows = {
      {"radius 20 on the box", Fixture::SinglePart, {MTToolKind::FilletChamfer}, {Select(BoxEdge()), Value(20)}, true},
      {"disjoint intersect", Fixture::TwoRoots, {MTToolKind::BooleanIntersection},
       {Select(FirstBody()), Next(), Select([](S s) { return std::vector{Body(s.ids.at(1))}; })}, true},
      {"count 1", Fixture::SinglePart, {MTToolKind::Pattern}, {Select(FirstBody()), Next(), Value(1)}, false},
      {"projection as imprinted edges that miss the target face", Fixture::TwoRoots,
       {MTToolKind::Project, ToolModality::Modal, static_cast<std::int32_t>(ProjectToolResultType::ImprintedEdges)},
       {Select([](S s) { return std::vector{Part(PickAt(s, 1, TopAbs_FACE, gp_Pnt(25, 5, 10)))}; }), Next(),
        Select(BoxFace(gp_Pnt(5, 5, 10)))},
       true},
      {"mirror in a curved face", Fixture::Assembly, {MTToolKind::Mirror},
       {Select(BodyNear(kPlateB)), Next(),
        Select([](S s) { return std::vector{Part(PickAt(s, BodyAt(s, kBolt1), TopAbs_FACE, kBolt1))}; })},
       true},
  };
  for (const FailureRow& row : rows) {
    SCOPED_TRACE(row.name);
    Open(row.fixture);
    Selection()->Clear();
    const DesignState before = state;
    // The saved file is compared byte by byte, so even rewriting it with the same shapes would
    // show.
    const std::string bytes = FileBytes();
    // The list is shared by the rows, and each of them leaves an error in it.
    errors.clear();
    Tools()->BeginTool(row.request, std::nullopt);
    Settle();
    const std::shared_ptr<MTToolRun> tool = Tools()->MainTool();
    for (const Step& step : row.steps) {
      switch (step.what) {
        case Step::Select: Selection()->Select(step.parts(before)); break;
        case Step::Next: tool->Advance(); break;
        // The result is not checked here, as in one row the refusal is what is tested; the count
        // of errors below covers it.
        case Step::Value: Tools()->UpdateSelectedAnnotation(step.value); break;
        case Step::Drag: Tools()->UpdateSelectedMove(step.by.X(), step.by.Y(), step.by.Z()); break;
        case Step::Combine: SetToolCombine(*tool, step.combine); break;
      }
      Settle();
    }
    // Taken after the last step and before Done, since this is the phase the failure must leave
    // the tool in.
    const std::size_t phase = tool->Phase();
    recorder->Take();
    if (row.finish) Tools()->FinishToolBasedOnModality(ToolModality::Modal);
    Settle();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(FileBytes(), bytes);
    EXPECT_TRUE(SameBodies(state, before));
    EXPECT_TRUE(undoRedo.empty()) << "no step";
    // The same object, so the tool has gone on running and was not ended and started again.
    EXPECT_EQ(Tools()->MainTool(), tool) << "the tool runs on";
    EXPECT_EQ(tool->Phase(), phase);
    EXPECT_FALSE(tool->Confirmed());
    EXPECT_TRUE(recorder->Take().empty());
    // The failed tool is still active and has to be dismissed before the next row opens its
    // design.
    Tools()->DismissToolBasedOnModality(ToolModality::Modal);
    Settle();
  }
}

// A projection as sketch lines adds a sketch on the target face's plane, in one step, and leaves
// the bodies as they were: the bottom face's four edges give four lines; a side face's upright
// edges project to points and its two level ones onto one line each.
TEST_F(ToolConfirmTest, AProjectionAsSketchLinesAddsASketchOnTheTargetFaceInOneStep) {
  struct Row {
    const char* name;
    gp_Pnt source;
    // The number of lines expected in the sketch once edges that fall on one another are merged.
    std::size_t lines;
  };
  for (const Row& row : {Row{"the bottom face", gp_Pnt(5, 5, 0), 4}, Row{"a side face", gp_Pnt(5, 0, 5), 2}}) {
    SCOPED_TRACE(row.name);
    Open(Fixture::SinglePart);
    Selection()->Clear();
    const DesignState before = state;
    errors.clear();
    Tools()->BeginTool({MTToolKind::Project, ToolModality::Modal, static_cast<std::int32_t>(ProjectToolResultType::Sketches)},
                       std::nullopt);
    Settle();
    const std::shared_ptr<MTToolRun> tool = Tools()->MainTool();
    // BoxFace returns a function; it is called at once with the design to get the parts.
    Selection()->Select(BoxFace(row.source)(before));
    Settle();
    // The application's menu offers Done alone: it goes on to the target face, then projects.
    EXPECT_EQ(tool->Flags(), ModalToolActionFlags::Done | ModalToolActionFlags::SelectMode | ModalToolActionFlags::Cancel);
    // The run itself also serves as the projection tool's controller, so this is another view of
    // the same tool.
    const auto project = std::dynamic_pointer_cast<IMTProjectToolController>(tool);
    ASSERT_TRUE(project);
    project->ConcludeTool();
    Settle();
    // The first conclusion only moved on to the target's phase; the second one, after the target
    // is picked, does the projecting.
    EXPECT_EQ(tool->Phase(), 1u);
    Selection()->Select(BoxFace(gp_Pnt(5, 5, 10))(before));
    Settle();
    project->ConcludeTool();
    Settle();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(undoRedo, std::vector<std::string>{"undo/-"}) << "one step";
    EXPECT_TRUE(SameBodies(state, before));
    // The design is read again from its file, so the sketch is checked as it was saved and not as
    // the controller holds it.
    const auto read = MTDesignDocument::Read(File(), nullptr);
    ASSERT_EQ(read.status, DesignReadStatus::Done);
    ASSERT_EQ(MTDesignSketches::Count(read.document), 1);
    const auto sketch = MTDesignSketches::Read(read.document, 0);
    // Closed once the sketch has been read; the checks below use the sketch alone.
    CadReading::CloseDocument(read.document);
    ASSERT_TRUE(sketch);
    EXPECT_NEAR(sketch->Plane().Location().Z(), 10, 1e-9);
    // The target is the top face at z 10. Parallel also accepts a normal that points down, so the
    // check leaves the plane's side open.
    EXPECT_TRUE(sketch->Plane().Direction().IsParallel(gp::DZ(), 1e-9));
    EXPECT_EQ(sketch->Entities().size(), row.lines);
    for (const MTSketchEntity& entity : sketch->Entities()) EXPECT_EQ(entity.Kind, MTSketchEntityKind::Line);
  }
}

// The label's value is previewed on the worker: the latest asked for is shown, an older one
// answering after it is dropped, and Done takes the shown preview's result.
TEST_F(ToolConfirmTest, TheLabelsValueIsPreviewedAndTheLatestPreviewIsReusedByDone) {
  Open(Fixture::SinglePart);
  std::vector<std::pair<double, bool>> shown;
  // The radius is at position 1 of the commit's values, and the flag tells whether the preview
  // could be computed. The subscription is kept in a variable so that it lasts for the whole test.
  const auto subscription = Tools()->PreviewShown.Subscribe(
      [&](const MTToolCommit& commit, bool done) { shown.emplace_back(commit.Values.at(1), done); });
  std::vector<bool> onScreen;
  const auto annotation = Tools()->IsAnnotationOnScreenChanged.Subscribe([&](bool on) { onScreen.push_back(on); });
  Tools()->BeginTool({MTToolKind::FilletChamfer}, std::nullopt);
  Settle();
  EXPECT_TRUE(onScreen.empty()) << "nothing is out of sight until the panel says so";
  Selection()->Select(BoxEdge()(state));
  Settle();
  // There is no Settle between the three, so the later values are asked for before the earlier
  // answers are taken in. Radius 20 also shows that a dropped preview's failure stays silent.
  EXPECT_TRUE(Tools()->UpdateSelectedAnnotation(1));
  EXPECT_TRUE(Tools()->UpdateSelectedAnnotation(20));  // fails to compute
  EXPECT_TRUE(Tools()->UpdateSelectedAnnotation(2));
  Settle();
  EXPECT_EQ(shown, (std::vector<std::pair<double, bool>>{{2, true}})) << "the older previews are dropped";
  EXPECT_TRUE(errors.empty()) << "a preview says nothing";
  EXPECT_TRUE(undoRedo.empty()) << "a preview changes nothing";
  // What the panel draws of it: the filleted box, meshed, in the box's place.
  const MTToolPreviewShapes* drawn = Tools()->ShownPreviewShapes();
  ASSERT_NE(drawn, nullptr);
  // The original body is hidden while the preview stands in its place; otherwise the sharp edge
  // would be drawn over the rounded one.
  EXPECT_EQ(drawn->Hidden, std::vector<MTBodyId>{state.ids.at(0)});
  ASSERT_EQ(drawn->Shapes.size(), 1u);
  int faces = 0, meshed = 0;
  for (TopExp_Explorer face(drawn->Shapes[0], TopAbs_FACE); face.More(); face.Next(), ++faces) {
    TopLoc_Location location;
    // The mesh is stored on the face, and a face that was not meshed gives a null handle. The 7
    // faces are the box's 6 and the fillet.
    if (!BRep_Tool::Triangulation(TopoDS::Face(face.Current()), location).IsNull()) ++meshed;
  }
  EXPECT_EQ(faces, 7);
  EXPECT_EQ(meshed, faces);
  Selection()->Clear();
  EXPECT_EQ(Tools()->ShownPreviewShapes(), nullptr) << "shown for the picks it was computed for only";
  // Picking the same edge again brings the preview back without a new value being typed.
  Selection()->Select(BoxEdge()(state));
  ASSERT_NE(Tools()->ShownPreviewShapes(), nullptr);

  // The counter runs on over the controller's life, so the checks compare it with this starting
  // point.
  const int reusedBefore = controller->PreviewsReusedForTesting();
  Tools()->FinishToolBasedOnModality(ToolModality::Modal);
  Settle();
  EXPECT_EQ(controller->PreviewsReusedForTesting(), reusedBefore + 1);
  ExpectResult(state, 1, 7, 1000 - 4 * (1 - kPi / 4) * 10, std::nullopt, "the preview's result");
  EXPECT_TRUE(onScreen.empty()) << "nor when the tool ends";
  EXPECT_EQ(Tools()->ShownPreviewShapes(), nullptr) << "the preview goes with the tool";

  // The design changed after the preview was shown: Done computes again, over the design as it is.
  controller->Undo();
  Settle();
  Selection()->Clear();  // with an edge selected the fillet would run beside the default tool
  Tools()->BeginTool({MTToolKind::FilletChamfer}, std::nullopt);
  Settle();
  Selection()->Select(BoxEdge()(state));
  EXPECT_TRUE(Tools()->UpdateSelectedAnnotation(2));
  Settle();
  // The preview of this second tool has been shown, so what follows is about a shown result gone
  // stale, not one still being computed.
  ASSERT_EQ(shown.size(), 2u);
  // Moves the box by 5 along x while the fillet tool is still running, so the shown preview
  // belongs to a design that no longer exists.
  controller->ConfirmOperation(MTTranslateInput{{state.ids.at(0)}, gp_Vec(5, 0, 0)}, nullptr, nullptr);
  Settle();
  Tools()->FinishToolBasedOnModality(ToolModality::Modal);
  Settle();
  EXPECT_EQ(controller->PreviewsReusedForTesting(), reusedBefore + 1);
  ExpectResult(state, 1, 7, 1000 - 4 * (1 - kPi / 4) * 10, std::nullopt, "filleted where the box is now");
  // The box's middle was at x 5 and is now at 10. The fillet shifts the centre only slightly, so
  // 7.5 tells the moved box from the old one.
  EXPECT_GT(state.centre.X(), 7.5);

  // Asked for, not yet shown: Done does not take the older preview.
  Selection()->Clear();  // with an edge selected the fillet would run beside the default tool
  Tools()->BeginTool({MTToolKind::FilletChamfer}, std::nullopt);
  Settle();
  // The box now spans x 5 to 15, so this is the upright edge opposite the one already filleted.
  Selection()->Select({Part(PickAt(state, 0, TopAbs_EDGE, gp_Pnt(15, 10, 5)))});
  EXPECT_TRUE(Tools()->UpdateSelectedAnnotation(2));
  Settle();
  // Done follows with no Settle in between, so the preview for radius 2 is the one on show while 3
  // is the value wanted.
  EXPECT_TRUE(Tools()->UpdateSelectedAnnotation(3));
  Tools()->FinishToolBasedOnModality(ToolModality::Modal);
  Settle();
  EXPECT_EQ(controller->PreviewsReusedForTesting(), reusedBefore + 1);
  // The two fillets remove (4 + 9) * (1 - pi / 4) * 10 = 27.9 together, and each adds a face to
  // the box's 6. Taking the older preview would give 8 in place of 13.
  ExpectResult(state, 1, 8, 1000 - 13 * (1 - kPi / 4) * 10, std::nullopt, "radius 3 computed on Done");

  // A label out of sight as its tool ends: with the value gone there is nothing to zoom back to.
  Selection()->Clear();
  Tools()->BeginTool({MTToolKind::FilletChamfer}, std::nullopt);
  Settle();
  Tools()->SetAnnotationOnScreen(false);
  Settle();
  Tools()->DismissToolBasedOnModality(ToolModality::Modal);
  Settle();
  // The first entry answers SetAnnotationOnScreen; the second comes from the dismissal, which has
  // to reset the flag although the panel did not.
  EXPECT_EQ(onScreen, (std::vector<bool>{false, true})) << "the panel's word, then the tool's end";
}

// The measure tool measures its picks when confirmed and changes nothing.
TEST_F(ToolConfirmTest, TheMeasureToolMeasuresItsPointsAndEnds) {
  Open(Fixture::SinglePart);
  std::vector<MTMeasurement> measured;
  const auto subscription =
      controller->MeasurementsUpdated.Subscribe([&](const MTMeasurement& m) { measured.push_back(m); });
  Tools()->BeginTool({MTToolKind::Measure}, std::nullopt);
  Settle();
  recorder->Take();
  EXPECT_EQ(Selection()->SelectableKinds(), std::vector<MTBodyPartKind>{MTBodyPartKind::Vertex});
  // Plain clicks add points, as the tool asks for two; a third click lets the first go.
  EXPECT_EQ(Selection()->ClickKeeps(), 2u);
  // The tool keeps two points, so the third click drops (10, 0, 0). What remains runs from (0, 0,
  // 0) to (10, 10, 10), which is the square root of 300; with the first two points it would be 10.
  for (const gp_Pnt& at : {gp_Pnt(10, 0, 0), gp_Pnt(0, 0, 0), gp_Pnt(10, 10, 10)}) Selection()->Click(VertexAt(state, at));
  Settle();
  Tools()->FinishToolBasedOnModality(ToolModality::Modal);
  Settle();
  ASSERT_EQ(measured.size(), 1u);
  // Checked before the value is dereferenced on the next line.
  ASSERT_TRUE(measured[0].distance.has_value());
  EXPECT_NEAR(*measured[0].distance, std::sqrt(300.0), 1e-9);
  EXPECT_EQ(recorder->Take(), (std::vector<std::string>{"end main", "begin Default"}));
  EXPECT_EQ(Selection()->ClickKeeps(), 1u) << "back under the default tool a click replaces";
  EXPECT_TRUE(undoRedo.empty()) << "no step";
}

// In its three-point mode the measure tool gives the angle at the second point; a point on the
// second gives none.
TEST_F(ToolConfirmTest, TheMeasureToolMeasuresTheAngleAtItsSecondPoint) {
  Open(Fixture::TwoRoots);  // boxes at x 0..10 and 20..30
  struct Row {
    const char* name;
    gp_Pnt first, second, third;
    // Which box the third point is looked up in: 0 is the first and 1 the second. The first two
    // points are on the first box in all rows.
    std::size_t thirdBody;
    double angle;
  };
  // The angle lies between the directions from the second point to the other two. For the space
  // diagonal these are (1, 0, 0) and (1, 1, 1), whose cosine is 1 / sqrt(3), about 54.74 degrees.
  const std::vector<Row> rows = {
      {"right", gp_Pnt(10, 0, 0), gp_Pnt(0, 0, 0), gp_Pnt(0, 10, 0), 0, 90},
      {"diagonal", gp_Pnt(10, 0, 0), gp_Pnt(0, 0, 0), gp_Pnt(10, 10, 0), 0, 45},
      {"space diagonal", gp_Pnt(10, 0, 0), gp_Pnt(0, 0, 0), gp_Pnt(10, 10, 10), 0,
       std::acos(1 / std::sqrt(3.0)) * 180 / kPi},
      {"straight on, across the boxes", gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), gp_Pnt(20, 0, 0), 1, 180},
      {"back along the same line", gp_Pnt(10, 0, 0), gp_Pnt(0, 0, 0), gp_Pnt(20, 0, 0), 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Declared before the subscription, so that at the end of the row the subscription goes first
    // and the list it writes to is still there. Each row starts with an empty list.
    std::vector<MTMeasurement> measured;
    const auto subscription =
        controller->MeasurementsUpdated.Subscribe([&](const MTMeasurement& m) { measured.push_back(m); });
    // The design stays open over the rows, since measuring leaves it alone, but the points of the
    // row before must go.
    Selection()->Clear();
    Tools()->BeginTool({MTToolKind::Measure, ToolModality::Modal, static_cast<std::int32_t>(MeasureMode::ThreePointAngle)},
                       std::nullopt);
    Settle();
    // The parts are given in the order of the points, and the second is the corner the angle is
    // measured at.
    Selection()->Select({VertexAt(state, row.first), VertexAt(state, row.second),
                         VertexAt(state, row.third, row.thirdBody)});
    Settle();
    Tools()->FinishToolBasedOnModality(ToolModality::Modal);
    Settle();
    ASSERT_EQ(measured.size(), 1u);
    ASSERT_TRUE(measured[0].angle.has_value());
    EXPECT_NEAR(*measured[0].angle, row.angle, 1e-9);
  }
  // The same point twice leaves no angle to measure.
  const MTShapePick corner = ShapePickOf(VertexAt(state, gp_Pnt(0, 0, 0)));
  // These picks go straight to the controller without a tool. The third repeats the second, so one
  // side of the angle has no length, while the distance from the first to the second is still 10.
  const MTShapePick other = ShapePickOf(VertexAt(state, gp_Pnt(10, 0, 0)));
  std::optional<MTMeasurement> measured;
  controller->MeasureSelection({{other, corner, corner}}, [&](const MTMeasurement& m) { measured = m; });
  Settle();
  ASSERT_TRUE(measured.has_value());
  EXPECT_FALSE(measured->angle.has_value());
  // A missing distance becomes 0 and fails the comparison, where dereferencing it would be
  // undefined.
  EXPECT_NEAR(measured->distance.value_or(0), 10, 1e-9);
  EXPECT_TRUE(undoRedo.empty()) << "no step";
}

// An STL import is one step: undone, the mesh leaves the design.
TEST_F(ToolConfirmTest, AnStlImportIsOneUndoStep) {
  Open(Fixture::SinglePart);
  const DesignState before = state;
  const fs::path mesh = _home->Path() / "tetra.stl";
  // A tetrahedron with corners at the origin and at 10 on each axis. The stream is a temporary
  // that closes at the end of the statement, so the file is complete before the import reads it.
  std::ofstream(mesh) << "solid t\n"
                         "facet normal 0 0 -1\nouter loop\nvertex 0 0 0\nvertex 0 10 0\nvertex 10 0 0\nendloop\nendfacet\n"
                         "facet normal 0 -1 0\nouter loop\nvertex 0 0 0\nvertex 10 0 0\nvertex 0 0 10\nendloop\nendfacet\n"
                         "facet normal -1 0 0\nouter loop\nvertex 0 0 0\nvertex 0 0 10\nvertex 0 10 0\nendloop\nendfacet\n"
                         "facet normal 1 1 1\nouter loop\nvertex 10 0 0\nvertex 0 10 0\nvertex 0 0 10\nendloop\nendfacet\n"
                         "endsolid t\n";
  Tools()->BeginSTLImportTool(mesh.string());
  Settle();
  // The recorder gets the import's controller when the tool begins, and the next line needs it.
  ASSERT_NE(recorder->Stl, nullptr);
  recorder->Stl->AdvanceTool();
  Settle();
  // Only the last phase is checked; the import may report others on its way there.
  ASSERT_EQ(recorder->StlPhases.back(), STLImportToolPhase::Imported);
  // The mesh is counted as one more body of the design.
  EXPECT_EQ(state.bodies.size(), before.bodies.size() + 1);
  EXPECT_EQ(undoRedo, std::vector<std::string>{"undo/-"});
  controller->Undo();
  Settle();
  EXPECT_TRUE(SameBodies(state, before)) << "the import undone";
  controller->Redo();
  Settle();
  // The redo brings the mesh back from the recorded step, without the import tool being run again.
  EXPECT_EQ(state.bodies.size(), before.bodies.size() + 1);
}

}  // namespace
