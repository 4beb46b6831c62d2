// Revolve, sweep, loft and the projection as imprinted edges, run as the user runs them over the
// real stand-in: a box and a sketch beside it.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <BRepAdaptor_Surface.hxx>
#include <TopoDS.hxx>
#include <gp.hxx>

#include "ModelCore/MTModelEditor.h"
#include "ModelCore/MTToolOperations.h"
#include "ModelCore/MTToolsController.h"
#include "ModelCore/Sketch/MTSketch.h"
#include "tests/ModelCore/ToolResultsTest.h"

namespace {

using namespace Korvane::Testing;

// Upright, 50 mm in front of the box (y = -50): the sketch's x is the design's x, its y the
// design's z. A 10 x 20 rectangle at x 20..30, z 0..20 (region 1); the line x = 0 beside it, to
// turn it about; a construction line through its middle; two lines that end to end run 30 mm
// straight up at x 50 from the box top's height; a line at x 70 off them.
MTSketch Profiles() {
  MTSketch sketch(gp_Ax3(gp_Pnt(0, -50, 0), -gp::DY(), gp::DX()));
  sketch.AddRectangle({20, 0}, {30, 20});
  sketch.AddLine({0, -5}, {0, 25});
  sketch.AddLine({25, -5}, {25, 25}, true);
  sketch.AddLine({50, 10}, {50, 25});
  sketch.AddLine({50, 25}, {50, 40});
  sketch.AddLine({70, 10}, {70, 40});
  return sketch;
}

// Level at z 20, over the box (x, y 0..10): a line across it at x 5 (the sketch's edge 1) and a
// circle inside it (edge 2).
MTSketch Marks() {
  MTSketch sketch(gp_Ax3(gp_Pnt(0, 0, 20), gp::DZ(), gp::DX()));
  sketch.AddLine({5, -5}, {5, 15});
  sketch.AddCircle({5, 5}, 3);
  return sketch;
}

// The edge of a sketch's shape whose middle is at `at` (the design's space), as a pick of sketch n.
MTSelectedPart SketchEdge(int sketch, const MTSketch& drawn, gp_Pnt at) {
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(drawn.Shape(), TopAbs_EDGE, edges);
  for (int i = 1; i <= edges.Extent(); ++i) {
    GProp_GProps props;
    BRepGProp::LinearProperties(edges(i), props);
    if (props.CentreOfMass().Distance(at) < 1e-6) return {MTDesignSketches::IdOf(sketch), MTBodyPartKind::Edge, i};
  }
  ADD_FAILURE() << "no sketch edge at " << at.X() << " " << at.Y() << " " << at.Z();
  return {};
}
MTSelectedPart SketchRegion(int sketch) { return {MTDesignSketches::IdOf(sketch), MTBodyPartKind::Face, 1}; }

MTSelectedPart Part(const MTShapePick& pick) {
  const MTBodyPartKind kind = pick.kind == TopAbs_VERTEX ? MTBodyPartKind::Vertex
                              : pick.kind == TopAbs_EDGE ? MTBodyPartKind::Edge
                                                         : MTBodyPartKind::Face;
  return {pick.body, kind, pick.index};
}

using S = const DesignState&;
using Parts = std::function<std::vector<MTSelectedPart>(S)>;

Parts BoxFaceAt(gp_Pnt at, std::size_t body = 0) {
  return [at, body](S s) { return std::vector{Part(PickAt(s, body, TopAbs_FACE, at))}; };
}
Parts BoxEdgeAt(gp_Pnt at) {
  return [at](S s) { return std::vector{Part(PickAt(s, 0, TopAbs_EDGE, at))}; };
}
Parts ProfilesEdges(std::vector<gp_Pnt> at) {
  return [at](S) {
    std::vector<MTSelectedPart> parts;
    for (const gp_Pnt& point : at) parts.push_back(SketchEdge(0, Profiles(), point));
    return parts;
  };
}
Parts Region() {
  return [](S) { return std::vector{SketchRegion(0)}; };
}

// The middles of the profiles' lines in the design's space.
const gp_Pnt kAxisLine(0, -50, 10), kThroughLine(25, -50, 10), kPathLow(50, -50, 17.5), kPathHigh(50, -50, 32.5),
    kAsideLine(70, -50, 25);

class ProfileToolsTest : public ToolResultsTest {
protected:
  std::shared_ptr<MTToolsController> Tools() {
    return std::dynamic_pointer_cast<MTToolsController>(controller->ToolsController());
  }
  std::shared_ptr<MTSelection> Selection() {
    return std::dynamic_pointer_cast<MTModelEditor>(controller->GetModelEditor())->GetSelection();
  }
  // The fixture's design with `sketches` in it, opened as a user opens it.
  void OpenWith(Fixture fixture, const std::vector<MTSketch>& sketches) {
    fs::create_directories(Folder());
    const auto document = Make(fixture);
    for (const MTSketch& sketch : sketches) MTDesignSketches::Add(document, sketch);
    ASSERT_TRUE(MTDesignDocument::Write(
        File(), document, MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(ProjectMode::Stable)));
    CadFixtures::Close(document);
    Reopen();
  }
};

// What the user does in the running tool: selects in the panel, presses Next, types the label's value.
struct Step {
  enum { Select, Next, Value } what;
  Parts parts;
  double value = 0;
};
Step Select(Parts parts) { return {Step::Select, std::move(parts)}; }
Step Next() { return {Step::Next, {}}; }
Step Value(double value) { return {Step::Value, {}, value}; }

// Each profile's result is a body of its own, beside the box: its volume as Pappus or the prism
// gives it, in one step that undo takes back whole.
TEST_F(ProfileToolsTest, RevolveSweepAndLoftAddABodyOfTheAnalyticVolumeInOneStep) {
  struct Row {
    const char* name;
    Fixture fixture;
    MTToolKind kind;
    std::vector<Step> steps;  // then Done
    int solids, faces;
    double volume;  // of the design after
  };
  const double box = 1000;
  const std::vector<Row> rows = {
      // 10 x 20 with its middle 25 from the axis.
      {"a sketch region a whole turn about a sketch line", Fixture::SinglePart, MTToolKind::Revolve,
       {Select(Region()), Next(), Select(ProfilesEdges({kAxisLine})), Value(360)}, 2, 6 + 4,
       box + 2 * kPi * 25 * 200},
      {"a sketch region a quarter turn", Fixture::SinglePart, MTToolKind::Revolve,
       {Select(Region()), Next(), Select(ProfilesEdges({kAxisLine})), Value(90)}, 2, 6 + 6,
       box + 2 * kPi * 25 * 200 / 4},
      {"a box's face a quarter turn about its own edge", Fixture::SinglePart, MTToolKind::Revolve,
       {Select(BoxFaceAt(gp_Pnt(10, 5, 5))), Next(), Select(BoxEdgeAt(gp_Pnt(10, 0, 5))), Value(90)}, 2, 6 + 5,
       box + kPi * 100 * 10 / 4},
      {"the box's top along a 30 mm path picked end first", Fixture::SinglePart, MTToolKind::Sweep,
       {Select(BoxFaceAt(gp_Pnt(5, 5, 10))), Next(), Select(ProfilesEdges({kPathHigh, kPathLow})), Next()}, 2,
       6 + 2 + 2 * 4, box + 100 * 30},  // the ends, and four sides along each piece of the path
      {"two boxes' facing faces 10 apart", Fixture::TwoRoots, MTToolKind::Loft,
       {Select([](S s) {
         return std::vector{Part(PickAt(s, 0, TopAbs_FACE, gp_Pnt(10, 5, 5))),
                            Part(PickAt(s, 1, TopAbs_FACE, gp_Pnt(20, 5, 5)))};
       })},
       3, 18, 2 * box + 1000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OpenWith(row.fixture, {Profiles()});
    Selection()->Clear();
    const DesignState before = state;
    errors.clear();
    Tools()->BeginTool({row.kind}, std::nullopt);
    Settle();
    const std::shared_ptr<MTToolRun> tool = Tools()->MainTool();
    ASSERT_TRUE(tool);
    for (const Step& step : row.steps) {
      switch (step.what) {
        case Step::Select: Selection()->Select(step.parts(before)); break;
        case Step::Next: tool->Advance(); break;
        case Step::Value: EXPECT_TRUE(Tools()->UpdateSelectedAnnotation(step.value)); break;
      }
      Settle();
    }
    Tools()->FinishToolBasedOnModality(ToolModality::Modal);
    Settle();
    EXPECT_TRUE(errors.empty()) << errors.front();
    ExpectResult(state, row.solids, row.faces, row.volume, std::nullopt, "done");
    EXPECT_EQ(undoRedo, std::vector<std::string>{"undo/-"}) << "one step";
    controller->Undo();
    Settle();
    EXPECT_TRUE(SameBodies(state, before)) << "undo gives the design back";
  }
}

// What the profile tools and the imprint refuse, before anything is swept or split: the key said,
// and no result.
TEST(ProfileToolsRefusalTest, BadValuesAndPicksAreRefused) {
  constexpr const char* kValue = "ErrorMessages.Operation.invalidValue";
  constexpr const char* kPick = "ErrorMessages.Operation.invalidPick";
  struct Row {
    const char* name;
    bool round;  // on the upright cylinder's design, else the box's
    MTToolKind kind;
    std::function<std::vector<std::vector<MTSelectedPart>>(S)> picks;
    double angle;
    const char* key;
  };
  const auto revolve = [](Parts faces, Parts axis) {
    return [faces, axis](S s) { return std::vector{faces(s), axis ? axis(s) : std::vector<MTSelectedPart>{}}; };
  };
  const auto region = Region();
  const auto axis = ProfilesEdges({kAxisLine});
  const auto top = BoxFaceAt(gp_Pnt(5, 5, 10));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Row> rows = {
      {"no angle", false, MTToolKind::Revolve, revolve(region, axis), 0, kValue},
      {"an angle past a whole turn", false, MTToolKind::Revolve, revolve(region, axis), 361, kValue},
      {"an angle not finite", false, MTToolKind::Revolve, revolve(region, axis), nan, kValue},
      {"no axis", false, MTToolKind::Revolve, revolve(region, nullptr), 90, kPick},
      {"an axis through the profile", false, MTToolKind::Revolve, revolve(region, ProfilesEdges({kThroughLine})), 90,
       kPick},
      {"an axis out of the profile's plane", false, MTToolKind::Revolve, revolve(top, BoxEdgeAt(gp_Pnt(0, 0, 5))), 90,
       kPick},
      {"a curved face about the cylinder's axis", true, MTToolKind::Revolve,
       [](S s) {
         TopTools_IndexedMapOfShape faces;
         TopExp::MapShapes(s.bodies.at(0), TopAbs_FACE, faces);
         for (int i = 1; i <= faces.Extent(); ++i)
           if (BRepAdaptor_Surface(TopoDS::Face(faces(i))).GetType() != GeomAbs_Plane)
             return std::vector<std::vector<MTSelectedPart>>{{{s.ids.at(0), MTBodyPartKind::Face, i}},
                                                             {{s.ids.at(0), MTBodyPartKind::Edge, 1}}};
         ADD_FAILURE() << "no curved face";
         return std::vector<std::vector<MTSelectedPart>>{};
       },
       90, kPick},
      {"a path in two pieces", false, MTToolKind::Sweep,
       [=](S s) { return std::vector{top(s), ProfilesEdges({kPathLow, kAsideLine})(s)}; }, nan, kPick},
      {"a path that branches", false, MTToolKind::Sweep,
       [=](S s) {
         std::vector<MTSelectedPart> corner;
         for (gp_Pnt at : {gp_Pnt(5, 0, 0), gp_Pnt(0, 5, 0), gp_Pnt(0, 0, 5)})
           corner.push_back(Part(PickAt(s, 0, TopAbs_EDGE, at)));
         return std::vector{top(s), corner};
       },
       nan, kPick},
      {"one face to loft", false, MTToolKind::Loft,
       [=](S s) { return std::vector<std::vector<MTSelectedPart>>{top(s)}; }, nan, kPick},
      {"an imprint along the target's rim alone", false, MTToolKind::Project,
       [=](S s) { return std::vector{BoxFaceAt(gp_Pnt(5, 5, 0))(s), top(s)}; }, nan, kPick},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Handle(TDocStd_Document) document = row.round ? CadFixtures::MakeRoundPart() : CadFixtures::MakeSinglePart();
    MTDesignSketches::Add(document, Profiles());
    const DesignState before = StateOf(document);
    MTToolCommit commit{{row.kind}, row.picks(before), {nan, nan, row.angle}, {}};
    const auto operation = OperationOfTool(document, commit);
    std::string key;
    if (const auto* refused = std::get_if<MTToolOperationRefused>(&operation)) {
      key = refused->errorKey;
    } else {
      const MTOperationOutcome outcome = ComputeOperation(document, std::get<MTOperationInput>(operation));
      EXPECT_EQ(outcome.status, MTOperationStatus::Refused);
      EXPECT_TRUE(outcome.change.Empty());
      key = outcome.errorKey;
    }
    EXPECT_EQ(key, row.key);
    CadFixtures::Close(document);
  }
}

// Projected as imprinted edges, a sketch's line across the box's top splits it in two, a circle
// inside it cuts a disc out of it: one face more, the volume as it was, one step that undo takes
// back.
TEST_F(ProfileToolsTest, AProjectionAsImprintedEdgesSplitsTheTargetFaceInOneStep) {
  struct Row {
    const char* name;
    int edge;  // of the sketch
  };
  for (const Row& row : {Row{"a line across", 1}, Row{"a circle inside", 2}}) {
    SCOPED_TRACE(row.name);
    OpenWith(Fixture::SinglePart, {Marks()});
    Selection()->Clear();
    const DesignState before = state;
    errors.clear();
    Tools()->BeginTool(
        {MTToolKind::Project, ToolModality::Modal, static_cast<std::int32_t>(ProjectToolResultType::ImprintedEdges)},
        std::nullopt);
    Settle();
    const std::shared_ptr<MTToolRun> tool = Tools()->MainTool();
    const auto project = std::dynamic_pointer_cast<IMTProjectToolController>(tool);
    ASSERT_TRUE(project);
    Selection()->Select({{MTDesignSketches::IdOf(0), MTBodyPartKind::Edge, row.edge}});
    Settle();
    project->ConcludeTool();
    Settle();
    Selection()->Select(BoxFaceAt(gp_Pnt(5, 5, 10))(before));
    Settle();
    project->ConcludeTool();
    Settle();
    EXPECT_TRUE(errors.empty()) << errors.front();
    ExpectResult(state, 1, 7, 1000, kBoxCentre, "imprinted");
    EXPECT_EQ(undoRedo, std::vector<std::string>{"undo/-"}) << "one step";
    controller->Undo();
    Settle();
    EXPECT_TRUE(SameBodies(state, before)) << "undo gives the box back";
  }
}

}  // namespace
