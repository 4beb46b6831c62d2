/*
 * Runs the symmetry, offset, pattern and transform tools on a sketch on the box's top face and
 * checks the resulting curves and constraints. The fixture opens the part, and each case draws its
 * curves in one edit, keeps a copy of the sketch, lets the tool change it and compares again.
 * After a successful change one Undo must give back exactly that copy, which shows that the tool
 * stored its work as a single step. The last test hands commits straight to the sketch editor and
 * expects a refusal with the right message and an untouched sketch. Settle follows the actions,
 * before their results are read.
 */
#include <gtest/gtest.h>

#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2d_Ellipse.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ModelCore/Localization.h"
#include "ModelCore/MTModelEditor.h"
#include "ModelCore/MTToolsController.h"
#include "ModelCore/Sketch/MTSketchEditor.h"
#include "tests/ModelCore/ToolResultsTest.h"

namespace Korvane::Testing {
namespace {

using CKind = MTSketchConstraintKind;
using EKind = MTSketchEntityKind;

// The sketch tools run as a user runs them, on a sketch on the box's top face.
class MTSketchToolsTest : public ToolResultsTest {
protected:
  void SetUp() override {
    ToolResultsTest::SetUp();
    Open(Fixture::SinglePart);
    sketches = controller->SketchEditor();
    // The tests call members of the concrete controller, so the interface pointer is cast down.
    // The result is null if the controller is of another type.
    tools = std::dynamic_pointer_cast<MTToolsController>(controller->ToolsController());
  }

  // A new sketch on the top face for each case of a table; what earlier cases said is forgotten.
  void SketchOnTop() {
    // The previous case's sketch is left first, so that the face selected below starts a new one
    // instead of being a pick within the old one.
    sketches->StopSketching();
    // Cleared after stopping, so the checks for an empty list see only what this case reports.
    errors.clear();
    sketches->BeginSketching();
    // The face is found by a point on it, the middle of the 10 x 10 top, so the test does not
    // depend on how the faces are numbered.
    controller->GetModelEditor()->GetSelection()->Select(
        {{state.ids.at(0), MTBodyPartKind::Face, PickAt(state, 0, TopAbs_FACE, gp_Pnt(5, 5, 10)).index}});
    Settle();
    ASSERT_EQ(sketches->State(), SketchState::On);
  }
  // The sketch drawn by `draw` in one step.
  void Draw(std::function<void(MTSketch&)> draw) {
    // The function is copied into the edit, so it does not matter when the editor runs it.
    // Returning true keeps the change, and everything drawn in one call is one step to undo.
    sketches->Edit([draw](MTSketch& sketch) {
      draw(sketch);
      return true;
    });
    Settle();
  }
  // Shape's edge n + 1 is entity n while no entity is a point.
  MTSelectedPart Edge(std::int32_t entity) {
    // Edges count from 1 and entities from 0. Without an active sketch the id falls back to sketch
    // 0, which lets the refusal test build a pick while nothing is being sketched.
    return {MTDesignSketches::IdOf(sketches->ActiveSketch().value_or(0)), MTBodyPartKind::Edge, entity + 1};
  }
  // Replaces the selection with these curves in the order given; the symmetry tool depends on that
  // order, since the last line picked is the axis.
  void Select(const std::vector<std::int32_t>& entities) {
    std::vector<MTSelectedPart> parts;
    for (std::int32_t e : entities) parts.push_back(Edge(e));
    controller->GetModelEditor()->GetSelection()->Select(parts);
    Settle();
  }
  void Undo() {
    controller->Undo();
    Settle();
  }
  // Needs an active sketch, as the result is dereferenced unchecked. Tests that compare with an
  // earlier state take a copy, since the sketch changes under the tools.
  const MTSketch& Sketch() { return *sketches->Sketch(); }
  // Here k counts within the entity, not within the sketch: 0 is a line's start or a circle's
  // centre, 1 a line's end or the end of an ellipse's axis.
  gp_Pnt2d Point(std::int32_t entity, int k) { return Sketch().Points()[Sketch().Entities()[entity].Points[k]]; }

  std::shared_ptr<MTSketchEditor> sketches;
  std::shared_ptr<MTToolsController> tools;
};

// The axis is the line x = 0, so mirroring only turns the sign of X.
gp_Pnt2d MirroredInY(const gp_Pnt2d& p) { return {-p.X(), p.Y()}; }

void ExpectNear(const gp_Pnt2d& a, const gp_Pnt2d& b, const std::string& what) {
  EXPECT_NEAR(a.X(), b.X(), 1e-9) << what;
  EXPECT_NEAR(a.Y(), b.Y(), 1e-9) << what;
}

// The axis is entity 0, the line x = 0; the parts are picked before the tool begins, the axis after.
TEST_F(MTSketchToolsTest, SymmetryMirrorsThePickedPartsInTheLastPickedLineInOneStep) {
  struct Case {
    const char* name;
    std::function<void(MTSketch&)> draw;  // entities after the axis
    // Indices of the entities to mirror. The axis is entity 0, so the drawn ones start at 1.
    std::vector<std::int32_t> parts;
    // Point pairs (entity, point) that end mirrored in the axis.
    std::vector<std::array<std::int32_t, 4>> mirrored;
    // One constraint for each mirrored pair of points, so a spline of three points mirrored to
    // another adds 3, while a curve mirrored in itself pairs its own points and adds half as many
    // as it has.
    std::size_t constraints;  // added
  };
  const Case cases[] = {
      {"two lines, the nearest ends paired",
       [](MTSketch& s) {
         // Mirrored, (-5, 1) falls on (5, 1), close to the second line's end at (5.3, 0.9) and far
         // from its start. Hence start pairs with end, and the small misfit makes the solver move
         // something.
         s.AddLine({-5, 1}, {-2, 3});
         s.AddLine({2.4, 3.2}, {5.3, 0.9});
       },
       {1, 2},
       {{1, 0, 2, 1}, {1, 1, 2, 0}},
       2},
      {"a line across the axis, in itself",
       [](MTSketch& s) { s.AddLine({-3, -1}, {3.5, -1.2}); },
       {1},
       {{1, 0, 1, 1}},
       1},
      {"two circles, their centres",
       [](MTSketch& s) {
         // The radii differ, and the single constraint expected covers the centres alone.
         s.AddCircle({-4, 2}, 1);
         s.AddCircle({4.2, 1.7}, 1.5);
       },
       {1, 2},
       {{1, 0, 2, 0}},
       1},
      {"two ellipses, their centres and axis ends",
       [](MTSketch& s) {
         // Centre (-4, 2) mirrors to (4, 2), near (4.2, 1.8), and axis end (-4, 5) to (4, 5), near
         // (3.9, 5.1), so two pairs fix both place and direction.
         s.AddEllipse({-4, 2}, {-4, 5}, 1);
         s.AddEllipse({4.2, 1.8}, {3.9, 5.1}, 1);
       },
       {1, 2},
       {{1, 0, 2, 0}, {1, 1, 2, 1}},
       2},
      {"two splines, the nearest ends paired",
       [](MTSketch& s) {
         // The second spline runs outward from the axis and the first towards it, so their points
         // pair in reverse order. All three pairs are constrained, though only the ends are
         // compared below.
         s.AddSpline({{-5, 1}, {-3, 3}, {-1, 2}}, true);
         s.AddSpline({{1.2, 2.1}, {3, 3.1}, {5, 0.8}}, true);
       },
       {1, 2},
       {{1, 0, 2, 1}, {1, 1, 2, 0}},
       3},
      {"a spline across the axis, in itself",
       [](MTSketch& s) { s.AddSpline({{-3, 0}, {-1, 2}, {1, 2.2}, {3.1, 0.2}}, true); },
       {1},
       {{1, 0, 1, 1}},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SketchOnTop();
    Draw([&](MTSketch& s) {
      s.AddLine({0, -10}, {0, 10});
      // Points 0 and 1 are the axis's ends. With both fixed the solver has to move the picked
      // parts; otherwise it could meet the symmetry by shifting the axis.
      s.AddConstraint({CKind::Fixed, {0, -1}, {-1, -1}, 0});
      s.AddConstraint({CKind::Fixed, {1, -1}, {-1, -1}, 0});
      c.draw(s);
    });
    // Copied before the tool starts, for the counts and for the comparison after Undo.
    const MTSketch drawn = Sketch();
    Select(c.parts);
    // Symmetry has to be offered for the parts alone, before an axis is among them.
    EXPECT_TRUE(HasFlag(sketches->ApplicableConstraints(controller->GetModelEditor()->GetSelection()->Parts()),
                        ConstraintTypeFlags::Symmetry));
    tools->BeginTool({MTToolKind::Symmetry}, std::nullopt);
    Settle();
    const auto symmetry = std::dynamic_pointer_cast<IMTSymmetryToolController>(tools->MainTool());
    ASSERT_TRUE(symmetry);
    int finished = 0;
    // The subscription is held in a local so that it lasts through the pick that finishes the
    // tool.
    const Korvane::Subscription finishing = symmetry->Finished.Subscribe([&] { ++finished; });
    std::vector<std::int32_t> all = c.parts;
    // The axis goes last: among several picked lines, its place in the order is what tells it from
    // the parts.
    all.push_back(0);
    Select(all);  // the axis picked: the tool confirms itself
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(Sketch().Entities().size(), drawn.Entities().size());
    EXPECT_EQ(Sketch().Constraints().size(), drawn.Constraints().size() + c.constraints);
    for (const auto& [e0, k0, e1, k1] : c.mirrored) ExpectNear(MirroredInY(Point(e0, k0)), Point(e1, k1), "mirrored");
    // The axis held where it was.
    ExpectNear(Point(0, 0), {0, -10}, "axis");
    // The application ends the tool when it hears the change was kept.
    EXPECT_EQ(finished, 1);
    Undo();
    // The whole sketch is compared, so points that the solver moved must return as well as the
    // constraints go.
    EXPECT_TRUE(Sketch() == drawn);
  }
}

// Offsets at 2 mm: a rectangle's loop grows by 2 with round corners, a line moves to its left, a
// circle grows.
TEST_F(MTSketchToolsTest, OffsetAddsTheCurvesOffsetInThePlaneInOneStep) {
  struct Case {
    const char* name;
    OffsetToolMode mode;
    std::function<void(MTSketch&)> draw;
    std::vector<std::int32_t> picked;
    std::size_t lines, arcs, circles;  // added
    // Receives the sketch after the change and the index of the first entity the tool added; the
    // drawn ones keep their places before it.
    std::function<void(const MTSketch&, std::size_t first)> check;
    // Stands last with a default so that the rows without splines can leave it out.
    std::size_t splines = 0;  // added
  };
  const Case cases[] = {
      {"a rectangle's loop", OffsetToolMode::Loop,
       [](MTSketch& s) { s.AddRectangle({-4, -3}, {4, 3}); },
       {0, 1, 2, 3},
       4,
       4,
       0,
       [](const MTSketch& s, std::size_t first) {
         // Every line 2 out of a side; every arc about a corner, of radius 2.
         for (std::size_t e = first; e < s.Entities().size(); ++e) {
           // A line's two points are its ends. An arc's first point is its centre and its second
           // lies on the arc, which is why the distance between them is the radius.
           const auto& entity = s.Entities()[e];
           const gp_Pnt2d a = s.Points()[entity.Points[0]], b = s.Points()[entity.Points[1]];
           if (entity.Kind == EKind::Line) {
             const bool horizontal = std::abs(a.Y() - b.Y()) < 1e-9;
             // The sides lie at y = ±3 and x = ±4, so 2 outward gives 5 and 6. The offset lines
             // keep the lengths 8 and 6, because the arcs fill the corners.
             EXPECT_NEAR(horizontal ? std::abs(a.Y()) : std::abs(a.X()), horizontal ? 5 : 6, 1e-9);
             EXPECT_NEAR(a.Distance(b), horizontal ? 8 : 6, 1e-9);
           } else {
             EXPECT_NEAR(std::abs(a.X()), 4, 1e-9);
             EXPECT_NEAR(std::abs(a.Y()), 3, 1e-9);
             EXPECT_NEAR(a.Distance(b), 2, 1e-9);
           }
         }
       }},
      {"a line alone", OffsetToolMode::Single,
       [](MTSketch& s) { s.AddLine({0, 0}, {6, 0}); },
       {0},
       1,
       0,
       0,
       [](const MTSketch& s, std::size_t first) {
         const auto& line = s.Entities()[first];
         const gp_Pnt2d a = s.Points()[line.Points[0]], b = s.Points()[line.Points[1]];
         EXPECT_NEAR(a.Y(), 2, 1e-9);
         EXPECT_NEAR(b.Y(), 2, 1e-9);
         // The smaller and larger X are compared, so the new line may run either way.
         EXPECT_NEAR(std::min(a.X(), b.X()), 0, 1e-9);
         EXPECT_NEAR(std::max(a.X(), b.X()), 6, 1e-9);
       }},
      {"a circle", OffsetToolMode::Single,
       [](MTSketch& s) { s.AddCircle({1, 1}, 3); },
       {0},
       0,
       0,
       1,
       [](const MTSketch& s, std::size_t first) {
         // Radius 3 and an offset of 2 give 5, about the same centre.
         EXPECT_NEAR(s.Entities()[first].Radius, 5, 1e-9);
         EXPECT_NEAR(s.Points()[s.Entities()[first].Points[0]].Distance({1, 1}), 0, 1e-9);
       }},
      {"an ellipse, as a spline through points 2 out of it", OffsetToolMode::Single,
       [](MTSketch& s) { s.AddEllipse({0, 0}, {4, 0}, 2); },
       {0},
       0,
       0,
       0,
       [](const MTSketch& s, std::size_t first) {
         const gp_Elips2d ellipse(gp_Ax2d(gp::Origin2d(), gp::DX2d()), 4, 2);
         const Handle(Geom2d_Ellipse) curve = new Geom2d_Ellipse(ellipse);
         // The offset comes in pieces, each a spline, joined end to end.
         for (std::size_t e = first; e < s.Entities().size(); ++e) {
           // The curve at a constant distance from an ellipse is not itself an ellipse, so it is
           // approximated by splines. Each piece needs more than 8 points to follow it closely.
           ASSERT_GT(s.Entities()[e].Poles.size(), 8u);
           for (std::int32_t p : s.Entities()[e].Poles) {
             // Each point's nearest distance to the exact ellipse with semi-axes 4 and 2 must be
             // the offset. The tolerance is wider than elsewhere because the projection is found
             // numerically.
             Geom2dAPI_ProjectPointOnCurve nearest(s.Points()[p], curve);
             ASSERT_GT(nearest.NbPoints(), 0);
             EXPECT_NEAR(nearest.LowerDistance(), 2, 1e-6);
           }
         }
         // A closed ring has as many joints as pieces: 4 splines need 4 Coincident constraints,
         // the last piece meeting the first.
         EXPECT_EQ(std::count_if(s.Constraints().begin(), s.Constraints().end(),
                                 [](const MTSketchConstraint& c) { return c.Kind == CKind::Coincident; }),
                   static_cast<std::ptrdiff_t>(s.Entities().size() - first));
       },
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SketchOnTop();
    Draw(c.draw);
    const MTSketch drawn = Sketch();
    tools->BeginTool({MTToolKind::Offset, ToolModality::Modal, static_cast<std::int32_t>(c.mode), true}, std::nullopt);
    Settle();
    Select(c.picked);
    // The typed distance is set through the annotation, as a user would do it, after the curves
    // are picked.
    ASSERT_TRUE(tools->UpdateSelectedAnnotation(2));
    Settle();
    // Previewed in place of the sketch: its curves and the new ones.
    const MTToolPreviewShapes* preview = tools->ShownPreviewShapes();
    ASSERT_TRUE(preview);
    // The stored sketch is hidden while the preview shows, otherwise its curves would be drawn
    // twice.
    EXPECT_EQ(preview->Hidden, std::vector<std::string>{MTDesignSketches::IdOf(*sketches->ActiveSketch())});
    ASSERT_EQ(preview->Shapes.size(), 1u);
    TopTools_IndexedMapOfShape previewed;
    TopExp::MapShapes(preview->Shapes[0], TopAbs_EDGE, previewed);
    // The indexed map holds an edge once even if it is reached by several paths, so its size is
    // the number of distinct curves. For the rectangle that is 4 drawn plus 4 lines and 4 arcs, 12
    // in all.
    EXPECT_EQ(static_cast<std::size_t>(previewed.Extent()), drawn.Entities().size() + c.lines + c.arcs + c.circles + c.splines);
    tools->FinishToolBasedOnModality(ToolModality::Modal);
    Settle();
    EXPECT_TRUE(errors.empty()) << errors.front();
    const std::size_t first = drawn.Entities().size();
    std::size_t lines = 0, arcs = 0, circles = 0, splines = 0;
    for (std::size_t e = first; e < Sketch().Entities().size(); ++e) {
      const EKind kind = Sketch().Entities()[e].Kind;
      lines += kind == EKind::Line;
      arcs += kind == EKind::Arc;
      circles += kind == EKind::Circle;
      splines += kind == EKind::FitSpline;
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(arcs, c.arcs);
    EXPECT_EQ(circles, c.circles);
    EXPECT_EQ(splines, c.splines);
    // The details are checked only when the counts are right, because the checks index the new
    // entities directly and would read past the end if none had been added.
    if (lines == c.lines && arcs == c.arcs && circles == c.circles && splines == c.splines) c.check(Sketch(), first);
    Undo();
    EXPECT_TRUE(Sketch() == drawn);
  }
}

// Patterns copy the picked curves; the transform moves them along the plane's X.
TEST_F(MTSketchToolsTest, PatternsCopyAndTheTransformMovesThePickedCurvesInOneStep) {
  struct Case {
    const char* name;
    MTToolKind kind;
    std::int32_t mode;
    // A pattern takes its count first and then its spacing or its angle; a transform takes only
    // the distance.
    std::vector<double> values;  // set in each phase in turn
    std::size_t entities;        // in all after the change
    // Where each entity's first point ends (entities 0 and 1 drawn: a line and a circle).
    std::vector<gp_Pnt2d> starts;
    bool whole = false;  // the sketch picked as a body, not its two curves
    std::array<double, 3> drag{1, 0, 0};  // the transform manipulator's last drag
  };
  const Case cases[] = {
      {"linear, 3 at 10", MTToolKind::Pattern, static_cast<std::int32_t>(PatternMode::Linear), {3, 10}, 6,
       {{1, 0}, {3, 2}, {11, 0}, {13, 2}, {21, 0}, {23, 2}}},
      {"circular, 4 in a full turn", MTToolKind::Pattern, static_cast<std::int32_t>(PatternMode::Circular), {4, 360}, 8,
       {{1, 0}, {3, 2}, {0, 1}, {-2, 3}, {-1, 0}, {-3, -2}, {0, -1}, {2, -3}}},
      {"circular, 3 over a quarter turn", MTToolKind::Pattern, static_cast<std::int32_t>(PatternMode::Circular), {3, 90},
       6, {{1, 0}, {3, 2}, {std::sqrt(0.5), std::sqrt(0.5)}, {std::sqrt(0.5), 5 * std::sqrt(0.5)}, {0, 1}, {-2, 3}}},
      {"transform by 7", MTToolKind::Transform, 0, {7}, 2, {{8, 0}, {10, 2}}},
      {"transform of the whole sketch by 7", MTToolKind::Transform, 0, {7}, 2, {{8, 0}, {10, 2}}, true},
      // The drag as it lies in the plane: along the plane's Y.
      {"transform by 7 along a drag up and away", MTToolKind::Transform, 0, {7}, 2, {{1, 7}, {3, 9}}, false, {0, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SketchOnTop();
    Draw([](MTSketch& s) {
      s.AddLine({1, 0}, {4, 0});
      s.AddConstraint({CKind::Horizontal, {-1, -1}, {0, -1}, 0});
      s.AddCircle({3, 2}, 0.5);
    });
    const MTSketch drawn = Sketch();
    tools->BeginTool({c.kind, ToolModality::Modal, c.mode, true}, std::nullopt);
    Settle();
    if (c.whole) {
      // Picking the sketch as a body, index 0, must act on all its curves just as picking them one
      // by one does.
      controller->GetModelEditor()->GetSelection()->Select(
          {{MTDesignSketches::IdOf(*sketches->ActiveSketch()), MTBodyPartKind::Body, 0}});
      Settle();
    } else {
      Select({0, 1});
    }
    // Given in space, not in the plane. In the last row (0, 3, 4) loses its part along the normal,
    // leaving the plane's Y, and the move is still 7 long.
    tools->MainTool()->ChangeOptions().MoveDirection = c.drag;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      // A pattern opens in its picking phase, which takes no value, so it is advanced before each
      // value is set. A transform takes its distance without advancing.
      if (c.kind == MTToolKind::Pattern) tools->MainTool()->Advance();
      ASSERT_TRUE(tools->MainTool()->SetValue(c.values[i])) << i;
    }
    tools->FinishToolBasedOnModality(ToolModality::Modal);
    Settle();
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(Sketch().Entities().size(), c.entities);
    for (std::size_t e = 0; e < c.starts.size(); ++e) ExpectNear(Point(e, 0), c.starts[e], "entity " + std::to_string(e));
    // A copy keeps the kind and the size; a linear one its horizontal.
    for (std::size_t e = 2; e < c.entities; ++e) EXPECT_EQ(Sketch().Entities()[e].Kind, drawn.Entities()[e % 2].Kind);
    for (std::size_t e = 3; e < c.entities; e += 2) EXPECT_NEAR(Sketch().Entities()[e].Radius, 0.5, 1e-9);
    const auto horizontals = std::count_if(Sketch().Constraints().begin(), Sketch().Constraints().end(),
                                           [](const MTSketchConstraint& k) { return k.Kind == CKind::Horizontal; });
    // A linear copy stays horizontal and carries the constraint along: 6 entities are 3 lines, so
    // 3 constraints. Turned copies do not carry it, so a circular pattern has the original's
    // alone.
    EXPECT_EQ(horizontals, c.mode == static_cast<std::int32_t>(PatternMode::Circular) ? 1 : std::ssize(c.starts) / 2);
    Undo();
    EXPECT_TRUE(Sketch() == drawn);
  }
}

// An ellipse and a spline copy and move whole: every one of the spline's points, and the ellipse's
// other axis unchanged.
TEST_F(MTSketchToolsTest, EllipsesAndSplinesAreCopiedAndMovedWithAllTheirPoints) {
  const std::vector<gp_Pnt2d> through{{0, 3}, {2, 5}, {4, 3}, {6, 4}};
  // Compares the two curves with the drawn ones moved by a vector; a zero vector checks that a
  // pattern left the originals in place.
  const auto check = [&](std::int32_t ellipse, std::int32_t spline, const gp_Vec2d& by) {
    const auto axes = Sketch().AxesOf(Sketch().Entities()[ellipse]);
    ASSERT_TRUE(axes);
    ExpectNear(axes->centre, gp_Pnt2d(1, -2).Translated(by), "the ellipse's centre");
    // The axis end at (4, -2) gives a semi-axis of 3, so the other one, 1, is the minor. It is
    // held as a size and not as a point, and could be lost in a copy.
    EXPECT_NEAR(axes->minorRadius, 1, 1e-9);
    const auto& poles = Sketch().Entities()[spline].Poles;
    ASSERT_EQ(poles.size(), through.size());
    for (std::size_t k = 0; k < poles.size(); ++k)
      ExpectNear(Sketch().Points()[poles[k]], through[k].Translated(by), "spline point " + std::to_string(k));
  };
  for (const MTToolKind kind : {MTToolKind::Pattern, MTToolKind::Transform}) {
    SCOPED_TRACE(static_cast<int>(kind));
    SketchOnTop();
    Draw([&](MTSketch& s) {
      s.AddEllipse({1, -2}, {4, -2}, 1);
      s.AddSpline(through, true);
    });
    tools->BeginTool({kind, ToolModality::Modal, static_cast<std::int32_t>(PatternMode::Linear), true}, std::nullopt);
    Settle();
    Select({0, 1});
    tools->MainTool()->ChangeOptions().MoveDirection = {1, 0, 0};
    if (kind == MTToolKind::Pattern) {
      tools->MainTool()->Advance();
      ASSERT_TRUE(tools->MainTool()->SetValue(2));
      tools->MainTool()->Advance();
      ASSERT_TRUE(tools->MainTool()->SetValue(10));
    } else {
      ASSERT_TRUE(tools->MainTool()->SetValue(7));
    }
    tools->FinishToolBasedOnModality(ToolModality::Modal);
    Settle();
    EXPECT_TRUE(errors.empty()) << errors.front();
    if (kind == MTToolKind::Pattern) {
      ASSERT_EQ(Sketch().Entities().size(), 4u);
      check(0, 1, {0, 0});
      // The copies come after both originals, in the same order: the ellipse is entity 2 and the
      // spline entity 3.
      check(2, 3, {10, 0});
    } else {
      ASSERT_EQ(Sketch().Entities().size(), 2u);
      check(0, 1, {7, 0});
    }
  }
}

// Bad input changes nothing and says why.
TEST_F(MTSketchToolsTest, TheSketchToolsRefuseBadInputWithTheirKeys) {
  const std::int32_t linear = static_cast<std::int32_t>(PatternMode::Linear);
  struct Case {
    const char* name;
    bool sketching;
    MTToolRequest request;
    std::vector<std::int32_t> picked;
    // One value for each phase; NAN fills a pattern's picking phase, which has none.
    std::vector<double> values;
    const char* key;
  };
  const Case cases[] = {
      {"no active sketch", false, {MTToolKind::Transform, ToolModality::Modal, 0, true}, {0}, {5}, MTSketchEditor::kInvalidPickKey},
      {"no sketch curve picked", true, {MTToolKind::Transform, ToolModality::Modal, 0, true}, {}, {5}, MTSketchEditor::kInvalidPickKey},
      {"a move by nothing", true, {MTToolKind::Transform, ToolModality::Modal, 0, true}, {0}, {0}, MTSketchEditor::kInvalidValueKey},
      {"an offset by nothing", true, {MTToolKind::Offset, ToolModality::Modal, 0, true}, {0}, {0}, MTSketchEditor::kInvalidValueKey},
      {"a pattern of one", true, {MTToolKind::Pattern, ToolModality::Modal, linear, true}, {0}, {NAN, 1, 10}, MTSketchEditor::kInvalidValueKey},
      {"a pattern spaced by nothing", true, {MTToolKind::Pattern, ToolModality::Modal, linear, true}, {0}, {NAN, 3, 0}, MTSketchEditor::kInvalidValueKey},
      {"symmetry without a line", true, {MTToolKind::Symmetry}, {2, 3}, {}, MTSketchEditor::kInvalidPickKey},
      {"symmetry of a circle alone", true, {MTToolKind::Symmetry}, {2, 0}, {}, MTSketchEditor::kInvalidPickKey},
      // The axis and a point of each line are locked where no mirror holds them.
      {"symmetry the solver cannot hold", true, {MTToolKind::Symmetry}, {1, 4, 0}, {}, MTSketchEditor::kUnsolvableKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.sketching) {
      sketches->StopSketching();
      errors.clear();
    } else {
      SketchOnTop();
      Draw([](MTSketch& s) {
        s.AddLine({0, -10}, {0, 10});
        s.AddLine({-5, 1}, {-2, 3});
        s.AddCircle({-4, 2}, 1);
        s.AddCircle({4, 2}, 1);
        s.AddLine({2, 1}, {5, 4});
        // Points 2 and 7 are (-5, 1) and (5, 4), the ends that pair as nearest. Mirrored in x = 0
        // they would need equal heights, but both are locked, at 1 and 4, so the last case has no
        // solution.
        for (std::int32_t locked : {0, 1, 2, 7}) s.AddConstraint({CKind::Fixed, {locked, -1}, {-1, -1}, 0});
      });
    }
    // Empty when nothing is being sketched, so the comparison at the end also shows that a refusal
    // starts no sketch.
    const std::optional<MTSketch> before = sketches->Sketch();
    // Left empty until the callback runs, so the check below tells a reported failure from a
    // callback that never came.
    std::optional<bool> stored;
    MTToolCommit commit{c.request, {{}}, c.values, {}, 0};
    for (std::int32_t e : c.picked) commit.Picks[0].push_back(Edge(e));
    // True means that the editor took the request on, not that it succeeded; the outcome arrives
    // through the callback.
    EXPECT_TRUE(sketches->ApplyTool(commit, [&](bool done) { stored = done; }));
    Settle();
    EXPECT_EQ(stored, false);
    ASSERT_EQ(errors.size(), 1u);
    // rfind from position 0 tests that the message begins with the localized text, leaving room
    // for details after it.
    EXPECT_EQ(errors[0].rfind(Localization::LocalizedString(c.key), 0), 0u) << errors[0];
    EXPECT_TRUE(sketches->Sketch() == before);
  }
  // The tools' other forms are not the sketch's.
  EXPECT_FALSE(sketches->ApplyTool({{MTToolKind::Transform, ToolModality::Modal, 0, false}, {}, {}, {}, 0}, [](bool) {}));
}

}  // namespace
}  // namespace Korvane::Testing
