/*
 * Checks the measuring of selected parts, from plain text formatting up to the editor's answers
 * over an opened design. The fixture subscribes to SelectionInfoUpdated and collects the infos in
 * a list; a test selects parts, lets the editor settle, then compares the last info's summary and
 * items. Tests that count answers clear the list first, so that earlier ones don't count. Expected
 * texts use a point as decimal separator, which the fixture sets and puts back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ModelCore/MTSelectionMeasurements.h"
#include "ModelCore/NumberFormatter.h"
#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS.hxx>
#include "tests/ModelCore/ToolResultsTest.h"

namespace Korvane::Testing {
namespace {

using Type = MeasurementResultType;

// The type's number is the index into the table, so the names must stand in the order of the enum;
// a type added in the middle shifts those after it.
const char* NameOf(Type type) {
  static constexpr const char* kNames[] = {"Angle",          "PerpendicularAngle", "Length",     "ParallelDistance",
                                           "MinDistance",    "MaxDistance",        "CenterDistance", "Radius",
                                           "Diameter",       "Area",               "SurfaceArea", "Volume",
                                           "TwoPointDistance", "ThreePointAngle",  "Count"};
  return kNames[static_cast<int>(type)];
}

// A raised 2 or 3 at the end is split off as a plain digit; the degree sign stays in the base, and
// an empty text gives two empty parts.
TEST(MTUnitStringHelperTest, SplitsTheRaisedDimension) {
  struct Row {
    const char* value;
    MTUnitString split;
  };
  const std::vector<Row> rows = {
      {"12.5 mm\u00B2", {"12.5 mm", "2"}},
      {"1000 mm\u00B3", {"1000 mm", "3"}},
      {"10 mm", {"10 mm", ""}},
      {"90\u00B0", {"90\u00B0", ""}},
      {"", {"", ""}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(MTUnitStringHelper::GetUnitTextSplitToBaseAndDimension(row.value), row.split);
  }
}

TEST(MTSelectionMeasurementsTest, ValuesAreWrittenInTheUnit) {
  struct Row {
    MTMeasuredValue value;
    Unit unit;
    const char* text;
  };
  // The third number is the dimension, and the unit's factor counts once for each: 100 mm² is 100
  // / 10² = 1 cm², and 1000 mm³ is 1000 / 10³ = 1 cm³.
  const std::vector<Row> rows = {
      {{Type::Area, 12.5, 2}, Unit::Millimeter, "12.5 mm\u00B2"},
      {{Type::Area, 100, 2}, Unit::Centimeter, "1 cm\u00B2"},
      {{Type::Volume, 1000, 3}, Unit::Centimeter, "1 cm\u00B3"},
      {{Type::Length, 25.4, 1}, Unit::Inch, "1 in"},
      {{Type::Length, 10, 1}, Unit::Meter, "0.01 m"},
      {{Type::Area, 100, 2}, Unit::Meter, "0.0001 m\u00B2"},
      {{Type::Length, 1.0 / 3, 1}, Unit::Millimeter, "0.333 mm"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(FormatMeasuredValue(row.value, row.unit), row.text);
  }
  // The separator is shared state, so it is put back to nullopt after the check.
  NumberFormatter::SetDecimalSeparatorForTesting(",");
  EXPECT_EQ(FormatMeasuredValue({Type::Length, 12.5, 1}, Unit::Millimeter), "12,5 mm");
  NumberFormatter::SetDecimalSeparatorForTesting(std::nullopt);
}

// The model editor tells what is selected and what it measures, over a real design.
class SelectionInfoTest : public ToolResultsTest {
protected:
  void SetUp() override {
    ToolResultsTest::SetUp();
    NumberFormatter::SetDecimalSeparatorForTesting(".");
    _heard = controller->GetModelEditor()->SelectionInfoUpdated.Subscribe(
        [this](std::shared_ptr<IMTSelectionMeasurementInfo> info) { infos.push_back(std::move(info)); });
  }
  void TearDown() override {
    // The handler captures this and writes to infos, so it is dropped before the base class tears
    // down.
    _heard.Reset();
    NumberFormatter::SetDecimalSeparatorForTesting(std::nullopt);
    ToolResultsTest::TearDown();
  }

  // Anything but a face or an edge becomes a vertex, so a whole body can't go through here; the
  // tests write such a part out with index 0.
  static MTSelectedPart Part(const MTShapePick& pick) {
    const MTBodyPartKind kind = pick.kind == TopAbs_FACE   ? MTBodyPartKind::Face
                                : pick.kind == TopAbs_EDGE ? MTBodyPartKind::Edge
                                                           : MTBodyPartKind::Vertex;
    return {pick.body, kind, pick.index};
  }
  void Select(std::vector<MTSelectedPart> parts) {
    controller->GetModelEditor()->GetSelection()->Select(std::move(parts));
    // The answer comes later than the selection, so infos is read only after this.
    Settle();
  }
  // "Area 100 mm²" for each item of the last info.
  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    for (const auto& item : infos.back()->SelectionInfoItems())
      items.push_back(std::string(NameOf(item->Type())) + " " + item->ValueString());
    return items;
  }

  std::vector<std::shared_ptr<IMTSelectionMeasurementInfo>> infos;

private:
  Korvane::Subscription _heard;
};

TEST_F(SelectionInfoTest, EachSelectionIsCountedAndMeasured) {
  Open(Fixture::SinglePart);  // a 10 mm cube from the origin
  const MTSelectedPart top = Part(BoxTop(state));
  const MTSelectedPart bottom = Part(PickAt(state, 0, TopAbs_FACE, gp_Pnt(5, 5, 0)));
  const MTSelectedPart edge = Part(BoxEdge(state));
  TopTools_IndexedMapOfShape vertices;
  TopExp::MapShapes(state.bodies[0], TopAbs_VERTEX, vertices);
  // Which two corners get the numbers 1 and 2 depends on the map's order, so their distance is
  // computed and not written down as 10.
  const double apart = BRep_Tool::Pnt(TopoDS::Vertex(vertices(1))).Distance(BRep_Tool::Pnt(TopoDS::Vertex(vertices(2))));
  struct Row {
    const char* name;
    std::vector<MTSelectedPart> parts;
    std::string summary;
    std::vector<std::string> items;
  };
  const std::vector<Row> rows = {
      {"Face", {top}, "1 face", {"Area 100 mm\u00B2"}},
      {"Edge", {edge}, "1 edge", {"Length 10 mm"}},
      {"Body", {{state.ids[0], MTBodyPartKind::Body, 0}}, "1 body", {"Volume 1000 mm\u00B3", "SurfaceArea 600 mm\u00B2"}},
      {"OppositeFaces", {top, bottom}, "2 faces", {"ParallelDistance 10 mm"}},
      {"TwoVertices",
       {{state.ids[0], MTBodyPartKind::Vertex, 1}, {state.ids[0], MTBodyPartKind::Vertex, 2}},
       "2 vertices",
       {"TwoPointDistance " + FormatMeasuredValue({Type::TwoPointDistance, apart, 1}, Unit::Millimeter)}},
      {"FaceAndEdge", {top, edge}, "1 face, 1 edge", {}},
      {"ThreeFaces", {top, bottom, Part(PickAt(state, 0, TopAbs_FACE, gp_Pnt(0, 5, 5)))}, "3 faces", {}},
      {"PartNotInTheDesign", {{state.ids[0], MTBodyPartKind::Face, 99}}, "1 face", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Cleared for each row, so the size check proves one answer per selection. That holds even for
    // face 99, which the cube doesn't have: it is counted in the summary but gives no items.
    infos.clear();
    Select(row.parts);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos.back()->SelectionString(), row.summary);
    EXPECT_EQ(Items(), row.items);
  }

  // Nothing selected is told once, with no summary.
  infos.clear();
  Select({});
  Select({});
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos.back()->SelectionString(), "");
  EXPECT_TRUE(infos.back()->SelectionInfoItems().empty());
}

TEST_F(SelectionInfoTest, OnlyTheLatestSelectionIsToldAndItsTextsFollowTheUnit) {
  Open(Fixture::SinglePart);
  infos.clear();
  // The face's answer comes after the edge was picked: it is dropped.
  controller->GetModelEditor()->GetSelection()->Select({Part(BoxTop(state))});
  Select({Part(BoxEdge(state))});
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos.back()->SelectionString(), "1 edge");

  Select({Part(BoxTop(state))});
  EXPECT_EQ(Items(), std::vector<std::string>{"Area 100 mm\u00B2"});
  // No new selection is made here: the unit change alone must bring the last info's text from 100
  // mm² to 1 cm².
  controller->GetModelEditor()->SetWorkspaceUnit(Unit::Centimeter);
  Settle();
  EXPECT_EQ(Items(), std::vector<std::string>{"Area 1 cm\u00B2"});
}

// A change of the design measures the selected parts again, even where the selection names the
// same parts as before.
TEST_F(SelectionInfoTest, AChangeOfTheDesignMeasuresAgain) {
  Open(Fixture::SinglePart);
  // This side face at x = 10 borders the top. Moving the top out by 5 makes it 10 by 15, so its
  // area goes from 100 to 150 while the test leaves the selection alone.
  Select({Part(PickAt(state, 0, TopAbs_FACE, gp_Pnt(10, 5, 5)))});
  EXPECT_EQ(Items(), std::vector<std::string>{"Area 100 mm\u00B2"});
  ASSERT_EQ(Confirm(MTFaceMoveInput{MTFaceMoveKind::Offset, {BoxTop(state)}, 5}).status, MTOperationStatus::Done);
  EXPECT_EQ(infos.back()->SelectionString(), "1 face");
  EXPECT_EQ(Items(), std::vector<std::string>{"Area 150 mm\u00B2"});
}

TEST_F(SelectionInfoTest, ARoundFaceGivesItsRadius) {
  fs::create_directories(Folder());
  const auto doc = CadFixtures::MakeRoundPart();
  ASSERT_TRUE(MTDesignDocument::Write(File(), doc, MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(ProjectMode::Stable)));
  CadFixtures::Close(doc);
  Reopen();
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(state.bodies.at(0), TopAbs_FACE, faces);
  int round = 0;
  // Keeps the last cylindrical face found; 0 means none, as map indices start at 1.
  for (int i = 1; i <= faces.Extent(); ++i)
    if (BRepAdaptor_Surface(TopoDS::Face(faces(i))).GetType() == GeomAbs_Cylinder) round = i;
  ASSERT_GT(round, 0);
  // Read from the geometry, so the test doesn't depend on the size the round part is made with.
  const double radius = BRepAdaptor_Surface(TopoDS::Face(faces(round))).Cylinder().Radius();
  Select({{state.ids[0], MTBodyPartKind::Face, round}});
  const auto items = infos.back()->SelectionInfoItems();
  // An assertion that stops the test, because items[1] and items[2] are read next.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1]->Type(), Type::Radius);
  EXPECT_EQ(items[1]->ValueString(), FormatMeasuredValue({Type::Radius, radius, 1}, Unit::Millimeter));
  EXPECT_EQ(items[2]->Type(), Type::Diameter);
  EXPECT_EQ(items[2]->ValueString(), FormatMeasuredValue({Type::Diameter, 2 * radius, 1}, Unit::Millimeter));
}

}  // namespace
}  // namespace Korvane::Testing
