/*
 * Checks that a KeyPreview on a root widget sees keys bound for the widgets inside it before they
 * do, and can keep them. Keys are sent straight to a target widget; the fixture's handler records
 * each one and takes it when the take flag is set. Counters inside and outside the root then show
 * which keys were still delivered.
 */
#include "Platform.UI/KeyPreview.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Platform::UI {
namespace {

using AppModel::VirtualKey;

// A widget that counts the keys it gets.
struct KeyCounter : QWidget {
  using QWidget::QWidget;
  // Accepting the event ends its journey: Qt passes an ignored key on to the parent widget.
  void keyPressEvent(QKeyEvent* event) override {
    ++presses;
    event->accept();
  }
  int presses = 0;
};

class KeyPreviewTest : public Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    window = std::make_unique<QWidget>();
    root = new QWidget(window.get());
    inside = new KeyCounter(root);
    outside = new KeyCounter(window.get());
    window->show();
    preview = new KeyPreview(root);
    subscription = preview->PreviewKey.Subscribe([this](const AppModel::KeyEvent& key, bool& handled) {
      seen.push_back(key.key);
      handled = take;
    });
  }
  void TearDown() override {
    // The handler writes to this fixture, so it is dropped before the widgets are destroyed.
    subscription = {};
    window.reset();
    QtTest::TearDown();
  }
  static void Press(QWidget* target, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }

  std::unique_ptr<QWidget> window;
  QWidget* root = nullptr;
  KeyCounter* inside = nullptr;
  KeyCounter* outside = nullptr;
  KeyPreview* preview = nullptr;
  Subscription subscription;
  std::vector<VirtualKey> seen;
  bool take = false;
};

TEST_F(KeyPreviewTest, SeesTheKeysOfItsDescendantsFirstAndATakenKeyReachesNone) {
  Press(inside, Qt::Key_A);
  EXPECT_EQ(seen, std::vector<VirtualKey>{VirtualKey::A});
  EXPECT_EQ(inside->presses, 1) << "left alone, the widget has it";

  take = true;
  Press(inside, Qt::Key_B);
  EXPECT_EQ(inside->presses, 1);
  EXPECT_EQ(seen.size(), 2u) << "seen once, not again on its way to the parents";

  Press(outside, Qt::Key_C);
  EXPECT_EQ(outside->presses, 1) << "a key outside the root is not its";
  EXPECT_EQ(seen.size(), 2u);

  root->hide();
  // The event is sent directly, so it reaches the widget even though hiding the root hid it too.
  // The preview itself has to hold back.
  Press(inside, Qt::Key_D);
  EXPECT_EQ(seen.size(), 2u) << "nothing while the root is hidden";
}

TEST_F(KeyPreviewTest, AKeyLeftByAChildIsSeenAgainOnItsWayUp) {
  auto* plain = new QWidget(inside);  // takes no keys: they go on to its parents
  plain->show();
  Press(plain, Qt::Key_E);
  // Seen once for the plain widget and once for its parent, which accepts the key, so it goes no
  // further up.
  EXPECT_EQ(seen, (std::vector<VirtualKey>{VirtualKey::E, VirtualKey::E}));
  EXPECT_EQ(inside->presses, 1);
}

}  // namespace
}  // namespace Korvane::Platform::UI
