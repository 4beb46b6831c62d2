/*
 * Checks the sketch model itself: adding and refusing curves, the regions they enclose, removal,
 * splines, the stored form, the numbering of the drawn shape and trimming. Entities, points and
 * constraints refer to one another by index, so many checks follow what happens to those indices
 * when something goes. Regions and areas are measured with the geometry library and compared with
 * values worked out by hand. The design tests take a region on through extrusion and a save and
 * read of the whole design, where a sketch is named by an id holding its index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2d_Curve.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTShapeOperations.h"
#include "ModelCore/Sketch/MTSketch.h"
#include "TestSupport/CadFixtures.h"
#include "TestSupport/TemporaryFolder.h"

namespace {

using namespace ModelCore;
using CKind = MTSketchConstraintKind;
constexpr double kPi = 3.14159265358979323846;

// The box's top face: 10 x 10 at z = 10.
const gp_Ax3 kTop(gp_Pnt(0, 0, 10), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));

// The areas are sorted because the order of the regions is not part of the check; the rows below
// therefore list theirs from small to large. For surface properties, Mass is the area.
std::vector<double> AreasOf(const TopoDS_Shape& regions) {
  std::vector<double> areas;
  for (TopExp_Explorer it(regions, TopAbs_FACE); it.More(); it.Next()) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(it.Current(), props);
    areas.push_back(props.Mass());
  }
  std::sort(areas.begin(), areas.end());
  return areas;
}

int Count(const MTSketch& sketch, CKind kind) {
  return static_cast<int>(std::count_if(sketch.Constraints().begin(), sketch.Constraints().end(),
                                        [kind](const MTSketchConstraint& c) { return c.Kind == kind; }));
}

struct RegionRow {
  const char* name;
  std::function<void(MTSketch&)> draw;
  // Ascending, to match AreasOf; an empty list means that nothing is enclosed.
  std::vector<double> areas;
};

TEST(MTSketchTest, RegionsAreTheBoundedPiecesTheRegularCurvesEnclose) {
  const std::vector<RegionRow> rows = {
      {"rectangle", [](MTSketch& s) { s.AddRectangle({0, 0}, {30, 20}); }, {600}},
      {"rectangle crossed by a line",
       [](MTSketch& s) {
         s.AddRectangle({0, 0}, {30, 20});
         // The line overhangs the rectangle by 5 at both ends. The overhang bounds nothing, and
         // the cut at x = 10 leaves 10 x 20 and 20 x 20.
         s.AddLine({10, -5}, {10, 25});
       },
       {200, 400}},
      {"circle inside a rectangle",
       [](MTSketch& s) {
         s.AddRectangle({0, 0}, {30, 20});
         // The circle cuts a hole: the disc of 25π is one region and the rectangle without it
         // another, so the two add up to 600.
         s.AddCircle({15, 10}, 5);
       },
       {25 * kPi, 600 - 25 * kPi}},
      {"half disc: an arc closed by a line",
       [](MTSketch& s) {
         s.AddArcThroughPoints({10, 0}, {0, 10}, {-10, 0});
         // The line shares its ends with the arc but has no constraint joining them; meeting in
         // place is enough to enclose half of 100π.
         s.AddLine({-10, 0}, {10, 0});
       },
       {50 * kPi}},
      {"ellipse, its other semi-axis the longer", [](MTSketch& s) { s.AddEllipse({5, 5}, {5, 8}, 6); }, {18 * kPi}},
      {"ellipse crossed by a line",
       [](MTSketch& s) {
         // The whole ellipse is π x 10 x 4 = 40π, halved by the line along its other axis.
         s.AddEllipse({0, 0}, {10, 0}, 4);
         s.AddLine({0, -10}, {0, 10});
       },
       {20 * kPi, 20 * kPi}},
      {"a quadratic spline closed by a line: a third of base times control height",
       [](MTSketch& s) {
         // With the control point at height 10 over a base of 10, the area is 10 x 10 / 3.
         s.AddSpline({{0, 0}, {5, 10}, {10, 0}}, false);
         s.AddLine({10, 0}, {0, 0});
       },
       {100.0 / 3}},
      {"an open spline encloses nothing", [](MTSketch& s) { s.AddSpline({{0, 0}, {5, 10}, {10, 0}}, true); }, {}},
      {"three sides: not closed", [](MTSketch& s) {
         s.AddLine({0, 0}, {30, 0});
         s.AddLine({30, 0}, {30, 20});
         s.AddLine({30, 20}, {0, 20});
       }, {}},
      {"a construction rectangle encloses nothing", [](MTSketch& s) { s.AddRectangle({0, 0}, {30, 20}, true); }, {}},
      {"a lone point", [](MTSketch& s) { s.AddPoint({1, 1}); }, {}},
      {"nothing", [](MTSketch&) {}, {}},
  };
  for (const RegionRow& row : rows) {
    SCOPED_TRACE(row.name);
    MTSketch sketch(kTop);
    row.draw(sketch);
    const std::vector<double> areas = AreasOf(sketch.Regions());
    ASSERT_EQ(areas.size(), row.areas.size());
    // The tolerance is wide enough for areas that are integrated numerically along curved edges.
    for (std::size_t i = 0; i < areas.size(); ++i) EXPECT_NEAR(areas[i], row.areas[i], 1e-3);
    // Every region faces along the plane's normal and lies on it.
    for (TopExp_Explorer it(sketch.Regions(), TopAbs_FACE); it.More(); it.Next()) {
      GProp_GProps props;
      BRepGProp::SurfaceProperties(it.Current(), props);
      // The plane lies at z = 10, so a flat region on it has its centre of mass there too.
      EXPECT_NEAR(props.CentreOfMass().Z(), 10, 1e-9);
    }
  }
}

TEST(MTSketchTest, ARectangleIsFourLinesJoinedAtTheirCornersHorizontalAndVertical) {
  MTSketch sketch(kTop);
  // The corners are given from the far one to the near one, and the first line must still start at
  // (0, 0).
  const auto lines = sketch.AddRectangle({30, 20}, {0, 0});
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->size(), 4u);
  EXPECT_EQ(sketch.Entities().size(), 4u);
  // Each line owns its two ends, so there are 8 points for 4 corners. The corners hold together
  // through the Coincident constraints, not through shared points.
  EXPECT_EQ(sketch.Points().size(), 8u);
  EXPECT_EQ(Count(sketch, CKind::Coincident), 4);
  EXPECT_EQ(Count(sketch, CKind::Horizontal), 2);
  EXPECT_EQ(Count(sketch, CKind::Vertical), 2);
  // Placed on the top face.
  EXPECT_TRUE(sketch.Placed(sketch.Points()[sketch.Entities()[0].Points[0]]).IsEqual(gp_Pnt(0, 0, 10), 1e-12));
}

TEST(MTSketchTest, DegenerateCurvesAndConstraintsThatDoNotFitAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  MTSketch sketch(kTop);
  EXPECT_FALSE(sketch.AddLine({1, 1}, {1, 1}));
  // A length of 1e-9 is refused like none at all, so the test for equal points works with a
  // tolerance.
  EXPECT_FALSE(sketch.AddLine({1, 1}, {1 + 1e-9, 1}));
  EXPECT_FALSE(sketch.AddLine({0, 0}, {nan, 1}));
  EXPECT_FALSE(sketch.AddCircle({0, 0}, 0));
  EXPECT_FALSE(sketch.AddCircle({0, 0}, -2));
  EXPECT_FALSE(sketch.AddCircle({0, 0}, nan));
  EXPECT_FALSE(sketch.AddArcThroughPoints({0, 0}, {1, 1}, {2, 2}));  // in a row
  EXPECT_FALSE(sketch.AddArcThroughPoints({0, 0}, {0, 0}, {2, 2}));
  EXPECT_FALSE(sketch.AddRectangle({0, 0}, {10, 0}));  // no height
  EXPECT_FALSE(sketch.AddPolygon({{0, 0}, {1, 0}}));
  EXPECT_TRUE(sketch.Entities().empty());
  // A refused curve must not leave behind the points it was to use.
  EXPECT_TRUE(sketch.Points().empty());

  const std::int32_t line = *sketch.AddLine({0, 0}, {10, 0});
  const std::int32_t circle = *sketch.AddCircle({5, 5}, 2);
  // A constraint lists up to two points, then up to two entities, then a value, with -1 for an
  // unused place. Here points 0 and 1 are the line's ends and point 2 is the circle's centre, so 7
  // does not exist.
  const std::vector<MTSketchConstraint> refused = {
      {CKind::Coincident, {0, 0}, {-1, -1}, 0},           // a point with itself
      {CKind::Coincident, {0, 7}, {-1, -1}, 0},           // no such point
      {CKind::Horizontal, {-1, -1}, {circle, -1}, 0},     // not a line
      {CKind::Parallel, {-1, -1}, {line, line}, 0},       // a line with itself
      {CKind::Distance, {0, 1}, {-1, -1}, 0},             // no length
      {CKind::Distance, {0, 1}, {-1, -1}, nan},
      {CKind::Radius, {-1, -1}, {line, -1}, 5},           // a line has no radius
      {CKind::Fixed, {-1, -1}, {-1, -1}, 0},
  };
  for (const auto& c : refused) EXPECT_FALSE(sketch.AddConstraint(c)) << static_cast<int>(c.Kind);
  EXPECT_TRUE(sketch.Constraints().empty());
  // The circle is drawn with radius 2. A radius constraint of 3 is still accepted, as it has to
  // suit the kind of entity and not its present size.
  EXPECT_TRUE(sketch.AddConstraint({CKind::Radius, {-1, -1}, {circle, -1}, 3}));
}

TEST(MTSketchTest, DeletingALineTakesItsPointsAndConstraintsAndRenumbersTheRest) {
  MTSketch sketch(kTop);
  const auto lines = *sketch.AddRectangle({0, 0}, {30, 20});
  const std::int32_t circle = *sketch.AddCircle({15, 10}, 5);
  ASSERT_TRUE(sketch.AddConstraint({CKind::Radius, {-1, -1}, {circle, -1}, 5}));
  // This is one of the two upright sides. Everything after it moves down by one, so the circle
  // goes from entity 4 to 3 and the index held in circle is stale from here on.
  sketch.RemoveEntities({lines[1]});
  EXPECT_EQ(sketch.Entities().size(), 4u);
  // The rectangle had 8 points and the circle its centre; 9 less the line's 2 leaves 7.
  EXPECT_EQ(sketch.Points().size(), 7u);
  // Its two coincident constraints and its vertical went; the circle's radius names it anew.
  EXPECT_EQ(Count(sketch, CKind::Coincident), 2);
  EXPECT_EQ(Count(sketch, CKind::Vertical), 1);
  EXPECT_EQ(Count(sketch, CKind::Horizontal), 2);
  ASSERT_EQ(Count(sketch, CKind::Radius), 1);
  const auto radius = std::find_if(sketch.Constraints().begin(), sketch.Constraints().end(),
                                   [](const MTSketchConstraint& c) { return c.Kind == CKind::Radius; });
  // Had the constraint kept its old index 4, it would now name an entity that does not exist.
  EXPECT_EQ(sketch.Entities()[radius->Entities[0]].Kind, MTSketchEntityKind::Circle);
  // Open now: only the disc is left.
  EXPECT_EQ(AreasOf(sketch.Regions()).size(), 1u);
  // A second time, and out of range: nothing more.
  sketch.RemoveEntities({-1, 99});
  EXPECT_EQ(sketch.Entities().size(), 4u);
}

// A control spline starts and ends at its end points and is drawn by the others; a fit spline
// passes through every point. Two points in a row together make none.
TEST(MTSketchTest, SplinesRunFromTheirFirstToTheirLastPoint) {
  MTSketch sketch(kTop);
  const std::vector<gp_Pnt2d> points{{0, 0}, {4, 6}, {9, -2}, {14, 3}, {20, 0}};
  const auto control = sketch.AddSpline(points, false);
  // The same positions are added again as points of their own, so the two splines share nothing
  // and the sketch holds 10 points.
  const auto fit = sketch.AddSpline(points, true);
  ASSERT_TRUE(control && fit);
  for (const auto e : {*control, *fit}) {
    const Handle(Geom2d_Curve) curve = sketch.SplineCurveOf(sketch.Entities()[e]);
    ASSERT_FALSE(curve.IsNull());
    // This holds for both kinds: even a control spline, which passes its inner points by, meets
    // its first and last.
    EXPECT_LT(curve->Value(curve->FirstParameter()).Distance(points.front()), 1e-9);
    EXPECT_LT(curve->Value(curve->LastParameter()).Distance(points.back()), 1e-9);
    EXPECT_EQ(sketch.Entities()[e].Poles.size(), points.size());
  }
  const Handle(Geom2d_Curve) through = sketch.SplineCurveOf(sketch.Entities()[*fit]);
  for (const gp_Pnt2d& point : points) {
    Geom2dAPI_ProjectPointOnCurve on(point, through);
    ASSERT_GT(on.NbPoints(), 0);
    EXPECT_LT(on.LowerDistance(), 1e-6);
  }
  const Handle(Geom2d_Curve) controlled = sketch.SplineCurveOf(sketch.Entities()[*control]);
  // Without a minimum distance, a control spline wrongly built through its points would pass all
  // the other checks.
  EXPECT_GT(Geom2dAPI_ProjectPointOnCurve(points[1], controlled).LowerDistance(), 0.1) << "a pole pulls, it is not passed";
  EXPECT_FALSE(sketch.AddSpline({{0, 0}, {0, 0}, {3, 3}}, true));
  EXPECT_FALSE(sketch.AddSpline({{0, 0}}, false));
  EXPECT_EQ(sketch.Entities().size(), 2u);
  EXPECT_EQ(sketch.Points().size(), 2 * points.size()) << "nothing left of the refused";
  // Deleting the first renumbers the second's points.
  sketch.RemoveEntities({*control});
  ASSERT_EQ(sketch.Entities().size(), 1u);
  const auto& poles = sketch.Entities()[0].Poles;
  ASSERT_EQ(poles.size(), points.size());
  EXPECT_EQ(sketch.Points().size(), points.size());
  // With a tolerance of 0 the coordinates must have survived the move unchanged.
  for (std::size_t i = 0; i < points.size(); ++i) EXPECT_TRUE(sketch.Points()[poles[i]].IsEqual(points[i], 0)) << i;
  EXPECT_FALSE(sketch.SplineCurveOf(sketch.Entities()[0]).IsNull());
}

TEST(MTSketchTest, TheStoredFormReadsBackAndDamagedFormsDoNot) {
  MTSketch sketch(kTop);
  sketch.AddRectangle({0, 0}, {30, 20});
  sketch.AddArcThroughPoints({10, 0}, {0, 10}, {-10, 0}, true);
  sketch.AddCircle({3, 3}, 1);
  sketch.AddEllipse({20, 10}, {24, 12}, 1.5);
  sketch.AddSpline({{0, 30}, {5, 35}, {10, 30}, {15, 36}}, true);
  // Added last and with only two points on purpose: the stored form then ends in this spline's
  // point count, 2, and its two point indices, which the last two damages rely on.
  sketch.AddSpline({{0, 40}, {5, 45}}, false, true);
  ASSERT_TRUE(sketch.AddConstraint({CKind::Distance, {0, 1}, {-1, -1}, 30}));
  const std::vector<double> data = sketch.Encode();
  const auto back = MTSketch::Decode(data);
  ASSERT_TRUE(back);
  // The comparison covers the whole sketch, including the construction flags set on the arc and on
  // this last spline.
  EXPECT_TRUE(*back == sketch);

  struct Damage {
    const char* name;
    std::function<void(std::vector<double>&)> apply;
  };
  // The number at 0 is the version and the plane follows it. The point count stands at 10, the
  // coordinates start at 11, then come the number of entities and the first entity, its kind
  // before its points. With 2 points, that kind would be at 10 + 1 + 4 + 1 = 16. A change to
  // Encode's layout has to be followed here, or a row would damage something other than its name
  // says.
  const std::vector<Damage> damages = {
      {"empty", [](auto& d) { d.clear(); }},
      {"another version", [](auto& d) { d[0] = 2; }},
      {"cut short", [](auto& d) { d.pop_back(); }},
      {"one more", [](auto& d) { d.push_back(0); }},
      {"a point not finite", [](auto& d) { d[11] = std::numeric_limits<double>::infinity(); }},
      {"a huge count", [](auto& d) { d[10] = 1e12; }},
      {"a plane without a normal", [](auto& d) { d[1] = d[2] = d[3] = 0; }},
      {"an entity's point out of range", [](auto& d) { d[10 + 1 + 2 * d[10] + 1 + 1] = 1000; }},
      {"an entity kind unknown", [](auto& d) { d[10 + 1 + 2 * d[10] + 1] = 9; }},
      {"a spline's last point not its end", [](auto& d) { d.back() = d[d.size() - 2]; }},
      {"a spline's points cut short", [](auto& d) { d[d.size() - 3] = 1; }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    // Each damage starts from the intact data, so a refusal can be put down to that one change.
    std::vector<double> damaged = data;
    damage.apply(damaged);
    EXPECT_FALSE(MTSketch::Decode(damaged));
  }
}

TEST(MTDesignSketchesTest, ARegionOnTheTopFaceExtrudesToABodyOfItsOwnAndTheSketchIsKept) {
  Handle(TDocStd_Document) document = CadFixtures::MakeSinglePart();
  EXPECT_EQ(MTDesignSketches::Count(document), 0);
  // Reading an index that does not exist gives an empty result and creates nothing.
  EXPECT_FALSE(MTDesignSketches::Read(document, 0));
  MTSketch sketch(kTop);
  // The rectangle reaches past the 10 x 10 top face on all sides, which a sketch may do, as only
  // the plane is taken from the face.
  sketch.AddRectangle({-10, -5}, {20, 15});
  EXPECT_EQ(MTDesignSketches::Add(document, sketch), 0);
  EXPECT_EQ(MTDesignSketches::Count(document), 1);

  // The region is named by the sketch's id and a face number counted from 1.
  const MTOperationOutcome outcome = ComputeOperation(
      document, MTFaceMoveInput{MTFaceMoveKind::Extrude, {{MTDesignSketches::IdOf(0), TopAbs_FACE, 1}}, 10.0});
  ASSERT_TRUE(outcome.Done()) << outcome.errorKey;
  ASSERT_EQ(outcome.change.added.size(), 1u);
  // The extrusion touches the box along its top and still leaves it alone: one body is added and
  // none replaced.
  EXPECT_TRUE(outcome.change.replaced.empty());
  GProp_GProps props;
  BRepGProp::VolumeProperties(outcome.change.added[0].shape, props);
  // 30 x 20 x 10 = 6000, and from z = 10 up to 20 the centre lies at 15.
  EXPECT_NEAR(props.Mass(), 6000, 1e-6);
  EXPECT_NEAR(props.CentreOfMass().Z(), 15, 1e-9);
  ASSERT_TRUE(ApplyDesignChange(document, outcome.change));
  // The change is only computed by ComputeOperation and enters the document when it is applied;
  // the count covers the box and the new body.
  EXPECT_EQ(DesignBodyIds(document).size(), 2u);

  // No such region, no such sketch.
  EXPECT_FALSE(ComputeOperation(document, MTFaceMoveInput{MTFaceMoveKind::Extrude, {{"sketch:0", TopAbs_FACE, 2}}, 10.0})
                   .Done());
  EXPECT_FALSE(ComputeOperation(document, MTFaceMoveInput{MTFaceMoveKind::Extrude, {{"sketch:7", TopAbs_FACE, 1}}, 10.0})
                   .Done());

  // Saved and read back with the design.
  Korvane::Testing::TemporaryFolder folder;
  const auto file = folder.Path() / "project";
  ASSERT_TRUE(MTDesignDocument::Write(file, document, 1));
  const DesignReadResult read = MTDesignDocument::Read(file, [](std::int64_t) { return true; });
  ASSERT_EQ(read.status, DesignReadStatus::Done);
  const auto back = MTDesignSketches::Read(read.document, 0);
  ASSERT_TRUE(back);
  // The sketch outlasts both the extrusion made from it and the round trip through the file.
  EXPECT_TRUE(*back == sketch);
}

TEST(MTDesignSketchesTest, SketchIdsNameTheirIndexOnly) {
  EXPECT_EQ(MTDesignSketches::IdOf(3), "sketch:3");
  EXPECT_EQ(MTDesignSketches::IndexOf("sketch:3"), 3);
  EXPECT_EQ(MTDesignSketches::IndexOf("sketch:12"), 12);
  // The refused ids have no number, a sign, trailing letters, the form of another kind of id, a
  // number too large for 32 bits, or a capital S. The large one must not wrap round to some valid
  // index.
  for (const char* id : {"sketch:", "sketch:-1", "sketch:1a", "0:1:1:1/0", "sketch:12345678901", "Sketch:1"})
    EXPECT_FALSE(MTDesignSketches::IndexOf(id)) << id;
}

}  // namespace

namespace {

using namespace ModelCore;

// The shape drawn and picked numbers its edges by the curves, points left out, and its faces by
// the regions.
TEST(MTSketchShapeTest, ItsEdgesVerticesAndFacesNameTheSketchsParts) {
  MTSketch sketch(gp_Ax3(gp_Pnt(0, 0, 10), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)));
  // A point makes no edge, so putting one first shifts the numbering: edge n is entity n here, and
  // not n - 1 as in a sketch without points.
  sketch.AddPoint({50, 50});
  sketch.AddRectangle({0, 0}, {30, 20});
  // A construction circle is drawn and can be picked, so it has an edge, but it encloses nothing,
  // which leaves one face in the shape.
  sketch.AddCircle({100, 0}, 2, true);
  const TopoDS_Shape shape = sketch.Shape();
  TopTools_IndexedMapOfShape edges, faces;
  TopExp::MapShapes(shape, TopAbs_EDGE, edges);
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  EXPECT_EQ(faces.Extent(), 1);
  for (std::int32_t n = 1; n <= 5; ++n) {
    const auto entity = sketch.EntityOfEdge(n);
    ASSERT_TRUE(entity) << n;
    EXPECT_EQ(*entity, n);  // entity 0 is the point
    GProp_GProps props;
    BRepGProp::LinearProperties(edges(n), props);
    // The rectangle's sides alternate: edges 1 and 3 are 30 long, 2 and 4 are 20. Edge 5 is the
    // circle, 2π x 2 = 4π around.
    EXPECT_NEAR(props.Mass(), n <= 4 ? (n % 2 ? 30 : 20) : 4 * kPi, 1e-9) << n;
  }
  EXPECT_FALSE(sketch.EntityOfEdge(6));
  EXPECT_FALSE(sketch.EntityOfEdge(0));
  // Vertex 1 is the first line's start, vertex 2 its end.
  EXPECT_EQ(sketch.PointOfVertex(1), sketch.Entities()[1].Points[0]);
  EXPECT_EQ(sketch.PointOfVertex(2), sketch.Entities()[1].Points[1]);
  // Vertices count from 1 as well, so 0 is no vertex and gives an empty result.
  EXPECT_FALSE(sketch.PointOfVertex(0));
  EXPECT_FALSE(sketch.PointOfVertex(1000));
}

}  // namespace

namespace {

using namespace ModelCore;

struct TrimRow {
  const char* name;
  std::function<void(MTSketch&)> others;
  // Need not lie on the line: the first row picks (15, 0.2) and still means the piece between 10
  // and 20.
  gp_Pnt2d pick;
  std::vector<std::pair<double, double>> left;  // the pieces of the line left, from x to x
};

// A horizontal line from (0, 0) to (30, 0), joined at its start to a line going down, trimmed.
TEST(MTSketchTrimTest, ALineIsCutAtItsCrossingsAndThePickedPieceGoes) {
  // Builds the function that draws an upright line at x, holding x by value so that it can be
  // stored in a row.
  auto vertical = [](double x) { return [x](MTSketch& s) { s.AddLine({x, -5}, {x, 5}); }; };
  const std::vector<TrimRow> rows = {
      {"two crossings, the middle picked",
       [&](MTSketch& s) {
         vertical(10)(s);
         vertical(20)(s);
       },
       {15, 0.2}, {{0, 10}, {20, 30}}},
      {"one crossing, the end picked", vertical(10), {25, 0}, {{0, 10}}},
      {"one crossing, the start picked", vertical(10), {2, 0}, {{10, 30}}},
      {"no crossing: the whole line", [](MTSketch&) {}, {15, 0}, {}},
      {"a circle across it", [](MTSketch& s) { s.AddCircle({15, 0}, 5); }, {15, 0}, {{0, 10}, {20, 30}}},
      {"a crossing at its very end is no cut", vertical(30), {15, 0}, {}},
  };
  for (const TrimRow& row : rows) {
    SCOPED_TRACE(row.name);
    MTSketch sketch(gp_Ax3(gp_Pnt(0, 0, 10), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)));
    const std::int32_t line = *sketch.AddLine({0, 0}, {30, 0});
    // This line meets the trimmed one at its very start in every row, so a touch at an end must
    // never count as a cut there either.
    const std::int32_t down = *sketch.AddLine({0, 0}, {0, -10});
    ASSERT_TRUE(sketch.AddConstraint({CKind::Coincident, {sketch.Entities()[line].Points[0], sketch.Entities()[down].Points[0]}, {-1, -1}, 0}));
    // Trimming replaces the line by new ones, so the constraint has to be copied to every piece;
    // otherwise a piece could tilt at the next solve.
    ASSERT_TRUE(sketch.AddConstraint({CKind::Horizontal, {-1, -1}, {line, -1}, 0}));
    row.others(sketch);
    // All but the trimmed line, which is removed even when pieces of it stay. The rest close up,
    // so the pieces start at this index and the value in line no longer names it.
    const std::size_t others = sketch.Entities().size() - 1;
    ASSERT_TRUE(sketch.Trim(line, row.pick));
    ASSERT_EQ(sketch.Entities().size(), others + row.left.size());
    // The pieces are the last lines; each stays horizontal, and the one at the start stays joined.
    for (std::size_t i = 0; i < row.left.size(); ++i) {
      const auto& piece = sketch.Entities()[others + i];
      EXPECT_NEAR(sketch.Points()[piece.Points[0]].X(), row.left[i].first, 1e-9);
      EXPECT_NEAR(sketch.Points()[piece.Points[1]].X(), row.left[i].second, 1e-9);
      const auto piecesHorizontal = std::count_if(sketch.Constraints().begin(), sketch.Constraints().end(), [&](const MTSketchConstraint& c) {
        return c.Kind == CKind::Horizontal && c.Entities[0] == static_cast<std::int32_t>(others + i);
      });
      EXPECT_EQ(piecesHorizontal, 1);
    }
    const bool startKept = !row.left.empty() && row.left.front().first == 0;
    // A cut adds no join between a piece and the line that cut it. The one Coincident stays if the
    // piece starting at x = 0 does, and goes with its point otherwise.
    EXPECT_EQ(Count(sketch, CKind::Coincident), startKept ? 1 : 0);
  }
  // Only lines are trimmed.
  MTSketch sketch(kTop);
  const std::int32_t circle = *sketch.AddCircle({0, 0}, 3);
  EXPECT_FALSE(sketch.Trim(circle, {3, 0}));
  // Nor does an index that names no entity do anything but return false.
  EXPECT_FALSE(sketch.Trim(7, {3, 0}));
}

}  // namespace
