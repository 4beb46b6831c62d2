#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

#include <filesystem>
#include <memory>

#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTModelEditor.h"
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
    panel.reset();
    app.reset();
    controller.reset();
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) QtTest::TearDown();
  }

  std::size_t BodiesGiven() const { return panel->BodySource() ? panel->BodySource()->Bodies().size() : 0; }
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
  panel->BindToEditor(nullptr);
  auto fresh = std::make_unique<RenderPanel>();
  fresh->BindToEditor(app);
  ASSERT_TRUE(ProcessEventsUntil([&] { return fresh->BodySource() && fresh->BodySource()->Bodies().size() == 2; }));

  // Unbound, and gone: later changes reach neither.
  const auto kept = panel->BodySource();
  fresh.reset();
  closed = false;
  controller->CloseProject([&] { closed = true; });
  ASSERT_TRUE(ProcessEventsUntil([&] { return closed; }));
  controller->WaitIdleForTesting();
  QCoreApplication::processEvents();
  EXPECT_EQ(kept->Bodies().size(), 2u);
}

TEST_F(RenderPanelEditorHeadless, FollowsTheModelEditorsSectionViewAndTheComponentsTheme) {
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
  ProcessEventsUntil([] { return false; }, 50);
  EXPECT_FALSE(panel->IsSectionViewEnabled());
}

// A finger held still asks for the context menu once, at its place; a moved or short touch does not.
TEST_F(RenderPanelEditorHeadless, ATouchHeldStillAsksForTheContextMenu) {
  std::vector<RenderPanelContextMenuArgs> menus;
  auto menu = panel->ContextMenuRequested.Subscribe([&](const RenderPanelContextMenuArgs& args) { menus.push_back(args); });
  static QPointingDevice* const screen = QTest::createTouchDevice();
  QWidget* to = panel.get();

  QTest::touchEvent(to, screen).press(0, {40, 50}, to);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !menus.empty(); }));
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
  ProcessEventsUntil([] { return false; }, 2 * hold);
  QTest::touchEvent(to, screen).release(0, {90, 50}, to);
  EXPECT_EQ(menus.size(), 1u);
}

}  // namespace
