#include "Platform.UI/HitTest.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Platform::UI {
namespace {

// A widget that counts the presses it gets.
struct PressCounter : QWidget {
  using QWidget::QWidget;
  void mousePressEvent(QMouseEvent* event) override {
    ++presses;
    event->accept();
  }
  int presses = 0;
};

// A layer over a sibling, both filling the window; clicks go through the window system's path,
// which finds the widget under the pointer as a user's click does.
class HitTestTest : public Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    window = std::make_unique<QWidget>();
    window->resize(200, 100);
    below = new PressCounter(window.get());
    below->setGeometry(window->rect());
    layer = new PressCounter(window.get());
    layer->setGeometry(window->rect());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  // Where a click at the window's centre lands.
  const char* ClickLandsOn() {
    const int before = below->presses, onLayer = layer->presses;
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(100, 50));
    if (layer->presses > onLayer) return "layer";
    if (below->presses > before) return "below";
    return "nowhere";
  }

  std::unique_ptr<QWidget> window;
  PressCounter* below = nullptr;
  PressCounter* layer = nullptr;
};

TEST_F(HitTestTest, ALayerStopsThePointerOnlyWhileVisibleAndShowingContent) {
  struct Row {
    const char* name;
    bool visible, content;
    const char* landsOn;
  };
  const Row rows[] = {
      {"a plain widget", true, true, "layer"},
      {"a layer that shows nothing, made available", true, false, "below"},
      {"content its owner turned off", false, true, "below"},
      {"neither", false, false, "below"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HitTest::SetIsHitTestVisible(layer, row.visible);
    HitTest::SetHasContent(layer, row.content);
    EXPECT_EQ(HitTest::IsHitTestVisible(layer), row.visible);
    EXPECT_EQ(HitTest::HasContent(layer), row.content);
    EXPECT_STREQ(ClickLandsOn(), row.landsOn);
    EXPECT_EQ(HitTest::TakesPointer(layer), std::string(row.landsOn) == "layer");
  }
}

TEST_F(HitTestTest, NeitherSettingUndoesTheOther) {
  EXPECT_TRUE(HitTest::TakesPointer(layer)) << "both on unless set";
  HitTest::SetHasContent(layer, false);
  HitTest::SetIsHitTestVisible(layer, true);  // made available: still nothing to hit
  EXPECT_STREQ(ClickLandsOn(), "below");
  HitTest::SetIsHitTestVisible(layer, false);
  HitTest::SetHasContent(layer, true);  // content comes while its owner keeps it off
  EXPECT_STREQ(ClickLandsOn(), "below");
  HitTest::SetIsHitTestVisible(layer, true);
  EXPECT_STREQ(ClickLandsOn(), "layer");
}

}  // namespace
}  // namespace Korvane::Platform::UI
