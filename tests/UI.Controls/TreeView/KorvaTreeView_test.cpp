#include "UI.Controls/TreeView/KorvaTreeView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDrag>
#include <QHBoxLayout>
#include <QToolButton>
#include <QDropEvent>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QScrollBar>
#include <QTabletEvent>

#include "AppLogic/UI.Controls/KeyboardHelper.h"
#include "Core/ManualDispatcher.h"
#include "TestSupport/PointerDevices.h"
#include "TestSupport/QtTestEnvironment.h"
#include "Platform.UI/VisualStateManager.h"

namespace Korvane::UI::Controls {
namespace {

using NodePtr = std::shared_ptr<KorvaTreeViewNode>;
using Platform::AppModel::VirtualKey;
using State = KorvaTreeViewListNodeSelectionState;

// Children are appended before the expanded flag is set, so a node is complete by the time it
// reports itself expanded. Each call returns a new node, which the caller must append somewhere to
// keep.
NodePtr N(const std::string& name, std::initializer_list<NodePtr> children = {}, bool expanded = false) {
  auto node = std::make_shared<KorvaTreeViewNode>();
  node->SetContent(name);
  for (const auto& child : children) node->Children().Append(child);
  node->SetIsExpanded(expanded);
  return node;
}

// A null node becomes "-", so a missing node shows up in a comparison instead of crashing it.
std::string Name(const NodePtr& node) { return node ? node->GetContentAsString() : "-"; }

// Keeps the order of the vector, which lets the selection tests check the order of selected nodes
// too. An empty vector gives an empty string.
std::string Names(const std::vector<NodePtr>& nodes) {
  std::string text;
  for (const auto& n : nodes) text += (text.empty() ? "" : " ") + Name(n);
  return text;
}

// Selects how the Mouse helper labels its event; touch goes through the same mouse event types.
enum class Device { Mouse, Touch };

// Rows: A, A0, A1, A1.0, B, C, D (A and A1 expanded; C collapsed with one child).
class KorvaTreeViewTest : public Testing::QtTest {
protected:
  // The clock and the key table are installed before the tree exists, so nothing it does can pick
  // up the real ones. Layout is forced before subscribing, which keeps anything raised during
  // construction out of the log.
  void SetUp() override {
    QtTest::SetUp();
    Dispatcher::SetCurrent(clock);  // virtual time for the long press
    KeyboardHelper::SetKeyStateSource(keys);
    tree = std::make_unique<KorvaTreeView>();
    tree->SetSelectionMode(TreeViewSelectionMode::Multiple);
    for (auto node : {N("A", {N("A0"), N("A1", {N("A1.0")}, true)}, true), N("B"), N("C", {N("C0")}), N("D")})
      tree->RootNodes().Append(node);
    tree->resize(300, 400);
    tree->show();
    list = tree->ListControl();
    list->EnsureLayout();
    subscriptions.push_back(tree->SelectionChanged.Subscribe([this](auto&, auto&) { events.push_back("selection"); }));
    subscriptions.push_back(tree->ItemInvoked.Subscribe(
        [this](auto&, const TreeViewItemInvokedEventArgs& a) { events.push_back("invoked " + Name(a.InvokedItem)); }));
    subscriptions.push_back(tree->ContextMenuRequested.Subscribe([this](auto&, const TreeViewItemManipulationEventArgs& a) {
      events.push_back("menu " + Name(a.Node));
      menuPoint = a.Point;
    }));
    subscriptions.push_back(tree->EmptyAreaPressed.Subscribe([this](auto&) { events.push_back("empty"); }));
  }
  // Undoes the setup from the outside in. The subscriptions capture this and refer to the tree's
  // events, so they go before the tree; the process-wide hooks are cleared last so that the next
  // test starts without them.
  void TearDown() override {
    KorvaTreeViewList::SetDragOperationForTesting(nullptr);
    subscriptions.clear();
    tree.reset();
    KeyboardHelper::SetKeyStateSource(nullptr);
    clock->Clear();
    QtTest::TearDown();
  }

  // Returns the first match, so names must be unique within a test. An unknown name gives null.
  NodePtr Node(const std::string& name) {
    for (const auto& n : tree->GetAllNodesInTree())
      if (Name(n) == name) return n;
    return nullptr;
  }
  // The middle of a row in viewport coordinates, so it follows the scroll position. With rows 32
  // high and no scrolling, B at index 4 gives 4 * 32 + 16 = 144. The node must have a row at the
  // time of the call. The default x lies on the content, away from the chevron; pass a small x to
  // hit the chevron.
  QPointF RowPoint(const std::string& name, double x = 150) {
    return {x, double(list->FlatIndex(Node(name).get()) * KorvaTreeViewList::kRowHeight) + 16 -
                   list->verticalScrollBar()->value()};
  }
  // Follows Qt's convention: a move carries no changed button, only held ones, and a release no
  // longer lists its button as held. A move with NoButton is therefore a hover, and a move with
  // LeftButton is a drag or a pan.
  void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Device device = Device::Mouse) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || (type == QEvent::MouseMove && button == Qt::NoButton)
                                      ? Qt::NoButton
                                      : Qt::MouseButtons(button);
    const auto global = list->viewport()->mapToGlobal(at);
    // Touch differs only in its source flag and its device, so those are what the list has to tell
    // it apart by.
    if (device == Device::Touch) {
      QMouseEvent event(type, at, at, global, type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier,
                        Qt::MouseEventSynthesizedBySystem, Testing::TestTouchScreen());
      QApplication::sendEvent(list->viewport(), &event);
    } else {
      QMouseEvent event(type, at, at, global, type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
      QApplication::sendEvent(list->viewport(), &event);
    }
  }
  void Click(QPointF at, Qt::MouseButton button = Qt::LeftButton, Device device = Device::Mouse) {
    Mouse(QEvent::MouseButtonPress, at, button, device);
    Mouse(QEvent::MouseButtonRelease, at, button, device);
  }
  // Sends the press only, to the list itself and not to its viewport, since the list handles the
  // keys.
  void Key(Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(list, &press);
  }
  // Works for nodes without a container, as it asks the view model and not the row.
  State StateOf(const std::string& name) { return list->ListViewModel().GetSelectionState(Node(name).get()); }
  // The node's row must be on screen, because the state is read from its container.
  QString DragState(const std::string& name) {
    return Platform::UI::VisualStateManager::CurrentState(tree->ContainerFromNode(Node(name)), KorvaTreeViewItem::kDragOverGroup);
  }

  std::shared_ptr<ManualDispatcher> clock = std::make_shared<ManualDispatcher>();
  // Shared with KeyboardHelper. A modifier set here stays down until a test releases it, so each
  // Control or Shift section has to end with a reset.
  std::shared_ptr<KeyStateTable> keys = std::make_shared<KeyStateTable>();
  std::unique_ptr<KorvaTreeView> tree;
  KorvaTreeViewList* list = nullptr;
  // Holds every subscription a test adds; dropping one early would end its callback.
  std::vector<Subscription> subscriptions;
  std::vector<std::string> events;
  QPointF menuPoint;
};

TEST_F(KorvaTreeViewTest, ShowsTheExpandedRowsIndentedWithTheirGlyphs) {
  // C is collapsed, so C0 takes no row: eight nodes, seven rows.
  EXPECT_EQ(list->ListViewModel().Count(), 7u);
  auto* a = tree->ContainerFromNode(Node("A"));
  auto* a10 = tree->ContainerFromNode(Node("A1.0"));
  auto* c = tree->ContainerFromNode(Node("C"));
  ASSERT_TRUE(a && a10 && c);
  // Each level adds 30: A1.0 is at depth 2, so 2 * 30 = 60.
  EXPECT_EQ(a10->TreeViewItemTemplateSettings().Indentation().left(), 60);
  EXPECT_EQ(a->TreeViewItemTemplateSettings().ExpandedGlyphVisibility(), Platform::UI::Visibility::Visible);
  EXPECT_EQ(c->TreeViewItemTemplateSettings().CollapsedGlyphVisibility(), Platform::UI::Visibility::Visible);
  // A node without children shows no chevron glyph, even though it is not expanded.
  EXPECT_EQ(a10->TreeViewItemTemplateSettings().CollapsedGlyphVisibility(), Platform::UI::Visibility::Collapsed);
  auto* label = c->findChild<QLabel*>("ContentLabel");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "C");
  // Looks the parts up by object name; renaming one breaks this list.
  for (const char* part : {"Root", "PointerOverBackground", "SelectionBackground", "ContentRoot", "ContentPresenter",
                           "MultiSelectionGrid", "ExpandedTextBlock", "CollapsedTextBlock", "ExpandCollapseChevron"})
    EXPECT_TRUE(c->findChild<QWidget*>(part)) << part;
}

TEST_F(KorvaTreeViewTest, ClickControlAndShiftSelect) {
  Click(RowPoint("A0"));
  EXPECT_EQ(Names(*tree->SelectedNodes()), "A0");
  EXPECT_EQ(events, (std::vector<std::string>{"selection", "invoked A0"}));  // the rule first, then the event
  // Only one of A's children is selected, so the parent is neither selected nor unselected.
  EXPECT_EQ(StateOf("A"), State::PartialSelected);

  keys->SetKeyState(VirtualKey::Control, true);
  Click(RowPoint("B"));
  EXPECT_EQ(Names(*tree->SelectedNodes()), "A0 B");
  // With Control held, a second click on a selected row takes it out and leaves the others.
  Click(RowPoint("A0"));
  EXPECT_EQ(Names(*tree->SelectedNodes()), "B");
  keys->SetKeyState(VirtualKey::Control, false);

  keys->SetKeyState(VirtualKey::Shift, true);
  Click(RowPoint("A1"));  // from the nearest selected row, B, up to A1
  // The range covers rows 2 to 4, so A1.0 between the two ends is included. B stays first because
  // it was selected already and the new rows are appended.
  EXPECT_EQ(Names(*tree->SelectedNodes()), "B A1 A1.0");
  keys->SetKeyState(VirtualKey::Shift, false);

  // Without a modifier, a click replaces the whole selection.
  Click(RowPoint("D"));
  EXPECT_EQ(Names(*tree->SelectedNodes()), "D");
  auto* d = tree->ContainerFromNode(Node("D"));
  EXPECT_TRUE(d->findChild<QFrame*>("SelectionBackground")->isVisible());
  EXPECT_EQ(d->SelectionState(), State::Selected);
}

TEST_F(KorvaTreeViewTest, AButtonOfARowsContentTakesItsClickInsteadOfTheRow) {
  std::vector<std::string> clicked;
  // The template is a pair: the first function builds the content once for a container, the second
  // fills it for a given node.
  tree->SetItemTemplate({[](QWidget* parent) {
                           auto* content = new QWidget(parent);
                           auto* layout = new QHBoxLayout(content);
                           layout->setContentsMargins(0, 0, 0, 0);
                           layout->addStretch();
                           auto* button = new QToolButton(content);
                           button->setObjectName("RowButton");
                           button->setFixedSize(24, 24);
                           layout->addWidget(button);
                           return content;
                         },
                         [&clicked](QWidget* content, const NodePtr& node) {
                           auto* button = content->findChild<QToolButton*>("RowButton");
                           // The same content can be bound again to another node. Without this the
                           // old connection would stay, and one click would record two names.
                           button->disconnect();
                           QObject::connect(button, &QToolButton::clicked, [&clicked, node] { clicked.push_back(Name(node)); });
                           // Gives D a disabled button at the same place, for the last part of the
                           // test.
                           button->setEnabled(Name(node) != "D");
                         }});
  list->EnsureLayout();
  auto* b = tree->ContainerFromNode(Node("B"));
  auto* button = b->findChild<QToolButton*>("RowButton");
  ASSERT_NE(button, nullptr);
  // The centre of the 24 by 24 button, converted to viewport coordinates because that is where the
  // events are sent.
  const QPointF onButton(button->mapTo(list->viewport(), QPoint(12, 12)));
  Click(onButton);
  EXPECT_EQ(clicked, std::vector<std::string>{"B"});
  // The row saw nothing: neither a selection nor an invoke followed the click.
  EXPECT_TRUE(tree->SelectedNodes()->empty());
  EXPECT_TRUE(events.empty());

  // Released away from it: no click. A disabled button leaves the press to the row.
  Mouse(QEvent::MouseButtonPress, onButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, RowPoint("B", 20), Qt::LeftButton);
  EXPECT_EQ(clicked.size(), 1u);
  // B and D are both top-level rows of the same width, so B's button x also hits D's disabled
  // button.
  Click(QPointF(onButton.x(), RowPoint("D").y()));
  EXPECT_EQ(clicked.size(), 1u);
  EXPECT_EQ(Names(*tree->SelectedNodes()), "D");
}

TEST_F(KorvaTreeViewTest, TouchAddsOnlyWithTheAdditiveSwitch) {
  Click(RowPoint("A0"), Qt::LeftButton, Device::Touch);
  Click(RowPoint("B"), Qt::LeftButton, Device::Touch);
  // By default a tap behaves like a plain click and drops A0.
  EXPECT_EQ(Names(*tree->SelectedNodes()), "B");
  tree->SetTouchAndPencilAdditiveSelection(true);
  Click(RowPoint("D"), Qt::LeftButton, Device::Touch);
  EXPECT_EQ(Names(*tree->SelectedNodes()), "B D");
  // With the switch on, a tap toggles, so a selected row is taken out again.
  Click(RowPoint("B"), Qt::LeftButton, Device::Touch);
  EXPECT_EQ(Names(*tree->SelectedNodes()), "D");
}

TEST_F(KorvaTreeViewTest, RightTapSelectsAndAsksForAMenuButNotOnTheChevron) {
  Click(RowPoint("B"));
  events.clear();
  // An x of 16 lands on the chevron of an unindented row. A right click there is swallowed: it
  // neither selects, opens a menu nor expands.
  Click(RowPoint("C", 16), Qt::RightButton);  // the chevron of a top-level row
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(Node("C")->IsExpanded());

  Click(RowPoint("C"), Qt::RightButton);
  EXPECT_EQ(Names(*tree->SelectedNodes()), "C C0");  // a folder takes its children along
  // The selection is raised before the menu, so a menu handler already sees the clicked row as
  // selected.
  EXPECT_EQ(events, (std::vector<std::string>{"selection", "menu C"}));
  // The point is in list coordinates; one pixel of tolerance covers rounding.
  EXPECT_NEAR(menuPoint.y(), RowPoint("C").y(), 1);

  events.clear();
  Click(RowPoint("C"), Qt::RightButton);  // already selected: the selection stays
  EXPECT_EQ(events, (std::vector<std::string>{"menu C"}));
}

TEST_F(KorvaTreeViewTest, TheChevronTogglesWithoutAClick) {
  Click(RowPoint("C", 16));
  EXPECT_TRUE(Node("C")->IsExpanded());
  // C0 gets its row at once, which makes 7 + 1 = 8.
  EXPECT_EQ(list->ListViewModel().Count(), 8u);
  // Neither a selection nor an invoke is raised, so the chevron's click never reaches the row.
  EXPECT_TRUE(events.empty());
  auto* c = tree->ContainerFromNode(Node("C"));
  EXPECT_EQ(c->TreeViewItemTemplateSettings().ExpandedGlyphVisibility(), Platform::UI::Visibility::Visible);
}

TEST_F(KorvaTreeViewTest, EmptyAreaLeftButtonOnly) {
  Click(RowPoint("B"));
  events.clear();
  // Seven rows of 32 end at 224, so 350 lies below them and still inside the 400 high tree.
  const QPointF below(150, 350);
  Click(below, Qt::RightButton);
  EXPECT_TRUE(events.empty());
  Click(below);
  EXPECT_EQ(events, (std::vector<std::string>{"empty"}));
  EXPECT_EQ(Names(*tree->SelectedNodes()), "B");  // ClearSelectionOnEmptyArea is off
  tree->SetClearSelectionOnEmptyArea(true);
  Click(below);
  EXPECT_TRUE(tree->SelectedNodes()->empty());
}

TEST_F(KorvaTreeViewTest, LongTouchPressPreparesADragAfterHalfASecond) {
  auto* b = tree->ContainerFromNode(Node("B"));
  Mouse(QEvent::MouseButtonPress, RowPoint("B"), Qt::LeftButton, Device::Touch);
  // Short of the 500 the long press needs.
  clock->AdvanceBy(400);
  EXPECT_FALSE(b->IsPreparedForDrag());
  Mouse(QEvent::MouseButtonRelease, RowPoint("B"), Qt::LeftButton, Device::Touch);
  // This takes the clock to 600, past the point where the first press would have fired, and so
  // shows that the release cancelled it.
  clock->AdvanceBy(200);
  EXPECT_FALSE(b->IsPreparedForDrag());

  // A pan before the tick aborts it.
  Mouse(QEvent::MouseButtonPress, RowPoint("B"), Qt::LeftButton, Device::Touch);
  Mouse(QEvent::MouseMove, RowPoint("B") + QPointF(0, 30), Qt::LeftButton, Device::Touch);
  clock->AdvanceBy(500);
  EXPECT_FALSE(b->IsPreparedForDrag());
  Mouse(QEvent::MouseButtonRelease, RowPoint("B") + QPointF(0, 30), Qt::LeftButton, Device::Touch);

  // Drops what the earlier touches logged, so that only the long press on D is left to compare.
  events.clear();
  Mouse(QEvent::MouseButtonPress, RowPoint("D"), Qt::LeftButton, Device::Touch);
  // Exactly the threshold is enough; the clock runs the due callback inside this call, so the row
  // is ready on the next line.
  clock->AdvanceBy(500);
  auto* d = tree->ContainerFromNode(Node("D"));
  EXPECT_TRUE(d->IsPreparedForDrag());
  EXPECT_EQ(d->TreeViewItemTemplateSettings().DragItemsText(), "D");
  EXPECT_EQ(d->TreeViewItemTemplateSettings().DragItemsCount(), 1);
  EXPECT_TRUE(d->findChild<QWidget*>("MultiSelectionGrid")->isVisible());
  // Released without moving: a right tap.
  Mouse(QEvent::MouseButtonRelease, RowPoint("D"), Qt::LeftButton, Device::Touch);
  EXPECT_FALSE(d->IsPreparedForDrag());
  // No "invoked D": a long press ends as a menu request and not as a click.
  EXPECT_EQ(events, (std::vector<std::string>{"selection", "menu D"}));
}

// A relayout while a finger holds a row (the sidebar resized, a row added) keeps the row prepared,
// so the next move drags it rather than panning.
TEST_F(KorvaTreeViewTest, AHeldRowStaysPreparedThroughARelayout) {
  int drags = 0;
  // Counts the drags and returns at once, where a real drag would block in its own event loop.
  KorvaTreeViewList::SetDragOperationForTesting([&](QDrag&) {
    ++drags;
    return Qt::IgnoreAction;
  });
  // Remembered to prove later that the move did not pan the list.
  const int scroll = list->verticalScrollBar()->value();
  Mouse(QEvent::MouseButtonPress, RowPoint("D"), Qt::LeftButton, Device::Touch);
  clock->AdvanceBy(500);
  ASSERT_TRUE(tree->ContainerFromNode(Node("D"))->IsPreparedForDrag());
  tree->resize(280, 380);
  // E goes in after D, so D keeps its index while the rows are laid out again.
  tree->RootNodes().Append(N("E"));
  list->EnsureLayout();
  // Looked up again, since a relayout may hand the node another container.
  auto* d = tree->ContainerFromNode(Node("D"));
  EXPECT_TRUE(d->IsPreparedForDrag());
  EXPECT_EQ(d->TreeViewItemTemplateSettings().DragItemsText(), "D");
  Mouse(QEvent::MouseMove, RowPoint("D") + QPointF(0, -30), Qt::LeftButton, Device::Touch);
  EXPECT_EQ(drags, 1);
  EXPECT_EQ(list->verticalScrollBar()->value(), scroll);
  Mouse(QEvent::MouseButtonRelease, RowPoint("D") + QPointF(0, -30), Qt::LeftButton, Device::Touch);
}

TEST_F(KorvaTreeViewTest, PenHoversAndTouchDoesNot) {
  auto* b = tree->ContainerFromNode(Node("B"));
  auto* hover = b->findChild<QFrame*>("PointerOverBackground");
  QMouseEvent touchMove(QEvent::MouseMove, RowPoint("B"), RowPoint("B"), list->viewport()->mapToGlobal(RowPoint("B")),
                        Qt::NoButton, Qt::NoButton, Qt::NoModifier, Qt::MouseEventSynthesizedBySystem, Testing::TestTouchScreen());
  // A finger has no hover, so even a move without buttons must leave the background hidden.
  QApplication::sendEvent(list->viewport(), &touchMove);
  EXPECT_FALSE(hover->isVisible());
  // A pen move with zero pressure and no buttons, which is how Qt reports a pen held above the
  // surface.
  QTabletEvent penHover(QEvent::TabletMove, Testing::TestPen(), RowPoint("B"), list->viewport()->mapToGlobal(RowPoint("B")), 0, 0,
                        0, 0, 0, 0, Qt::NoModifier, Qt::NoButton, Qt::NoButton);
  QApplication::sendEvent(list->viewport(), &penHover);
  EXPECT_TRUE(hover->isVisible());
}

TEST_F(KorvaTreeViewTest, KeysExpandCollapseAndMoveFocus) {
  Click(RowPoint("A1"));
  Key(Qt::Key_Left);  // expanded: collapses, focus stays
  EXPECT_FALSE(Node("A1")->IsExpanded());
  // The collapse does not move the focus, which is why a second Left is needed to reach the
  // parent.
  EXPECT_EQ(list->FocusedNode(), Node("A1"));
  Key(Qt::Key_Left);  // to the parent
  EXPECT_EQ(list->FocusedNode(), Node("A"));
  Key(Qt::Key_Down);  // the list's own navigation
  EXPECT_EQ(list->FocusedNode(), Node("A0"));
  Key(Qt::Key_Space);
  EXPECT_EQ(StateOf("A0"), State::Selected);
  // Space toggles the focused row rather than selecting it once more.
  Key(Qt::Key_Space);
  EXPECT_EQ(StateOf("A0"), State::UnSelected);
  // From here Left and Right swap meaning; Up and Down do not.
  tree->setLayoutDirection(Qt::RightToLeft);
  // From A0 to A1, which is still collapsed from the start of the test.
  Key(Qt::Key_Down);
  Key(Qt::Key_Left);  // right to left: expands A1 again
  EXPECT_TRUE(Node("A1")->IsExpanded());
}

TEST_F(KorvaTreeViewTest, DraggingAnUnselectedRowWithTheMouseDragsItAlone) {
  // Selects a different row than the one to be dragged, to show that the drag leaves B behind.
  Click(RowPoint("B"));
  std::vector<KorvaTreeViewDropItemsCompletedEventArgs> drops;
  subscriptions.push_back(tree->DropItemsCompleted.Subscribe(
      [&](auto&, const KorvaTreeViewDropItemsCompletedEventArgs& a) { drops.push_back(a); }));
  std::string draggingLook;
  int mostOpaque = -1;
  QPoint hotSpot;
  // Stands in for the blocking drag and runs inside the mouse move that starts it. It plays the
  // target side in the order Qt would: enter, move, drop. What only holds during a drag, such as
  // the dimmed row, has to be read in here.
  KorvaTreeViewList::SetDragOperationForTesting([&](QDrag& drag) {
    draggingLook = tree->ContainerFromNode(Node("D"))->IsDragging() ? "dimmed" : "normal";
    const QImage image = drag.pixmap().toImage();
    // Finds the highest alpha in the image: above 0 means something was drawn, below 255 means no
    // pixel is fully opaque.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) mostOpaque = std::max(mostOpaque, qAlpha(image.pixel(x, y)));
    hotSpot = drag.hotSpot();
    const QPointF over = RowPoint("A0");  // the middle of A0: into it
    QDragEnterEvent enter(over.toPoint(), Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    QDragMoveEvent move(over.toPoint(), Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(DragState("A0"), KorvaTreeViewItem::kStateDraggedOver);
    QDropEvent drop(over, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
  });
  Mouse(QEvent::MouseButtonPress, RowPoint("D"), Qt::LeftButton);
  // The whole drag, drop included, is over when this call returns, so the results can be checked
  // directly below.
  Mouse(QEvent::MouseMove, RowPoint("D") + QPointF(0, -20), Qt::LeftButton);
  EXPECT_EQ(draggingLook, "dimmed");
  // The image is see-through and starts beside the pointer and below any row it can be over, so
  // the target row and its drop line stay in sight.
  EXPECT_GT(mostOpaque, 0);
  EXPECT_LT(mostOpaque, 255);
  // A hot spot is the pointer's position within the image. Negative values put the image to the
  // right of the pointer and below it, here by more than one row height.
  EXPECT_LT(hotSpot.x(), 0);
  EXPECT_LT(hotSpot.y(), -KorvaTreeViewList::kRowHeight);
  ASSERT_EQ(drops.size(), 1u);
  // B is selected but not part of the drag, so it must not be in the list.
  EXPECT_EQ(Names(drops[0].SelectedNodes), "D");
  EXPECT_EQ(Name(drops[0].InsertationReferenceNode), "A0");
  // The middle of a row gives mode 0, a drop into the node.
  EXPECT_EQ(drops[0].InsertationMode, 0);
  // Both the target's highlight and the source's dimming are undone once the drag has ended.
  EXPECT_EQ(DragState("A0"), KorvaTreeViewItem::kStateNotDragOver);
  EXPECT_FALSE(tree->ContainerFromNode(Node("D"))->IsDragging());
  // The delivered list is a copy: later selection changes leave it alone.
  tree->DeselectAll();
  EXPECT_EQ(Names(drops[0].SelectedNodes), "D");
}

TEST_F(KorvaTreeViewTest, ADropWithoutTargetRaisesNothingAndRestoresTheRows) {
  Click(RowPoint("B"));
  int drops = 0;
  subscriptions.push_back(tree->DropItemsCompleted.Subscribe([&](auto&, auto&) { ++drops; }));
  // The drop is sent even though the move was refused, so the drop handler has to reject the
  // target on its own.
  KorvaTreeViewList::SetDragOperationForTesting([&](QDrag& drag) {
    const QPointF over = RowPoint("B");  // the middle of the dragged, selected row: nowhere
    QDragMoveEvent move(over.toPoint(), Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    EXPECT_FALSE(move.isAccepted());
    QDropEvent drop(over, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
  });
  Mouse(QEvent::MouseButtonPress, RowPoint("B"), Qt::LeftButton);
  Mouse(QEvent::MouseMove, RowPoint("B") + QPointF(30, 0), Qt::LeftButton);
  EXPECT_EQ(drops, 0);
  EXPECT_FALSE(tree->ContainerFromNode(Node("B"))->IsDragging());
}

TEST_F(KorvaTreeViewTest, AForeignDragGoesToTheOwner) {
  std::vector<std::string> seen;
  subscriptions.push_back(tree->ItemDragOver.Subscribe([&](const NodePtr& n, KorvaTreeViewDragEventArgs&) {
    seen.push_back("over " + Name(n));
  }));
  // The handler's AcceptedOperation decides the outcome: setting it is what makes the drop event
  // accepted further down.
  subscriptions.push_back(tree->ItemDrop.Subscribe([&](const NodePtr& n, KorvaTreeViewDragEventArgs& a) {
    seen.push_back("drop " + Name(n));
    a.AcceptedOperation = Qt::CopyAction;
  }));
  // Not created by the tree's own drag, so the tree has no nodes to move and passes the event on
  // with the target row.
  QMimeData data;
  data.setText("a file");
  QDragEnterEvent enter(RowPoint("B").toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &enter);
  QDragMoveEvent move(RowPoint("B").toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &move);
  EXPECT_FALSE(move.isAccepted());  // shown, not accepted
  EXPECT_EQ(DragState("B"), KorvaTreeViewItem::kStateDraggedOver);
  QDropEvent drop(RowPoint("B"), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  // Enter and move together report the row once, and the drop follows.
  EXPECT_EQ(seen, (std::vector<std::string>{"over B", "drop B"}));
  EXPECT_EQ(DragState("B"), KorvaTreeViewItem::kStateNotDragOver);
}

TEST_F(KorvaTreeViewTest, OnlyVisibleRowsHaveContainersAndScrollingRecyclesThem) {
  tree->RootNodes().Clear();
  auto big = N("big");
  // Filled while still collapsed and outside the tree, so the rows appear in one step when it is
  // expanded.
  for (int i = 0; i < 50000; ++i) big->Children().Append(N("n" + std::to_string(i), {}, false));
  tree->RootNodes().Append(big);
  big->SetIsExpanded(true);
  list->EnsureLayout();
  // The 50000 children plus the row of "big" itself.
  EXPECT_EQ(list->ListViewModel().Count(), 50001u);
  const std::size_t containers = list->ContainerCountForTesting();
  // Bounded by the height of the view and not by the number of rows: with rows of 32 this is 400 /
  // 32 + 8 = 20.
  EXPECT_LE(containers, std::size_t(400 / KorvaTreeViewList::kRowHeight + 8));
  list->verticalScrollBar()->setValue(32 * 25000);
  // Row 0 is "big", so the row at offset 32 * 25000 is number 25000, which shows n24999. Scrolling
  // alone must provide its container, without a call to EnsureLayout.
  auto* row = tree->ContainerFromNode(Node("n24999"));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->TreeViewItemTemplateSettings().Indentation().left(), 30);  // re-indented for its new row
  EXPECT_EQ(row->findChild<QLabel*>("ContentLabel")->text(), "n24999");
  // Leaves room for rows cut off at the top and bottom edge, but none for containers that are
  // created anew instead of reused.
  EXPECT_LE(list->ContainerCountForTesting(), containers + 2);
}

TEST_F(KorvaTreeViewTest, ScrollPositionComesBackAfterHideAndShowWithRowsAdded) {
  for (int i = 0; i < 100; ++i) tree->RootNodes().Append(N("x" + std::to_string(i)));
  list->EnsureLayout();
  list->verticalScrollBar()->setValue(640);
  tree->hide();
  // Inserted above the visible rows while hidden. The pixel offset is what is kept, so other rows
  // are in view afterwards.
  for (int i = 0; i < 10; ++i) tree->RootNodes().InsertAt(0, N("y" + std::to_string(i)));
  tree->show();
  // The position may come back only after some turns of the event loop, so this polls for up to
  // two seconds before the check.
  Testing::ProcessEventsUntil([&] { return list->verticalScrollBar()->value() == 640; }, 2000);
  EXPECT_EQ(list->verticalScrollBar()->value(), 640);
}

TEST_F(KorvaTreeViewTest, SelectionModeChangeClearsAndProgrammaticExpandRaisesAfterTheRows) {
  Click(RowPoint("B"));
  events.clear();
  // B was selected, so clearing it raises exactly one event.
  tree->SetSelectionMode(TreeViewSelectionMode::Single);
  EXPECT_EQ(events, (std::vector<std::string>{"selection"}));
  tree->SetSelectionMode(TreeViewSelectionMode::Multiple);  // nothing selected: no event
  EXPECT_EQ(events.size(), 1u);
  std::uint32_t rowsWhenRaised = 0;
  // Reads the row count at the moment of the event. A count of 8 means C0 already had its row, so
  // a handler can use the new rows.
  subscriptions.push_back(tree->NodeExpanding.Subscribe(
      [&](auto&, const TreeViewExpandingEventArgs&) { rowsWhenRaised = list->ListViewModel().Count(); }));
  Node("C")->SetIsExpanded(true);
  EXPECT_EQ(rowsWhenRaised, 8u);
}

TEST_F(KorvaTreeViewTest, TheScrollBarFollowsTheRowsInTheSameLayout) {
  auto many = N("many");
  for (int i = 0; i < 40; ++i) many->Children().Append(N("m" + std::to_string(i)));
  tree->RootNodes().Append(many);
  // Eight rows of 32 take 256 of the 400 available; with the forty children there are 48 rows, or
  // 1536.
  EXPECT_FALSE(list->verticalScrollBar()->isVisible());
  // No turn of the event loop: the layout that makes the rows overflow also shows the bar, and the
  // rows take the narrower viewport at once.
  many->SetIsExpanded(true);
  list->EnsureLayout();
  EXPECT_TRUE(list->verticalScrollBar()->isVisible());
  EXPECT_EQ(tree->ContainerFromNode(Node("A"))->width(), list->viewport()->width());
  many->SetIsExpanded(false);
  list->EnsureLayout();
  EXPECT_FALSE(list->verticalScrollBar()->isVisible());
  // The rows widen again as soon as the bar is gone, so no gap is left where it was.
  EXPECT_EQ(tree->ContainerFromNode(Node("A"))->width(), list->viewport()->width());
  EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);
}

TEST_F(KorvaTreeViewTest, ANodeNamedLikeMarkupShowsItsName) {
  tree->RootNodes().Append(N("<b>bold</b> &amp;"));
  list->EnsureLayout();
  auto* label = tree->ContainerFromNode(Node("<b>bold</b> &amp;"))->findChild<QLabel*>("ContentLabel");
  ASSERT_TRUE(label);
  // A QLabel guesses the format by default and would render this name as bold text, so plain text
  // has to be set explicitly.
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_EQ(label->text(), "<b>bold</b> &amp;");
}

TEST_F(KorvaTreeViewTest, TheIndicatorIsShownOnlyWhileItHasSomethingToDraw) {
  auto* b = tree->ContainerFromNode(Node("B"));
  auto* indicator = b->findChild<QWidget*>("DragOverIndicator");
  ASSERT_TRUE(indicator);
  EXPECT_FALSE(indicator->isVisible());
  for (const QString& state : {KorvaTreeViewItem::kStateDraggedOver, KorvaTreeViewItem::kStateDraggedOverTop,
                               KorvaTreeViewItem::kStateDraggedOverBottom}) {
    // Sets the states directly, without a drag and without transitions, so visibility can be
    // checked right away.
    Platform::UI::VisualStateManager::GoToState(b, state, false);
    EXPECT_TRUE(indicator->isVisible()) << state.toStdString();
    EXPECT_EQ(b->DragOverState(), state);
  }
  Platform::UI::VisualStateManager::GoToState(b, KorvaTreeViewItem::kStateNotDragOver, false);
  EXPECT_FALSE(indicator->isVisible());
  list->FocusNode(Node("B"));  // the focus rectangle
  EXPECT_TRUE(indicator->isVisible());
  // Focus moves to another row, so B loses its only reason to show the indicator.
  list->FocusNode(Node("D"));
  EXPECT_FALSE(indicator->isVisible());
}

TEST_F(KorvaTreeViewTest, DragOverIndentation) {
  auto* row = tree->ContainerFromNode(Node("B"));
  // Depth 0 is a special case that moves left by 10. From depth 1 on it is 30 * (depth + 1): 60
  // for 1 and 90 for 2.
  for (auto [depth, left] : {std::pair{0, -10.0}, {1, 60.0}, {2, 90.0}}) {
    row->UpdateDragOverIndentation(depth);
    EXPECT_EQ(row->TreeViewItemTemplateSettings().DragOverPositionIndentation().left(), left);
  }
}

// Builds the tree without its list and calls the public methods in turn. Most of them only have to
// return without failing; queries answer with null or no value.
TEST(KorvaTreeViewWithoutListTest, EveryEntryPointToleratesTheMissingPart) {
  KorvaTreeView tree(KorvaTreeView::WithoutListPart{});
  int selectionEvents = 0;
  auto sub = tree.SelectionChanged.Subscribe([&](auto&, const TreeViewSelectionChangedEventArgs& a) {
    ++selectionEvents;
    // No value, not an empty list: without the list part the selection is unknown rather than
    // empty.
    EXPECT_FALSE(a.SelectedNodes.has_value());
  });
  auto node = N("a");
  tree.RootNodes().Append(node);
  EXPECT_FALSE(tree.SelectedNodes().has_value());
  EXPECT_EQ(tree.ContainerFromNode(node), nullptr);
  tree.DeselectAll();
  tree.UpdateSelection(node, true);
  tree.SetNodeSelectionStates({{node, State::Selected}});
  tree.ScrollIntoView(node);
  tree.SetSelectionMode(TreeViewSelectionMode::Multiple);
  tree.RaiseSelectionChanged();
  // Only the explicit raise counts. Deselecting, selecting and changing the mode raise nothing
  // here, as there is no selection to change.
  EXPECT_EQ(selectionEvents, 1);
  // The nodes belong to the tree and not to the list, so they can still be enumerated.
  EXPECT_EQ(tree.GetAllNodesInTree().size(), 1u);
}

}  // namespace
}  // namespace Korvane::UI::Controls
