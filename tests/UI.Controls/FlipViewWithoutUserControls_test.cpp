/*
 * Drives a shown three-page flip view with synthetic key, wheel and resize events, then checks the
 * selected index, the horizontal scroll offset and how often the view reported a finished scroll.
 * The fixture builds a fresh view for each test and counts ScrollFinished in one counter. That
 * counter lets a test tell a flip still in motion from one that has come to rest.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>

#include "TestSupport/QtTestEnvironment.h"
#include "UI.Controls/FlipViewWithoutUserControls.h"

namespace Korvane::UI::Controls {
namespace {

class FlipViewTest : public Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    flip = std::make_unique<FlipViewWithoutUserControls>();
    for (const char* text : {"One", "Two", "Three"}) flip->AddItem(new QLabel(text));
    flip->resize(300, 200);
    flip->show();
    flip->ScrollFinished.Add([this] { ++finished; });
  }
  void TearDown() override {
    flip.reset();
    QtTest::TearDown();
  }
  int Offset() const { return flip->_scrollViewer->horizontalScrollBar()->value(); }

  std::unique_ptr<FlipViewWithoutUserControls> flip;
  int finished = 0;
};

TEST_F(FlipViewTest, ArrowKeysAndTheWheelKeepThePage) {
  flip->setFocus();
  for (int key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Up}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(flip.get(), &press);
    EXPECT_TRUE(press.isAccepted());
  }
  QPointF at(50, 50);
  // The angle delta is negative on both axes, so neither a vertical nor a horizontal turn may move
  // the page.
  QWheelEvent wheel(at, flip->mapToGlobal(at), QPoint(), QPoint(-120, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(flip->_scrollViewer->viewport(), &wheel);
  EXPECT_EQ(flip->SelectedIndex(), 0);
  EXPECT_EQ(Offset(), 0);
  EXPECT_EQ(finished, 0);
}

TEST_F(FlipViewTest, AProgrammaticFlipFinishesOnceAtRest) {
  flip->SetSelectedIndex(2);
  EXPECT_EQ(flip->SelectedIndex(), 2);
  EXPECT_EQ(finished, 0) << "not while moving";
  Testing::FinishAnimations(flip.get());
  EXPECT_EQ(finished, 1);
  // Page 2 begins two viewport widths in. The width is read again after the resize below, so the
  // expected offset grows with it.
  EXPECT_EQ(Offset(), 2 * flip->_scrollViewer->viewport()->width());
  flip->SetSelectedIndex(7);  // no such page
  flip->resize(400, 200);     // the page stays in view without a flip
  EXPECT_EQ(Offset(), 2 * flip->_scrollViewer->viewport()->width());
  EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace Korvane::UI::Controls
