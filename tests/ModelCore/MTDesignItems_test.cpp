#include "ModelCore/MTDesignItems.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <BRepGProp.hxx>
#include <Geom_Plane.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <BRep_Builder.hxx>
#include <TDataStd_Name.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include "ModelCore/MTSelection.h"
#include "TestSupport/CadFixtures.h"
#include "TestSupport/SampleParts.h"

namespace ModelCore {
namespace {

std::string Describe(const MTDesignItemRecord& r) {
  return r.Name + (r.IsHidden ? " hidden" : "") + (r.HasFaults ? " faults" : "") + (r.IsMesh ? " mesh" : "");
}

std::vector<std::string> Describe(const std::vector<MTDesignItemRecord>& records) {
  std::vector<std::string> texts;
  for (const auto& r : records) texts.push_back(Describe(r));
  return texts;
}

TEST(MTDesignItems, EachBodyIsAnItemNamedHiddenAndCheckedFromTheDocument) {
  EXPECT_EQ(Describe(ItemsOfDocument(CadFixtures::MakeAssembly())),
            (std::vector<std::string>{"Assembly 1", "Assembly 2", "Assembly 3", "Assembly 4"}));

  Handle(TDocStd_Document) doc = CadFixtures::MakeTwoRoots();
  Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
  TDF_LabelSequence roots;
  shapes->GetFreeShapes(roots);
  XCAFDoc_DocumentTool::ColorTool(doc->Main())->SetVisibility(roots.Value(2), false);
  // A solid of one face: not closed, so it fails the shape check (the document names it by its kind).
  TopoDS_Shell shell;
  BRep_Builder builder;
  builder.MakeShell(shell);
  builder.Add(shell, TopExp_Explorer(BRepPrimAPI_MakeBox(5.0, 5.0, 5.0).Shape(), TopAbs_FACE).Current());
  TopoDS_Solid broken;
  builder.MakeSolid(broken);
  builder.Add(broken, shell);
  shapes->AddShape(broken, false);
  // Faces alone, as a mesh import brings them.
  shapes->AddShape(TopExp_Explorer(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape(), TopAbs_FACE).Current(), false);

  const auto records = ItemsOfDocument(doc);
  EXPECT_EQ(Describe(records), (std::vector<std::string>{"Left", "Right hidden", "SOLID faults", "FACE mesh"}));
  EXPECT_EQ(records[0].BodyId.substr(records[0].BodyId.size() - 2), "/0");
  EXPECT_TRUE(ItemsOfDocument(Handle(TDocStd_Document)()).empty());
}

// How many of the shape's edges lack their curve on a planar face they bound.
int CurvesMissingOnPlanes(const TopoDS_Shape& shape) {
  int missing = 0;
  for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next()) {
    const TopoDS_Face& f = TopoDS::Face(face.Current());
    if (!BRep_Tool::Surface(f)->IsKind(STANDARD_TYPE(Geom_Plane))) continue;
    for (TopExp_Explorer edge(f, TopAbs_EDGE); edge.More(); edge.Next()) {
      double first = 0, last = 0;
      Standard_Boolean stored = Standard_False;
      BRep_Tool::CurveOnSurface(TopoDS::Edge(edge.Current()), f, first, last, &stored);
      missing += !stored;
    }
  }
  return missing;
}

TEST(MTDesignItems, ACheckedBodyKeepsItsCurvesOnPlanesAndItsGeometry) {
  // A drilled block, as a Boolean leaves it: its plane faces' edges have no stored curves on them.
  const TopoDS_Shape grid = Korvane::Testing::MakeBlockGrid(10);  // held: the iterator does not hold it
  const TopoDS_Shape block = TopoDS_Iterator(grid).Value();
  ASSERT_GT(CurvesMissingOnPlanes(block), 0);
  GProp_GProps before;
  BRepGProp::VolumeProperties(block, before);
  Handle(TDocStd_Document) doc = CadFixtures::MakeTwoRoots();
  XCAFDoc_DocumentTool::ShapeTool(doc->Main())->AddShape(block, false);

  MTBodyChecks checks;
  const auto records = BodyItemsOfDocument(doc, &checks);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_FALSE(records[2].HasFaults);
  EXPECT_EQ(CurvesMissingOnPlanes(block), 0);
  GProp_GProps after;
  BRepGProp::VolumeProperties(block, after);
  EXPECT_NEAR(after.Mass(), before.Mass(), 1e-9 * before.Mass());
  EXPECT_FALSE(BodyItemsOfDocument(doc, &checks)[2].HasFaults);
}

TEST(MTDesignItems, ItemsLastAndFollowTheSelection) {
  const auto records = ItemsOfDocument(CadFixtures::MakeTwoRoots());
  MTSelection selection;
  MTDesignItems items;
  EXPECT_TRUE(items.SetRecords(records, selection));
  const auto first = items.Items({});
  ASSERT_EQ(first.size(), 2u);
  EXPECT_FALSE(items.SetRecords(records, selection)) << "nothing new";
  EXPECT_EQ(items.Items({})[0], first[0]) << "the same body keeps its item";
  EXPECT_TRUE(items.Items({ItemTypeFilter::Images}).empty());

  selection.Select({{records[1].BodyId, MTBodyPartKind::Face, 2}});
  EXPECT_TRUE(items.UpdateSelection(selection));
  EXPECT_EQ(first[1]->SelectionType(), ItemSelectionType::SemiSelected);
  items.Select({first[0]}, selection, true, false);
  items.UpdateSelection(selection);
  EXPECT_EQ(first[0]->SelectionType(), ItemSelectionType::Selected);
  EXPECT_EQ(first[1]->SelectionType(), ItemSelectionType::None);
  EXPECT_EQ(items.SelectedItems(), MTItems{first[0]});
  items.Select({}, selection, true, false);
  EXPECT_TRUE(selection.IsEmpty());
}

// A folder holding "a" and "b", and "c" outside it.
std::vector<MTDesignItemRecord> FolderOfTwoAndOneLoose() {
  return {
      {.BodyId = "folder:1", .Name = "F", .Type = MTItemType::Folder, .FolderID = 1},
      {.BodyId = "a", .Name = "a", .ParentFolderID = 1},
      {.BodyId = "b", .Name = "b", .ParentFolderID = 1},
      {.BodyId = "c", .Name = "c"},
  };
}

// A refresh passes over an item whose revision it saw: the revision moves with every change of
// what the item answers (its record, its selection, its place) and with nothing else.
TEST(MTDesignItems, AnItemsRevisionMovesWithWhatItAnswers) {
  const std::vector<MTDesignItemRecord> design = FolderOfTwoAndOneLoose();
  struct Case {
    const char* change;
    std::function<void(std::vector<MTDesignItemRecord>&, MTSelection&)> apply;
    std::vector<std::string> moved;  // the items whose revision moved
  };
  const std::vector<Case> cases = {
      {"nothing", [](auto&, auto&) {}, {}},
      {"a renamed", [](auto& r, auto&) { r[1].Name = "a2"; }, {"a"}},
      {"c hidden", [](auto& r, auto&) { r[3].IsHidden = true; }, {"c"}},
      {"b picked: its folder part picked", [](auto&, auto& s) { s.Select({{"b", MTBodyPartKind::Body, 0}}); }, {"F", "b"}},
      {"b before a", [](auto& r, auto&) { std::swap(r[1], r[2]); }, {"a", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    MTDesignItems items;
    MTSelection selection;
    items.SetRecords(design, selection);
    auto revisions = [&] {
      std::map<std::string, std::uint64_t> revision;  // by key
      for (const auto& item : items.Items({})) revision[std::static_pointer_cast<MTTreeItem>(item)->BodyId()] = item->Revision();
      return revision;
    };
    const auto before = revisions();
    auto records = design;
    c.apply(records, selection);
    items.SetRecords(records, selection);
    const auto after = revisions();
    std::vector<std::string> moved;
    for (const auto& record : design) {
      EXPECT_NE(after.at(record.BodyId), 0u);
      if (after.at(record.BodyId) != before.at(record.BodyId)) moved.push_back(record.Name);
    }
    EXPECT_EQ(moved, c.moved);
  }
}

// The tools act on an item only while the design holds it: wherever a refresh moved it, and not
// once it left, also when another item has its place now.
TEST(MTDesignItems, CurrentIsAnItemTheDesignStillHolds) {
  const std::vector<MTDesignItemRecord> design = FolderOfTwoAndOneLoose();
  struct Case {
    const char* change;
    std::function<void(std::vector<MTDesignItemRecord>&)> apply;
    std::vector<std::string> current;  // the first design's items still current
  };
  const std::vector<Case> cases = {
      {"nothing", [](auto&) {}, {"F", "a", "b", "c"}},
      {"a renamed", [](auto& r) { r[1].Name = "a2"; }, {"F", "a2", "b", "c"}},
      {"b before a", [](auto& r) { std::swap(r[1], r[2]); }, {"F", "a", "b", "c"}},
      {"c into the folder", [](auto& r) { r[3].ParentFolderID = 1; }, {"F", "a", "b", "c"}},
      {"a deleted: b takes its place", [](auto& r) { r.erase(r.begin() + 1); }, {"F", "b", "c"}},
      {"b deleted: the last of its folder", [](auto& r) { r.erase(r.begin() + 2); }, {"F", "a", "c"}},
      {"a made a picture: a new item", [](auto& r) { r[1].Type = MTItemType::Image; }, {"F", "b", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    MTDesignItems items;
    MTSelection selection;
    items.SetRecords(design, selection);
    const auto first = items.Items({});
    auto records = design;
    c.apply(records);
    items.SetRecords(records, selection);
    std::vector<std::string> current;
    for (const auto& item : first)
      if (const auto found = items.Current(item)) {
        EXPECT_EQ(found, item);
        current.push_back(found->Name());
      }
    EXPECT_EQ(current, c.current);
  }
  // An item of another design with the same key and place is not this design's.
  MTDesignItems items;
  MTSelection selection;
  items.SetRecords(design, selection);
  MTDesignItems other;
  other.SetRecords(design, selection);
  EXPECT_EQ(items.Current(other.Items({})[1]), nullptr);
  EXPECT_EQ(items.Current(nullptr), nullptr);
}

}  // namespace
}  // namespace ModelCore
