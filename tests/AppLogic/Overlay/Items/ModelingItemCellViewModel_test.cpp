/*
 * Checks a single item row, mostly without a sidebar around it: what it shows, what it announces,
 * and what it sends to the groups tool and to analytics. A test builds a row over a fake item,
 * edits the item or hands in another through UpdateItem, and compares the row's properties with a
 * log of raised names. Actions are read back from the recorded tool calls and the event list. The
 * last tests link rows into a tree to check how changes, parents and traversal work across levels.
 */
#include "AppLogic/Overlay/Items/ModelingItemCellViewModel.h"

#include <gtest/gtest.h>

#include "AppLogic/Overlay/Items/ItemsTestSupport.h"
#include "TestSupport/PropertyLog.h"
#include "TestSupport/RecordingAnalyticsTool.h"

namespace Korvane::Overlay::Items {
namespace {

using ModelCore::MTItemType;
using ModelCore::SelectableItemTypeFlags;
using namespace Testing;

// The base supplies the analytics tool whose events the tests read; the rows reach the groups tool
// through handler.
class ModelingItemCellViewModelTest : public Analytics::Testing::AnalyticsTest {
protected:
  std::shared_ptr<ModelingItemCellViewModel> Row(std::shared_ptr<FakeItem> item,
                                                 SelectableItemTypeFlags flags = SelectableItemTypeFlags::All,
                                                 const IsolatedItemSet& isolated = {}, const IsolatedFolderSet& folders = {}) {
    // The sidebar pointer is empty, so these rows have to work without one. Flags and isolation
    // sets are given at construction and again with each UpdateItem.
    return std::make_shared<ModelingItemCellViewModel>(std::move(item), std::weak_ptr<ModelingSidebarViewModel>(),
                                                       handler, flags, isolated, folders);
  }
  std::string EventText(std::size_t i) const { return i < tool->events.size() ? Describe(tool->events[i]) : "<none>"; }

  std::shared_ptr<FakeItemsToolHandler> handler = std::make_shared<FakeItemsToolHandler>();
};

TEST_F(ModelingItemCellViewModelTest, APictureShowsItsOpacityAsAPercentAndAHiddenOneShowsNone) {
  auto picture = std::make_shared<FakeItem>(MTItemType::Image, "Sketch photo", 0, 0);
  picture->alpha = 0.7f;
  auto row = Row(picture);
  // The item's fraction becomes a percentage: 0.7 times 100 is 70, compared as a float because 0.7
  // has no exact binary form.
  EXPECT_FLOAT_EQ(row->ImageAlpha(), 70);
  EXPECT_EQ(row->ImageAlphaAsPercentage(), "70%");

  // alpha stays 0.7: the zero shown comes from the row's treatment of hidden pictures, and the
  // item's own opacity is not lost.
  picture->hidden = true;
  Korvane::Testing::PropertyLog log(*row);
  row->UpdateItem(picture, SelectableItemTypeFlags::All, {}, {});
  EXPECT_EQ(row->ImageAlpha(), 0);
  EXPECT_EQ(row->ImageAlphaAsPercentage(), "0%");
  EXPECT_EQ(log.Count("ImageAlphaAsPercentage"), 1);

  // Other kinds give an empty text rather than "0%", which would read as a fully transparent
  // picture.
  EXPECT_EQ(Row(Body("Body", 0, 0))->ImageAlphaAsPercentage(), "");
}

// The component keeps one object per item and changes it in place: handed in again, the row still
// tells what changed, once.
TEST_F(ModelingItemCellViewModelTest, AnItemChangedInPlaceRaisesItsChangesOnce) {
  auto body = Body("Body", 0, 0);
  auto row = Row(body);
  // Attached after construction, so the counts cover the updates alone.
  Korvane::Testing::PropertyLog log(*row);
  body->hidden = true;
  body->selection = ModelCore::ItemSelectionType::Selected;
  // The same pointer comes back, so comparing pointers or comparing the item with itself would
  // find nothing. The row has to compare against values it kept from the last time.
  row->UpdateItem(body, SelectableItemTypeFlags::All, {}, {});
  EXPECT_TRUE(row->IsHidden());
  EXPECT_EQ(log.Count("IsHidden"), 1);
  EXPECT_EQ(log.Count("SelectionType"), 1);
  row->UpdateItem(body, SelectableItemTypeFlags::All, {}, {});
  EXPECT_EQ(log.Count("IsHidden"), 1) << "unchanged since: nothing raised";
  EXPECT_EQ(log.Count("SelectionType"), 1);
}

// An item that keeps a revision is passed over while it stands (the test changes the item behind
// it to show that), and taken again once it moves; what the row holds that is not the item's (a
// typed name, the selectable kinds) is set again all the same. A picture is always taken again.
TEST_F(ModelingItemCellViewModelTest, AnItemWhoseRevisionStandsIsPassedOver) {
  auto body = Body("Body", 0, 0);
  // Set before the row is built, so that the row starts out knowing revision 1.
  body->revision = 1;
  auto row = Row(body);
  Korvane::Testing::PropertyLog log(*row);
  body->name = "Changed";
  body->hidden = true;
  row->UpdateItem(body, SelectableItemTypeFlags::All, {}, {});
  // The revision is still 1, so the new name and hidden state go unnoticed although the item
  // already carries them.
  EXPECT_EQ(row->Name(), "Body");
  EXPECT_EQ(log.Count("IsHidden"), 0);
  // Only sketch planes are selectable now, which disables a body row even though its item is
  // passed over.
  row->UpdateItem(body, SelectableItemTypeFlags::SketchPlanes, {}, {});
  EXPECT_FALSE(row->IsEnabled()) << "the sidebar's side is looked at";

  body->revision = 2;
  row->UpdateItem(body, SelectableItemTypeFlags::All, {}, {});
  EXPECT_EQ(row->Name(), "Changed");
  EXPECT_EQ(log.Count("IsHidden"), 1);
  EXPECT_TRUE(row->IsEnabled());

  // Typed without StartRename, so no rename protects it and the next update puts the item's name
  // back.
  row->SetName("typed");
  row->UpdateItem(body, SelectableItemTypeFlags::All, {}, {});
  EXPECT_EQ(row->Name(), "Changed");
  row->StartRename(ItemsMenuSource::EllipsisMenu);
  row->SetName("Lid");
  // The rename is sent, but the recording tool does not change the item, so the design still says
  // "Changed" and the next update shows that again.
  row->EndRename();
  row->UpdateItem(body, SelectableItemTypeFlags::All, {}, {});
  EXPECT_EQ(row->Name(), "Changed") << "the design did not take the rename";

  auto picture = std::make_shared<FakeItem>(MTItemType::Image, "Photo", 0, 1);
  picture->revision = 1;
  auto pictureRow = Row(picture);
  picture->alpha = 0.5f;
  // The revision has not moved from 1, yet the new opacity arrives: 0.5 shows as 50.
  pictureRow->UpdateItem(picture, SelectableItemTypeFlags::All, {}, {});
  EXPECT_FLOAT_EQ(pictureRow->ImageAlpha(), 50);
}

TEST_F(ModelingItemCellViewModelTest, AFolderRowReboundToAnotherKindLosesItsChildren) {
  auto folderRow = Row(Folder("F", 0, 0, 7));
  folderRow->Children().Add(Row(Body("B", 7, 0)));
  ASSERT_EQ(folderRow->Children().Count(), 1u);
  // Adding to Children also sets the child's parent.
  EXPECT_EQ(folderRow->Children()[0]->Parent(), folderRow);

  Korvane::Testing::PropertyLog log(*folderRow);
  // The row object is kept and given an item of another kind, so children left from the folder
  // would hang under a body.
  folderRow->UpdateItem(Body("now a body", 0, 0), SelectableItemTypeFlags::All, {}, {});
  EXPECT_TRUE(folderRow->Children().Empty());
  EXPECT_FALSE(folderRow->IsFolder());
  EXPECT_EQ(log.Count("Type"), 1);
  EXPECT_EQ(log.Count("IsFolder"), 1);
  EXPECT_EQ(log.Count("Name"), 1);
}

TEST_F(ModelingItemCellViewModelTest, EnabledFollowsTheSelectableKindsAndIsolation) {
  using F = SelectableItemTypeFlags;
  // The mesh field alone separates it from a solid body; the type is Body for both.
  auto mesh = Body("mesh", 0, 1);
  mesh->mesh = true;
  struct Case {
    const char* name;
    std::shared_ptr<FakeItem> item;
    F flags;
    // Entries are pairs of parent folder and index, so {0, 3} is the item at index 3 of the root.
    IsolatedItemSet isolated;
    IsolatedFolderSet folders;
    bool enabled;
  };
  // A row is enabled when its kind is selectable and, if anything is isolated, it belongs to the
  // isolation. Folder 9 lies at {0, 4}, which is not in the set {9, 0}, but it counts because
  // folder 9 is among the folders holding isolated items; folder 8 is not. The last case is
  // isolated yet disabled, so neither condition replaces the other.
  const std::vector<Case> cases = {
      {"solid body, solids", Body("b", 0, 0), F::SolidBodies, {}, {}, true},
      {"solid body, meshes only", Body("b", 0, 0), F::MeshBodies, {}, {}, false},
      {"mesh body, meshes", mesh, F::MeshBodies, {}, {}, true},
      {"mesh body, solids only", mesh, F::SolidBodies, {}, {}, false},
      {"sketch plane, sketch planes", std::make_shared<FakeItem>(MTItemType::SketchPlane, "s", 0, 0), F::SketchPlanes, {}, {}, true},
      {"plane, bodies", std::make_shared<FakeItem>(MTItemType::ConstructionGeometry, "p", 0, 0), F::Bodies, {}, {}, false},
      {"picture, pictures", std::make_shared<FakeItem>(MTItemType::Image, "i", 0, 0), F::Images, {}, {}, true},
      {"nothing selectable yet", Body("b", 0, 0), F::None, {}, {}, false},
      {"everything", std::make_shared<FakeItem>(MTItemType::Image, "i", 0, 0), F::All, {}, {}, true},
      {"isolated itself", Body("b", 0, 3), F::All, {{0, 3}}, {}, true},
      {"outside the isolation", Body("b", 0, 4), F::All, {{0, 3}}, {}, false},
      {"a folder holding isolated items", Folder("f", 0, 4, 9), F::All, {{9, 0}}, {9}, true},
      {"a folder beside the isolation", Folder("f", 0, 4, 8), F::All, {{9, 0}}, {9}, false},
      {"isolated but not selectable", Body("b", 0, 3), F::Images, {{0, 3}}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Row(c.item, c.flags, c.isolated, c.folders)->IsEnabled(), c.enabled);
  }
}

TEST_F(ModelingItemCellViewModelTest, RenamesSendWhatWasTypedOrRevert) {
  struct Case {
    const char* name;
    // With false, EndRename comes without a StartRename: nothing is sent and the typed name is not
    // reverted either.
    bool start;
    std::string typed;
    std::vector<std::string> sent;
    std::string shownAfter;
  };
  // Blanks are tested for but not trimmed: "  Lid " goes out whole, while blanks alone revert to
  // "Body". Drawing rows differ here, as they send blanks alone.
  const std::vector<Case> cases = {
      {"a new name", true, "Lid", {"SetNameOfItem Body 'Lid'"}, "Lid"},
      {"kept as typed, blanks around", true, "  Lid ", {"SetNameOfItem Body '  Lid '"}, "  Lid "},
      {"empty reverts", true, "", {}, "Body"},
      {"only blanks revert", true, "   ", {}, "Body"},
      {"never started", false, "Lid", {}, "Lid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The groups tool and the event list are shared by the cases, so both are emptied to leave
    // only what this case adds.
    handler->groupsTool->calls.clear();
    tool->ClearEvents();
    auto row = Row(Body("Body", 0, 0));
    if (c.start) row->StartRename(ItemsMenuSource::EllipsisMenu);
    row->SetName(c.typed);
    row->EndRename();
    EXPECT_EQ(handler->groupsTool->calls, c.sent);
    EXPECT_EQ(row->Name(), c.shownAfter);
    EXPECT_FALSE(row->IsRenaming());
    // The event goes with the sent name: a reverted or never started rename is not tracked.
    EXPECT_EQ(tool->Count("items_renamed"), c.sent.empty() ? 0 : 1);
  }
  EXPECT_EQ(EventText(0), "<none>");
}

TEST_F(ModelingItemCellViewModelTest, ARenameOutlivesARebuildThatRebindsTheRow) {
  auto row = Row(Body("Body", 0, 0));
  Korvane::Testing::PropertyLog log(*row);
  row->StartRename(ItemsMenuSource::LongtapMenu);
  row->SetName("Lid");
  // A refresh hands the row the item that now lies in its place.
  row->UpdateItem(Body("Other", 0, 0), SelectableItemTypeFlags::All, {}, {});
  // While a rename runs, the typed text wins over the name of the newly bound item.
  EXPECT_EQ(row->Name(), "Lid");
  row->EndRename();
  // The call names "Body", the item the rename began on, not "Other", which the row holds by now.
  // Sending it to the current item would rename the wrong one.
  EXPECT_EQ(handler->groupsTool->calls, std::vector<std::string>{"SetNameOfItem Body 'Lid'"});
  EXPECT_EQ(EventText(0), "items_renamed from_where=longtap_menu item_type=body");
  // Once for the start and once for the end; the rebinding in between raises none.
  EXPECT_EQ(log.Count("IsNotRenaming"), 2);
}

TEST_F(ModelingItemCellViewModelTest, AnOpacityDragPreviewsThroughOneGroupsToolAndEndsWithOneFinalValue) {
  auto picture = std::make_shared<FakeItem>(MTItemType::Image, "Photo", 4, 2);
  auto row = Row(picture);
  row->SetImageAlpha(90);
  row->SetImageAlpha(80);
  row->SetImageAlpha(80);  // no change: nothing sent
  row->SetFinalImageAlpha(75);
  // The previews at 90 and 80 and the final 75 share one tool. The final value ends the drag, so
  // the later 60 needs a second tool.
  EXPECT_EQ(handler->groupsToolsMade, 1);
  row->SetImageAlpha(60);
  EXPECT_EQ(handler->groupsToolsMade, 2);
  EXPECT_EQ(handler->groupsTool->calls,
            (std::vector<std::string>{"SetAlphaTo 4 2 90", "SetAlphaTo 4 2 80", "SetAlphaTo 4 2 75 final", "SetAlphaTo 4 2 60"}));
  // Counted after the 60 as well, so previews are shown not to be tracked; the event carries the
  // final 75.
  EXPECT_EQ(tool->Count("items_opacity_changed"), 1);
  EXPECT_EQ(EventText(0), "items_opacity_changed item_type=image opacity=75.000000");
}

TEST_F(ModelingItemCellViewModelTest, TogglingVisibilityTracksTheChangeItMakes) {
  auto body = Body("Body", 0, 0);
  body->hidden = true;
  Row(body)->ToggleVisibility();
  EXPECT_EQ(handler->groupsTool->calls, std::vector<std::string>{"ToggleVisibilityOnItem Body"});
  // The event tells the state being changed to, the opposite of the item's state when toggled. The
  // fake leaves the item hidden, so reading it again after the call would give the wrong word.
  EXPECT_EQ(EventText(0), "items_visibility_toggled change_to=visible item_type=body");
}

TEST_F(ModelingItemCellViewModelTest, AChangeDeepInTheTreeReachesTheRootNamingTheFolderThatChanged) {
  auto root = ModelingItemCellViewModel::CreateRootNode();
  auto outer = Row(Folder("outer", 0, 0, 1));
  auto inner = Row(Folder("inner", 1, 0, 2));
  root->Children().Add(outer);
  outer->Children().Add(inner);
  std::vector<std::string> seen;
  // Subscribed once the folders are linked, so building the tree does not count. The sender is the
  // row whose children changed, not the root that raises the event.
  auto subscription = root->NodesChanged.Subscribe([&](ModelingItemCellViewModel& sender, const ModelingItemCells::Args& args) {
    // "inner 2+0-" reads as two rows added and none removed; a range counts as one change, not one
    // per row.
    seen.push_back(sender.Name() + " " + std::to_string(args.NewItems.size()) + "+" + std::to_string(args.OldItems.size()) + "-");
  });
  inner->Children().AddRange({Row(Body("a", 2, 0)), Row(Body("b", 2, 1))});
  inner->Children().RemoveRange(0, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"inner 2+0-", "inner 0+1-"}));
  // Nearest first, with the root included at the end.
  EXPECT_EQ(inner->Children()[0]->Ancestors(), (std::vector<std::shared_ptr<ModelingItemCellViewModel>>{inner, outer, root}));

  // A row taken out stops forwarding.
  outer->Children().RemoveAt(0);
  // Taking outer's child out is itself a change that reaches the root, so the log is cleared after
  // the removal.
  seen.clear();
  inner->Children().Clear();
  EXPECT_EQ(seen, std::vector<std::string>{});
  // The local pointer still keeps the row alive, but its link to the old parent is gone.
  EXPECT_EQ(inner->Parent(), nullptr);
}

TEST_F(ModelingItemCellViewModelTest, DescendantsRunDepthFirstFromTheLastChild) {
  auto root = ModelingItemCellViewModel::CreateRootNode();
  auto f = Row(Folder("F", 0, 0, 1));
  root->Children().AddRange({f, Row(Body("B", 0, 1))});
  f->Children().AddRange({Row(Body("F1", 1, 0)), Row(Body("F2", 1, 1))});
  std::vector<std::string> names;
  for (const auto& row : root->Descendants()) names.push_back(row->Name());
  // Siblings come last to first, and a row comes before its own children: B, then F, then F2 and
  // F1 from inside F.
  EXPECT_EQ(names, (std::vector<std::string>{"B", "F", "F2", "F1"}));
}

}  // namespace
}  // namespace Korvane::Overlay::Items
