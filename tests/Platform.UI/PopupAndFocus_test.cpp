/*
 * Checks who holds the keyboard, and how lookups treat popups. A counting controller stands in for
 * the real keyboard controller, and its number of open capture scopes tells whether a flyout, a
 * text field, a menu or a combo box list holds the keyboard at that moment. The lookup test uses
 * the same window to show where the widget tree ends at a popup.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "AppLogic/App/FocusManager.h"
#include "Platform.UI/FocusTracker.h"
#include "Platform.UI/Popup.h"
#include "Platform.UI/UIHelper.h"
#include "Platform.UI/Window.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Testing {
namespace {

using Platform::UI::Popup;

// Each scope raises the count when made and lowers it when destroyed, so the count shows both a
// hold that was never released and one taken twice.
class CountingController : public App::IKeyboardController {
public:
  struct Scope : App::IKeyboardCaptureScope {
    explicit Scope(int& open) : open(open) { ++open; }
    ~Scope() override { --open; }
    // Refers to the controller's own counter, so the controller must outlive its scopes. The
    // fixture's shared pointer keeps it alive through TearDown().
    int& open;
  };
  App::KeyboardCaptureScope CreateCaptureScope() override { return std::make_unique<Scope>(open); }
  int open = 0;
};

class PopupAndFocusTest : public QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    // FocusManager's state is static and would carry over between tests, so it is cleared before
    // this test's controller is set, and again at the end.
    App::FocusManager::ResetForTesting();
    App::FocusManager::SetKeyboardController(keyboard);
    window = std::make_unique<Platform::UI::Window>();
    window->resize(600, 500);
    window->show();
    window->activateWindow();
  }
  void TearDown() override {
    // The window goes before the reset, so widgets in it that are still open end while
    // FocusManager still has this test's controller.
    window.reset();
    App::FocusManager::ResetForTesting();
    QtTest::TearDown();
  }
  std::shared_ptr<CountingController> keyboard = std::make_shared<CountingController>();
  std::unique_ptr<Platform::UI::Window> window;
};

TEST_F(PopupAndFocusTest, AnOpenFlyoutHoldsTheKeyboardUntilItCloses) {
  auto* popup = new Popup(window.get());
  popup->SetChild(new QPushButton("x"));
  popup->Open({20, 20});
  EXPECT_EQ(keyboard->open, 1);
  EXPECT_EQ(Popup::OpenPopups(window.get()), std::vector<Popup*>{popup});
  EXPECT_EQ(Platform::UI::VisualTreeHelper::GetOpenPopups(window.get()).size(), 1u);
  popup->Close();
  EXPECT_EQ(keyboard->open, 0);
  EXPECT_TRUE(Popup::OpenPopups(window.get()).empty());
}

TEST_F(PopupAndFocusTest, TextFieldsTakeTheKeyboardWhileFocused) {
  // Created before the focus moves, so that it is there to notice the change.
  Platform::UI::FocusTracker tracker;
  auto* edit = new QLineEdit(window.get());
  auto* button = new QPushButton("b", window.get());
  edit->show();
  button->show();
  edit->setFocus();
  // Focus can arrive late, as it depends on the window becoming active, so events are processed
  // until the count changes. The check after it gives the verdict if the wait runs out.
  ProcessEventsUntil([&] { return keyboard->open == 1; });
  EXPECT_EQ(keyboard->open, 1);
  button->setFocus();
  ProcessEventsUntil([&] { return keyboard->open == 0; });
  EXPECT_EQ(keyboard->open, 0);
}

TEST_F(PopupAndFocusTest, FindChildReachesIntoPopups) {
  auto* popup = new Popup(window.get(), Popup::Kind::Plain);
  auto* inner = new QPushButton("inner");
  inner->setObjectName("innerButton");
  popup->SetChild(inner);
  // The search works from the popup itself as well as from the window that owns it, and a name
  // that does not exist gives null.
  EXPECT_EQ(Platform::UI::UIHelper::FindChild<QPushButton>(popup, "innerButton"), inner);
  EXPECT_EQ(Platform::UI::UIHelper::FindChild<QPushButton>(window.get(), "innerButton"), inner);
  EXPECT_EQ(Platform::UI::UIHelper::FindChild<QPushButton>(window.get(), "missing"), nullptr);
  // Upwards and through the descendants, a popup is the end of the tree.
  EXPECT_EQ(Platform::UI::UIHelper::FindParent<Platform::UI::Window>(inner), nullptr);
  EXPECT_EQ(Platform::UI::UIHelper::FindParent<Popup>(inner), nullptr);
  auto descendants = Platform::UI::UIHelper::VisualDescendants(window.get());
  EXPECT_NE(std::find(descendants.begin(), descendants.end(), popup), descendants.end());
  // The popup is listed among the window's descendants but its content is not, unlike FindChild
  // above, which does go in.
  EXPECT_EQ(std::find(descendants.begin(), descendants.end(), inner), descendants.end());
  // The counterpart to the popup's button: a plain child of the window does find the window above
  // it.
  auto* beside = new QPushButton("beside", window.get());
  EXPECT_EQ(Platform::UI::UIHelper::FindParent<Platform::UI::Window>(beside), window.get());
}

TEST_F(PopupAndFocusTest, QtMenusAndComboListsHoldTheKeyboardWhileOpen) {
  Platform::UI::FocusTracker tracker;
  // A menu and its submenu share one hold; keys typed into the menu stay with it.
  QMenu menu;
  QAction* itemTyped = menu.addAction("&Bold");
  QMenu* more = menu.addMenu("More");
  more->addAction("Italic");
  menu.popup(window->mapToGlobal(QPoint(20, 20)));
  EXPECT_EQ(keyboard->open, 1);
  more->popup(window->mapToGlobal(QPoint(120, 20)));
  // Two menus are now open and the count is still 1, so the hold belongs to the group and must
  // last until the last of them closes.
  EXPECT_EQ(keyboard->open, 1);
  more->hide();
  EXPECT_EQ(keyboard->open, 1) << "the outer menu is still open";
  bool triggered = false;
  QObject::connect(itemTyped, &QAction::triggered, [&] { triggered = true; });
  // B is the mnemonic marked by the ampersand in "&Bold".
  QKeyEvent key(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
  QApplication::sendEvent(&menu, &key);  // the menu's own shortcut closes it
  EXPECT_TRUE(triggered);
  EXPECT_FALSE(menu.isVisible());
  EXPECT_EQ(keyboard->open, 0);

  // A combo box's list, closed by choosing or deleted while open.
  auto* combo = new QComboBox(window.get());
  combo->addItems({"a", "b"});
  combo->show();
  combo->showPopup();
  EXPECT_EQ(keyboard->open, 1);
  combo->hidePopup();
  EXPECT_EQ(keyboard->open, 0);
  auto* doomed = new QMenu(window.get());
  doomed->addAction("x");
  doomed->popup(window->mapToGlobal(QPoint(20, 20)));
  EXPECT_EQ(keyboard->open, 1);
  // Deleted while still open, without being closed first. The hold must be released all the same,
  // or the keyboard would stay captured by a menu that no longer exists.
  delete doomed;
  EXPECT_EQ(keyboard->open, 0);
  // Asks FocusManager for its own record as well, since the count alone shows only that the scope
  // object is gone.
  EXPECT_FALSE(App::FocusManager::HoldsFlyoutScope());
}

}  // namespace
}  // namespace Korvane::Testing
