// The design's item store read and written on a document: what a damaged file brings, the
// filters and the selection of folders.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <TCollection_AsciiString.hxx>
#include <TDataStd_AsciiString.hxx>
#include <TDataStd_IntegerArray.hxx>
#include <TDataStd_Name.hxx>
#include <TDataStd_RealArray.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Ax3.hxx>

#include "ModelCore/Items/MTItemStore.h"
#include "ModelCore/MTConstructionGeometry.h"
#include "ModelCore/MTDesignDrawings.h"
#include "ModelCore/MTDesignItems.h"
#include "ModelCore/MTDesignLists.h"
#include "ModelCore/MTSelection.h"
#include "ModelCore/MTShapeOperations.h"
#include "ModelCore/Sketch/MTSketch.h"
#include "TestSupport/CadFixtures.h"

namespace ModelCore {
namespace {

// "name" per item, a folder's items indented below it.
std::vector<std::string> Tree(const std::vector<MTDesignItemRecord>& records) {
  std::map<std::uint64_t, int> depth{{0, 0}};
  std::vector<std::string> lines;
  for (const auto& record : records) {
    const int level = depth.contains(record.ParentFolderID) ? depth[record.ParentFolderID] : -100;
    if (record.Type == MTItemType::Folder) depth[record.FolderID] = level + 1;
    lines.push_back(std::string(std::max(0, 2 * level), ' ') + record.Name + (record.IsHidden ? " hidden" : ""));
  }
  return lines;
}

void AddEntry(const Handle(TDocStd_Document)& doc, const std::string& key, std::vector<int> fields, const char* name = nullptr) {
  const TDF_Label entry = doc->Main().FindChild(MTItemStore::kTag, Standard_True).NewChild();
  TDataStd_AsciiString::Set(entry, TCollection_AsciiString(key.c_str()));
  Handle(TDataStd_IntegerArray) array = TDataStd_IntegerArray::Set(entry, 0, static_cast<int>(fields.size()) - 1);
  for (std::size_t i = 0; i < fields.size(); ++i) array->SetValue(static_cast<int>(i), fields[i]);
  if (name) TDataStd_Name::Set(entry, TCollection_ExtendedString(name, Standard_True));
}

TEST(MTItemStore, ADesignWithoutAStoreHasEverythingInTheRootInItsOwnOrder) {
  Handle(TDocStd_Document) doc = CadFixtures::MakeTwoRoots();
  MTDesignSketches::Add(doc, MTSketch(gp_Ax3()));
  MTConstructionItem axis;
  axis.kind = MTConstructionKind::Axis;
  MTDesignConstruction::Add(doc, axis);
  MTDesignConstruction::Add(doc, MTConstructionItem{});
  const auto records = ItemsOfDocument(doc);
  EXPECT_EQ(Tree(records), (std::vector<std::string>{"Left", "Right", "Sketch 1", "Axis 1", "Plane 1"}));
  for (const auto& record : records) EXPECT_EQ(record.ParentFolderID, 0u);
  CadFixtures::Close(doc);
}

TEST(MTItemStore, WhatADamagedStoreSaysIsCheckedAsItIsRead) {
  Handle(TDocStd_Document) doc = CadFixtures::MakeTwoRoots();
  const auto bodies = BodyItemsOfDocument(doc);
  ASSERT_EQ(bodies.size(), 2u);
  // Folders 1 and 2 hold each other, 3 holds itself; Right lies in a folder the design has not.
  AddEntry(doc, "folder:1", {2, 0, 0, 1}, "One");
  AddEntry(doc, "folder:2", {1, 0, 0, 2}, "Two");
  AddEntry(doc, "folder:3", {3, 5, 0, 3});
  AddEntry(doc, bodies[1].BodyId, {99, -7, 0, 0}, "Right moved");
  // Kept apart: a folder whose key names another id, a repeated folder id, too few fields, a key
  // of nothing in the design, a folder id out of range.
  AddEntry(doc, "folder:4", {0, 0, 0, 5});
  AddEntry(doc, "folder:1", {0, 0, 0, 1}, "Again");
  AddEntry(doc, bodies[0].BodyId, {1, 0});
  AddEntry(doc, "sketch:40", {0, 0, 1, 0});
  AddEntry(doc, "folder:-2", {0, 0, 0, -2});
  const auto records = ItemsOfDocument(doc);
  const auto lines = Tree(records);
  // Every item is listed once, each folder's parent is a folder listed ahead of it (or the root).
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Left"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Right moved"), 1);
  EXPECT_EQ(records.size(), 5u) << ::testing::PrintToString(lines);
  for (const auto& line : lines) EXPECT_EQ(line.find("Again"), std::string::npos);
  std::set<std::uint64_t> seen{0};
  for (const auto& record : records) {
    EXPECT_TRUE(seen.contains(record.ParentFolderID)) << record.Name;
    if (record.Type == MTItemType::Folder) seen.insert(record.FolderID);
  }
  // A new folder takes an id no folder has.
  const auto made = MTItemStore::CreateFolder(doc, {}, 0, 0);
  ASSERT_TRUE(made);
  EXPECT_GT(*made, 3u);
  CadFixtures::Close(doc);
}

TEST(MTItemStore, HiddenItemsAreNotDrawn) {
  Handle(TDocStd_Document) doc = CadFixtures::MakeAssembly();  // one shape of four bodies
  MTDesignSketches::Add(doc, MTSketch(gp_Ax3()));
  const auto bodies = BodyItemsOfDocument(doc);
  ASSERT_EQ(bodies.size(), 4u);
  ASSERT_TRUE(MTItemStore::SetHidden(doc, bodies[1].BodyId, true));
  ASSERT_TRUE(MTItemStore::SetHidden(doc, "sketch:0", true));
  auto hidden = MTItemStore::HiddenTest(doc);
  EXPECT_EQ((std::vector<bool>{hidden(bodies[0].BodyId), hidden(bodies[1].BodyId), hidden("sketch:0")}),
            (std::vector<bool>{false, true, true}));
  EXPECT_FALSE(MTItemStore::SetHidden(doc, bodies[1].BodyId, true)) << "hidden already";

  // A shape hidden in the file hides its bodies; one of them shown leaves the others hidden.
  TDF_LabelSequence roots;
  XCAFDoc_DocumentTool::ShapeTool(doc->Main())->GetFreeShapes(roots);
  XCAFDoc_DocumentTool::ColorTool(doc->Main())->SetVisibility(roots.Value(1), false);
  hidden = MTItemStore::HiddenTest(doc);
  EXPECT_TRUE(hidden(bodies[0].BodyId));
  ASSERT_TRUE(MTItemStore::SetHidden(doc, bodies[0].BodyId, false));
  hidden = MTItemStore::HiddenTest(doc);
  EXPECT_EQ((std::vector<bool>{hidden(bodies[0].BodyId), hidden(bodies[1].BodyId), hidden(bodies[2].BodyId)}),
            (std::vector<bool>{false, true, true}));
  CadFixtures::Close(doc);
}

TEST(MTItemStore, ListItemsRemovedLeaveTheOthersReadable) {
  Handle(TDocStd_Document) doc = CadFixtures::MakeTwoRoots();
  // The sketches' tag holds the drawings too: a drawing's label may be a sketch's.
  MTDesignSketches::Add(doc, MTSketch(gp_Ax3()));
  MTDesignDrawings::AddNext(doc);
  MTDesignSketches::Add(doc, MTSketch(gp_Ax3(gp_Pnt(0, 0, 5), gp::DZ())));
  const auto drawing = MTDesignDrawings::AddNext(doc);
  MTDesignSketches::Add(doc, MTSketch(gp_Ax3(gp_Pnt(0, 0, 9), gp::DZ())));
  ASSERT_EQ(MTDesignSketches::Count(doc), 3);
  ASSERT_TRUE(MTItemStore::Delete(doc, "sketch:0"));
  EXPECT_EQ(MTDesignDrawings::Of(doc).size(), 2u) << "the drawings stay";
  ASSERT_TRUE(MTDesignDrawings::Remove(doc, drawing.PersistentId));
  const auto records = ItemsOfDocument(doc);
  std::vector<std::string> sketches;
  for (const auto& record : records)
    if (record.Type == MTItemType::SketchPlane) sketches.push_back(record.BodyId);
  ASSERT_EQ(sketches.size(), 2u) << "a drawing removed leaves the sketches";
  std::vector<double> heights;
  for (const auto& id : sketches) heights.push_back(MTDesignSketches::Read(doc, *MTDesignSketches::IndexOf(id))->Plane().Location().Z());
  EXPECT_EQ(heights, (std::vector<double>{5, 9})) << "the later sketches, in their order";
  CadFixtures::Close(doc);
}

TEST(MTItemStore, WhatIsKeptOfAnItemFollowsItWhenAnEarlierOneIsDeleted) {
  Handle(TDocStd_Document) doc = CadFixtures::MakeTwoRoots();
  for (double z : {0.0, 1.0, 2.0}) MTDesignSketches::Add(doc, MTSketch(gp_Ax3(gp_Pnt(0, 0, z), gp::DZ())));
  MTDesignConstruction::Add(doc, MTConstructionItem{});
  MTDesignConstruction::Add(doc, MTConstructionItem{});
  ASSERT_TRUE(MTItemStore::SetName(doc, "sketch:2", "Top"));
  ASSERT_TRUE(MTItemStore::SetHidden(doc, "sketch:1", true));
  ASSERT_TRUE(MTItemStore::SetName(doc, "construction:1", "Datum"));
  const auto folder = MTItemStore::CreateFolder(doc, {"sketch:2"}, 0, 0);
  ASSERT_TRUE(folder);
  ASSERT_TRUE(MTItemStore::Delete(doc, "sketch:0"));
  ASSERT_TRUE(MTItemStore::Delete(doc, "construction:0"));
  EXPECT_EQ(Tree(ItemsOfDocument(doc)), (std::vector<std::string>{"Folder 1", "  Top", "Left", "Right", "Sketch 1 hidden", "Datum"}));
  const auto hidden = MTItemStore::HiddenTest(doc);
  EXPECT_EQ((std::vector<bool>{hidden("sketch:0"), hidden("sketch:1")}), (std::vector<bool>{true, false}));
  CadFixtures::Close(doc);
}

TEST(MTDesignItems, FiltersKeepTheirMatchesAndTheFoldersHoldingThem) {
  Handle(TDocStd_Document) doc = CadFixtures::MakeTwoRoots();
  MTDesignSketches::Add(doc, MTSketch(gp_Ax3()));
  const auto bodies = BodyItemsOfDocument(doc);
  const auto outer = MTItemStore::CreateFolder(doc, {bodies[0].BodyId, "sketch:0"}, 0, 0);
  ASSERT_TRUE(outer);
  const auto inner = MTItemStore::CreateFolder(doc, {"sketch:0"}, *outer, 1);
  ASSERT_TRUE(inner);
  ASSERT_TRUE(MTItemStore::CreateFolder(doc, {}, 0, 9));  // empty, at the end
  MTSelection selection;
  MTDesignItems items;
  items.SetRecords(ItemsOfDocument(doc), selection);
  const auto names = [](const MTItems& list) {
    std::vector<std::string> texts;
    for (const auto& item : list) texts.push_back(item->Name());
    return texts;
  };
  struct Case {
    MTItemFilter filter;
    std::uint64_t folder;
    bool folders, recursive;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases{
      {{}, 0, true, true, {"Folder 1", "Left", "Folder 2", "Sketch 1", "Right", "Folder 3"}},
      {{ItemTypeFilter::Sketches}, 0, true, true, {"Folder 1", "Folder 2", "Sketch 1"}},
      {{ItemTypeFilter::Bodies}, 0, true, true, {"Folder 1", "Left", "Right"}},
      {{ItemTypeFilter::Bodies}, 0, false, true, {"Left", "Right"}},
      {{ItemTypeFilter::Images}, 0, true, true, {}},
      {{}, 0, true, false, {"Folder 1", "Right", "Folder 3"}},
      {{}, *outer, true, false, {"Left", "Folder 2"}},
      {{ItemTypeFilter::All, ItemVisibilityFilter::Hidden}, 0, true, true, {}},
  };
  for (const Case& row : cases) EXPECT_EQ(names(items.Items(row.filter, row.folder, row.folders, row.recursive)), row.expected);

  // A folder selects what it holds; partly selected, it is semi-selected, as a body with a face picked.
  const auto folder1 = items.Folder(*outer);
  const auto folder2 = items.Folder(*inner);
  items.Select({folder2}, selection, true, false);
  items.UpdateSelection(selection);
  EXPECT_EQ(folder2->SelectionType(), ItemSelectionType::Selected);
  EXPECT_EQ(folder1->SelectionType(), ItemSelectionType::SemiSelected);
  EXPECT_EQ(names(items.SelectedItems()), std::vector<std::string>{"Folder 2"}) << "not what it holds";
  selection.Add({{bodies[1].BodyId, MTBodyPartKind::Face, 1}});
  items.UpdateSelection(selection);
  EXPECT_EQ(items.ItemAt(0, 1)->SelectionType(), ItemSelectionType::SemiSelected);
  items.Select({folder1}, selection, true, false);
  items.UpdateSelection(selection);
  EXPECT_EQ(names(items.SelectedItems()), std::vector<std::string>{"Folder 1"});
  EXPECT_EQ(selection.Parts().size(), 2u);

  // Under a filter a folder stands for what the tree shows of it.
  const auto partsSelected = [&](MTItemFilter filter) {
    items.Select({folder1}, selection, true, false, filter);
    std::vector<std::string> ids;
    for (const auto& part : selection.Parts()) ids.push_back(part.BodyId);
    return ids;
  };
  EXPECT_EQ(partsSelected({ItemTypeFilter::Sketches}), std::vector<std::string>{"sketch:0"});
  EXPECT_EQ(partsSelected({ItemTypeFilter::Bodies}), std::vector<std::string>{bodies[0].BodyId});
  EXPECT_EQ(partsSelected({ItemTypeFilter::Images}), std::vector<std::string>{});
  CadFixtures::Close(doc);
}

// A tool's copies and removals keep what the user gave each body: its folder and its name.
TEST(MTItemStore, ABodyAToolCopiesOrRemovesLeavesEveryOtherBodyItsFolderAndName) {
  Handle(TDocStd_Document) doc = CadFixtures::MakeAssembly();
  const auto bodies = BodyItemsOfDocument(doc);
  ASSERT_EQ(bodies.size(), 4u);  // two bolts, then the plate's two solids
  ASSERT_TRUE(MTItemStore::SetName(doc, bodies[0].BodyId, "Front bolt"));
  ASSERT_TRUE(MTItemStore::SetName(doc, bodies[3].BodyId, "Top plate"));
  const auto folder = MTItemStore::CreateFolder(doc, {bodies[0].BodyId}, 0, 0);
  ASSERT_TRUE(folder);
  const auto apply = [&](const MTOperationInput& input) {
    const MTOperationOutcome outcome = ComputeOperation(doc, input);
    ASSERT_TRUE(outcome.Done()) << outcome.errorKey;
    ASSERT_TRUE(MTItemStore::ApplyChange(doc, outcome.change));
  };
  // Two copies land after their original, in its folder and with its name.
  apply(MTTranslateInput{{bodies[0].BodyId}, gp_Vec(0, 30, 0), true});
  apply(MTTranslateInput{{bodies[0].BodyId}, gp_Vec(0, 60, 0), true});
  const std::vector<std::string> copied{"Folder 1",     "  Front bolt", "  Front bolt", "  Front bolt",
                                        "Assembly 2", "Assembly 3", "Top plate"};
  EXPECT_EQ(Tree(ItemsOfDocument(doc)), copied);
  // The second bolt takes in the plate's first solid, which leaves: the top plate moves up a place
  // in the assembly and keeps its name.
  apply(MTBooleanInput{MTBooleanKind::Union, {bodies[1].BodyId}, {bodies[2].BodyId}});
  EXPECT_EQ(Tree(ItemsOfDocument(doc)),
            (std::vector<std::string>{"Folder 1", "  Front bolt", "  Front bolt", "  Front bolt", "Assembly 2", "Top plate"}));
  CadFixtures::Close(doc);
}

}  // namespace
}  // namespace ModelCore
