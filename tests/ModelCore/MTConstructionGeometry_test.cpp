/*
 * Checks how construction axes and planes are made from picked faces, edges and points, and how
 * they are then stored and used. The first tests call the geometry directly, with picks found by
 * position on three fixed solids, and compare the result with a direction and a point it must pass
 * through. The later ones run the tools through the controller as a user would: begin, select
 * phase by phase, finish, then read the design file again or give the stored item to another tool.
 * They share the fixture's state, errors and undo record, which the checks read after each run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS.hxx>
#include <gp.hxx>

#include "CadReading/XcafReaders.h"
#include "ModelCore/MTConstructionGeometry.h"
#include "ModelCore/MTModelEditor.h"
#include "ModelCore/MTToolsController.h"
#include "ModelCore/Sketch/MTSketchEditor.h"
#include "tests/ModelCore/ToolResultsTest.h"

namespace Korvane::Testing {
namespace {

using T = ConstructionGeometryToolType;

// The part of `kind` of `body` whose centre (a face's, an edge's) or point (a vertex's) is `at`.
MTConstructionPick PartOf(const TopoDS_Shape& body, TopAbs_ShapeEnum kind, gp_Pnt at) {
  // The map holds each distinct part once, though an edge of a solid is shared by two faces. Its
  // indices start at 1.
  TopTools_IndexedMapOfShape parts;
  TopExp::MapShapes(body, kind, parts);
  for (int i = 1; i <= parts.Extent(); ++i) {
    gp_Pnt centre;
    if (kind == TopAbs_VERTEX) {
      centre = BRep_Tool::Pnt(TopoDS::Vertex(parts(i)));
    } else {
      // The centre is the centroid by area for a face and by length for an edge. For a straight
      // edge that is its middle, but for a full circle it is the circle's centre, which is not on
      // the edge.
      GProp_GProps props;
      if (kind == TopAbs_FACE)
        BRepGProp::SurfaceProperties(parts(i), props);
      else
        BRepGProp::LinearProperties(parts(i), props);
      centre = props.CentreOfMass();
    }
    // The body goes along with the part, because some constructions need to know which faces hold
    // an edge.
    if (centre.Distance(at) < 1e-6) return {parts(i), body};
  }
  // Marks the test as failed but still has to return something, so the caller goes on with an
  // empty pick.
  ADD_FAILURE() << "no part at " << at.X() << " " << at.Y() << " " << at.Z();
  return {};
}

// A box 10 x 10 x 10 from the origin, a cylinder of radius 3 standing on (20, 0, 0) and a cone
// of radii 4 and 2 standing on (0, 20, 0), each 10 high.
const TopoDS_Shape kBox = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
const TopoDS_Shape kCylinder = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(20, 0, 0), gp::DZ()), 3, 10).Shape();
// The radius shrinks from 4 at the foot to 2 at the top, so the side is a true cone and its axis
// is the upright line through (0, 20, 0).
const TopoDS_Shape kCone = BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 20, 0), gp::DZ()), 4, 2, 10).Shape();

// These three look on the box alone. (5, 5, 10) is its top face, (10, 5, 0) the bottom edge that
// runs along y at x 10, and (10, 10, 10) the far corner.
MTConstructionPick Face(gp_Pnt at) { return PartOf(kBox, TopAbs_FACE, at); }
MTConstructionPick Edge(gp_Pnt at) { return PartOf(kBox, TopAbs_EDGE, at); }
MTConstructionPick Corner(gp_Pnt at) { return PartOf(kBox, TopAbs_VERTEX, at); }
// A vertex made for the occasion, with no body, standing for a point that belongs to no solid.
MTConstructionPick Point(gp_Pnt at) { return {BRepBuilderAPI_MakeVertex(at).Vertex(), {}}; }
MTConstructionPick CylinderSide() {
  TopExp_Explorer it(kCylinder, TopAbs_FACE);
  return {it.Current(), kCylinder};  // the lateral face comes first
}
// Found by the centre of the circle, (20, 0, 10), and not by a point on the rim.
MTConstructionPick CylinderTopRim() { return PartOf(kCylinder, TopAbs_EDGE, gp_Pnt(20, 0, 10)); }
// Takes the first face explored, as for the cylinder, and counts on it being the side and not one
// of the two end discs.
MTConstructionPick ConeSide() {
  TopExp_Explorer it(kCone, TopAbs_FACE);
  return {it.Current(), kCone};
}

// What a result is measured against. The point may be any one on the axis or plane, so a case need
// not know which origin the geometry picks.
struct Expected {
  MTConstructionKind kind;
  gp_Pnt on;  // a point of the axis or plane
  gp_Dir along;  // the axis's direction, the plane's normal
};
Expected AxisThrough(gp_Pnt on, gp_Dir along) { return {MTConstructionKind::Axis, on, along}; }
Expected PlaneThrough(gp_Pnt on, gp_Dir normal) { return {MTConstructionKind::Plane, on, normal}; }

// The direction may be parallel or opposite, so the sign of an axis or normal is not tested here.
// A missing item ends this helper but not the test that called it.
void ExpectItem(const std::optional<MTConstructionItem>& item, const Expected& expected) {
  ASSERT_TRUE(item);
  EXPECT_EQ(item->kind, expected.kind);
  EXPECT_TRUE(item->position.Direction().IsParallel(expected.along, 1e-9));
  // An axis is measured as a line and a plane as a plane; both must pass within 1e-9 of the
  // expected point.
  if (expected.kind == MTConstructionKind::Axis)
    EXPECT_LT(gp_Lin(item->Axis()).Distance(expected.on), 1e-9);
  else
    EXPECT_LT(item->Plane().Distance(expected.on), 1e-9);
}

struct Row {
  const char* name;
  T type;
  // One inner list for each phase of the tool; an empty list is a phase in which nothing was
  // picked.
  std::vector<std::vector<MTConstructionPick>> picks;
  // Given by phase as well, with NaN where a phase has no value: {nan, 4} gives 4 to the second
  // phase.
  std::vector<double> values;
  Expected expected;
};

// Each type from the picks its tool's phases take, against the axis or plane they make.
TEST(MTConstructionGeometryTest, EachTypeMakesItsAxisOrPlane) {
  const double nan = std::nan("");
  // The plane at 30 degrees starts from the edge at y 0, z 10. One unit down it from there lies
  // (0, -0.5, 9.134), that is 10 - cos 30 in z, and its normal (0, cos 30, -sin 30) is square to
  // that step.
  const double c30 = std::cos(30 * kPi / 180), s30 = std::sin(30 * kPi / 180);
  // Some results rest on a choice. The circle's point nearest (20, 5, 10) is (20, 3, 10), where
  // the curve runs along x, so x is the normal. An offset follows the face's outward side, so 4
  // off the underside is z -4, not 4. The faces x 10 and z 10 have two bisectors; the expected one
  // passes through the origin and cuts the box, while the other, x + z = 20, only touches its
  // edge.
  const std::vector<Row> rows = {
      {"axis along a straight edge", T::AxisWithEdge, {{Edge(gp_Pnt(10, 5, 0))}}, {}, AxisThrough(gp_Pnt(10, 0, 0), gp::DY())},
      {"axis of a circular edge", T::AxisWithEdge, {{CylinderTopRim()}}, {}, AxisThrough(gp_Pnt(20, 0, 0), gp::DZ())},
      {"axis normal to a face through a point", T::AxisWithFaceAndPoint,
       {{Face(gp_Pnt(5, 5, 10))}, {Point(gp_Pnt(2, 3, 7))}, {}}, {}, AxisThrough(gp_Pnt(2, 3, 0), gp::DZ())},
      {"axis normal to a face through its centre", T::AxisWithFaceAndPoint, {{Face(gp_Pnt(10, 5, 5))}, {}, {}}, {},
       AxisThrough(gp_Pnt(0, 5, 5), gp::DX())},
      {"axis of a cylinder", T::AxisWithRevolvedFace, {{CylinderSide()}}, {}, AxisThrough(gp_Pnt(20, 0, 3), gp::DZ())},
      {"axis of a cone", T::AxisWithRevolvedFace, {{ConeSide()}}, {}, AxisThrough(gp_Pnt(0, 20, -1), gp::DZ())},
      {"axis through two points", T::AxisWithTwoPoints, {{Corner(gp_Pnt(0, 0, 0)), Corner(gp_Pnt(10, 10, 10))}}, {},
       AxisThrough(gp_Pnt(5, 5, 5), gp_Dir(1, 1, 1))},
      {"axis where two faces meet", T::AxisWithTwoFaces, {{Face(gp_Pnt(10, 5, 5)), Face(gp_Pnt(5, 5, 10))}}, {},
       AxisThrough(gp_Pnt(10, 0, 10), gp::DY())},
      {"plane normal to a curve at its middle", T::PlaneWithCurveAndPoint, {{Edge(gp_Pnt(5, 0, 0))}}, {},
       PlaneThrough(gp_Pnt(5, 0, 0), gp::DX())},
      {"plane normal to a circle where it comes nearest a point", T::PlaneWithCurveAndPoint,
       {{CylinderTopRim(), Point(gp_Pnt(20, 5, 10))}}, {}, PlaneThrough(gp_Pnt(20, 3, 10), gp::DX())},
      {"plane normal to an edge through a point", T::PlaneWithEdgeAndPoint,
       {{Edge(gp_Pnt(0, 0, 5))}, {Point(gp_Pnt(3, 4, 6))}}, {}, PlaneThrough(gp_Pnt(0, 0, 6), gp::DZ())},
      {"plane parallel to a face through a point", T::PlaneWithFaceAndPoint,
       {{Face(gp_Pnt(5, 0, 5))}, {Corner(gp_Pnt(10, 10, 0))}}, {}, PlaneThrough(gp_Pnt(0, 10, 0), gp::DY())},
      {"plane off a face", T::PlaneWithFaceOffset, {{Face(gp_Pnt(5, 5, 10))}, {}}, {nan, 4},
       PlaneThrough(gp_Pnt(0, 0, 14), gp::DZ())},
      {"plane off the underside", T::PlaneWithFaceOffset, {{Face(gp_Pnt(5, 5, 0))}, {}}, {nan, 4},
       PlaneThrough(gp_Pnt(0, 0, -4), gp::DZ())},
      // The edge's first face is the box's front (y 0): the plane leans 30 degrees off it, away
      // from the box.
      {"plane through an edge at an angle", T::PlaneWithLineAngle, {{Edge(gp_Pnt(5, 0, 10))}, {}}, {nan, 30},
       PlaneThrough(gp_Pnt(0, -s30, 10 - c30), gp_Dir(0, c30, -s30))},
      {"plane through an edge square to its face", T::PlaneWithLineAngle, {{Edge(gp_Pnt(5, 0, 10))}, {}}, {nan, 90},
       PlaneThrough(gp_Pnt(0, -3, 10), gp::DZ())},
      {"mid plane of parallel faces", T::PlaneWithMidPlane, {{Face(gp_Pnt(0, 5, 5)), Face(gp_Pnt(10, 5, 5))}}, {},
       PlaneThrough(gp_Pnt(5, 0, 0), gp::DX())},
      {"bisector of faces that meet", T::PlaneWithMidPlane, {{Face(gp_Pnt(10, 5, 5)), Face(gp_Pnt(5, 5, 10))}}, {},
       PlaneThrough(gp_Pnt(0, 0, 0), gp_Dir(1, 0, -1))},
      {"plane through three points", T::PlaneWithThreePoints,
       {{Corner(gp_Pnt(10, 0, 0)), Corner(gp_Pnt(0, 10, 0)), Corner(gp_Pnt(0, 0, 10))}}, {},
       PlaneThrough(gp_Pnt(10.0 / 3, 10.0 / 3, 10.0 / 3), gp_Dir(1, 1, 1))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectItem(ConstructionOf(row.type, {row.picks, row.values}), row.expected);
  }
}

// Picks that give no axis or plane give none.
TEST(MTConstructionGeometryTest, PicksThatGiveNoneAreRefused) {
  const double nan = std::nan("");
  struct Refusal {
    const char* name;
    T type;
    std::vector<std::vector<MTConstructionPick>> picks;
    std::vector<double> values;
  };
  // Each row comes close to a valid call and fails on one point. The same point twice is judged by
  // position, since the two vertices are different shapes. The edge without a body has no face to
  // measure the angle from. In "no offset" the face is good but both values are NaN.
  const std::vector<Refusal> rows = {
      {"a vertex for an edge", T::AxisWithEdge, {{Corner(gp_Pnt(0, 0, 0))}}, {}},
      {"a curved face for a normal", T::AxisWithFaceAndPoint, {{CylinderSide()}, {Point(gp_Pnt(0, 0, 0))}, {}}, {}},
      {"a planar face to revolve round", T::AxisWithRevolvedFace, {{Face(gp_Pnt(5, 5, 10))}}, {}},
      {"one point twice", T::AxisWithTwoPoints, {{Corner(gp_Pnt(0, 0, 0)), Point(gp_Pnt(0, 0, 0))}}, {}},
      {"parallel faces", T::AxisWithTwoFaces, {{Face(gp_Pnt(0, 5, 5)), Face(gp_Pnt(10, 5, 5))}}, {}},
      {"two curves", T::PlaneWithCurveAndPoint, {{Edge(gp_Pnt(5, 0, 0)), Edge(gp_Pnt(0, 5, 0))}}, {}},
      {"a circle for a straight edge", T::PlaneWithEdgeAndPoint, {{CylinderTopRim()}, {Point(gp_Pnt(0, 0, 0))}}, {}},
      {"no point", T::PlaneWithFaceAndPoint, {{Face(gp_Pnt(5, 5, 10))}, {}}, {}},
      {"a curved face to offset", T::PlaneWithFaceOffset, {{CylinderSide()}, {}}, {nan, 4}},
      {"no offset", T::PlaneWithFaceOffset, {{Face(gp_Pnt(5, 5, 10))}, {}}, {nan, nan}},
      {"an edge no face holds", T::PlaneWithLineAngle, {{{Edge(gp_Pnt(5, 0, 10)).part, {}}}, {}}, {nan, 30}},
      {"a curved face for a mid plane", T::PlaneWithMidPlane, {{Face(gp_Pnt(5, 5, 10)), CylinderSide()}}, {}},
      {"three points in a line", T::PlaneWithThreePoints,
       {{Corner(gp_Pnt(0, 0, 0)), Corner(gp_Pnt(10, 0, 0)), Point(gp_Pnt(20, 0, 0))}}, {}},
  };
  for (const Refusal& row : rows) {
    SCOPED_TRACE(row.name);
    // Refusal is an empty result, not an exception, so one that throws fails the test as well.
    EXPECT_FALSE(ConstructionOf(row.type, {row.picks, row.values}));
  }
}

TEST(MTConstructionGeometryTest, AnItemReadsBackAsWrittenAndOutsideInputDoesNot) {
  // The direction (1, 1, 0) is not of unit length as written; gp_Dir scales it to about 0.7071 in
  // x and y, which gives the round trip numbers that are not exact in binary.
  MTConstructionItem item{MTConstructionKind::Plane, gp_Ax3(gp_Pnt(1, 2, 3), gp_Dir(1, 1, 0), gp_Dir(0, 0, 1)), 25};
  const auto read = MTConstructionItem::Decode(item.Encode());
  ASSERT_TRUE(read);
  const std::vector<double> written = item.Encode(), back = read->Encode();
  // The loop indexes both lists by the length of the first, so the lengths have to agree before it
  // starts.
  ASSERT_EQ(back.size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) EXPECT_NEAR(back[i], written[i], 1e-12) << i;
  // An encoded item is eleven numbers: the kind, the position (3), the main direction (3), the x
  // direction (3) and the size. Apart from the empty list, each entry is a plausible item with one
  // thing wrong, so Decode must check every one of these rules by itself.
  for (std::vector<double> bad : std::vector<std::vector<double>>{
           {}, {1, 0, 0, 0, 0, 0, 1, 1, 0, 0},                      // too short
           {2, 0, 0, 0, 0, 0, 1, 1, 0, 0, 5},                       // no such kind
           {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 5},                       // directions the same
           {1, 0, 0, 0, 0, 0, 3, 1, 0, 0, 5},                       // not a unit direction
           {1, std::nan(""), 0, 0, 0, 0, 1, 1, 0, 0, 5},            // not finite
           {1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0}}) {                    // no size
    EXPECT_FALSE(MTConstructionItem::Decode(bad));
  }
  // Ids and indices turn into each other. An id without a number, or with another prefix, gives no
  // index.
  EXPECT_EQ(MTDesignConstruction::IndexOf(MTDesignConstruction::IdOf(12)), 12);
  EXPECT_FALSE(MTDesignConstruction::IndexOf("construction:"));
  EXPECT_FALSE(MTDesignConstruction::IndexOf("sketch:1"));
}

// Over the real stand-in, as the user runs the tools.
class ConstructionToolTest : public ToolResultsTest {
protected:
  // This and Selection look the object up through the controller at every call, so they follow
  // whichever controller the fixture holds at that moment.
  std::shared_ptr<MTToolsController> Tools() {
    return std::dynamic_pointer_cast<MTToolsController>(controller->ToolsController());
  }
  std::shared_ptr<MTSelection> Selection() {
    return std::dynamic_pointer_cast<MTModelEditor>(controller->GetModelEditor())->GetSelection();
  }
  // Begins the tool of `request`, selects `picks` in each phase in turn and presses Done.
  void RunTool(MTToolRequest request, const std::vector<std::vector<MTSelectedPart>>& picks,
               std::optional<double> value = std::nullopt) {
    // A selection left over from an earlier run would otherwise still stand when the new tool
    // begins.
    Selection()->Clear();
    Tools()->BeginTool(request, std::nullopt);
    Settle();
    const std::shared_ptr<MTToolRun> tool = Tools()->MainTool();
    for (std::size_t i = 0; i < picks.size(); ++i) {
      // Moving on happens between phases and not after the last one, so the tool is finished from
      // the phase of the last list given. Phases that need no picks can be left off the end.
      if (i > 0) tool->Advance();
      Selection()->Select(picks[i]);
      Settle();
    }
    // The value goes in after the picks. The result is checked because a value that was not taken
    // would otherwise show up only as odd geometry later.
    if (value) {
      EXPECT_TRUE(Tools()->UpdateSelectedAnnotation(*value));
    }
    Settle();
    Tools()->FinishToolBasedOnModality(ToolModality::Modal);
    Settle();
  }
  // Finds a face by its centre. The body's id and the face's index are both taken from the state
  // as it stands at the call.
  MTSelectedPart FaceAt(std::size_t body, gp_Pnt at) {
    return {state.ids.at(body), MTBodyPartKind::Face, PickAt(state, body, TopAbs_FACE, at).index};
  }
  // Reads the design back from its file and not from the open model, so it shows what was really
  // saved. It also sets the count as a side effect, and has to take both before the document is
  // closed.
  std::optional<MTConstructionItem> Stored(std::int32_t index) {
    const auto read = MTDesignDocument::Read(File(), nullptr);
    EXPECT_EQ(read.status, DesignReadStatus::Done);
    const auto item = MTDesignConstruction::Read(read.document, index);
    count = MTDesignConstruction::Count(read.document);
    CadReading::CloseDocument(read.document);
    return item;
  }
  // How many constructions the last call of Stored found in the file.
  std::int32_t count = 0;
};

// A plane 14 mm off the left box's right face, 4 mm into the right box: one undo step, saved and
// read back with the design, a sketch's plane once picked, and a plane the right box splits in.
TEST_F(ConstructionToolTest, APlaneIsKeptInTheDesignAndSplitsABody) {
  Open(Fixture::TwoRoots);
  const DesignState before = state;
  // The right box is found by a point inside it, so the test does not depend on the order of the
  // bodies. With two bodies at 0 and 1, the left one is 1 - right.
  const std::size_t right = BodyAt(state, gp_Pnt(25, 5, 5));
  RunTool({MTToolKind::ConstructionGeometry, ToolModality::Modal, static_cast<std::int32_t>(T::PlaneWithFaceOffset)},
          {{FaceAt(1 - right, gp_Pnt(10, 5, 5))}}, 14);
  // The message after the check is evaluated only when the check fails, so front() is not called
  // on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(undoRedo, std::vector<std::string>{"undo/-"}) << "one step";
  // A construction is kept beside the bodies and must not alter them.
  EXPECT_TRUE(SameBodies(state, before));
  const auto stored = Stored(0);
  ASSERT_TRUE(stored);
  EXPECT_EQ(count, 1);
  // The picked face is at x 10, so an offset of 14 puts the plane at x 24, inside the right box,
  // which runs from 20 to 30.
  ExpectItem(stored, PlaneThrough(gp_Pnt(24, 0, 0), gp::DX()));

  controller->Undo();
  Settle();
  // Undo has to reach the file too: the item is gone from it, not merely hidden in the model.
  EXPECT_FALSE(Stored(0));
  EXPECT_EQ(count, 0);
  controller->Redo();
  Settle();
  Reopen();
  const auto reopened = Stored(0);
  ASSERT_TRUE(reopened);
  // Exact equality is meant here: saving and opening again must not shift the stored numbers at
  // all.
  EXPECT_EQ(reopened->Encode(), stored->Encode());

  // Picked while a sketch awaits its plane, it is the sketch's plane.
  const MTSelectedPart plane{MTDesignConstruction::IdOf(0), MTBodyPartKind::Face, 1};
  controller->SketchEditor()->BeginSketching();
  Selection()->Select({plane});
  Settle();
  // Both conditions must hold before the sketch's plane is read through the pointer below.
  ASSERT_EQ(controller->SketchEditor()->State(), SketchState::On);
  ASSERT_TRUE(controller->SketchEditor()->Sketch());
  const gp_Ax3 sketchPlane = controller->SketchEditor()->Sketch()->Plane();
  EXPECT_TRUE(sketchPlane.Location().IsEqual(stored->position.Location(), 1e-9));
  // Stricter than ExpectItem: the sketch's normal must point the same way as the stored one, as an
  // opposite normal would turn the sketch over.
  EXPECT_TRUE(sketchPlane.Direction().IsEqual(stored->position.Direction(), 1e-9));
  // Sketching is ended and the default tool brought back, so that the split below starts from the
  // ordinary state.
  controller->SketchEditor()->StopSketching();
  Tools()->BeginDefaultTool(std::nullopt);
  Settle();

  // The body to split is the first phase and the plane that cuts it the second.
  RunTool({MTToolKind::Split}, {{{state.ids.at(right), MTBodyPartKind::Body, 0}}, {plane}});
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(state.solids, 3);
  // Two boxes of 10 x 10 x 10 make 2000, and a split may neither lose nor add volume.
  EXPECT_NEAR(state.volume, 2000, 1e-6);
  std::vector<double> volumes;
  for (const TopoDS_Shape& body : state.bodies) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(body, props);
    volumes.push_back(props.Mass());
  }
  // Sorted because the order of the bodies after a split is not what is tested. Cut at x 24, the
  // right box gives 4 x 10 x 10 = 400 and 6 x 10 x 10 = 600; the untouched box comes last.
  std::sort(volumes.begin(), volumes.end());
  ASSERT_EQ(volumes.size(), 3u);
  EXPECT_NEAR(volumes[0], 400, 1e-6);
  EXPECT_NEAR(volumes[1], 600, 1e-6);

  // A mirror plane too; but a face of nothing, it gives nothing to extrude.
  controller->Undo();
  Settle();
  // The split must be fully undone first, since the mirror takes the right box as one whole body.
  ASSERT_EQ(state.solids, 2);
  RunTool({MTToolKind::Mirror}, {{{state.ids.at(right), MTBodyPartKind::Body, 0}}, {plane}});
  EXPECT_TRUE(errors.empty()) << errors.front();
  // Mirroring in x 24 takes x to 48 - x. The box's centre goes from 25 to 23, and as both boxes
  // have the same volume the common centre is (5 + 23) / 2 = 14.
  EXPECT_LT(state.centre.Distance(gp_Pnt((5 + 23) / 2.0, 5, 5)), 1e-6) << "the right box 20..30 goes to 18..28";
  const DesignState mirrored = state;
  RunTool({MTToolKind::Extrude}, {{plane}}, 5);
  // Comparing the whole list checks that the refusal is reported exactly once and that nothing
  // else is.
  EXPECT_EQ(errors, std::vector<std::string>{Localization::LocalizedString("ErrorMessages.Operation.invalidPick")});
  EXPECT_TRUE(SameBodies(state, mirrored));
}

// An axis along the box's upright edge at the origin is what a rotation turns round.
TEST_F(ConstructionToolTest, AnAxisIsARotationsAxis) {
  Open(Fixture::SinglePart);
  // The edge whose middle is (0, 0, 5) runs up from the origin, so the stored axis is the z axis.
  RunTool({MTToolKind::ConstructionGeometry, ToolModality::Modal, static_cast<std::int32_t>(T::AxisWithEdge)},
          {{{state.ids.at(0), MTBodyPartKind::Edge, PickAt(state, 0, TopAbs_EDGE, gp_Pnt(0, 0, 5)).index}}});
  // Stops here on failure, since the rotation needs the axis that this run stores.
  ASSERT_TRUE(errors.empty()) << errors.front();
  RunTool({MTToolKind::Rotate},
          {{{state.ids.at(0), MTBodyPartKind::Body, 0}}, {{MTDesignConstruction::IdOf(0), MTBodyPartKind::Edge, 1}}}, 90);
  EXPECT_TRUE(errors.empty()) << errors.front();
  // A quarter turn about z takes (x, y) to (-y, x), so the box's centre moves from (5, 5, 5) to
  // (-5, 5, 5). A turn the other way would give (5, -5, 5).
  EXPECT_LT(state.centre.Distance(gp_Pnt(-5, 5, 5)), 1e-6);
}

// Picks that give no plane say so once and change nothing.
TEST_F(ConstructionToolTest, PicksThatGiveNoneChangeNothing) {
  Open(Fixture::SinglePart);
  // The bytes of the file are kept so that the end of the test can show that nothing at all was
  // written differently.
  const std::string bytes = FileBytes();
  // Drops whatever was reported while opening, so the list compared below holds the messages of
  // this run alone.
  errors.clear();
  // The faces at x 0 and x 10 are parallel and share no line, so there is no axis to make.
  RunTool({MTToolKind::ConstructionGeometry, ToolModality::Modal, static_cast<std::int32_t>(T::AxisWithTwoFaces)},
          {{FaceAt(0, gp_Pnt(0, 5, 5)), FaceAt(0, gp_Pnt(10, 5, 5))}});
  EXPECT_EQ(errors, std::vector<std::string>{Localization::LocalizedString("ErrorMessages.Operation.invalidPick")});
  // A refused tool must leave no undo step behind, or the user could undo something that never
  // happened.
  EXPECT_TRUE(undoRedo.empty());
  EXPECT_EQ(FileBytes(), bytes);
}

}  // namespace
}  // namespace Korvane::Testing
