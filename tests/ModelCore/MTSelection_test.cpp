/*
 * Checks how selected parts are named, kept through changes of a body and reported to listeners.
 * ShapeOfPart and PartOfShape translate between shapes and parts, and FollowChanges carries parts
 * over from a body's old shape to its new one, by history where there is one. The later tests use
 * plain part values without geometry: the selection, the editor that holds one and the area
 * selection are driven step by step while handlers count or record what is raised.
 */
#include "ModelCore/MTSelectionHistory.h"

#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <gtest/gtest.h>

#include <functional>

#include "ModelCore/MTAreaSelection.h"
#include "ModelCore/MTModelEditor.h"

namespace ModelCore {
namespace {

using Kind = MTBodyPartKind;

// The surface's centre of mass tells the cube's faces apart by height: the top lies at z = 10, the
// bottom at 0, the sides at 5.
gp_Pnt CentreOf(const TopoDS_Shape& face) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(face, props);
  return props.CentreOfMass();
}

// The index of the first part of `kind` of `body` that `test` accepts; 0 when none.
int IndexWhere(const TopoDS_Shape& body, TopAbs_ShapeEnum kind, const std::function<bool(const TopoDS_Shape&)>& test) {
  // The map numbers each distinct shape once, from 1. The tests use these numbers directly as part
  // indices, so both numberings must agree.
  TopTools_IndexedMapOfShape map;
  TopExp::MapShapes(body, kind, map);
  for (int i = 1; i <= map.Extent(); ++i)
    if (test(map(i))) return i;
  return 0;
}

// The centre comes out of an integration, so it is compared with a tolerance.
bool IsFaceAtZ(const TopoDS_Shape& face, double z) { return std::abs(CentreOf(face).Z() - z) < 1e-6; }

// A 10 mm cube with the edge along x at y = 0, z = 10 rounded by 2 mm.
struct FilletedBox {
  TopoDS_Shape before = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
  TopoDS_Shape edge;
  TopoDS_Shape after;
  Handle(BRepTools_History) history;

  FilletedBox() {
    const int edgeIndex = IndexWhere(before, TopAbs_EDGE, [](const TopoDS_Shape& e) {
      const gp_Pnt a = BRep_Tool::Pnt(TopExp::FirstVertex(TopoDS::Edge(e)));
      const gp_Pnt b = BRep_Tool::Pnt(TopExp::LastVertex(TopoDS::Edge(e)));
      // Both ends at y = 0 and z = 10 leave just the one edge along x that is to be rounded.
      return a.Y() == 0 && b.Y() == 0 && a.Z() == 10 && b.Z() == 10;
    });
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(before, TopAbs_EDGE, edges);
    edge = edges(edgeIndex);
    // The fillet works on the very shape kept in before, since the history finds results by shape
    // identity and not by equal geometry.
    BRepFilletAPI_MakeFillet fillet(before);
    fillet.Add(2.0, TopoDS::Edge(edge));
    fillet.Build();
    after = fillet.Shape();
    TopTools_ListOfShape arguments;
    arguments.Append(before);
    // Comes after Build(), as it asks the finished fillet what became of the argument's parts.
    history = new BRepTools_History(arguments, fillet);
  }
};

TEST(MTSelectionFollow, PartsFollowWhatTheChangeMadeOfThem) {
  const FilletedBox box;
  const int top = IndexWhere(box.before, TopAbs_FACE, [](const TopoDS_Shape& f) { return IsFaceAtZ(f, 10); });
  const int bottom = IndexWhere(box.before, TopAbs_FACE, [](const TopoDS_Shape& f) { return IsFaceAtZ(f, 0); });
  const int edge = PartOfShape("a", box.before, box.edge)->Index;
  // Each change gives the old id and shape, then the new ones. The empty new id stands for a body
  // that no longer exists.
  const std::vector<MTBodyChange> changes{{"a", box.before, "a", box.after, box.history},
                                          {"gone", box.before, "", {}, nullptr}};

  const std::vector<MTSelectedPart> followed = FollowChanges(
      {{"a", Kind::Face, top}, {"a", Kind::Face, bottom}, {"a", Kind::Edge, edge}, {"a", Kind::Body, 0},
       {"other", Kind::Edge, 3}, {"gone", Kind::Face, 1}, {"a", Kind::Face, 99}},
      changes);

  // Seven parts go in and five come out: the face of "gone" and face 99 drop, the others keep
  // their order.
  ASSERT_EQ(followed.size(), 5u);
  // The top face was trimmed by the round, the bottom one kept: each is found again in the result.
  EXPECT_EQ(followed[0].Kind, Kind::Face);
  EXPECT_TRUE(IsFaceAtZ(ShapeOfPart(box.after, followed[0]), 10));
  EXPECT_TRUE(IsFaceAtZ(ShapeOfPart(box.after, followed[1]), 0));
  // The rounded edge is gone; the round it made takes its place.
  EXPECT_EQ(followed[2].Kind, Kind::Face);
  const gp_Pnt round = CentreOf(ShapeOfPart(box.after, followed[2]));
  // The round's axis lies at y = 2, z = 8, and the centre of a quarter arc is 2r/π = 1.27 from it
  // in each direction, so it sits near y = 0.73, z = 9.27.
  EXPECT_GT(round.Z(), 8.0);
  EXPECT_LT(round.Y(), 2.0);
  EXPECT_EQ(followed[3], (MTSelectedPart{"a", Kind::Body, 0}));
  // Other bodies' parts stay; a body that went, or a part the body never had, drops.
  EXPECT_EQ(followed[4], (MTSelectedPart{"other", Kind::Edge, 3}));
}

TEST(MTSelectionFollow, WithoutHistoryAPartStaysWhereTheResultKeepsItsShape) {
  const FilletedBox box;
  const int bottom = IndexWhere(box.before, TopAbs_FACE, [](const TopoDS_Shape& f) { return IsFaceAtZ(f, 0); });
  // The same body under a new id keeps its parts; a result that shares no shape with it keeps none.
  EXPECT_EQ(FollowChanges({{"a", Kind::Face, bottom}}, {{"a", box.before, "b", box.before, nullptr}}),
            (std::vector<MTSelectedPart>{{"b", Kind::Face, bottom}}));
  // A separate 1 mm box has faces of its own, so without a history nothing ties the old bottom to
  // it.
  EXPECT_TRUE(FollowChanges({{"a", Kind::Face, bottom}}, {{"a", box.before, "a", BRepPrimAPI_MakeBox(1, 1, 1).Shape(), nullptr}})
                  .empty());
}

TEST(MTSelectionParts, ShapeAndPartNameEachOther) {
  const TopoDS_Shape body = BRepPrimAPI_MakeBox(1, 2, 3).Shape();
  struct Row {
    Kind kind;
    TopAbs_ShapeEnum type;
    int count;
  };
  for (const Row& row : {Row{Kind::Vertex, TopAbs_VERTEX, 8}, Row{Kind::Edge, TopAbs_EDGE, 12}, Row{Kind::Face, TopAbs_FACE, 6}}) {
    SCOPED_TRACE(static_cast<int>(row.kind));
    for (int index = 1; index <= row.count; ++index) {
      const TopoDS_Shape shape = ShapeOfPart(body, {"b", row.kind, index});
      ASSERT_FALSE(shape.IsNull());
      EXPECT_EQ(shape.ShapeType(), row.type);
      EXPECT_EQ(PartOfShape("b", body, shape), (MTSelectedPart{"b", row.kind, index}));
    }
    // Indices run from 1 to the count; one past the end and 0 both give a null shape.
    EXPECT_TRUE(ShapeOfPart(body, {"b", row.kind, row.count + 1}).IsNull());
    EXPECT_TRUE(ShapeOfPart(body, {"b", row.kind, 0}).IsNull());
  }
  EXPECT_TRUE(ShapeOfPart(body, {"b", Kind::Body, 0}).IsSame(body));
  EXPECT_EQ(PartOfShape("b", body, body), (MTSelectedPart{"b", Kind::Body, 0}));
  EXPECT_EQ(PartOfShape("b", body, BRepPrimAPI_MakeBox(1, 1, 1).Shape()), std::nullopt);
}

TEST(MTSelection, RaisesChangedOnceForEachChangeOnly) {
  const MTSelectedPart a{"x", Kind::Face, 1}, b{"x", Kind::Edge, 2};
  const MTSelectedPart c{"x", Kind::Vertex, 3}, d{"x", Kind::Vertex, 4}, e{"x", Kind::Vertex, 5};
  // As while a tool's phase picks two vertices.
  const auto picksTwoVertices = [](MTSelection& s) {
    s.SetSelectableKinds({Kind::Vertex});
    // Two picked vertices are kept at most; a third pushes out the oldest of them, while the face
    // a stays.
    s.SetClickKeeps(2);
  };
  struct Row {
    const char* name;
    std::function<void(MTSelection&)> act;
    std::vector<MTSelectedPart> parts;
    int raised;
  };
  const std::vector<Row> rows{
      {"select drops repeats", [&](MTSelection& s) { s.Select({a, b, a}); }, {a, b}, 1},
      {"select the same", [&](MTSelection& s) { s.Select({a}); }, {a}, 0},
      {"add new and old", [&](MTSelection& s) { s.Add({b, a}); }, {a, b}, 1},
      {"add nothing new", [&](MTSelection& s) { s.Add({a}); }, {a}, 0},
      {"toggle off", [&](MTSelection& s) { s.Toggle(a); }, {}, 1},
      {"toggle on", [&](MTSelection& s) { s.Toggle(b); }, {a, b}, 1},
      {"clear", [&](MTSelection& s) { s.Clear(); }, {}, 1},
      {"a click replaces", [&](MTSelection& s) { s.Click(b); }, {b}, 1},
      {"a click on the only part", [&](MTSelection& s) { s.Click(a); }, {a}, 0},
      {"clicks add while a phase picks several",
       [&](MTSelection& s) {
         picksTwoVertices(s);
         s.Click(c);
         s.Click(d);
       },
       {a, c, d}, 2},
      {"beyond that many the oldest picked kind goes, other kinds stay",
       [&](MTSelection& s) {
         picksTwoVertices(s);
         s.Click(c);
         s.Click(d);
         // The parts run {a, c}, {a, c, d}, then {a, d, e}; the second click on e changes nothing,
         // so Changed is raised three times.
         s.Click(e);
         s.Click(e);
       },
       {a, d, e}, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MTSelection selection;
    // Every row starts from a alone. This comes before the handler is added, so raised counts only
    // what the row's act does.
    selection.Select({a});
    int raised = 0;
    selection.Changed.Add([&] { ++raised; });
    row.act(selection);
    EXPECT_EQ(selection.Parts(), row.parts);
    EXPECT_EQ(raised, row.raised);
  }
  MTSelection empty;
  int kindsRaised = 0;
  empty.SelectableKindsChanged.Add([&] { ++kindsRaised; });
  EXPECT_EQ(empty.SelectableKinds(), MTSelection::DefaultSelectableKinds());
  empty.SetSelectableKinds({Kind::Edge});
  // Setting the same kinds again raises nothing, hence the count of 1 below.
  empty.SetSelectableKinds({Kind::Edge});
  EXPECT_EQ(empty.SelectableKinds(), std::vector<Kind>{Kind::Edge});
  EXPECT_EQ(kindsRaised, 1);
  int raised = 0;
  empty.Changed.Add([&] { ++raised; });
  empty.Clear();
  EXPECT_EQ(raised, 0);
}

TEST(MTSelection, HandsOutOneNumberPerPart) {
  MTSelection selection;
  // Both parts carry index 4 on the same body, so only the kind tells them apart.
  const MTSelectedPart face{"x", Kind::Face, 4}, edge{"x", Kind::Edge, 4};
  const MTBodyPartID faceId = selection.IdOf(face), edgeId = selection.IdOf(edge);
  EXPECT_NE(faceId, edgeId);
  EXPECT_EQ(selection.IdOf(face), faceId);
  EXPECT_EQ(faceId.Kind(), Kind::Face);
  EXPECT_EQ(selection.PartOf(faceId), face);
  EXPECT_EQ(selection.PartOf(edgeId), edge);
  // A number is good only together with its kind: the face's number under the edge kind finds no
  // part, and neither do the two ids below, which weren't handed out.
  EXPECT_EQ(selection.PartOf({faceId.value, static_cast<std::uint32_t>(Kind::Edge)}), std::nullopt);
  EXPECT_EQ(selection.PartOf({0, 0}), std::nullopt);
  EXPECT_EQ(selection.PartOf({99, 4}), std::nullopt);
}

TEST(MTSelection, TheEditorReportsWhetherItHoldsASelection) {
  MTModelEditor editor;
  std::vector<bool> reported;
  editor.HasSelectionChanged.Add([&](bool has, bool bodyParts, bool annotations) {
    reported.push_back(has);
    EXPECT_TRUE(bodyParts);
    EXPECT_FALSE(annotations);
  });
  editor.GetSelection()->Select({{"x", Kind::Face, 1}});
  // Adds what is already held, so nothing is reported between the true and the false.
  editor.GetSelection()->Add({{"x", Kind::Face, 1}});
  editor.GetSelection()->Clear();
  EXPECT_EQ(reported, (std::vector<bool>{true, false}));
}

TEST(MTAreaSelection, RaisesItsStateFromBeginToEnd) {
  MTAreaSelection area;
  std::vector<std::optional<MTAreaSelectionHandlerState>> states;
  area.StateChanged.Add([&](const std::optional<MTAreaSelectionHandlerState>& state) { states.push_back(state); });
  area.SetFilter(AreaSelectionFilter::Faces);   // between drags: kept, not raised
  area.SetLogic(AreaSelectionLogic::Crossing);  // no drag: nothing
  area.Begin(AreaSelectionInputDevice::Pen);
  // The drag starts Undecided in spite of the Crossing set before it, so this call is a change;
  // the repeat after it isn't.
  area.SetLogic(AreaSelectionLogic::Crossing);
  area.SetLogic(AreaSelectionLogic::Crossing);
  area.SetFilter(AreaSelectionFilter::LAST);  // not offered: ignored
  area.SetFilter(AreaSelectionFilter::Edges);
  area.End();
  area.End();

  using Filter = AreaSelectionFilter;
  const std::vector<Filter> offered{Filter::AllItems, Filter::Bodies, Filter::Faces, Filter::Edges, Filter::SketchEdges,
                                    Filter::Points, Filter::Constraints};
  using Device = AreaSelectionInputDevice;
  using Logic = AreaSelectionLogic;
  // Nine calls raise four states; the nullopt comes from the first End, and the second adds
  // nothing.
  const std::vector<std::optional<MTAreaSelectionHandlerState>> expected{
      MTAreaSelectionHandlerState{offered, Filter::Faces, Device::Pen, Logic::Undecided},
      MTAreaSelectionHandlerState{offered, Filter::Faces, Device::Pen, Logic::Crossing},
      MTAreaSelectionHandlerState{offered, Filter::Edges, Device::Pen, Logic::Crossing},
      std::nullopt,
  };
  EXPECT_EQ(states, expected);
  // The filter chosen during the drag is still active after it ended.
  EXPECT_EQ(area.ActiveFilter(), Filter::Edges);
}

}  // namespace
}  // namespace ModelCore
