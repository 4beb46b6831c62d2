// The model tree's view, offscreen: its nodes follow the rows, selections go to the model, drops
// are cleaned of impossible moves, and the rows draw their states.

#include "Korvane/Overlay/Items/ModelingSidebar.h"

#include <gtest/gtest.h>

#include <utility>

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "AppLogic/Overlay/Items/ItemsTestSupport.h"
#include "AppLogic/Overlay/Items/ModelingItemHelpers.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Core/Dispatcher.h"
#include "Core/ManualDispatcher.h"
#include "Korvane/Overlay/Items/ModelingItemsTreeViewItem.h"
#include "UI.Controls/KorvaSlider.h"
#include "UI.Controls/ThemedImage.h"
#include "Korvane/Overlay/Items/ModelingItemsTreeViewNode.h"
#include "TestSupport/PropertyLog.h"
#include "TestSupport/QtTestEnvironment.h"
#include "UI.Controls/TreeView/KorvaTreeView.h"

namespace Korvane::Overlay::Items {
namespace {

using ModelCore::ItemSelectionType;
using ModelCore::ItemTypeFilter;
using ModelCore::MTItemType;
using ModelCore::SelectableItemTypeFlags;
using namespace Testing;
using NodePtr = std::shared_ptr<UI::Controls::KorvaTreeViewNode>;

// Flattens the rows below the given one, parents before their children and two spaces deeper for
// each level, so that whole trees can be compared and printed. The given row is left out: for the
// root of the test design the lines are "F", "  G", "    g0", "  c1" and so on.
std::vector<std::string> RowTree(const ModelingItemCellViewModel& row, const std::string& indent = "") {
  std::vector<std::string> lines;
  for (const auto& child : row.Children()) {
    lines.push_back(indent + child->Name());
    for (auto& line : RowTree(*child, indent + "  ")) lines.push_back(std::move(line));
  }
  return lines;
}

// Writes the tree's nodes in the same format as RowTree, so equal lists mean equal names, order
// and nesting. A node without a model becomes "?" and shows as a difference instead of a null
// access.
std::vector<std::string> NodeTree(const UI::Controls::KorvaTreeViewNodeVector& nodes, const std::string& indent = "") {
  std::vector<std::string> lines;
  for (const auto& node : nodes) {
    auto model = ModelOf(node);
    lines.push_back(indent + (model ? model->Name() : "?"));
    for (auto& line : NodeTree(node->Children(), indent + "  ")) lines.push_back(std::move(line));
  }
  return lines;
}

// Tests edit the fake design and call Refresh, and the view model then brings the rows and the
// tree up to date.
class ModelingSidebarTest : public Korvane::Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    Preferences::UserPreferences::SetLocalSettings(std::make_shared<Preferences::MockLocalApplicationSettings>());
    // The item filter is static, so it is reset here and in TearDown to keep a filter from one
    // test out of the next.
    ModelingSidebarViewModel::ResetItemFilterForTesting();
    // The tool has to be in place before the view model is created, so that it can be asked and
    // give its answer below.
    handler->mainTool = native;
    // The numbers are the parent folder, the place in it and, for a folder, its own id: F is 5, G
    // is 6 and 0 is the top level. Tests reach items by their position in this list, so A is 0, B
    // is 1, F is 2, c0 is 3, c1 is 4, G is 5 and g0 is 6.
    design = {Body("A", 0, 0), Body("B", 0, 1), Folder("F", 0, 2, 5), Body("c0", 5, 0), Body("c1", 5, 1),
              Folder("G", 5, 2, 6), Body("g0", 6, 0)};
    vm = ModelingSidebarViewModel::Create(editor, handler, store);
    // Enables the rows for every item type; selections sent from the tree leave out rows that are
    // not enabled.
    native->Answer(SelectableItemTypeFlags::All);
    sidebar = std::make_unique<ModelingSidebar>(vm);
    sidebar->resize(320, 600);
    sidebar->show();
  }
  void TearDown() override {
    // The view goes before the model it is subscribed to.
    sidebar.reset();
    vm.reset();
    ModelingSidebarViewModel::ResetItemFilterForTesting();
    QtTest::TearDown();
  }
  // Gives the first node of that name. A missing one is recorded as a failure and null is
  // returned, so the test runs on; check the result before using it as a pointer.
  NodePtr NodeNamed(const std::string& name) const {
    for (const auto& node : sidebar->ItemsTreeView->GetAllNodesInTree())
      if (auto model = ModelOf(node); model && model->Name() == name) return node;
    ADD_FAILURE() << "no node " << name;
    return nullptr;
  }
  // Edits to the design reach the view model through this event; until it is raised the rows stay
  // as they were.
  void Refresh() { editor->Items->ItemsChanged.Raise(); }

  std::shared_ptr<ItemsEditorController> editor = std::make_shared<ItemsEditorController>();
  // Bound to the list inside the fake editor, so it must be declared after the editor, and filling
  // it in SetUp fills the editor's own list.
  std::vector<std::shared_ptr<FakeItem>>& design = editor->Items->items;
  std::shared_ptr<FakeItemsToolHandler> handler = std::make_shared<FakeItemsToolHandler>();
  std::shared_ptr<FakeNativeTool> native = std::make_shared<FakeNativeTool>();
  std::shared_ptr<ItemsCommandStore> store = std::make_shared<ItemsCommandStore>();
  std::shared_ptr<ModelingSidebarViewModel> vm;
  std::unique_ptr<ModelingSidebar> sidebar;
};

TEST_F(ModelingSidebarTest, TheTreesNodesFollowTheRowsThroughAddsRemovesAndResets) {
  auto expectSame = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(NodeTree(sidebar->ItemsTreeView->RootNodes()), RowTree(*vm->TreeRoot()));
    EXPECT_TRUE(sidebar->ItemsTreeView->IsExpanded()) << "expanded again once the rebuild is over";
  };
  expectSame("built when shown");
  // The comparison above shows only that rows and nodes agree, so this pins what they agree on.
  // The highest place comes first: F at 2, then B at 1 and A at 0.
  EXPECT_EQ(RowTree(*vm->TreeRoot()), (std::vector<std::string>{"F", "  G", "    g0", "  c1", "  c0", "B", "A"}));

  design.erase(design.begin() + 4);  // c1 goes: G and g0 move up a place
  // After the erase G is at position 4 of the list. Its place goes from 2 to 1, since c0 at 0 is
  // the only item left before it.
  design[4]->index = 1;
  Refresh();
  expectSame("a row removed, the next rebound");
  design.push_back(Body("c2", 5, 2));
  design.push_back(Body("C", 0, 3));
  Refresh();
  expectSame("rows added");
  // The design holds no images, so the filter leaves no rows and the placeholder takes the tree's
  // place.
  vm->SetItemFilter({ItemTypeFilter::Images});
  expectSame("all gone");
  EXPECT_FALSE(sidebar->ItemsTreeView->isVisibleTo(sidebar.get()));
  EXPECT_TRUE(sidebar->EmptyPlaceholder->isVisibleTo(sidebar.get()));
  EXPECT_EQ(sidebar->EmptyPlaceholderText->text().toStdString(), ModelingItemHelpers::EmptyFolderText(ItemTypeFilter::Images));
  EXPECT_TRUE(sidebar->PanelShowAllItems->isVisibleTo(sidebar.get())) << "the design has other items";
  vm->SetItemFilter({});
  expectSame("back");
  EXPECT_TRUE(sidebar->ItemsTreeView->isVisibleTo(sidebar.get()));

  // A folder's own reset rebuilds under its node.
  auto f = vm->TreeRoot()->Children()[1];
  // F is the second row by now, because C was added at place 3 and comes before it.
  ASSERT_EQ(f->Name(), "F");
  // Leaves F with its first row alone, which is c2, the highest place in that folder.
  f->Children().ResetTo({f->Children()[0]});
  // Outside a rebuild nothing announces the end: the tree opens again on the next turn.
  EXPECT_FALSE(sidebar->ItemsTreeView->IsExpanded());
  // The result is not looked at here; a timeout shows in the expansion check of the step below.
  Korvane::Testing::ProcessEventsUntil([&] { return sidebar->ItemsTreeView->IsExpanded(); }, 2000);
  expectSame("a folder reset");
}

// The rows are the tree's nodes: a sidebar made again over the same model (the first one gone)
// shows the rows that still hold the nodes they had, and follows the model's changes as before.
TEST_F(ModelingSidebarTest, ASecondSidebarShowsTheRowsTheFirstOneShowed) {
  const auto f = NodeNamed("F");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f.get(), static_cast<UI::Controls::KorvaTreeViewNode*>(ModelOf(f).get())) << "no node beside the row";
  // Raises the event by hand, as an expansion by the user would, and the row takes the state over.
  sidebar->ItemsTreeView->NodeExpanding.Raise(*sidebar->ItemsTreeView, UI::Controls::TreeViewExpandingEventArgs{f});
  ASSERT_TRUE(ModelOf(f)->IsExpanded());

  // The new sidebar is built before the assignment deletes the old one, so both share the rows for
  // a moment. The old one's destruction must not undo what the new one has set on them.
  sidebar = std::make_unique<ModelingSidebar>(vm);
  sidebar->resize(320, 600);
  sidebar->show();
  EXPECT_EQ(NodeTree(sidebar->ItemsTreeView->RootNodes()), RowTree(*vm->TreeRoot()));
  EXPECT_TRUE(NodeNamed("F")->IsExpanded()) << "the node takes the row's expansion";
  // As many nodes as items: no row was added a second time and none was lost in the change of
  // sidebars.
  EXPECT_EQ(sidebar->ItemsTreeView->GetAllNodesInTree().size(), design.size());

  design.erase(design.begin() + 4);  // c1 goes: G and g0 move up a place
  design[4]->index = 1;
  design.push_back(Body("c2", 5, 2));
  Refresh();
  EXPECT_EQ(NodeTree(sidebar->ItemsTreeView->RootNodes()), RowTree(*vm->TreeRoot()));
  EXPECT_EQ(sidebar->ItemsTreeView->GetAllNodesInTree().size(), design.size());
}

// A rename refetches the whole tree: one row tells of its new name, and every node stays the
// object it was.
TEST_F(ModelingSidebarTest, ARenameChangesOneRowsNameAndMakesNoNode) {
  const auto before = sidebar->ItemsTreeView->GetAllNodesInTree();
  Korvane::Testing::PropertyLog log;
  // The label is taken now, under the old name, which is why the log below says "c0.Name" although
  // the row has been renamed by then.
  for (const auto& node : before) log.Watch(*ModelOf(node), ModelOf(node)->Name() + ".");
  design[3]->name = "c0 renamed";
  Refresh();
  // Compares shared pointers, so this is about the identity of the nodes and not about equal
  // contents.
  EXPECT_EQ(sidebar->ItemsTreeView->GetAllNodesInTree(), before);
  EXPECT_EQ(log.names, std::vector<std::string>{"c0.Name"});
  EXPECT_EQ(NodeTree(sidebar->ItemsTreeView->RootNodes()), RowTree(*vm->TreeRoot()));
}

TEST_F(ModelingSidebarTest, TreeSelectionsSendTopRowsThatAreEnabledAndPushedStatesSendNothing) {
  // F and c0 are both picked and c0 lies in F, so the folder stands for it and just F and B are
  // sent.
  sidebar->ItemsTreeView->UpdateSelection(NodeNamed("F"), true);
  sidebar->ItemsTreeView->UpdateSelection(NodeNamed("c0"), true);
  sidebar->ItemsTreeView->UpdateSelection(NodeNamed("B"), true);
  // Clears what the picking may have sent, so the list holds only the result of the event raised
  // next.
  editor->Items->calls.clear();
  sidebar->ItemsTreeView->RaiseSelectionChanged();
  EXPECT_EQ(editor->Items->calls, std::vector<std::string>{"SelectItems F B"});  // in the order picked

  handler->ToolChanged.Raise();
  native->Answer(SelectableItemTypeFlags::SketchPlanes);  // no row enabled
  editor->Items->calls.clear();
  sidebar->ItemsTreeView->RaiseSelectionChanged();
  // The call is still made with no items; skipping it would leave the model with the selection it
  // had.
  EXPECT_EQ(editor->Items->calls, std::vector<std::string>{"SelectItems"});

  // The component's selection comes back as states; the tree reports no selection of its own.
  design[1]->selection = ItemSelectionType::Selected;
  design[2]->selection = ItemSelectionType::SemiSelected;
  editor->Items->calls.clear();
  Refresh();
  // Sending these states back as a selection would make the model and the tree answer each other.
  EXPECT_EQ(editor->Items->calls, std::vector<std::string>{});
  const auto& states = sidebar->ItemsTreeView->ListControl()->ListViewModel();
  EXPECT_EQ(states.GetSelectionState(NodeNamed("B").get()), UI::Controls::KorvaTreeViewListNodeSelectionState::Selected);
}

TEST_F(ModelingSidebarTest, ADropLeavesOutAFolderDroppedBelowItselfAndReloadsOnceWhenItCompletes) {
  auto tree = sidebar->ItemsTreeView;
  // Raises the tree's event directly, so the handling of a finished drop is tested without moving
  // a pointer.
  auto drop = [&](std::vector<NodePtr> nodes, const NodePtr& target, int mode) {
    tree->DropItemsCompleted.Raise(*tree, UI::Controls::KorvaTreeViewDropItemsCompletedEventArgs{std::move(nodes), target, mode});
  };
  // g0 lies in G and G lies in F, so the check has to look through more than the direct parent.
  drop({NodeNamed("F")}, NodeNamed("g0"), 0);  // a folder onto its own descendant: nothing moves
  EXPECT_EQ(handler->groupsTool->calls, std::vector<std::string>{});
  EXPECT_FALSE(sidebar->AreUpdatesSuspended());

  // The fake keeps the completion callbacks instead of calling them, which holds the move open for
  // the checks below.
  handler->groupsTool->holdMoves = true;
  drop({NodeNamed("A"), NodeNamed("B"), NodeNamed("c0")}, NodeNamed("G"), 0);
  // The rows were dropped as A, B, c0 and are sent the other way round; 6 is the id of G.
  EXPECT_EQ(handler->groupsTool->calls, std::vector<std::string>{"MoveItems [c0,B,A] 6"});  // in reverse
  EXPECT_TRUE(sidebar->AreUpdatesSuspended());
  EXPECT_TRUE(sidebar->testAttribute(Qt::WA_TransparentForMouseEvents));
  int rebuilds = 0;
  auto subscription = vm->ItemsUpdated.Subscribe([&] { ++rebuilds; });
  // Two changes arrive during the suspension. They are held back and lead to a single rebuild when
  // the move completes.
  Refresh();
  Refresh();
  EXPECT_EQ(rebuilds, 0);
  // The list is emptied before the callbacks run, so a callback that starts another move would not
  // change the list being walked.
  for (auto& done : std::exchange(handler->groupsTool->heldMoves, {})) done();
  EXPECT_EQ(rebuilds, 1);
  EXPECT_FALSE(sidebar->AreUpdatesSuspended());
  EXPECT_FALSE(sidebar->testAttribute(Qt::WA_TransparentForMouseEvents));

  drop({NodeNamed("A")}, nullptr, 0);  // no target: nothing at all
  // Still the one call from the move before: a drop without a target returns before anything is
  // sent.
  EXPECT_EQ(handler->groupsTool->calls.size(), 1u);
}

// A row prepared for a drag lists the names of the rows it carries: a picked folder stands for
// what it holds.
TEST_F(ModelingSidebarTest, ADragListsTheNamesOfTheRowsItCarries) {
  auto tree = sidebar->ItemsTreeView;
  tree->UpdateSelection(NodeNamed("B"), true);
  tree->UpdateSelection(NodeNamed("G"), true);
  // g0 lies in G, which is picked as well, so it is neither named nor counted: three picks give
  // "B, G" and 2.
  tree->UpdateSelection(NodeNamed("g0"), true);
  auto* row = tree->ContainerFromNode(NodeNamed("B"));
  ASSERT_NE(row, nullptr);
  tree->ListControl()->PrepareNodeForDrag(row, NodeNamed("B"));
  EXPECT_EQ(row->TreeViewItemTemplateSettings().DragItemsText().toStdString(), "B, G");
  EXPECT_EQ(row->TreeViewItemTemplateSettings().DragItemsCount(), 2);
}

TEST_F(ModelingSidebarTest, AnOperationThatNeverCompletesHoldsTheUpdatesNoLongerThanItsTimeout) {
  auto manual = std::make_shared<ManualDispatcher>();
  const auto real = Dispatcher::Current();
  // The sidebar was made before this, so its timer follows the manual clock only if it looks up
  // the current dispatcher when the drop happens.
  Dispatcher::SetCurrent(manual);
  // Restores the dispatcher in a destructor, because a failed ASSERT returns from the test early.
  struct Restore {
    std::shared_ptr<IDispatcher> dispatcher;
    ~Restore() { Dispatcher::SetCurrent(dispatcher); }
  } restore{real};
  auto tree = sidebar->ItemsTreeView;
  auto drop = [&](const char* name) {
    tree->DropItemsCompleted.Raise(*tree, UI::Controls::KorvaTreeViewDropItemsCompletedEventArgs{{NodeNamed(name)}, NodeNamed("G"), 0});
  };
  handler->groupsTool->holdMoves = true;
  drop("A");
  // One millisecond short of the limit and then exactly on it, to pin the boundary.
  manual->AdvanceBy(ModelingSidebar::kSuspensionTimeoutMs - 1);
  EXPECT_TRUE(sidebar->AreUpdatesSuspended());
  manual->AdvanceBy(1);
  EXPECT_FALSE(sidebar->AreUpdatesSuspended());
  EXPECT_FALSE(sidebar->testAttribute(Qt::WA_TransparentForMouseEvents)) << "the sidebar takes the pointer again";

  // The first move's late answer leaves the second one's suspension alone; the second's own timer
  // counts from its start.
  drop("B");
  // A's move has timed out but its callback is still held, so the fake now holds two: A's first,
  // then B's.
  manual->AdvanceBy(ModelingSidebar::kSuspensionTimeoutMs / 2);
  auto held = std::exchange(handler->groupsTool->heldMoves, {});
  ASSERT_EQ(held.size(), 2u);
  held[0]();
  EXPECT_TRUE(sidebar->AreUpdatesSuspended());
  // Brings B to one millisecond before its own limit when the timeout is even. A timer still
  // counting from A's drop would have ended the suspension already.
  manual->AdvanceBy(ModelingSidebar::kSuspensionTimeoutMs / 2 - 1);
  EXPECT_TRUE(sidebar->AreUpdatesSuspended());
  // B's own answer ends its suspension at once, without waiting for the last millisecond.
  held[1]();
  EXPECT_FALSE(sidebar->AreUpdatesSuspended());
}

TEST_F(ModelingSidebarTest, TheContextMenuActsOnItsRowAndForgetsItWhenClosed) {
  store->allowed = {ModelCore::CommandType::CommandType_Delete};
  auto tree = sidebar->ItemsTreeView;
  // B is not selected in the tree; the event's node alone tells the menu which row to act on.
  tree->ContextMenuRequested.Raise(*tree, UI::Controls::TreeViewItemManipulationEventArgs{NodeNamed("B"), QPointF(10, 10)});
  EXPECT_TRUE(sidebar->OptionsFlyout->isVisible());
  EXPECT_TRUE(sidebar->RenameAction->isVisible());
  sidebar->DeleteAction->trigger();
  EXPECT_EQ(handler->groupsTool->calls, std::vector<std::string>{"DeleteItem B"});
  sidebar->OptionsFlyout->hide();
  // The row may be let go on a later turn of the event loop, so this waits for it instead of
  // checking straight after the hide.
  Korvane::Testing::ProcessEventsUntil([&] { return !vm->IsRenameEnabled(); }, 2000);
  EXPECT_FALSE(vm->IsRenameEnabled()) << "no single selection, no context row";
}

TEST_F(ModelingSidebarTest, ARowDrawsItsStates) {
  // A row on its own, without a tree or a model: the setters give it the states that the sidebar
  // would.
  ModelingItemsTreeViewItem row;
  row.resize(300, 32);
  row.show();
  row.activateWindow();  // the rename box's focus, and so its loss, needs an active window
  Korvane::Testing::ProcessEventsUntil([&] { return row.isActiveWindow(); }, 2000);
  struct Case {
    MTItemType type;
    bool opacityButton;
  };
  for (const auto& c : {Case{MTItemType::Image, true}, Case{MTItemType::Body, false}, Case{MTItemType::Folder, false}}) {
    row.SetItemType(c.type);
    EXPECT_EQ(row.OpacityButton->isVisible(), c.opacityButton) << static_cast<int>(c.type);
  }

  row.SetItemName("Lid");
  // Enabled on purpose before the rename, so the hidden button below is the work of the rename and
  // not of a disabled state.
  row.SetIsVisibilityButtonEnabled(true);
  row.SetIsRenaming(true);
  EXPECT_FALSE(row.DisplayTextBlock->isVisible());
  EXPECT_FALSE(row.VisibilityButton->isVisible());
  EXPECT_TRUE(row.RenameTextBox->isVisible());
  EXPECT_EQ(row.RenameTextBox->selectedText(), "Lid");

  int ended = 0;
  row.EndRename.Add([&] { ++ended; });
  // Starts as a dash so that an edit to the empty text can be told from no edit at all.
  std::string edited = "-";
  row.ItemNameEdited.Add([&](const std::string& name) { edited = name; });
  row.RenameTextBox->setFocus();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Runs synchronously: by the time it returns the box is empty, the edit has been reported and
  // the focus is gone.
  QApplication::sendEvent(row.RenameTextBox, &escape);
  EXPECT_EQ(row.RenameTextBox->text(), "");
  EXPECT_EQ(edited, "");
  EXPECT_EQ(ended, 1) << "Escape empties the box, then ends through the focus loss";

  row.SetHasFaults(true);
  EXPECT_EQ(row.DisplayTextBlock->palette().color(QPalette::WindowText), QColor(Qt::red));
  row.SetIsItemEnabled(false);
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(row.DisplayTextBlock->graphicsEffect());
  ASSERT_NE(effect, nullptr);
  EXPECT_DOUBLE_EQ(effect->opacity(), 0.6);
  // Setting the row enabled takes the effect off the text, and Qt deletes an effect that is
  // removed, so the pointer above must not be used after this.
  row.SetIsItemEnabled(true);
  EXPECT_EQ(row.DisplayTextBlock->graphicsEffect(), nullptr);

  // The eye is drawn in the text's colour, and follows a change of theme.
  row.SetIsHidden(false);
  EXPECT_EQ(row.HiddenIcon->MaskColor(), row.palette().color(QPalette::WindowText));
  QPalette dark = row.palette();
  dark.setColor(QPalette::WindowText, QColor(240, 240, 240));
  // Setting the palette is what makes the icon take its colour again; the mask does not follow a
  // change by itself.
  row.setPalette(dark);
  EXPECT_EQ(row.HiddenIcon->MaskColor(), QColor(240, 240, 240));
}

// The opacity flyout is made on the first press of the button: it opens at the picture's opacity
// and sends nothing until the slider is moved.
TEST_F(ModelingSidebarTest, APicturesOpacityFlyoutOpensAtItsOpacity) {
  ModelingItemsTreeViewItem row;
  row.resize(300, 32);
  row.show();
  row.SetItemType(MTItemType::Image);
  row.SetIsAlphaEnabled(true);
  // The slider does not exist yet, so the row has to remember this value until the flyout is made.
  row.SetImageAlpha(40);
  std::vector<float> sent;
  // Both events write to one list, so the checks for an empty list cover the final value and the
  // edits on the way.
  row.FinalImageAlphaSet.Add([&](float alpha) { sent.push_back(alpha); });
  row.ImageAlphaEdited.Add([&](float alpha) { sent.push_back(alpha); });
  ASSERT_EQ(row.OpacitySlider, nullptr) << "no flyout before the button is pressed";
  row.OpacityButton->click();
  ASSERT_NE(row.OpacitySlider, nullptr);
  EXPECT_DOUBLE_EQ(row.OpacitySlider->Value(), 40);
  // Giving the new slider its first value must not count as an edit, or opening the flyout would
  // send the opacity back.
  EXPECT_TRUE(sent.empty());
  row.OpacityFlyout->hide();
  row.SetImageAlpha(70);
  EXPECT_DOUBLE_EQ(row.OpacitySlider->Value(), 70) << "the slider follows the row once made";
  EXPECT_TRUE(sent.empty());
  row.OpacitySlider->ValueChanged.Raise(row.OpacitySlider, 55.0);  // a value typed in the box
  // Exactly one entry: a typed value is reported through one of the two events and not through
  // both.
  EXPECT_EQ(sent, std::vector<float>{55});
}

}  // namespace
}  // namespace Korvane::Overlay::Items
