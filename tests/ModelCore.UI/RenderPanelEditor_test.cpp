/*
 * Checks what a panel takes from the editor it is bound to: bodies, construction axes, visibility,
 * section view, theme and shortcuts, and also its own long-press detection. The fixture builds a
 * controller, puts it into an app object and creates a panel, but leaves binding to each test,
 * since the moment of binding is often what is tested. Changes travel from the controller to the
 * panel through the event loop, so the tests start an action and then run events until the panel's
 * state matches. Where nothing should happen, they run events first and then check that the state
 * stayed the same.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTCommandStore.h"
#include "ModelCore/MTConstructionGeometry.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTModelEditor.h"
#include "ModelCore/IMTToolsController.h"
#include "TestSupport/QtTestEnvironment.h"
#include "tests/ModelCore.UI/PanelInput.h"

namespace {

namespace fs = std::filesystem;
using Korvane::Testing::ProcessEventsUntil;
using ModelCore::KorvaAppInterface;
using ModelCore::MTEditorController;
using ModelCore::MTModelEditor;
using ModelCore::RenderPanel;
using ModelCore::RenderPanelContextMenuArgs;

const fs::path kBracket = KORVANE_TESTS_SOURCE_DIR "/ModelCore.UI/fixtures/bracket.step";

// The panel bound to the stand-in's editor, offscreen (headless: what it is given, not drawn).
class RenderPanelEditorHeadless : public Korvane::Testing::QtTest {
protected:
  void SetUp() override {
    // The skip comes before the base's SetUp, so on xcb neither the base nor any member is set up.
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) GTEST_SKIP() << "has GL";
    QtTest::SetUp();
    ModelCore::MTAsyncQueue::InitUIDispatcher();
    controller = std::make_shared<MTEditorController>(dispatcher);
    app = std::make_shared<KorvaAppInterface>();
    app->SetEditorController(controller);
    editor = std::dynamic_pointer_cast<MTModelEditor>(controller->GetModelEditor());
    panel = std::make_unique<RenderPanel>();
    panel->resize(320, 240);
    panel->show();
  }
  void TearDown() override {
    // The panel goes first, while the app and controller it may still be bound to are alive.
    panel.reset();
    app.reset();
    controller.reset();
    // TearDown also runs after a skip. The resets above do nothing on null pointers, and the base
    // is torn down just where its SetUp ran.
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) QtTest::TearDown();
  }

  // Counts a panel without a source as 0, so a wait can poll this before the first bodies arrive.
  std::size_t BodiesGiven() const { return panel->BodySource() ? panel->BodySource()->Bodies().size() : 0; }
  // Only starts the import; the caller waits for the bodies. Each `id` gets its own project
  // folder, so one test can import twice.
  void Import(const std::string& id) {
    controller->CreateProjectByImportingFile(home / id / "project", kBracket, "bracket.step", ModelCore::ProjectMode::Stable);
  }

  std::shared_ptr<MTEditorController> controller;
  std::shared_ptr<KorvaAppInterface> app;
  std::shared_ptr<MTModelEditor> editor;
  std::unique_ptr<RenderPanel> panel;
};

TEST_F(RenderPanelEditorHeadless, TheOpenDesignsBodiesReachThePanelAfterEachChange) {
  panel->BindToEditor(app);
  Import("a");
  ASSERT_TRUE(ProcessEventsUntil([&] { return BodiesGiven() == 2; }));  // plate and rib
  for (const auto& body : panel->BodySource()->Bodies()) EXPECT_FALSE(body.Shape.IsNull()) << body.Id;

  // Closed: nothing to draw.
  bool closed = false;
  controller->CloseProject([&] { closed = true; });
  ASSERT_TRUE(ProcessEventsUntil([&] { return closed; }));
  EXPECT_EQ(BodiesGiven(), 0u);

  // Bound again to a design already open: it is drawn at once.
  Import("b");
  ASSERT_TRUE(ProcessEventsUntil([&] { return BodiesGiven() == 2; }));
  // Unbinding leaves the last source on the panel. Its two bodies are the ones still expected
  // after the close below.
  panel->BindToEditor(nullptr);
  auto fresh = std::make_unique<RenderPanel>();
  fresh->BindToEditor(app);
  ASSERT_TRUE(ProcessEventsUntil([&] { return fresh->BodySource() && fresh->BodySource()->Bodies().size() == 2; }));

  // Unbound, and gone: later changes reach neither.
  const auto kept = panel->BodySource();
  // Destroyed while still bound, so the close that follows also covers a panel that went away
  // without unbinding.
  fresh.reset();
  closed = false;
  controller->CloseProject([&] { closed = true; });
  ASSERT_TRUE(ProcessEventsUntil([&] { return closed; }));
  // A change that must not arrive can only be ruled out once pending work has finished: first the
  // controller's, then the events waiting on this thread.
  controller->WaitIdleForTesting();
  QCoreApplication::processEvents();
  EXPECT_EQ(kept->Bodies().size(), 2u);
}

// A construction axis reaches the panel after the bodies, as a pickable edge of its own, and goes
// with its undo.
TEST_F(RenderPanelEditorHeadless, ConstructionAxesAreDrawnAfterTheBodies) {
  panel->BindToEditor(app);
  Import("a");
  ASSERT_TRUE(ProcessEventsUntil([&] { return BodiesGiven() == 2; }));
  // Copied as a string, because the feed replaces the bodies while the id is still needed for the
  // picks.
  const std::string body = panel->BodySource()->Bodies().front().Id;
  ModelCore::MTToolCommit commit;
  commit.Request = {ModelCore::MTToolKind::ConstructionGeometry, ModelCore::ToolModality::Modal,
                    static_cast<std::int32_t>(ModelCore::ConstructionGeometryToolType::AxisWithTwoPoints)};
  // One inner list with both picks: two different vertices of the same body, the two points the
  // axis runs through.
  commit.Picks = {{{body, ModelCore::MTBodyPartKind::Vertex, 1}, {body, ModelCore::MTBodyPartKind::Vertex, 2}}};
  bool stored = false;
  controller->AddConstruction(commit, [&](bool added) { stored = added; });
  // The callback and the feed are separate signals, so both are awaited. The count of 3 is the two
  // imported bodies plus the axis.
  ASSERT_TRUE(ProcessEventsUntil([&] { return stored && BodiesGiven() == 3; }));
  const auto& axis = panel->BodySource()->Bodies().back();
  EXPECT_EQ(axis.Id, ModelCore::MTDesignConstruction::IdOf(0));
  ASSERT_FALSE(axis.Shape.IsNull());
  EXPECT_EQ(axis.Shape.ShapeType(), TopAbs_EDGE);
  // The undo must take away the axis alone, bringing the count from 3 back to 2.
  controller->Undo();
  ASSERT_TRUE(ProcessEventsUntil([&] { return BodiesGiven() == 2; }));
}

// A body the model tree hides is not drawn; shown again, it is.
TEST_F(RenderPanelEditorHeadless, HiddenBodiesAreNotDrawn) {
  panel->BindToEditor(app);
  Import("a");
  ASSERT_TRUE(ProcessEventsUntil([&] { return BodiesGiven() == 2; }));
  // The last body's id, read before anything is hidden. Finding it alone after the tree's first
  // item is hidden also shows that the tree and the panel list the bodies in the same order.
  const std::string kept = panel->BodySource()->Bodies().back().Id;
  const auto groups = controller->ToolsController()->MakeGroupsTool();
  std::shared_ptr<ModelCore::IMTItem> first;
  // The tree has its own feed: its items come when they come.
  ASSERT_TRUE(ProcessEventsUntil([&] {
    // Asked again on each poll, since an early answer may not hold both items yet. `first` is set
    // only from an answer with exactly two.
    editor->GetActiveFolderData({}, true, true, [&](std::uint64_t, std::string, std::uint64_t, std::string,
                                                    std::shared_ptr<ModelCore::MTItems> items) {
      if (items->size() == 2) first = items->front();
    });
    return first != nullptr;
  }));
  // A toggle acts on the present state, so the second call has to wait until both the panel and
  // the item show the first one done.
  groups->ToggleVisibilityOnItem(first, nullptr);
  ASSERT_TRUE(ProcessEventsUntil([&] { return BodiesGiven() == 1 && first->IsHidden(); }));
  EXPECT_EQ(panel->BodySource()->Bodies().front().Id, kept);
  groups->ToggleVisibilityOnItem(first, nullptr);
  ASSERT_TRUE(ProcessEventsUntil([&] { return BodiesGiven() == 2 && !first->IsHidden(); }));
}

TEST_F(RenderPanelEditorHeadless, FollowsTheModelEditorsSectionViewAndTheComponentsTheme) {
  // Section view and theme are set before binding, and the panel is checked right after it without
  // running events: binding itself must copy the present state. Later changes are then followed
  // separately.
  editor->SetSectionViewEnabled(true);
  ASSERT_TRUE(ProcessEventsUntil([&] { return editor->IsSectionViewEnabled(); }));
  app->SetTheme(true, nullptr);
  panel->BindToEditor(app);
  EXPECT_TRUE(panel->IsSectionViewEnabled()) << "as the editor has it when bound";
  EXPECT_TRUE(panel->IsDarkMode());
  editor->SetSectionViewEnabled(false);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !panel->IsSectionViewEnabled(); }));
  editor->GetCameraController()->SetHorizontalShift(30, false);
  EXPECT_EQ(panel->HorizontalShift(), 30);

  panel->BindToEditor(nullptr);
  editor->SetSectionViewEnabled(true);
  // The condition is never true, so this runs events for the full 50 ms. The panel's section view
  // was off before unbinding, so a change still getting through would show as on.
  ProcessEventsUntil([] { return false; }, 50);
  EXPECT_FALSE(panel->IsSectionViewEnabled());
}

// Bound to an editor, a key the panel takes performs the shortcut's command of the shipped table,
// and Return and Escape go to the tools controller; unbound, keys perform nothing.
TEST_F(RenderPanelEditorHeadless, KeysPerformShortcutsAndReturnAndEscapeReachTheToolsWhileBound) {
  using Korvane::Platform::AppModel::KeyEvent;
  using Korvane::Platform::AppModel::KeyModifiers;
  using Korvane::Platform::AppModel::VirtualKey;
  // Set before the reset, so that the variable is in place when the configuration is next fetched.
  // The end of the test undoes both.
  setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
  ModelCore::MTKorvaAppConfig::ResetForTesting();
  auto store = std::dynamic_pointer_cast<ModelCore::MTCommandStore>(ModelCore::MTKorvaAppConfig::GetInstance()->GetCommandStore());
  ASSERT_TRUE(store);
  std::vector<std::pair<ModelCore::CommandType, std::optional<ModelCore::CommandOpenFrom>>> begun;
  // Records commands instead of starting tools. The lambda refers to the local `begun`, so keys
  // may reach the store only while this test runs.
  store->SetToolStarter([&](ModelCore::CommandType command, const ModelCore::MTCommandAction&,
                            const ModelCore::MTCommandContext& context) { begun.emplace_back(command, context.OpenFrom); });
  store->SetConditionsSource([] { return ModelCore::MTCommandConditions{.DesignOpen = true}; });
  store->SetShouldSingleKeysTriggerHotkeys(true);
  const KeyEvent e{.key = VirtualKey::E, .isPressed = true};
  const KeyEvent ctrlShiftU{.key = VirtualKey::U, .isPressed = true, .modifiers = KeyModifiers::Control | KeyModifiers::Shift};

  panel->ReceiveKey(e);
  EXPECT_TRUE(begun.empty()) << "not bound";
  panel->BindToEditor(app);
  panel->ReceiveKey(e);
  panel->ReceiveKey(ctrlShiftU);
  panel->SetIgnoreKeyboardEvents(true);
  panel->ReceiveKey(e);
  panel->SetIgnoreKeyboardEvents(false);
  panel->BindToEditor(nullptr);
  panel->ReceiveKey(e);
  using ModelCore::CommandOpenFrom;
  using ModelCore::CommandType;
  // Four plain E presses and one Ctrl+Shift+U were sent, but only two commands are expected: the E
  // before binding, the one while keys were ignored and the one after unbinding leave no entry.
  EXPECT_EQ(begun, (std::vector<std::pair<CommandType, std::optional<CommandOpenFrom>>>{
                       {CommandType::CommandType_ToolExtrude, CommandOpenFrom::SingleKeyPress},
                       {CommandType::CommandType_ToolIntersect, CommandOpenFrom::Shortcut}}));

  // Return and Escape pressed alone are the tools controller's: here its UI-tools delegate's.
  struct UIDelegate : ModelCore::IUIToolsControllerDelegate {
    void DidHitReturn() override { hits.push_back("return"); }
    void DidHitEscape() override { hits.push_back("escape"); }
    std::vector<std::string> hits;
  };
  auto ui = std::make_shared<UIDelegate>();
  controller->ToolsController()->SetUIToolsControllerDelegate(ui);
  panel->BindToEditor(app);
  // Emptied so that the check below speaks only of the next five keys.
  begun.clear();
  // Only the first two count. The repeated Enter, the Escape not marked as pressed and Ctrl+Enter
  // must reach neither the delegate nor a command.
  for (const KeyEvent& key : {KeyEvent{.key = VirtualKey::Enter, .isPressed = true},
                              KeyEvent{.key = VirtualKey::Escape, .isPressed = true},
                              KeyEvent{.key = VirtualKey::Enter, .isPressed = true, .isRepeat = true},
                              KeyEvent{.key = VirtualKey::Escape},
                              KeyEvent{.key = VirtualKey::Enter, .isPressed = true, .modifiers = KeyModifiers::Control}})
    panel->ReceiveKey(key);
  EXPECT_EQ(ui->hits, (std::vector<std::string>{"return", "escape"}));
  EXPECT_TRUE(begun.empty());
  panel->BindToEditor(nullptr);
  ModelCore::MTKorvaAppConfig::ResetForTesting();
  unsetenv("KORVANE_ASSETS");
}

// A finger held still asks for the context menu once, at its place; a moved or short touch does not.
TEST_F(RenderPanelEditorHeadless, ATouchHeldStillAsksForTheContextMenu) {
  std::vector<RenderPanelContextMenuArgs> menus;
  auto menu = panel->ContextMenuRequested.Subscribe([&](const RenderPanelContextMenuArgs& args) { menus.push_back(args); });
  static QPointingDevice* const screen = QTest::createTouchDevice();
  QWidget* to = panel.get();

  // No release is sent until the menu has come, so the finger is down for the whole wait.
  QTest::touchEvent(to, screen).press(0, {40, 50}, to);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !menus.empty(); }));
  // Lifting the finger after the menu must not ask for a second one, hence the exact count of 1.
  QTest::touchEvent(to, screen).release(0, {40, 50}, to);
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].ClickPos, QPointF(40, 50));
  EXPECT_FALSE(menus[0].PickedBodyId);

  // Neither a tap nor a drag is a long press.
  QTest::touchEvent(to, screen).press(0, {40, 50}, to);
  QTest::touchEvent(to, screen).release(0, {40, 50}, to);
  QTest::touchEvent(to, screen).press(0, {40, 50}, to);
  QTest::touchEvent(to, screen).move(0, {90, 50}, to);
  const int hold = QGuiApplication::styleHints()->mousePressAndHoldInterval();
  // Twice the hold interval, 1600 ms for one of 800, gives a timer left over from the tap or the
  // drag time to fire.
  ProcessEventsUntil([] { return false; }, 2 * hold);
  // Released only after the wait: the finger was still down, so it is the 50-pixel move, not the
  // lifting, that must prevent the menu.
  QTest::touchEvent(to, screen).release(0, {90, 50}, to);
  EXPECT_EQ(menus.size(), 1u);
}

}  // namespace
